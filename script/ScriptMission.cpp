#include "script/ScriptMission.h"

#include <lua.hpp>
#include <string>

#include "core/CodePage1251.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40State.h"
#include "script/ScriptDispatcher.h"
#include "world/BigCarcass.h"

namespace ScriptMission {

namespace {

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// The name of the pilot who flies the player's mothership, cut to its first 9 characters in upper case.
std::string MothershipPilotPrefix() {
    GamePlayer* player = Player();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    GameObject* pilot = mothership ? mothership->GetPilot() : nullptr;
    std::string name = pilot ? pilot->GetName().Text() : "";
    if (name.size() > 9) name.resize(9);
    for (char& c : name) c = CP1251::ToUpper(c);
    return name;
}

}  // namespace

int SetMissionExitCode(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    GamePlayer* player = Player();
    PlayerMissionList* missions = player ? player->GetMissionList() : nullptr;
    if (!missions) return 0;
    if (!missions->GetCurrentMission()) {
        LogError("[ScriptSystem] ScriptDispatcher::SetMissionExitCode: current mission not set!\n");
        return 0;
    }
    // The mission tree that would take the code is not part of this program yet.
    LogWrite("[ScriptSystem] SetMissionExitCode(%i): the mission tree does not take exit codes yet\n",
             static_cast<int>(Lua40::ToNumber(L, 1)));
    return 0;
}

int AttachNewBaseAI(lua_State* L) {
    const std::string prefix = MothershipPilotPrefix();
    std::string name;
    if (lua_gettop(L) >= 1) Lua40::ToText(L, 1, name);
    if (ScriptDispatcher* scripts = Root::GetScriptDispatcher()) scripts->BaseAIName = name.c_str();
    // The station screens that replace the base pilot are not part of this program yet: the new name is
    // kept (and saved) for the next base pilot.
    if (prefix == "BASEPILOT")
        LogWrite(
            "[ScriptSystem] AttachNewBaseAI: the base pilot keeps flying until the station replaces it\n");
    return 0;
}

}  // namespace ScriptMission
