// What the AI, the scripts, the interface and the hulls ask of a flight about its ships, the split into
// single-ship flights, and the flight's dump.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "modules/RocketParts.h"
#include "render/ColorBytes.h"
#include "world/AIParameters.h"
#include "world/ShipCarcass.h"

namespace {

float Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Steps from the first entry of the walk n times, stopping early at the end.
template <class Iterator>
Iterator StepTo(Iterator walk, int32_t n) {
    // The end test comes before the step, so the walk is not moved past its end. In a flight of
    // three, n = 2 lands on the last ship, n = 5 on the end, and n = 0 or less stays on the first.
    for (int32_t i = 0; i < n && !walk.Equals(ShipFlight::ShipsEnd()); ++i) walk.Next();
    return walk;
}

}  // namespace

// The full walk is done once and its result kept. A cached -1 means not yet counted, so an empty
// flight caches 0 and is not walked again. A change of members has to put the cache back to -1, or
// the old number is returned.
int32_t ShipFlight::GetShipCount() {
    if (m_shipCountCache.Get() == -1) {
        int32_t count = 0;
        for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) ++count;
        m_shipCountCache.Set(count);
    }
    return m_shipCountCache.Get();
}

void ShipFlight::GetShips(EngineList& out) {
    out.Clear();
    // Has to run before the walk begins, so that the list is filled from the members the purge
    // leaves.
    PurgeDeadMembers();
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) out.Append(walk.GetShip());
}

void ShipFlight::GetPilots(EngineList& out) {
    out.Clear();
    PurgeDeadMembers();
    for (auto walk = LivePilotsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) out.Append(walk.GetPilot());
}

GamePilot* ShipFlight::GetPilotByNumber(int32_t n) {
    return StepTo(LivePilotsBegin(), n).GetPilot();
}

ShipCarcass* ShipFlight::GetShipByNumber(int32_t n) {
    return StepTo(ShipsBegin(), n).GetShip();
}

// Counts from 0 along the same walk as GetShipByNumber, so the result can be handed to it while
// the members stay the same. A null ship and a ship of another flight both give -1.
int32_t ShipFlight::IndexOfShip(const ShipCarcass* ship) {
    if (!ship) return -1;
    int32_t index = 0;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next(), ++index)
        if (walk.GetShip() == ship) return index;
    return -1;
}

Vec3 ShipFlight::GetCentre() {
    Vec3 sum{0.0f, 0.0f, 0.0f};
    int32_t count = 0;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) {
        ShipCarcass* ship = walk.GetShip();
        if (ship->GetMesh()) {
            sum = sum + ship->GetPosition();
        } else {
            LogError("The object %s has no mesh, but we try to get it's position\n", ship->GetNameText());
        }
        ++count;
    }
    // Two ships at x = 10 and x = 30 sum to 40, and times 1/2 that gives 20. An empty flight
    // returns the zero vector instead of dividing by zero.
    return count ? sum * (1.0f / static_cast<float>(count)) : sum;
}

float ShipFlight::GetLargestShipSize() {
    float largest = 0.0f;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        largest = std::fmax(largest, walk.GetShip()->GetSize());
    return largest;
}

float ShipFlight::GetSlowestMaxSpeed() {
    PurgeDeadMembers();
    // Starts at the top so that a ship's speed replaces it: 120, 80 and 95 give 80. A flight
    // without ships returns FLT_MAX, which a caller has to expect.
    float slowest = FLT_MAX;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        slowest = std::fmin(slowest, walk.GetShip()->GetMaxSpeed());
    return slowest;
}

float ShipFlight::GetLongestSensorLength() {
    float longest = 0.0f;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        longest = std::fmax(longest, walk.GetShip()->GetSensorLength());
    return longest;
}

// Measures the formation as ordered, not as flown: the distance goes to the place m_control
// assigns to a ship, not to where the ship is. Half the ship's size is added, so a place 300 from
// the centre and a size of 40 give 320, and the largest such sum is the radius.
float ShipFlight::GetFormationRadius() {
    ShipCarcass* leader = GetLeaderShip();
    const Vec3 centre = leader ? leader->GetPosition() : GetCentre();
    float radius = 0.0f;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) {
        ShipCarcass* ship = walk.GetShip();
        Vec3 place, leaderVelocity;
        m_control->WhereIsMyPosition(*ship, place, leaderVelocity);
        radius = std::fmax(radius, Distance(centre, place) + ship->GetSize() * 0.5f);
    }
    return radius;
}

// A lone ship gets half its size widened by a percentage: an additional radius of 50 and a size of
// 40 give 1.5 * 20 = 30. With several ships, none or no leader, the result is one fixed size from
// the parameters.
float ShipFlight::GetAvoidanceRadius() {
    ShipCarcass* leader = GetLeaderShip();
    if (GetShipCount() == 1 && leader)
        return (AIParameters::Current().m_assumedAdditionalRadius * 0.01f + 1.0f) *
               (leader->GetSize() * 0.5f);
    return AIParameters::Current().m_assumedFlightSize;
}

bool ShipFlight::IsVisibleToTeam(const InternedString& team) {
    TeamManager* teams = Root::GetTeamManager();
    GameTeam* seeing = teams ? teams->FindTeam(team) : nullptr;
    if (!seeing) return false;
    for (auto walk = seeing->GroupsBegin(); !walk.Equals(GameTeam::GroupsEnd()); walk.Next()) {
        ShipGroup* group = walk.Get();
        if (group && group->GetSight().IsVisible(this)) return true;
    }
    return false;
}

bool ShipFlight::IsVisibleToPlayer() {
    // The hook is asked first and, when set, spares the search through the groups. Otherwise the
    // player's name serves as the team name.
    return CrewHooks::Get().IsShowInvisibleSet() || IsVisibleToTeam(PlayerName());
}

void ShipFlight::PostShipMessage(int32_t kind, ShipCarcass* ship) {
    ComponentMessage message;
    message.kind = kind;
    // Carries the ship's address as an integer, so a handler of the message has to cast it back to
    // ShipCarcass*.
    message.value = reinterpret_cast<intptr_t>(ship);
    HandleMessage(message);
}

uint32_t ShipFlight::GetFlightColour() {
    return ColorValueToARGB(GetSelection().colour.Get());
}

int32_t ShipFlight::GroupSees(const ShipCarcass& target) {
    ShipGroup* group = GetGroup();
    if (!group) return 0;
    EngineList flights;
    group->GetSight().GetVisibleFlights(flights);
    for (int32_t i = 0; i < flights.Count(); ++i) {
        auto* seen = static_cast<ShipFlight*>(flights.GetAt(i));
        for (auto walk = seen->ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
            if (walk.GetShip() == &target) return 1;
    }
    return 0;
}

bool ShipFlight::AnyPilotHasPerk(const InternedString& perk) {
    for (auto walk = LivePilotsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        if (walk.GetPilot()->HasPerk(perk)) return true;
    return false;
}

bool ShipFlight::AnyPilotReady() {
    for (auto walk = LivePilotsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        if (walk.GetPilot()->CheckShipAndTask()) return true;
    return false;
}

float ShipFlight::GetBestRocketMeasure() {
    float best = 0.0f;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) {
        ShipCarcass* ship = walk.GetShip();
        if (ship->HasReadyRocketLauncher()) best = std::max(best, ship->GetMaxRocketRange());
    }
    return best;
}

bool ShipFlight::AnyFlightAMSCovers(GameObject& missile) {
    // An object that is not a RocketSeeker is turned down before a ship tries its jamming. The
    // walk below ends at the first success, so later ships are not asked.
    auto* seeker = dynamic_cast<RocketSeeker*>(&missile);
    if (!seeker) return false;
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next())
        if (MissileJamming::TryFlightAMS(*walk.GetShip(), *seeker)) return true;
    return false;
}

// Stops at the first ship on which the effect fails: ships before it keep theirs and ships after
// it are not tried. With no ship to treat the answer is true.
bool ShipFlight::ApplyAuraToShips(const char* effect, float duration, const GamePilot* excluded) {
    for (auto walk = ShipsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) {
        if (walk.GetPilot() == excluded) continue;
        if (!ShipCarcass::ApplyAuraFX(*walk.GetShip(), effect, duration)) return false;
    }
    return true;
}

// Peels ships off the end until the first and the last are the same one. Of A, B and C, first C
// and then B move to new flights in the same group, and A stays here.
void ShipFlight::SplitIntoSingleShips() {
    while (GetShipCount() >= 1 && !ShipsBegin().Equals(ShipsLast())) {
        ShipCarcass* last = ShipsLast().GetShip();
        ShipGroup* group = GetGroup();
        if (!last) {
            LogError("Flight %s contains NULL pointer as flight->LastShip()", GetPath().Text());
            return;
        }
        // Taken out before it is added elsewhere, so the ship is not put into a second flight
        // while still in this one. The loop also needs this step to shorten the flight, or it
        // would not end.
        RemoveShip(last);
        if (ShipFlight* alone = group ? group->CreateFlight("") : nullptr) alone->AddShip(last);
    }
}

void ShipFlight::Dump() {
    Console* console = Root::GetConsole();
    if (!console) return;
    const auto uid = static_cast<int32_t>(GetObjectUniqID());
    console->Print(
        "@tab@@tab@@tab@</color: 1 1 .1/>*** flight '</color: 1 1 1/>%s</color: 1 1 .1/>' UID(%d) ***",
        GetNameText(), uid);
    // Walks from PilotsBegin, not from the live pilots, and tests ship and pilot separately, so an
    // entry lacking either still gets its begin and end lines.
    for (auto walk = PilotsBegin(); !walk.Equals(ShipsEnd()); walk.Next()) {
        console->Print("@tab@@tab@@tab@@tab@</color: 1 1 .1/>--- begin pilot_holder --->");
        GamePilot* pilot = walk.GetPilot();
        if (ShipCarcass* ship = walk.GetShip())
            console->Print(
                "@tab@@tab@@tab@@tab@@tab@</color: 0 .8 0/><ship '</color: 1 1 1/>%s</color: 0 .8 0/>' "
                "UID(%d)>",
                ship->GetNameText(), static_cast<int32_t>(ship->GetObjectUniqID()));
        if (pilot)
            console->Print(
                "@tab@@tab@@tab@@tab@@tab@</color: .8 .8 .8/><pilot '</color: 1 1 1/>%s</color: .8 .8 .8/>' "
                "UID(%d)>",
                pilot->GetNameText(), static_cast<int32_t>(pilot->GetObjectUniqID()));
        console->Print("@tab@@tab@@tab@@tab@</color: 1 1 .1/><--- end pilot_holder ---||");
    }
    console->Print(
        "@tab@@tab@@tab@</color: 1 1 .1/>*** flight '</color: 1 1 1/>%s</color: 1 1 .1/>' UID(%d) finished "
        "(%d "
        "items) ***||",
        GetNameText(), uid, m_members.Count());
}
