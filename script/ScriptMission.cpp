#include "script/ScriptMission.h"

#include <lua.hpp>
#include <string>

#include "core/CodePage1251.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "gameui/station/PilotsComponent.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"
#include "world/BigCarcass.h"

namespace ScriptMission {

namespace {

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// A pilot's name cut to its first 9 characters in upper case: "BASEPILOT" for a base pilot.
std::string PilotPrefix(const GameObject* pilot) {
    std::string name = pilot ? pilot->GetName().Text() : "";
    if (name.size() > 9) name.resize(9);
    for (char& c : name) c = CP1251::ToUpper(c);
    return name;
}

constexpr const char* kBasePilotPrefix = "BASEPILOT";

// The name of the pilot who flies the player's mothership, as PilotPrefix cuts it.
std::string MothershipPilotPrefix() {
    GamePlayer* player = Player();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    return PilotPrefix(mothership ? mothership->GetPilot() : nullptr);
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
    missions->SetExitCode(ScriptBase::IntegerArgument(L, 1, "SetMissionExitCode"));
    return 0;
}

int AttachNewBaseAI(lua_State* L) {
    const std::string prefix = MothershipPilotPrefix();
    std::string name;
    if (lua_gettop(L) >= 1) Lua40::ToText(L, 1, name);
    GamePlayer::BaseAIName() = name.c_str();
    // A base pilot at the helm gives it up to the base pilot of the new name, as the station's pilot list
    // does it.
    if (prefix == kBasePilotPrefix) PilotsComponent::MovePilotFromBase();
    return 0;
}

// RemoveBaseDriver(): the base pilot ("BasePilot" + BaseAIName) takes the mothership's seat back; the pilot
// who flew it joins the player's team in a flight of its own. Nothing changes unless the base pilot could be
// made, and nothing when a base pilot flies the mothership already.
int RemoveBaseDriver(lua_State*) {
    GamePlayer* player = Player();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    auto* pilot = mothership ? RTTI_cast<GamePilot>(mothership->GetPilot()) : nullptr;
    if (!pilot) return 0;
    ShipFlight* flight = ShipCarcass::GetFlight(*mothership);
    if (!flight) return 0;
    FlightMember* seat = flight->FindMemberByPilot(pilot);
    if (!seat || PilotPrefix(pilot) == kBasePilotPrefix) return 0;
    String name("BasePilot");
    name.AppendFormat("%s", GamePlayer::BaseAIName().Text());
    PilotManager* pilots = Root::GetPilotManager();
    GamePilot* base = pilots ? pilots->CreatePilot(name.Text()) : nullptr;
    if (!base) return 0;
    pilot->SetFlight(nullptr);
    mothership->SetPilot(nullptr);
    player->AddPilot(pilot);
    base->SetFlight(flight);
    seat->SetPilot(base);
    mothership->SetPilot(base);
    return 0;
}

}  // namespace ScriptMission
