// CreateStation (also named CreateAsteroid) places a fixed hull of a location and gives a Carcass object;
// CreateTradeStation gives a TradeStation object, whose methods read its position, facing and docking points,
// blow it up and name its group.
#include "script/ScriptStations.h"

#include <lua.hpp>

#include "core/Quaternion.h"
#include "script/ScriptCarcass.h"
#include "script/ScriptLocations.h"
#include "script/ScriptObjects.h"
#include "script/ScriptVectors.h"
#include "world/BigCarcass.h"

namespace ScriptStations {

// (description, [position], [direction]): the place from arguments 2 and 3; a fourth argument changes
// nothing.
int CreateAs(lua_State* L, int32_t classIndex) {
    const int n = lua_gettop(L);
    Vec3 position = Vec3::Zero;
    Vec3 direction;
    Quaternion rotation = Quaternion::Identity;
    if (n >= 2 && n <= 4) ScriptBase::ReadVector(L, 2, position);
    if (n == 3 || n == 4) rotation = ScriptLocations::Facing(L, 3, direction);
    return ScriptLocations::CreatePlaced(L, classIndex, position, rotation, nullptr) ? 1 : 0;
}

int CreateTradeStation(lua_State* L) {
    return CreateAs(L, kScriptClassTradeStation);
}

int CreateStation(lua_State* L) {
    return CreateAs(L, kScriptClassCarcass);
}

// station:IsAlive(): 1 while a hull of argument 1's id exists, else nil.
int IsAlive(lua_State* L) {
    if (!RTTI_cast<BaseCarcass>(FindGameObjectByUID(ScriptBase::ObjectId(L, 1)))) return 0;
    lua_pushnumber(L, 1);
    return 1;
}

namespace {

TradeStation* StationOf(lua_State* L) {
    return RTTI_cast<TradeStation>(FindGameObjectByUID(ScriptBase::ObjectId(L, 1)));
}

int GetDockingPosition(lua_State* L) {
    TradeStation* station = StationOf(L);
    if (!station) return 0;
    Vec3 point;
    ScriptVectors::PushVector3(L, station->GetDockPosPoint(point));
    return 1;
}

int GetPreDockingPosition(lua_State* L) {
    TradeStation* station = StationOf(L);
    if (!station) return 0;
    Vec3 point;
    ScriptVectors::PushVector3(L, station->GetPreDockPosPoint(point));
    return 1;
}

int AddToGroup(lua_State* L) {
    return ScriptLocations::SetGroupName(L, "TradeStation");
}

int GetGroupName(lua_State* L) {
    return ScriptLocations::GroupName(L, "TradeStation");
}

}  // namespace

const luaL_Reg kTradeStationMethods[] = {
    {"GetPosition", ScriptLocations::GetPosition},
    {"GetOrientation", ScriptLocations::GetOrientation},
    {"GetDockingPosition", GetDockingPosition},
    {"GetPreDockingPosition", GetPreDockingPosition},
    {"Blow", ScriptLocations::Blow},
    {"AddToGroup", AddToGroup},
    {"GetGroupName", GetGroupName},
    {"IsAlive", IsAlive},
    {"SetGodMode", ScriptCarcass::SetGodMode},
    {"ImBigShip", ScriptCarcass::ImBigShip},
    {nullptr, nullptr},
};

}  // namespace ScriptStations
