// CreateStation (also named CreateAsteroid) places a fixed hull of a location and gives a Carcass object;
// CreateTradeStation gives a TradeStation object.
#include "script/ScriptStations.h"

#include <lua.hpp>

#include "core/Quaternion.h"
#include "script/ScriptLocations.h"
#include "script/ScriptObjects.h"
#include "world/BaseCarcass.h"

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

const luaL_Reg kTradeStationMethods[] = {
    {"GetPosition", ScriptStandIn<"TradeStation:GetPosition">},
    {"GetOrientation", ScriptStandIn<"TradeStation:GetOrientation">},
    {"GetDockingPosition", ScriptStandIn<"TradeStation:GetDockingPosition">},
    {"GetPreDockingPosition", ScriptStandIn<"TradeStation:GetPreDockingPosition">},
    {"Blow", ScriptStandIn<"TradeStation:Blow">},
    {"AddToGroup", ScriptStandIn<"TradeStation:AddToGroup">},
    {"GetGroupName", ScriptStandIn<"TradeStation:GetGroupName">},
    {"IsAlive", IsAlive},
    {"SetGodMode", ScriptStandIn<"TradeStation:SetGodMode">},
    {"ImBigShip", ScriptStandIn<"TradeStation:ImBigShip">},
    {nullptr, nullptr},
};

}  // namespace ScriptStations
