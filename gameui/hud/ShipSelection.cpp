/*
 * Holds the player's selected flights as an ordered list of game pointers and turns one group
 * order into an AI order for each live flight. Entries are resolved at every use, so a flight that
 * is gone is skipped, and its entry stays until PurgeDead. Move and attack orders end with a
 * spoken answer from the leader of one randomly picked entry. Save and Load carry the selection
 * and the stored groups in the same fixed order.
 */
#include "gameui/hud/ShipSelection.h"

#include <algorithm>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "media/SoundControlActive.h"
#include "world/BigCarcass.h"
#include "world/GamePointer.h"
#include "world/ScriptParam.h"

namespace {

// A move order closer than this to the group keeps the formation unturned.
constexpr float kTurnDistance = 0.1f;

ShipFlight* FlightOf(const GamePointer& pointer) {
    return pointer.GetAs<ShipFlight>();
}

// A saved list: its count, then one id per entry.
int SaveList(OutputStream& stream, const std::vector<std::unique_ptr<GamePointer>>& list) {
    int ok = WriteInt32(stream, static_cast<int32_t>(list.size()));
    for (const auto& pointer : list) ok = ok && pointer->Save(stream);
    return ok;
}

// Every id takes four bytes: a count beyond what is left cannot be whole.
int LoadList(InputStream& stream, std::vector<std::unique_ptr<GamePointer>>& list) {
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    // With 40 bytes left at most 10 ids fit, so a count of 11 fails before any pointer is made.
    // Dividing the bytes instead of multiplying the count keeps a huge count from overflowing.
    if (count < 0 || count > StreamBytesLeft(stream) / 4) {
        LogError("ShipSelection::Load - bad count %d\n", count);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto pointer = std::make_unique<GamePointer>();
        if (!GamePointer::LoadFromStream(stream, *pointer)) return 0;
        list.push_back(std::move(pointer));
    }
    return 1;
}

// Null when the team manager, the player or the mothership is missing.
BigShip* ShipSelectionPlayerMothership() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    return player ? player->GetMothership() : nullptr;
}

}  // namespace

ShipSelection::ShipSelection() : m_groups(kGroupCount) {}

ShipSelection::~ShipSelection() = default;

// Visits flights in list order, which GroupMove relies on for numbering places. The callback must
// not remove entries: the next one would slide into the current index and be skipped.
template <class Act>
void ShipSelection::ForEachLive(Act act) {
    for (size_t i = 0; i < m_flights.size(); ++i)
        if (ShipFlight* flight = FlightOf(*m_flights[i])) act(*flight);
}

// The flights are unselected first, because once the list is empty nothing here leads back to
// them.
void ShipSelection::Clear() {
    ForEachLive([](ShipFlight& flight) { flight.UnselectFlight(); });
    m_flights.clear();
}

int32_t ShipSelection::AddFlight(ShipFlight* flight) {
    // Choosing a flight lets the pilots speak again.
    if (SoundControlActive* control = Root::GetSoundControlActive()) control->fields[0] = 0;
    if (!CanAdd(flight)) return 0;
    // A flight that refuses selection is not listed, so the list and the marks on the ships stay
    // in step.
    if (!flight->GetSelection().Select()) return 0;
    auto pointer = std::make_unique<GamePointer>(flight);
    // The mothership's flight goes to the front: adding it to [A, B] gives [M, A, B]. It therefore
    // also takes the first place in a group move.
    if (flight->GetName() == ShipFlight::MothershipName())
        m_flights.insert(m_flights.begin(), std::move(pointer));
    else
        m_flights.push_back(std::move(pointer));
    if (GamePilot* leader = flight->GetLeaderPilot()) leader->PlayReplica(REPLICA_SELECTED);
    return 1;
}

// Returns 0 for null or a flight not in the list. The index is found before unselecting and used
// right after, while the list is unchanged.
int32_t ShipSelection::RemoveFlight(ShipFlight* flight) {
    const int32_t index = IndexOf(flight);
    if (index < 0) return 0;
    flight->UnselectFlight();
    m_flights.erase(m_flights.begin() + index);
    return 1;
}

// Entries are erased without unselecting, since there is no flight left to unselect.
void ShipSelection::PurgeDead() {
    std::erase_if(m_flights, [](const std::unique_ptr<GamePointer>& pointer) { return !FlightOf(*pointer); });
}

int32_t ShipSelection::IndexOf(const ShipFlight* flight) const {
    // Without this test a null argument would match the first entry whose flight is gone, because
    // that also resolves to null.
    if (!flight) return -1;
    for (size_t i = 0; i < m_flights.size(); ++i)
        if (FlightOf(*m_flights[i]) == flight) return static_cast<int32_t>(i);
    return -1;
}

// Refuses null, a flight already listed and flights of other teams, so the list holds no
// duplicates and orders reach only the player's own ships.
bool ShipSelection::CanAdd(ShipFlight* flight) const {
    return flight && IndexOf(flight) < 0 && flight->GetTeamName() == ShipFlight::PlayerName();
}

bool ShipSelection::IsOnlySelected(const ShipFlight* flight) const {
    return m_flights.size() == 1 && flight && FlightOf(*m_flights[0]) == flight;
}

// Purges first, so a selection whose flights are all gone counts as empty; this is why the method
// is not const.
bool ShipSelection::IsEmpty() {
    PurgeDead();
    return m_flights.empty();
}

// The plain mean of the flights' centres, whatever their number of ships: (0, 0, 0) and (10, 0, 4)
// give (5, 0, 2). With no live flight the result is a default vector.
Vec3 ShipSelection::GetCentre() {
    Vec3 sum;
    int32_t count = 0;
    ForEachLive([&](ShipFlight& flight) {
        sum += flight.GetCentre();
        ++count;
    });
    return count ? sum * (1.0f / static_cast<float>(count)) : Vec3();
}

// Changes only the marks; the list stays, so the same flights can be marked again later.
void ShipSelection::ShowMarks(int32_t on) {
    ForEachLive([on](ShipFlight& flight) {
        if (on)
            flight.GetSelection().Select();
        else
            flight.UnselectFlight();
    });
}

std::vector<ShipFlight*> ShipSelection::GetFlights() const {
    std::vector<ShipFlight*> live;
    for (const auto& pointer : m_flights)
        if (ShipFlight* flight = FlightOf(*pointer)) live.push_back(flight);
    return live;
}

// The script function lays out one place per flight from the widest formation and the number of
// flights. Each place is turned to face the direction of travel and added to the target point.
void ShipSelection::GroupMove(const Vec3& point, int32_t mode) {
    Vec3 sum;
    int32_t count = 0;
    float spread = 0.0f;
    ForEachLive([&](ShipFlight& flight) {
        sum += flight.GetCentre();
        ++count;
        // The widest formation's diameter: radii of 3 and 5 give 10.
        spread = std::max(spread, 2.0f * flight.GetFormationRadius());
    });
    const float share = count ? 1.0f / static_cast<float>(count) : 0.0f;
    // Height is left out, so the group turns only in the horizontal plane. A share of 0 avoids
    // dividing by zero when no flight is alive.
    const Vec3 centre{sum.x * share, 0.0f, sum.z * share};
    ScriptParam formation(1, "group_formation", 2);
    if (ScriptParam::IsScriptFunction("group_formation")) {
        formation.PushNumber(spread);
        formation.PushNumber(static_cast<float>(count));
    }
    formation.Execute();
    const Vec3 way{point.x - centre.x, 0.0f, point.z - centre.z};
    // Flights centred on (5, 0, 2) and sent to (5, 0, 12) face along (0, 0, 1). For a very short
    // way the direction would be meaningless or impossible to normalize, hence the identity.
    const Quaternion facing = Vec3::Length(way) > kTurnDistance ? QuaternionFromForward(Vec3::Normalized(way))
                                                                : Quaternion::Identity;
    int32_t place = 0;
    ForEachLive([&](ShipFlight& flight) {
        Vec3 offset;
        // Places are numbered from 1 and only live flights take one, matching the count given to
        // the script.
        formation.GetVector3FromArray(1, ++place, offset);
        Quaternion::RotateVector(facing, offset);
        flight.GetAIControl().Move(point + offset, mode);
    });
    ChooseFlightAndPlayAcknowledgement(REPLICA_MOVE);
}

// The flights get their orders first and the answer comes once for the whole group, not once per
// flight. The escort and attack orders work the same way.
void ShipSelection::MoveToObject(GameObject* object) {
    ForEachLive([object](ShipFlight& flight) { flight.GetAIControl().MoveToObject(object); });
    ChooseFlightAndPlayAcknowledgement(REPLICA_MOVE);
}

void ShipSelection::EscortShip(GameObject* ship) {
    ForEachLive([ship](ShipFlight& flight) { flight.GetAIControl().Escort(ship); });
    ChooseFlightAndPlayAcknowledgement(REPLICA_MOVE);
}

void ShipSelection::AttackShip(GameObject* ship) {
    ForEachLive([ship](ShipFlight& flight) { flight.GetAIControl().Attack(ship); });
    ChooseFlightAndPlayAcknowledgement(REPLICA_ATTACK);
}

void ShipSelection::AttackList(EngineList& objects) {
    ForEachLive([&objects](ShipFlight& flight) { flight.GetAIControl().AttackList(objects); });
    ChooseFlightAndPlayAcknowledgement(REPLICA_ATTACK);
}

void ShipSelection::RocketAttackShip(GameObject* ship) {
    ForEachLive([ship](ShipFlight& flight) { flight.GetAIControl().RocketAttack(ship); });
    ChooseFlightAndPlayAcknowledgement(REPLICA_ATTACK);
}

void ShipSelection::RocketAttackList(EngineList& objects) {
    ForEachLive([&objects](ShipFlight& flight) { flight.GetAIControl().RocketAttackList(objects); });
    ChooseFlightAndPlayAcknowledgement(REPLICA_ATTACK);
}

// The mothership is looked up once, so all flights get the same target. This order and the
// docking, portal, trade station and stop orders below play no answer from here.
void ShipSelection::ReturnToBase() {
    BigShip* mothership = ShipSelectionPlayerMothership();
    ForEachLive([mothership](ShipFlight& flight) { flight.GetAIControl().Dock(mothership); });
}

void ShipSelection::DockWith(GameObject* carrier) {
    ForEachLive([carrier](ShipFlight& flight) { flight.GetAIControl().Dock(carrier); });
}

void ShipSelection::ComeToPortal(GameObject* portal) {
    ForEachLive([portal](ShipFlight& flight) { flight.GetAIControl().ComeToPortal(portal); });
}

void ShipSelection::ComeToTradeStation(GameObject* station) {
    ForEachLive([station](ShipFlight& flight) { flight.GetAIControl().ComeToTradeStation(station); });
}

void ShipSelection::Stop(int32_t value) {
    ForEachLive([value](ShipFlight& flight) { flight.GetAIControl().Stop(value); });
}

void ShipSelection::ChooseFlightAndPlayAcknowledgement(int32_t kind) {
    const int32_t count = GetCount();
    if (count == 0) return;
    // The remainder picks an entry: a random 7 with 3 entries gives index 1. If that entry's
    // flight is gone or has no leader, no other is tried; the failure is logged and nobody speaks.
    const int32_t index = Random::Next() % count;
    ShipFlight* flight = FlightOf(*m_flights[static_cast<size_t>(index)]);
    GamePilot* leader = flight ? flight->GetLeaderPilot() : nullptr;
    if (leader) {
        leader->PlayReplica(kind);
        return;
    }
    LogError(
        "ShipSelection::ChooseFlightAndPlayAcknowledgement(*) [c] flight_list.Count() == %d flightIndex == "
        "%d ack.== %d\n",
        count, index, kind);
}

// Two selected flights and one group of three are written as 2, id, id, 1, 3, id, id, id. After
// the first failed write the remaining ones are skipped and 0 is returned.
int ShipSelection::Save(OutputStream& stream) const {
    int ok = SaveList(stream, m_flights);
    ok = ok && WriteInt32(stream, static_cast<int32_t>(m_groups.size()));
    for (const PointerList& group : m_groups) ok = ok && SaveList(stream, group);
    return ok;
}

int ShipSelection::Load(InputStream& stream) {
    // LoadList appends, so the old entries must go first. On failure the entries read so far
    // remain, and the result is 0.
    m_flights.clear();
    if (!LoadList(stream, m_flights)) return 0;
    int32_t groups = 0;
    if (!ReadInt32(stream, groups)) return 0;
    // Even an empty group takes four bytes for its count, so the limit used for ids holds for
    // groups too.
    if (groups < 0 || groups > StreamBytesLeft(stream) / 4) {
        LogError("ShipSelection::Load - bad group count %d\n", groups);
        return 0;
    }
    m_groups.clear();
    for (int32_t i = 0; i < groups; ++i) {
        PointerList group;
        if (!LoadList(stream, group)) return 0;
        m_groups.push_back(std::move(group));
    }
    return 1;
}

// Gathers all ships of the target flight into one list, so the selection attacks the flight as a
// whole and answers once. A null target does nothing.
void AttackShips(ShipFlight* target, ShipSelection& selection) {
    if (!target) return;
    EngineList ships;
    target->GetShips(ships);
    selection.AttackList(ships);
}
