/*
 * Turns the plain objects that the libraries below hand in into pilots, and follows each pilot to
 * his flight, group or team to answer a question or pass on an order. The three answer classes add
 * no fields of their own, so a result reflects what Root's managers and the pilots hold at the
 * moment of the call. A failed cast or a missing manager typically ends in a neutral value such as
 * null, zero or an empty string. InstallCrewAnswers connects the file's three static objects to
 * the hook points, and RemoveCrewAnswers disconnects them.
 */
#include "crew/CrewAnswers.h"

#include <optional>

#include "core/EngineList.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotAIBase.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/GameObject.h"
#include "world/ShipCarcass.h"

namespace {

// The hook points receive bare addresses of these three objects, so they have static storage and
// outlive any installation.
CrewWorldAnswers g_worldAnswers;
CrewCarrierAnswers g_carrierAnswers;
CrewMediaAnswers g_mediaAnswers;

// The group of the pilot of a ship, or null.
ShipGroup* PilotGroupOf(GameObject* object) {
    // Null stands for several cases alike: the object is no ship, nobody flies it, its pilot is no
    // GamePilot, or he has no group.
    auto* ship = RTTI_cast<ShipCarcass>(object);
    auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
    return pilot ? pilot->GetGroup() : nullptr;
}

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Every live pilot of the player's team whose AI flies to a hangar.
template <class Visit>
void ForEachPilotComingToHangar(Visit visit) {
    GamePlayer* player = Player();
    // The pilots are gathered into a local list first, so a visitor may change an AI's strategy
    // without disturbing the walk.
    EngineList pilots;
    if (!player || !player->CollectPilots(pilots)) return;
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        // The unchecked cast relies on CollectPilots filling the list with GamePilot objects and
        // nothing else.
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        PilotAIBase* ai = pilot->GetAI();
        if (ai && ai->GetCurrentStrategyID() == PilotAIBase::kComeToHangarClassID) visit(*ai);
    }
}

// Null when the object is no GamePilot, when he has no flight, or when the flight does not list
// him. Callers write roles through the pointer.
FlightMember* MemberOf(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    ShipFlight* flight = crew ? crew->GetFlight() : nullptr;
    return flight ? flight->FindMemberByPilot(crew) : nullptr;
}

}  // namespace

BaseCarcass* CrewWorldAnswers::GetPlayerMothership() const {
    GamePlayer* player = Player();
    return player ? player->GetMothership() : nullptr;
}

InternedString CrewWorldAnswers::GetAttackerGroup(GameObject* causer) {
    ShipGroup* group = PilotGroupOf(causer);
    return group ? group->GetName() : InternedString();
}

// The value 1 is the one this file treats as hostile; 0 is also the answer without a diplomacy
// manager.
int32_t CrewWorldAnswers::GetRelation(const InternedString& a, const InternedString& b) {
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    return diplomacy ? diplomacy->GetRelation(a, b) : 0;
}

String CrewWorldAnswers::GetPilotGroupName(BaseCarcass& ship) {
    ShipGroup* group = PilotGroupOf(&ship);
    return group ? group->GetName().ToString() : String();
}

ShipCarcass* CrewWorldAnswers::GetPilotShip(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    return crew ? crew->GetShip() : nullptr;
}

void CrewWorldAnswers::AssignPilotShip(GameObject& pilot, ShipCarcass* ship) {
    if (auto* crew = RTTI_cast<GamePilot>(&pilot)) crew->AssignShip(ship);
}

String CrewWorldAnswers::GetPilotCallsign(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    return crew ? crew->callsign.Get() : String();
}

void CrewWorldAnswers::PlayPilotReplica(GameObject& pilot, int32_t speechEvent) {
    if (auto* crew = RTTI_cast<GamePilot>(&pilot)) crew->PlayReplica(speechEvent);
}

GameModules::Inventory* CrewWorldAnswers::GetMothershipInventory() const {
    GamePlayer* player = Player();
    return player ? player->GetMothershipInventory() : nullptr;
}

void CrewWorldAnswers::RemovePilotFromFlight(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    if (ShipFlight* flight = crew ? ShipFlight::OfPilot(crew) : nullptr) flight->RemovePilot(crew);
}

// Searches what the ship's whole group sees, not just the ship itself. Without a flight or group
// it returns 0 and leaves the list untouched. Otherwise it empties the list and returns 1 even
// when nothing was found, so the caller must look at the list to learn whether there are targets.
int32_t CrewWorldAnswers::CollectHostileShipsInRange(ShipCarcass& ship, EngineList& out, float range) {
    ShipFlight* flight = ShipCarcass::GetFlight(ship);
    ShipGroup* group = flight ? flight->GetGroup() : nullptr;
    if (!group) return 0;
    out.Clear();
    // The ships are tested as they are met rather than gathered and then filtered: in a big fight half of
    // what a group sees is its own side. Without diplomacy or a group name every ship in range is kept.
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    std::optional<DiplomacyManager::HostileShipTest> hostile;
    // An empty optional tells the loop below that no hostility test applies.
    if (diplomacy && !group->GetName().IsNull()) hostile.emplace(*diplomacy, group->GetName());
    const Vec3 centre = ship.GetPosition();
    group->GetSight().ForEachVisibleFlight([&](ShipFlight& seen) {
        for (int32_t m = 0; m < seen.GetMemberCount(); ++m) {
            ShipCarcass* other = seen.GetMember(m)->GetShip();
            if (!other) continue;
            // Squared lengths spare a square root. With a range of 500, a ship 300 along one axis
            // and 400 along another gives 250000, which is not greater than 250000, so it is kept.
            // A range of zero switches the distance test off.
            if (range != 0.0f && Vec3::LengthSquared(other->GetPosition() - centre) > range * range) continue;
            if (!hostile || (*hostile)(other)) out.Append(other);
        }
    });
    return 1;
}

void CrewWorldAnswers::DeclareHostile(ShipCarcass& ship, BaseCarcass& target) {
    ShipGroup* own = PilotGroupOf(&ship);
    ShipGroup* theirs = PilotGroupOf(&target);
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    // Relations are kept between group names, so both ships need a pilot in a named group;
    // otherwise nothing changes.
    if (!own || !theirs || !diplomacy || own->GetName().IsNull() || theirs->GetName().IsNull()) return;
    // A group is not set against itself, and an existing relation of 1 is left alone, which also
    // skips the refreshes.
    if (own == theirs || diplomacy->GetRelation(own->GetName(), theirs->GetName()) == 1) return;
    diplomacy->SetRelation(own->GetName(), theirs->GetName(), 1, 1, 0);
    // Both groups refresh after the new relation is stored, so that they work from the new value.
    own->RefreshRelationToPlayer();
    theirs->RefreshRelationToPlayer();
}

void CrewWorldAnswers::FilterHostileToPilot(GameObject& pilot, EngineList& objects) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    ShipGroup* group = crew ? crew->GetGroup() : nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    // Without a group or a diplomacy manager the list stays exactly as it came.
    if (group && diplomacy) diplomacy->FilterHostile(group->GetName(), objects);
}

int32_t CrewWorldAnswers::IsFlightCloaked(ShipCarcass& ship) {
    ShipFlight* flight = ShipCarcass::GetFlight(ship);
    return flight ? flight->GetCloakFlag() : 0;
}

int32_t CrewWorldAnswers::DoesFlightCoverMissile(ShipCarcass& ship, GameObject& missile) {
    ShipFlight* flight = ShipCarcass::GetFlight(ship);
    return flight && flight->AnyFlightAMSCovers(missile) ? 1 : 0;
}

int32_t CrewWorldAnswers::IsFlyingAlone(GameObject& pilot) {
    ShipFlight* flight = ShipFlight::OfPilot(&pilot);
    if (!flight) return 0;
    // Dead members would still be counted, so they go first: a flight of two whose other member
    // has died then counts 1. The question therefore changes the flight. A pilot without a flight
    // is not counted as alone.
    flight->PurgeDeadMembers();
    return flight->GetMemberCount() == 1 ? 1 : 0;
}

int32_t CrewWorldAnswers::ReactToAttack(BaseCarcass& attacked, const Command& command) {
    // A shot and a rocket on its way both name the attacking pilot; the two are answered alike.
    uint32_t sender = 0;
    if (const auto* shot = dynamic_cast<const CommandIShootYou*>(&command))
        sender = shot->GetSenderID();
    else if (const auto* bombard = dynamic_cast<const CommandIBombardYou*>(&command))
        sender = bombard->GetSenderID();
    auto* attacker = RTTI_cast<GamePilot>(FindGameObjectByUID(sender));
    const String display = attacked.GetDisplayName();
    ShipGroup* group = attacker ? attacker->GetGroup() : nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!group || !diplomacy) return 1;
    // The attacked side is identified by the object's display name, unlike DeclareHostile, which
    // uses the group of the target's pilot.
    const InternedString victim(display.Text());
    // The relation is written only when it would change something: not for an empty name, not for
    // the attacker's own group, and not when it is 1 already. The spreading and the refresh below
    // run in any case.
    if (!display.IsEmpty() && group->GetName() != victim &&
        diplomacy->GetRelation(victim, group->GetName()) != 1)
        diplomacy->SetRelation(victim, group->GetName(), 1, 1, 0);
    diplomacy->SpreadHostility(attacked.GetPosition(), victim, group->GetName());
    group->RefreshRelationToPlayer();
    return 1;
}

int32_t CrewWorldAnswers::IsPilotInBase(GameObject& pilot) {
    return GamePilot::IsInBaseOf(pilot);
}

int32_t CrewWorldAnswers::AwardKillExperience(ShipCarcass& victim, ShipCarcass& attacker) {
    auto* killer = RTTI_cast<GamePilot>(attacker.GetPilot());
    auto* player = RTTI_cast<GamePlayer>(killer ? killer->GetTeam() : nullptr);
    // The killer's team must both be a GamePlayer and carry this name; any other kill earns
    // nothing here and returns 0.
    if (!player || player->GetName() != InternedString("Player")) return 0;
    player->AwardKillExperience(&victim, killer);
    return 1;
}

float CrewWorldAnswers::FilterDamageBySpecialAction(GameObject& pilot, float damage) {
    return GamePilot::FilterDamageBySpecialAction(pilot, damage);
}

int32_t CrewWorldAnswers::OfferCommandToPilot(GameObject& pilot, const Command& command) {
    return GamePilot::OfferCommand(pilot, command);
}

int32_t CrewCarrierAnswers::IsPlayerMothership(const BaseCarcass& carrier) {
    GamePlayer* player = Player();
    return player && player->GetMothership() == &carrier ? 1 : 0;
}

int32_t CrewCarrierAnswers::CountPlayerPilotsComingToHangar() {
    int32_t count = 0;
    ForEachPilotComingToHangar([&](PilotAIBase&) { ++count; });
    return count;
}

void CrewCarrierAnswers::RecallPlayerPilotsComingToHangar() {
    // Reaches the pilots by the same walk and test as CountPlayerPilotsComingToHangar, so the two
    // agree as long as no strategy changes between them.
    ForEachPilotComingToHangar([](PilotAIBase& ai) { ai.RevertToStand(); });
}

int32_t CrewCarrierAnswers::IsPlayerSide(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    // Sides are compared by name, not by team object.
    return crew && crew->GetSideName() == ShipFlight::PlayerName() ? 1 : 0;
}

void CrewCarrierAnswers::SetPilotInBase(GameObject& pilot, int32_t state) {
    if (auto* crew = RTTI_cast<GamePilot>(&pilot)) crew->SetInBase(state);
}

void CrewCarrierAnswers::SendFlightMessage(ShipFlight& flight, int32_t kind, uint32_t value) {
    ComponentMessage message;
    message.kind = kind;
    message.value = static_cast<intptr_t>(value);
    flight.HandleMessage(message);
}

void CrewCarrierAnswers::SetDockedRole(GameObject& pilot) {
    FlightMember* member = MemberOf(pilot);
    // The early return protects savedRole: a second call while the role is already kRoleToBase
    // would overwrite the remembered role with kRoleToBase, and the original would be lost.
    if (!member || member->role == kRoleToBase) return;
    member->savedRole = member->role;
    member->role = kRoleToBase;
}

void CrewCarrierAnswers::RestoreRole(GameObject& pilot) {
    if (FlightMember* member = MemberOf(pilot)) member->RestoreRole();
}

void CrewCarrierAnswers::PassFlightLead(GameObject& deadPilot) {
    auto* dead = RTTI_cast<GamePilot>(&deadPilot);
    if (!dead || dead->GetSideName() == ShipFlight::PlayerName()) return;
    ShipFlight* flight = dead->GetFlight();
    // Only a leader's death needs an heir. The test comes before the purge, which may take the
    // dead pilot out of the flight.
    if (!flight || flight->GetLeaderPilot() != dead) return;
    flight->PurgeDeadMembers();
    if (flight->GetMemberCount() <= 1) return;
    flight->ElectLeader();
    // The election may yield nobody or the dead pilot himself; his AI is handed on only to someone
    // else.
    if (GamePilot* heir = flight->GetLeaderPilot(); heir && heir != dead) dead->PassAITo(*heir);
}

void CrewCarrierAnswers::ReturnPilotToPlayerPool(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    if (!crew) return;
    // He leaves his flight before joining the player's pilots, so he is not in both at once.
    // Without a player he still leaves the flight.
    if (ShipFlight* flight = crew->GetFlight()) flight->RemovePilot(crew);
    if (GamePlayer* player = Player()) player->AddPilot(crew);
}

void CrewCarrierAnswers::MovePilotToNewFlight(GameObject& pilot) {
    auto* crew = RTTI_cast<GamePilot>(&pilot);
    ShipFlight* old = crew ? crew->GetFlight() : nullptr;
    // The group is reached through the old flight, so it is fetched before the pilot is removed
    // from it.
    ShipGroup* group = old ? old->GetGroup() : nullptr;
    if (!group) return;
    ShipFlight* flight = group->CreateFlight("");
    old->RemovePilot(crew);
    if (flight) flight->AddPilot(crew);
}

void CrewMediaAnswers::LoadTitlePilots() {
    if (PilotManager* pilots = Root::GetPilotManager()) pilots->LoadPilotXML();
}

int32_t CrewMediaAnswers::CreateTitlePilot(const char* name, UniqID& id) {
    PilotManager* pilots = Root::GetPilotManager();
    GamePilot* pilot = pilots ? pilots->CreatePilot(name) : nullptr;
    if (!pilot) return 0;
    // The id is written only on success; when 0 is returned the caller's value is unchanged.
    id = pilot->GetUniqID();
    return 1;
}

void InstallCrewAnswers() {
    WorldHooks::Install(&g_worldAnswers);
    CarrierHooks::Install(&g_carrierAnswers);
    SetMediaHost(&g_mediaAnswers);
    // ShipCarcass gets a function instead of an object, through which it can find the flight of a
    // ship's pilot.
    ShipCarcass::SetPilotFlightSource(&ShipFlight::OfPilot);
}

// Clears all four registrations made by InstallCrewAnswers without checking who holds them, so
// answers installed later by another library go as well.
void RemoveCrewAnswers() {
    WorldHooks::Install(nullptr);
    CarrierHooks::Install(nullptr);
    SetMediaHost(nullptr);
    ShipCarcass::SetPilotFlightSource(nullptr);
}
