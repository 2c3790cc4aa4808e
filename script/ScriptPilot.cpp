// CreatePilot makes a pilot of the pilot database and gives a Pilot object (its "id" the pilot's UniqID).
#include "script/ScriptPilot.h"

#include <lua.hpp>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"
#include "script/ScriptObjects.h"

namespace ScriptPilot {

int CreatePilot(lua_State* L) {
    PilotManager* pilots = Root::GetPilotManager();
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    if (pilots) pilots->LoadMissingDatabases();
    GamePilot* pilot = pilots ? pilots->CreatePilot(name) : nullptr;
    if (!pilot) {
        LogError("[ScriptSystem] Warning! No such pilot in CreatePilot() function\n");
        return 0;
    }
    ScriptBase::PushScriptObject(L, kScriptClassPilot, pilot->GetObjectUniqID());
    return 1;
}

int StopHere(lua_State* L) {
    return ScriptBase::StandIn(L, "StopHere");
}

// p:GetName(): the empty text when the pilot is not found.
int GetName(lua_State* L) {
    auto* pilot = RTTI_cast<GamePilot>(FindGameObjectByUID(ScriptBase::ObjectId(L, lua_gettop(L))));
    if (!pilot) LogError("ScriptDispatcherServices::Pilot_GetName: no pilot found.\n");
    lua_pushstring(L, pilot ? pilot->GetNameText() : "");
    return 1;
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
    {"GetName", GetName},
    {"GetTreeName", ScriptStandIn<"Pilot:GetTreeName">},
    {nullptr, nullptr},
};

}  // namespace ScriptPilot
