// The classes Team, Group and Flight and the global CreateTeam. Teams make groups, groups make flights and
// keep radars (Radar objects, whose "id" is the radar's key in the group's radars); the objects' "id" holds
// the UniqID of the team, group or flight.
#include "script/ScriptTeams.h"

#include <lua.hpp>
#include <string>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"
#include "world/BaseCarcass.h"

namespace ScriptTeams {

void PushObject(lua_State* L, int32_t classIndex, const GameObject& object) {
    ScriptBase::PushScriptObject(L, classIndex, object.GetObjectUniqID());
}

int CreateTeam(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    GameTeam* team = teams ? teams->CreateTeam(name) : nullptr;
    if (!team) return 0;
    PushObject(L, kScriptClassTeam, *team);
    return 1;
}

// team:CreateGroup([name]): the team from the field "id" of argument 1.
int TeamCreateGroup(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    GameTeam* team = teams ? teams->FindTeamByUID(ScriptBase::ObjectId(L, 1)) : nullptr;
    const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    ShipGroup* group = team ? team->CreateGroup(name) : nullptr;
    if (!group) return 0;
    PushObject(L, kScriptClassGroup, *group);
    return 1;
}

// group:CreateFlight([name]).
int GroupCreateFlight(lua_State* L) {
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
    const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    ShipFlight* flight = group ? group->CreateFlight(name) : nullptr;
    if (!flight) return 0;
    PushObject(L, kScriptClassFlight, *flight);
    return 1;
}

// Keeps the radar in the group of argument 1 and returns its Radar object (id 0, and the radar not kept,
// without a group).
int KeepRadar(lua_State* L, MapRadarInterface* radar) {
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
    uint32_t key = 0;
    if (group) {
        key = group->AddSightEntry(radar);
    } else {
        delete radar;
    }
    ScriptBase::PushScriptObject(L, kScriptClassRadar, key);
    return 1;
}

// group:CreateRadar(position, range, angle): position's fields x, y, z; angle in degrees.
int GroupCreateRadar(lua_State* L) {
    Vec3 position;
    ScriptBase::ReadVector(L, 2, position);
    const auto range = static_cast<float>(Lua40::ToNumber(L, 3));
    const auto angle = static_cast<float>(Lua40::ToNumber(L, 4));
    return KeepRadar(L, new MapRadar(position, range, angle));
}

// group:CreateShipAttachedRadar(carcass): the carcass as an object with "id", or its id.
int GroupCreateShipAttachedRadar(lua_State* L) {
    const int last = lua_gettop(L);
    const auto id = lua_istable(L, last) ? ScriptBase::ObjectId(L, last)
                                         : static_cast<uint32_t>(Lua40::ToNumber(L, last));
    GameObject* object = FindGameObjectByUID(id);
    if (!object || !object->Is_A(BaseCarcass::kClassID)) {
        LogError(
            "%s\n",
            Cp1251Literal("В момент создания 'корабельного' радара ничего не вышло - из скрипта передан UID "
                          "неопознанного космического объекта")
                .Text());
        return 0;
    }
    return KeepRadar(L, new ShipAttachedRadar(RTTI_cast<BaseCarcass>(object)));
}

// group:DeleteRadar(radar): by the "id" of the Radar object.
int GroupDeleteRadar(lua_State* L) {
    if (ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1)))
        group->GetSight().DeleteRadar(ScriptBase::ObjectId(L, 2));
    return 0;
}

// flight:GetCount(): the number of its live ships.
int FlightGetCount(lua_State* L) {
    ShipFlight* flight = TeamManager::FindFlightByUID(ScriptBase::ObjectId(L, 1));
    lua_pushnumber(L, flight ? flight->GetShipCount() : 0);
    return 1;
}

// flight:AddPilot(pilot): the pilot leaves its flight and joins this one.
int FlightAddPilot(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 2 || !ScriptBase::IsObjectOf(L, n, kScriptClassPilot)) {
        LogError("[ScriptError]Flight:AddPilot gets a invalid class! Check it out!");
        return 0;
    }
    ShipFlight* flight = TeamManager::FindFlightByUID(ScriptBase::ObjectId(L, n - 1));
    auto* pilot = RTTI_cast<GamePilot>(FindGameObjectByUID(ScriptBase::ObjectId(L, n)));
    if (!pilot) {
        LogError("Flight:AddPilot: no such pilot found.\n");
        return 0;
    }
    if (!flight) return 0;
    if (ShipFlight* former = ShipFlight::OfPilot(pilot)) former->RemovePilot(pilot);
    flight->AddPilot(pilot);
    return 0;
}

const luaL_Reg kTeamMethods[] = {
    {"CreateGroup", TeamCreateGroup},
    {"AddPilot", ScriptStandIn<"Team:AddPilot">},
    {"RemovePilot", ScriptStandIn<"Team:RemovePilot">},
    {"CheckAllegiance", ScriptStandIn<"Team:CheckAllegiance">},
    {nullptr, nullptr},
};

const luaL_Reg kGroupMethods[] = {
    {"CreateFlight", GroupCreateFlight},
    {"CreateRadar", GroupCreateRadar},
    {"CreateShipAttachedRadar", GroupCreateShipAttachedRadar},
    {"DeleteRadar", GroupDeleteRadar},
    {"HavePerk", ScriptStandIn<"Group:HavePerk">},
    {"AddFlight", ScriptStandIn<"Group:AddFlight">},
    {"RemoveFlight", ScriptStandIn<"Group:RemoveFlight">},
    {nullptr, nullptr},
};

const luaL_Reg kFlightMethods[] = {
    {"AddShip", ScriptStandIn<"Flight:AddShip">},
    {"AddPilot", FlightAddPilot},
    {"SetLeader", ScriptStandIn<"Flight:SetLeader">},
    {"Dock", ScriptStandIn<"Flight:Dock">},
    {"Attack", ScriptStandIn<"Flight:Attack">},
    {"Move", ScriptStandIn<"Flight:Move">},
    {"FocusOn", ScriptStandIn<"Flight:FocusOn">},
    {"SetFormation", ScriptStandIn<"Flight:SetFormation">},
    {"Patrol", ScriptStandIn<"Flight:Patrol">},
    {"Delete", ScriptStandIn<"Flight:Delete">},
    {"GetPosition", ScriptStandIn<"Flight:GetPosition">},
    {"SetOrientation", ScriptStandIn<"Flight:SetOrientation">},
    {"GetLeader", ScriptStandIn<"Flight:GetLeader">},
    {"Escort", ScriptStandIn<"Flight:Escort">},
    {"Stop", ScriptStandIn<"Flight:Stop">},
    {"Blow", ScriptStandIn<"Flight:Blow">},
    {"IsAlive", ScriptStandIn<"Flight:IsAlive">},
    {"RocketAttack", ScriptStandIn<"Flight:RocketAttack">},
    {"EnableChaseDistanceInfinity", ScriptStandIn<"Flight:EnableChaseDistanceInfinity">},
    {"DisableChaseDistanceInfinity", ScriptStandIn<"Flight:DisableChaseDistanceInfinity">},
    {"SetChaseDistance", ScriptStandIn<"Flight:SetChaseDistance">},
    {"GetCount", FlightGetCount},
    {"GetPilotCount", ScriptStandIn<"Flight:GetPilotCount">},
    {"GetPilotByNumber", ScriptStandIn<"Flight:GetPilotByNumber">},
    {nullptr, nullptr},
};

}  // namespace ScriptTeams
