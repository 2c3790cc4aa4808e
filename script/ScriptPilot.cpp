#include "script/ScriptPilot.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptPilot {

int CreatePilot(lua_State* L) {
    return ScriptBase::StandIn(L, "CreatePilot");
}

int StopHere(lua_State* L) {
    return ScriptBase::StandIn(L, "StopHere");
}

const luaL_Reg kPilotMethods[] = {
    {"Message", ScriptStandIn<"Pilot:Message">},
    {"GetSide", ScriptStandIn<"Pilot:GetSide">},
    {"HavePerk", ScriptStandIn<"Pilot:HavePerk">},
    {"Kill", ScriptStandIn<"Pilot:Kill">},
    {"GetPoints", ScriptStandIn<"Pilot:GetPoints">},
    {"SetPoints", ScriptStandIn<"Pilot:SetPoints">},
    {"GetPiloting", ScriptStandIn<"Pilot:GetPiloting">},
    {"GetGunnery", ScriptStandIn<"Pilot:GetGunnery">},
    {"GetMissiles", ScriptStandIn<"Pilot:GetMissiles">},
    {"GetElectronicsOperation", ScriptStandIn<"Pilot:GetElectronicsOperation">},
    {"GetFlight", ScriptStandIn<"Pilot:GetFlight">},
    {"GetFlightRole", ScriptStandIn<"Pilot:GetFlightRole">},
    {"GetShip", ScriptStandIn<"Pilot:GetShip">},
    {"FocusOnFirstRocket", ScriptStandIn<"Pilot:FocusOnFirstRocket">},
    {"GetGroup", ScriptStandIn<"Pilot:GetGroup">},
    {"HasProperty", ScriptStandIn<"Pilot:HasProperty">},
    {"IsAlive", ScriptStandIn<"Pilot:IsAlive">},
    {"IsInBase", ScriptStandIn<"Pilot:IsInBase">},
    {"IsEscort", ScriptStandIn<"Pilot:IsEscort">},
    {"IsCanSayReplica", ScriptStandIn<"Pilot:IsCanSayReplica">},
    {"SetRank", ScriptStandIn<"Pilot:SetRank">},
    {"SetRankCorporation", ScriptStandIn<"Pilot:SetRankCorporation">},
    {"SetRankValue", ScriptStandIn<"Pilot:SetRankValue">},
    {"SetRankUp", ScriptStandIn<"Pilot:SetRankUp">},
    {"SetRankDown", ScriptStandIn<"Pilot:SetRankDown">},
    {"SetRankClear", ScriptStandIn<"Pilot:SetRankClear">},
    {"SetPerk", ScriptStandIn<"Pilot:SetPerk">},
    {"IsBasePilot", ScriptStandIn<"Pilot:IsBasePilot">},
    {"GetName", ScriptStandIn<"Pilot:GetName">},
    {"GetTreeName", ScriptStandIn<"Pilot:GetTreeName">},
    {nullptr, nullptr},
};

}  // namespace ScriptPilot
