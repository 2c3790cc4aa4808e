// The classes Team, Group and Flight and the global CreateTeam. Teams make groups, groups make flights and
// keep radars (Radar objects, whose "id" is the radar's key in the group's radars); the objects' "id" holds
// the UniqID of the team, group or flight.
#include "script/ScriptTeams.h"

#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"
#include "script/ScriptVectors.h"
#include "world/BaseCarcass.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/ShipCarcass.h"

namespace ScriptTeams {

using ScriptBase::Player;
using ScriptBase::PushYes;
using ScriptBase::TextArgument;

// Gives the script an object that holds just the UniqID, not a pointer. The methods below
// therefore look their team, group or flight up again on each call, and one that no longer exists
// is met as a failed lookup.
void PushObject(lua_State* L, int32_t classIndex, const GameObject& object) {
    ScriptBase::PushScriptObject(L, classIndex, object.GetObjectUniqID());
}

// CreateTeam([name]): returns a Team object, or nothing when there is no team manager or it makes
// no team.
int CreateTeam(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    // lua_type is tested rather than lua_isstring because the latter also accepts numbers:
    // CreateTeam(5) makes a team with an empty name, just as CreateTeam() does.
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    GameTeam* team = teams ? teams->CreateTeam(name) : nullptr;
    if (!team) return 0;
    PushObject(L, kScriptClassTeam, *team);
    return 1;
}

// team:CreateGroup([name]): the team from the field "id" of argument 1.
int TeamCreateGroup(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    // The colon call passes the team object itself as argument 1, so the optional name is argument
    // 2. A missing manager, an unknown id and a failed creation all end in the one test of group
    // below.
    GameTeam* team = teams ? teams->FindTeamByUID(ScriptBase::ObjectId(L, 1)) : nullptr;
    const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    ShipGroup* group = team ? team->CreateGroup(name) : nullptr;
    if (!group) return 0;
    PushObject(L, kScriptClassGroup, *group);
    return 1;
}

// group:CreateFlight([name]).
int GroupCreateFlight(lua_State* L) {
    // The group lookup is static, so unlike TeamCreateGroup this needs no team manager pointer of
    // its own.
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
    // Takes over the radar that the caller has just made with new: it goes either to the group or
    // to the delete below, so callers must not touch the pointer afterwards.
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
    uint32_t key = 0;
    if (group) {
        // The key comes from the group's own radars and is no UniqID. It has meaning only together
        // with this group, which is why DeleteRadar needs both objects.
        key = group->AddSightEntry(radar);
    } else {
        delete radar;
    }
    // Runs in both cases, so the script gets a Radar object even without a group and can tell the
    // failure only by its id of 0.
    ScriptBase::PushScriptObject(L, kScriptClassRadar, key);
    return 1;
}

// group:CreateRadar(position, range, angle): position's fields x, y, z; angle in degrees.
int GroupCreateRadar(lua_State* L) {
    Vec3 position;
    ScriptBase::ReadVector(L, 2, position);
    const auto range = static_cast<float>(Lua40::ToNumber(L, 3));
    const auto angle = static_cast<float>(Lua40::ToNumber(L, 4));
    // The radar is made before the group is looked up; KeepRadar deletes it again if there is no
    // group.
    return KeepRadar(L, new MapRadar(position, range, angle));
}

// group:CreateShipAttachedRadar(carcass): the carcass as an object with "id", or its id.
int GroupCreateShipAttachedRadar(lua_State* L) {
    // The carcass is the last argument. In a call without one, that is the group object itself,
    // whose id then has to pass the hull test below.
    const int last = lua_gettop(L);
    const auto id =
        lua_istable(L, last)
            ? ScriptBase::ObjectId(L, last)
            : static_cast<uint32_t>(ScriptBase::IntegerArgument(L, last, "CreateShipAttachedRadar"));
    GameObject* object = FindGameObjectByUID(id);
    // The class is checked before a radar is made, so ShipAttachedRadar is built only on an
    // existing hull. On failure the script gets nothing at all, whereas a missing group still
    // yields a Radar object with id 0.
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
    // Argument 2 supplies the key that KeepRadar put into the Radar object, so the radar has to be
    // deleted through the group that made it. An unknown group is passed over without a log line.
    if (ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1)))
        group->GetSight().DeleteRadar(ScriptBase::ObjectId(L, 2));
    return 0;
}

namespace {

// The object of class T named by the "id" at a stack position, or null. Callers count positions
// back from the last argument, and with too few arguments n - 1 becomes 0 or -1. Lua would read -1
// as the top of the stack, so positions below 1 are turned away before the stack is touched.
template <class T>
T* ObjectAt(lua_State* L, int position) {
    return position >= 1 ? RTTI_cast<T>(FindGameObjectByUID(ScriptBase::ObjectId(L, position))) : nullptr;
}

// The same guard as ObjectAt, but the lookup goes through the teams. The flight found may already
// be marked deleted; callers that care use LiveFlight.
ShipFlight* FlightAt(lua_State* L, int position) {
    return position >= 1 ? TeamManager::FindFlightByUID(ScriptBase::ObjectId(L, position)) : nullptr;
}

// A flight not marked deleted, from argument 1.
ShipFlight* LiveFlight(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    return flight && !flight->IsDeleted() ? flight : nullptr;
}

// Calls visit for every live ship of every flight of the team's groups.
template <class Visit>
void ForEachTeamShip(GameTeam& team, Visit visit) {
    // Group and flight slots may be empty and are skipped. The ship iterator's result is
    // dereferenced directly, so this relies on it stopping only at ships that exist.
    for (auto groups = team.GroupsBegin(); !groups.Equals(GameTeam::GroupsEnd()); groups.Next()) {
        ShipGroup* group = groups.Get();
        if (!group) continue;
        for (auto flights = group->FlightsBegin(); !flights.Equals(ShipGroup::FlightsEnd()); flights.Next())
            if (ShipFlight* flight = flights.Get())
                for (auto ships = flight->ShipsBegin(); !ships.Equals(ShipFlight::ShipsEnd()); ships.Next())
                    visit(*ships.GetShip());
    }
}

}  // namespace

// team:AddPilot(pilot): only the player's team takes pilots; the pilot gets a flight of its own in the
// player's first group.
int TeamAddPilot(lua_State* L) {
    // For team:AddPilot(pilot) n is 2, which makes n - 1 the team and n the pilot.
    const int n = lua_gettop(L);
    if (n < 2 || !ScriptBase::IsObjectOf(L, 2, kScriptClassPilot)) {
        LogError("[ScriptError]Team:AddPilot gets a invalid class! Check it out!");
        return 0;
    }
    GamePlayer* player = Player();
    if (!player) return 0;
    // The player is itself the team here: the Team object's id is compared with the player's own
    // UniqID, and no team lookup is made.
    if (ScriptBase::ObjectId(L, n - 1) != player->GetObjectUniqID()) {
        LogError("[ScriptError] Team:AddPilot - team is not GamePlayer class!");
        return 0;
    }
    GamePilot* pilot = FindPilotByUID(ScriptBase::ObjectId(L, n));
    if (!pilot) return 0;
    // The pilot leaves its old flight before the player takes it, so that it is not a member of
    // two flights. All checks come earlier, so a refused call leaves the pilot where it was.
    if (ShipFlight* former = pilot->GetFlight()) former->RemovePilot(pilot);
    player->AddPilot(pilot);
    return 0;
}

// team:RemovePilot(name): the pilot leaves the player's team; its ship, stopped, flies on in a flight of a
// new team of its own.
int TeamRemovePilot(lua_State* L) {
    const int n = lua_gettop(L);
    GamePlayer* player = Player();
    TeamManager* teams = Root::GetTeamManager();
    if (!player || !teams) return 0;
    if (n < 2 || ScriptBase::ObjectId(L, n - 1) != player->GetObjectUniqID()) {
        LogError("[ScriptError] Team:RemoveTeamPilot - team is not GamePlayer class!");
        return 0;
    }
    // The pilot is found by name, not by object: argument 2 is text, unlike in Team:AddPilot. An
    // unknown name ends the call without a log line.
    GamePilot* pilot = FindPilotByName(TextArgument(L, 2).c_str());
    if (!pilot) return 0;
    // Fetched before the pilot leaves the player, because the ship is still needed for the new
    // flight afterwards. A pilot without a ship is only removed, and no team is made for it.
    ShipCarcass* ship = pilot->GetShip();
    if (!ship) {
        player->RemovePilot(pilot);
        return 0;
    }
    const CommandStop stop;
    ship->PostCommand(&stop);
    player->RemovePilot(pilot);
    // Ships belong to flights, flights to groups and groups to teams, so the whole chain is built
    // for this one ship, with empty names. Each step depends on the one before, and a single test
    // of flight covers a failure at any of them; the pilot's removal stands even then.
    GameTeam* team = teams->CreateTeam("");
    ShipGroup* group = team ? team->CreateGroup("") : nullptr;
    ShipFlight* flight = group ? group->CreateFlight("") : nullptr;
    if (!flight) return 0;
    flight->AddShip(ship);
    // Comes after AddShip, so the flight already holds its ship when it is launched.
    player->LaunchFlightFromHangar(flight);
    return 0;
}

// team:CheckAllegiance(): every ship of the team looks at its targets again.
int TeamCheckAllegiance(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    GameTeam* team = teams ? teams->FindTeamByUID(ScriptBase::ObjectId(L, 1)) : nullptr;
    if (!team) {
        LogWrite("[ScriptError]CheckAllegiance() - team not found!");
        return 0;
    }
    // One command object serves every ship; the team's ships are each posted its address.
    const CommandGroupRelationUpdated updated;
    ForEachTeamShip(*team, [&updated](ShipCarcass& ship) { ship.PostCommand(&updated); });
    return 0;
}

// group:HavePerk(name): whether a pilot of the group holds the perk active.
int GroupHavePerk(lua_State* L) {
    // Looks through the live pilots of all the group's flights. A pilot who holds the perk
    // inactive does not count, and the search goes on to the next. Once found is set, both loop
    // conditions stop the search. A missing group gives the same answer as a group without the
    // perk.
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
    const std::string name = TextArgument(L, 2);
    bool found = false;
    if (group)
        for (auto flights = group->FlightsBegin(); !found && !flights.Equals(ShipGroup::FlightsEnd());
             flights.Next())
            if (ShipFlight* flight = flights.Get())
                for (auto slots = flight->LivePilotsBegin(); !found && !slots.Equals(ShipFlight::ShipsEnd());
                     slots.Next()) {
                    const Perk* perk = slots.GetPilot()->GetPerks().FindPerkByString(name.c_str());
                    found = perk && perk->IsActive();
                }
    return PushYes(L, found);
}

// group:AddFlight(flight): does nothing, and logs nothing, when either object is not found.
int GroupAddFlight(lua_State* L) {
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
    ShipFlight* flight = FlightAt(L, 2);
    if (group && flight) group->AddFlight(flight);
    return 0;
}

// group:RemoveFlight(flight): the counterpart of AddFlight, equally silent when the group or the
// flight is not found.
int GroupRemoveFlight(lua_State* L) {
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptBase::ObjectId(L, 1));
    ShipFlight* flight = FlightAt(L, 2);
    if (group && flight) group->RemoveFlight(flight);
    return 0;
}

// flight:AddShip(carcass): the ship (its pilot) leaves its flight and joins this one.
int FlightAddShip(lua_State* L) {
    const int n = lua_gettop(L);
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassCarcass)) {
        LogError("[ScriptError]Flight:AddShip gets a invalid class! Check it out!");
        return 0;
    }
    // The cast narrows the class test above: a Carcass object may stand for a hull that is no
    // ship, and such a hull is reported as not found.
    auto* ship = ObjectAt<ShipCarcass>(L, n);
    if (!ship) {
        LogError("ScriptDispatcherServices::AddShip: no carcass found.\n");
        return 0;
    }
    ShipFlight* flight = FlightAt(L, n - 1);
    if (!flight) return 0;
    // Done only once both the ship and the new flight are known, so a failed call does not leave
    // the ship without a flight. Leaving comes before joining, which also holds when both are the
    // same flight: the ship is then taken out and put in again.
    if (ShipFlight* former = ShipCarcass::GetFlight(*ship)) former->RemoveShip(ship);
    flight->AddShip(ship);
    // The ship's engine trails take the new flight's colour.
    ship->ResetRefPointEffects();
    return 0;
}

// flight:AddPilot(pilot): the pilot leaves its flight and joins this one, its ship with it.
int FlightAddPilot(lua_State* L) {
    const int n = lua_gettop(L);
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassPilot)) {
        LogError("[ScriptError]Flight:AddPilot gets a invalid class! Check it out!");
        return 0;
    }
    GamePilot* pilot = FindPilotByUID(ScriptBase::ObjectId(L, n));
    if (!pilot) {
        LogError("Flight:AddPilot: no such pilot found.\n");
        return 0;
    }
    ShipFlight* flight = FlightAt(L, n - 1);
    if (!flight) return 0;
    // The same order as in FlightAddShip: everything is looked up first, then the pilot leaves the
    // old flight, then joins the new one.
    if (ShipFlight* former = pilot->GetFlight()) former->RemovePilot(pilot);
    flight->AddPilot(pilot);
    // The pilot's ship, if any, takes the new flight's colour.
    if (ShipCarcass* ship = pilot->GetShip()) ship->ResetRefPointEffects();
    return 0;
}

// flight:SetLeader(carcass): the leader is chosen by its ship, not by its pilot. A missing ship is
// logged, a missing flight is not.
int FlightSetLeader(lua_State* L) {
    const int n = lua_gettop(L);
    auto* ship = ObjectAt<ShipCarcass>(L, n);
    if (!ship) {
        LogError("ScriptDispatcherServices::SetLeader: no carcass found.\n");
        return 0;
    }
    if (ShipFlight* flight = FlightAt(L, n - 1)) flight->SetLeaderByShip(ship);
    return 0;
}

// flight:Dock([carrier]): into the carrier given, or the player's mothership.
int FlightDock(lua_State* L) {
    const int n = lua_gettop(L);
    ShipFlight* flight = nullptr;
    BigShip* carrier = nullptr;
    // Only a count of exactly two means that a carrier was given. With any other count the last
    // argument is taken as the flight: flight:Dock() has n = 1 and finds the flight at position 1.
    if (n == 2) {
        flight = FlightAt(L, n - 1);
        carrier = ObjectAt<BigShip>(L, n);
    } else {
        flight = FlightAt(L, n);
        GamePlayer* player = Player();
        carrier = player ? player->GetMothership() : nullptr;
    }
    // Does not return yet, so a call that lacks both carrier and flight logs both. A given carrier
    // that is no BigShip counts as missing; the player's mothership does not take its place.
    if (!carrier) LogError("ScriptDispatcherServices::Dock: no mothership found.\n");
    if (!flight) {
        LogError("ScriptDispatcherServices::Dock: no such flight found.\n");
        return 0;
    }
    if (carrier) flight->GetAIControl().Dock(carrier);
    return 0;
}

// flight:Move(position [, mode]): mode 0 unless given; any other count of arguments finds no flight.
int FlightMove(lua_State* L) {
    const int n = lua_gettop(L);
    ShipFlight* flight = n == 2 || n == 3 ? FlightAt(L, 1) : nullptr;
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_Move: no such flight found.\n");
        return 0;
    }
    Vec3 target;
    ScriptBase::ReadVector(L, 2, target);
    const int32_t mode = n == 3 ? ScriptBase::IntegerArgument(L, 3, "Move") : 0;
    flight->GetAIControl().Move(target, mode);
    return 0;
}

// flight:Escort(carcass): the order goes to the AI of the leader's pilot itself.
int FlightEscort(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_Escort: no such flight found.\n");
        return 0;
    }
    // The last argument again: flight:Escort() without a carcass reads the flight's own id here,
    // which has to name a hull to be accepted.
    auto* escorted = ObjectAt<BaseCarcass>(L, lua_gettop(L));
    GamePilot* leader = flight->GetLeaderPilot();
    if (!escorted) LogError("ScriptDispatcherServices::Flight_Escort: no carcass to escort.\n");
    if (!leader) LogError("ScriptDispatcherServices::Flight_Escort: this flight has no leader.\n");
    // Carcass and leader are tested separately above so that each absence gets its own log line.
    // The command is a temporary that lives only until this call returns.
    if (escorted && leader) GamePilot::OfferCommand(*leader, CommandEscort(escorted));
    return 0;
}

// flight:Stop(): given through the flight's AI control, as Move and Patrol are, while Escort goes
// to the leader's pilot.
int FlightStop(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_Stop: no such flight found.\n");
        return 0;
    }
    flight->GetAIControl().Stop(1);
    return 0;
}

// flight:FocusOn(): the interface camera looks at the flight's ships at once.
int FlightFocusOn(lua_State* L) {
    ShipFlight* flight = FlightAt(L, lua_gettop(L));
    if (!flight) {
        LogError("[SriptSystem] Error! Flight is absent at FocusOn command!\n");
        return 0;
    }
    if (GameInterface* gui = Root::GetGameInterface()) gui->FocusOnFlight(flight, 0);
    return 0;
}

// flight:SetFormation(name): refused, with a log line, for a flight without members or without a
// leader's ship.
int FlightSetFormation(lua_State* L) {
    const int n = lua_gettop(L);
    ShipFlight* flight = FlightAt(L, n - 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_SetFormation: no such flight found.\n");
        return 0;
    }
    // Must come before the count, or dead members would still be counted. A flight of three whose
    // members are all dead has a count of 0 after this and is reported as empty.
    flight->PurgeDeadMembers();
    if (flight->GetMemberCount() == 0) {
        LogError("[ScriptSystem] Error! Cant setFormation via formation is empty!!\n");
        return 0;
    }
    if (!flight->GetLeaderShip()) {
        LogError("[ScriptSystem] Error! Cant setFormation via formation hasn't leader!!\n");
        return 0;
    }
    flight->SetFormation(TextArgument(L, 2).c_str());
    return 0;
}

// flight:SetOrientation(direction): the flight's live ships take their formation places around the leader,
// the formation turned to face the direction, and face it themselves, at once.
int FlightSetOrientation(lua_State* L) {
    Vec3 direction;
    ScriptBase::ReadVector(L, 2, direction);
    Quaternion rotation;
    // The direction is brought to unit length first, so only where it points matters: (0, 0, 10)
    // and (0, 0, 1) give the same facing.
    NormalizeQuaternion(rotation, Quaternion::FromDirection(Vec3::Normalized(direction)));
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("[SriptSystem] Error! Flight is absent at Flight_SetOrientation command!\n");
        return 0;
    }
    // Dead members go first, so that places are worked out for the ships that remain. A flight
    // left empty ends quietly, while a missing formation is logged, since the formation object is
    // dereferenced below.
    flight->PurgeDeadMembers();
    if (flight->GetMemberCount() == 0) return 0;
    if (!flight->GetAIControl().formationObject) {
        LogError("[ScriptSystem] Error! Not set formation for flight!");
        return 0;
    }
    ShipCarcass* leader = flight->GetLeaderShip();
    if (!leader) return 0;
    std::vector<Vec3> places;
    // All places are computed once, from where the leader is now, before any ship is moved. The
    // loop below can then move the leader too without shifting the places of the others.
    FlightFormation::ComputePlaces(*flight->GetAIControl().formationObject, rotation, leader->GetPosition(),
                                   flight->GetShipCount(), flight->GetLargestShipSize(), places);
    size_t placed = 0;
    // Stops at whichever runs out first, ships or places. With five ships and four places, the
    // fifth ship keeps its position and facing.
    for (auto ships = flight->ShipsBegin(); !ships.Equals(ShipFlight::ShipsEnd()) && placed < places.size();
         ships.Next(), ++placed) {
        ships.GetShip()->SetPosition(places[placed], 1);
        ships.GetShip()->SetOrientation(rotation, 1);
    }
    return 0;
}

// flight:GetPosition(): the position of the leader's ship stands for the whole flight. Without a
// leader's ship the script gets nothing, and nothing is logged.
int FlightGetPosition(lua_State* L) {
    ShipFlight* flight = FlightAt(L, lua_gettop(L));
    if (!flight) {
        LogError("[SriptSystem] Error! Flight is absent at Flight_GetPosition command!\n");
        return 0;
    }
    ShipCarcass* leader = flight->GetLeaderShip();
    if (!leader) return 0;
    ScriptVectors::PushVector3(L, leader->GetPosition());
    return 1;
}

// flight:GetLeader(): returns a Pilot object, not the ship. The way goes from the leader's ship to
// its pilot, so a leader's ship without a pilot gives nothing, without a log line.
int FlightGetLeader(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("[SriptSystem] Error! Flight is absent at Flight_GetPilotLeader command!\n");
        return 0;
    }
    ShipCarcass* leader = flight->GetLeaderShip();
    if (!leader) {
        LogError("ScriptDispatcherServices::Flight_GetPilotLeader: flight has no leader.\n");
        return 0;
    }
    GameObject* pilot = leader->GetPilot();
    if (!pilot) return 0;
    ScriptBase::PushScriptObject(L, kScriptClassPilot, pilot->GetObjectUniqID());
    return 1;
}

// flight:GetCount(): the number of ships, taken as it stands, without dropping dead members first.
int FlightGetCount(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_GetCount: no such flight found.\n");
        return 0;
    }
    lua_pushnumber(L, flight->GetShipCount());
    return 1;
}

// flight:GetPilotCount(): the number of member slots, which need not equal GetCount's number of
// ships. It also changes the flight, because dead members are dropped before counting.
int FlightGetPilotCount(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_GetPilotCount: no such flight found.\n");
        return 0;
    }
    flight->PurgeDeadMembers();
    lua_pushnumber(L, flight->GetMemberCount());
    return 1;
}

// flight:GetPilotByNumber(n): the pilot of member slot n, counted from 1.
int FlightGetPilotByNumber(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_GetPilotByNumber pFlight = NULL;");
        // Pushes an explicit nil where the other getters return no value. The difference shows in
        // Lua when the call is the last argument of another call, which then receives one nil
        // instead of nothing.
        lua_pushnil(L);
        return 1;
    }
    const int32_t n = ScriptBase::IntegerArgument(L, 2, "GetPilotByNumber");
    // Scripts count from 1 and slots from 0: in a flight of three, n = 3 reads slot 2, while 0 and
    // 4 give null and end in the log line below. Dead members are not dropped here, so numbers
    // match the result of GetPilotCount as long as the membership has not changed since that call.
    FlightMember* member = n >= 1 && n <= flight->GetMemberCount() ? flight->GetMember(n - 1) : nullptr;
    GamePilot* pilot = member ? member->GetPilot() : nullptr;
    if (!pilot) {
        LogError("ScriptDispatcherServices::Flight_GetPilotByNumber pPilot = NULL;");
        lua_pushnil(L);
        return 1;
    }
    ScriptBase::PushScriptObject(L, kScriptClassPilot, pilot->GetObjectUniqID());
    return 1;
}

// flight:Delete(): deletes the members through the flight; the flight object itself is not deleted
// by this method. Blow is the way to have the ships explode.
int FlightDelete(lua_State* L) {
    ShipFlight* flight = FlightAt(L, lua_gettop(L));
    if (!flight) {
        LogError("[SriptSystem] ScriptDispatcherServices::Flight_Delete : Error! Flight is not Alive!\n");
        return 0;
    }
    flight->DeleteAllMembers();
    return 0;
}

// flight:Blow(): explodes each ship of the flight.
int FlightBlow(lua_State* L) {
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_Blow: no such flight found.\n");
        return 0;
    }
    // The ships are gathered into a list of their own first, so the loop does not walk the
    // flight's members while explosions may be changing them. The cast below relies on GetShips
    // putting only ShipCarcass objects into the list.
    EngineList ships;
    flight->GetShips(ships);
    for (int i = 0; i < ships.Count(); ++i) static_cast<ShipCarcass*>(ships.GetAt(i))->Explode();
    return 0;
}

// flight:IsAlive(): tells whether the flight exists and is not marked deleted. The ships are not
// looked at here.
int FlightIsAlive(lua_State* L) {
    return PushYes(L, LiveFlight(L) != nullptr);
}

namespace {

// An order on a target for the flight's leader: the target from the last argument, the flight from the one
// before it. A missing flight, or then a missing target, is logged and no order is given.
int OrderOnTarget(lua_State* L, const char* method, int32_t (FlightAIControl::*order)(GameObject*)) {
    // In flight:Attack(target) n is 2, so the flight is at 1 and the target at 2. Without a target
    // n is 1, the flight is sought at position 0, and the log reports a missing flight rather than
    // a missing target.
    const int n = lua_gettop(L);
    ShipFlight* flight = FlightAt(L, n - 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_%s: no such flight found.\n", method);
        return 0;
    }
    auto* target = ObjectAt<BaseCarcass>(L, n);
    if (!target) {
        LogError("ScriptDispatcherServices::Flight_%s: no target found.\n", method);
        return 0;
    }
    (flight->GetAIControl().*order)(target);
    return 0;
}

// The chase distance of a live flight of argument 1.
int SetChase(lua_State* L, int32_t distance, const char* method) {
    // Unlike the orders above, this also refuses a flight that still exists but is marked deleted.
    ShipFlight* flight = LiveFlight(L);
    if (!flight) {
        LogError("[ScriptSystem] %s: Flight is not Alive\n", method);
        return 0;
    }
    flight->SetEngageDistance(distance);
    return 0;
}

}  // namespace

// flight:Attack(target): the member function pointer picks the order, so this and RocketAttack
// share their argument checks, and the text only names the method in the log.
int FlightAttack(lua_State* L) {
    return OrderOnTarget(L, "Attack", &FlightAIControl::Attack);
}

// flight:RocketAttack(target): takes the same arguments as Attack and fails in the same ways.
int FlightRocketAttack(lua_State* L) {
    return OrderOnTarget(L, "RocketAttack", &FlightAIControl::RocketAttack);
}

// flight:Patrol(points [, mode]): the points are the elements' x, y and z (an element that is no table is
// the point (1, 1, 1)); mode 1 unless given.
int FlightPatrol(lua_State* L) {
    const int n = lua_gettop(L);
    ShipFlight* flight = FlightAt(L, 1);
    if (!flight) {
        LogError("ScriptDispatcherServices::Flight_Patrol: no such flight found.\n");
        return 0;
    }
    std::vector<Vec3> points;
    // Without a table as argument 2 the list stays empty, and the order is still given with no
    // points.
    if (lua_istable(L, 2)) {
        const int count = Lua40::GetN(L, 2);
        for (int i = 1; i <= count; ++i) {
            Vec3 point;
            // Pairs each coordinate of the point with the field it is read from, so the element
            // {x=1, y=2, z=3} becomes (1, 2, 3). Only the first pair spells out its type, which
            // settles the element type for the other two.
            for (auto [field, key] : {std::pair{&point.x, "x"}, {&point.y, "y"}, {&point.z, "z"}})
                *field = static_cast<float>(ScriptBase::GetArrayElementField(L, 2, key, i));
            points.push_back(point);
        }
    }
    // The mode is read only when there are exactly three arguments, the flight included; with any
    // other count it is 1.
    const int32_t mode = n == 3 ? ScriptBase::IntegerArgument(L, 3, "Patrol") : 1;
    flight->GetAIControl().Patrol(points, mode);
    return 0;
}

// flight:EnableChaseDistanceInfinity(): stores -1 in the same setting that SetChaseDistance
// writes, so an earlier distance is lost.
int FlightEnableChaseDistanceInfinity(lua_State* L) {
    return SetChase(L, -1, "EnableChaseDistanceInfinity");
}

// flight:DisableChaseDistanceInfinity(): stores 0 and does not bring back an earlier distance.
// After SetChaseDistance(500), Enable and then Disable, the distance is 0, not 500.
int FlightDisableChaseDistanceInfinity(lua_State* L) {
    return SetChase(L, 0, "DisableChaseDistanceInfinity");
}

// flight:SetChaseDistance(distance): the argument is converted before the flight is looked up, and
// the number is passed on without a range check here, so -1 has the same effect as
// EnableChaseDistanceInfinity.
int FlightSetChaseDistance(lua_State* L) {
    return SetChase(L, ScriptBase::IntegerArgument(L, 2, "SetChaseDistance"), "SetChaseDistance");
}

// The strings are the names scripts call, so renaming one breaks the scripts that use it. The pair
// of nulls marks the end of the table and must stay last.
const luaL_Reg kTeamMethods[] = {
    {"CreateGroup", TeamCreateGroup},         {"AddPilot", TeamAddPilot}, {"RemovePilot", TeamRemovePilot},
    {"CheckAllegiance", TeamCheckAllegiance}, {nullptr, nullptr},
};

// Methods of Group objects; a function above can be called from scripts only once it has an entry
// here, ahead of the null pair.
const luaL_Reg kGroupMethods[] = {
    {"CreateFlight", GroupCreateFlight},
    {"CreateRadar", GroupCreateRadar},
    {"CreateShipAttachedRadar", GroupCreateShipAttachedRadar},
    {"DeleteRadar", GroupDeleteRadar},
    {"HavePerk", GroupHavePerk},
    {"AddFlight", GroupAddFlight},
    {"RemoveFlight", GroupRemoveFlight},
    {nullptr, nullptr},
};

// Methods of Flight objects. They all expect the colon call, which puts the flight in front of the
// script's own arguments; the positions counted back from the last argument depend on that.
const luaL_Reg kFlightMethods[] = {
    {"AddShip", FlightAddShip},
    {"AddPilot", FlightAddPilot},
    {"SetLeader", FlightSetLeader},
    {"Dock", FlightDock},
    {"Attack", FlightAttack},
    {"Move", FlightMove},
    {"FocusOn", FlightFocusOn},
    {"SetFormation", FlightSetFormation},
    {"Patrol", FlightPatrol},
    {"Delete", FlightDelete},
    {"GetPosition", FlightGetPosition},
    {"SetOrientation", FlightSetOrientation},
    {"GetLeader", FlightGetLeader},
    {"Escort", FlightEscort},
    {"Stop", FlightStop},
    {"Blow", FlightBlow},
    {"IsAlive", FlightIsAlive},
    {"RocketAttack", FlightRocketAttack},
    {"EnableChaseDistanceInfinity", FlightEnableChaseDistanceInfinity},
    {"DisableChaseDistanceInfinity", FlightDisableChaseDistanceInfinity},
    {"SetChaseDistance", FlightSetChaseDistance},
    {"GetCount", FlightGetCount},
    {"GetPilotCount", FlightGetPilotCount},
    {"GetPilotByNumber", FlightGetPilotByNumber},
    {nullptr, nullptr},
};

}  // namespace ScriptTeams
