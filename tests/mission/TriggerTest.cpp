/*
 * Checks when each kind of trigger sends its event and whether it stays active afterwards, by
 * setting up a few ships, running whole trigger ticks and counting what the hooks received. Many
 * tests walk a table of cases: a case makes its trigger, ticks, compares the count and deletes the
 * trigger, so that the next case's tick counts only its own. The answer the hooks give decides
 * whether a volume trigger's report was handled, which is what switches that trigger off. Tests in
 * which a report must change the scene install their own hooks for a tick and then put the
 * fixture's back. The event test at the end needs no scene and checks only the saved form and the
 * mapping from kinds to classes.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "TriggerFixture.h"
#include "core/MemoryStream.h"
#include "crew/FakeScripts.h"
#include "mission/TriggerCamera.h"
#include "mission/TriggerLife.h"
#include "mission/TriggerRelation.h"
#include "mission/TriggerVolume.h"
#include "support/LogCapture.h"

namespace {

using TriggerTest = TriggerFixture;

Sphere Ball(float radius, const Vec3& centre) {
    Sphere s;
    s.radius = radius;
    s.centre = centre;
    return s;
}

// The ship is a ball of radius 1 as well, so the radii add up: with a volume of radius 1 a ship at
// x = 2 is just inside, since 2 = 1 + 1, and one at 2.01 is out. Ships of earlier cases stay in
// the scene without harm, because this trigger looks only at its own target.
TEST_F(TriggerTest, OneShipVolumeReportsOnEnteringAsItsFlagSays) {
    struct Case {
        const char* what;
        Vec3 ship;
        float radius;
        int32_t insideFlag;
        bool active;
        size_t events;
    };
    const Case cases[] = {
        {"touching counts as inside", {2, 0, 0}, 1, 1, true, 1},
        {"apart", {2.01f, 0, 0}, 1, 1, true, 0},
        {"radius 0 reached by the ship", {1, 0, 0}, 0, 1, true, 1},
        {"outside flag, ship outside", {10, 0, 0}, 1, 0, true, 1},
        {"outside flag, ship inside", {0, 0, 0}, 1, 0, true, 0},
        {"never activated", {0, 0, 0}, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* trigger = Make<TriggerInsideVolume>(c.active);
        trigger->target.Set(Ship(nullptr, c.ship));
        trigger->volume = Ball(c.radius, Vec3::Zero);
        trigger->insideFlag = c.insideFlag;
        EXPECT_EQ(c.events, Tick());
        // A trigger left alive would take part in the next case's tick and spoil its count.
        trigger->DeleteThis();
    }
}

TEST_F(TriggerTest, OneShipVolumeRepeatsOnlyAfterLeavingOrWhenHandledAndActivatedAgain) {
    ShipCarcass* ship = Ship(nullptr, {0, 0, 0});
    auto* trigger = Make<TriggerInsideVolume>();
    trigger->target.Set(ship);
    trigger->volume = Ball(5, Vec3::Zero);
    EXPECT_EQ(1u, Tick(3));  // unhandled: stays active, reports once while inside
    // One tick must see the ship outside before its return counts as a new entry; moving it out
    // and back between two ticks would go unnoticed.
    ship->SetPosition({50, 0, 0}, 1);
    Tick();
    ship->SetPosition({0, 0, 0}, 1);
    hooks.answer = 1;
    // The first of the two ticks reports and is answered with 1, which makes the trigger inactive,
    // so the second sends nothing.
    EXPECT_EQ(1u, Tick(2));
    EXPECT_EQ(1, trigger->IsInactive());
    trigger->SetInactive(0);  // activation starts from state 0 again
    // The ship has not moved since the last report: only the new activation makes the trigger
    // report it again.
    EXPECT_EQ(1u, Tick());
}

// Unlike the volume for a single ship, the flight trigger around an object does not remember that
// it has reported. The object is the centre of the volume, so the trigger can work only while that
// object exists.
TEST_F(TriggerTest, CarriedAndFlightVolumes) {
    ShipGroup* group = Group("Side", "Wing");
    ShipCarcass* member = Ship(group, {0, 0, 0}, "one");
    ShipFlight* flight = ShipCarcass::GetFlight(*member);
    ShipFlight* empty = group->CreateFlight("none");
    ShipCarcass* rock = Ship(nullptr, {100, 0, 0});

    auto* outsideOfEmpty = Make<TriggerFlightInsideVolume>();
    outsideOfEmpty->flight.Set(empty);
    outsideOfEmpty->volume = Ball(5, Vec3::Zero);
    outsideOfEmpty->insideFlag = 0;
    EXPECT_EQ(1u, Tick()) << "an empty flight has no ship inside";
    outsideOfEmpty->DeleteThis();

    auto* repeating = Make<TriggerFlightInsideObjectVolume>();
    repeating->flight.Set(flight);
    repeating->centreObject.Set(rock);
    // The rock is 100 away from the flight's only ship, well within 150, so the condition holds in
    // each of these ticks.
    repeating->volume.radius = 150;
    EXPECT_EQ(3u, Tick(3)) << "sent every tick while no script handles it";
    hooks.answer = 1;
    EXPECT_EQ(1u, Tick(2));
    EXPECT_EQ(1, repeating->IsInactive());
    repeating->DeleteThis();

    auto* carried = Make<TriggerInsideObjectVolume>();
    carried->target.Set(member);
    carried->centreObject.Set(rock);
    carried->volume.radius = 1;
    rock->DeleteThis();
    EXPECT_EQ(0u, Tick());
    EXPECT_EQ(1, carried->IsInactive()) << "its centre is gone";
    // Waking the trigger does not bring its centre back: after the next tick it is inactive again.
    carried->SetInactive(0);
    Tick();
    EXPECT_EQ(1, carried->IsInactive());
}

// With the ball of radius 5 at the origin only the middle ship is inside; those at 50 and 60 are
// out. That satisfies "enters" and "some outside" but neither of the "all" modes. A group without
// ships satisfies both "all" modes, as there is no ship to contradict them.
TEST_F(TriggerTest, GroupModesOverTheCandidateShips) {
    ShipGroup* wing = Group("Side", "Wing");
    ShipCarcass* oldest = Ship(wing, {50, 0, 0});
    Ship(wing, {0, 0, 0});
    ShipCarcass* newest = Ship(wing, {60, 0, 0});
    struct Case {
        const char* what;
        const char* group;
        int32_t mode;
        size_t events;
        // Null where the case makes no claim about the ship found.
        ShipCarcass* found;
    };
    const Case cases[] = {
        {"a ship enters", "Wing", TriggerMembersInVolume::kModeEnters, 1, nullptr},
        {"not all inside", "Wing", TriggerMembersInVolume::kModeAllInside, 0, nullptr},
        {"some outside: the last in layer order", "Wing", TriggerMembersInVolume::kModeSomeOutside, 1,
         oldest},
        {"not all outside", "Wing", TriggerMembersInVolume::kModeAllOutside, 0, nullptr},
        {"no ship: all inside", "Nobody", TriggerMembersInVolume::kModeAllInside, 1, nullptr},
        {"no ship: all outside", "Nobody", TriggerMembersInVolume::kModeAllOutside, 1, nullptr},
        {"names are case-sensitive", "wing", TriggerMembersInVolume::kModeEnters, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* trigger = Make<TriggerGroupInsideVolume>();
        trigger->group = String(c.group);
        trigger->mode = c.mode;
        trigger->volume = Ball(5, Vec3::Zero);
        // Two ticks with the hooks answering 0: a count of 1 also shows that an unhandled group
        // trigger does not repeat itself while nothing changes.
        EXPECT_EQ(c.events, Tick(2));
        if (c.found) {
            EXPECT_EQ(c.found, trigger->foundShip.Get());
        }
        trigger->DeleteThis();
    }
    // A disabled ship never counts, even inside.
    newest->SetPosition({0, 0, 0}, 1);
    newest->SetEnabled(0, 1);
    auto* side = Make<TriggerSideInsideVolume>();
    side->side = String("Side");
    side->volume = Ball(5, {60, 0, 0});
    EXPECT_EQ(0u, Tick());
}

TEST_F(TriggerTest, GroupTriggersSeeWhatAnEarlierReportOfTheTickDidToTheShips) {
    // The walk goes newest first: a group trigger asks about the wing, a timer's report changes a ship,
    // and the watcher, last, must see the change.
    struct Case {
        const char* what;
        std::function<void(ShipCarcass& near, ShipCarcass& far)> change;
        int32_t mode;
    };
    // Before the change one ship is inside the ball and one is 100 away, so neither "all outside"
    // nor "all inside" holds. Each change makes the mode of its case true, which means the watcher
    // can report only if it sees the ships as they are after the timer's report.
    const Case cases[] = {
        {"a deleted ship is gone", [](ShipCarcass& near, ShipCarcass&) { near.DeleteThis(); },
         TriggerMembersInVolume::kModeAllOutside},
        {"a disabled ship is gone", [](ShipCarcass& near, ShipCarcass&) { near.SetEnabled(0, 1); },
         TriggerMembersInVolume::kModeAllOutside},
        {"a ship without its pilot left the group",
         [](ShipCarcass& near, ShipCarcass&) { near.SetPilot(nullptr); },
         TriggerMembersInVolume::kModeAllOutside},
        {"a moved ship is where it was moved",
         [](ShipCarcass&, ShipCarcass& far) {
             far.SetPosition({0, 0, 0}, 1);
         },
         TriggerMembersInVolume::kModeAllInside},
    };
    // Takes over each event as the fixture's hooks do and has to delete it. The change runs on the
    // timer's event alone, so it happens once, between the asker's turn and the watcher's.
    struct Changing final : TriggerHooks {
        std::function<void()> change;
        std::vector<int32_t> kinds;
        int32_t OnTriggerEvent(TriggerEvent* event) override {
            kinds.push_back(event->GetKind());
            if (event->GetKind() == kEventTimer) change();
            delete event;
            return 0;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShipGroup* wing = Group("Side", "Wing");
        ShipCarcass* near = Ship(wing, {0, 0, 0});
        ShipCarcass* far = Ship(wing, {100, 0, 0});
        // The order of creation matters: made first, the watcher is ticked last, after the timer
        // and the asker.
        auto* watcher = Make<TriggerGroupInsideVolume>();
        watcher->group = String("Wing");
        watcher->mode = c.mode;
        watcher->volume = Ball(5, Vec3::Zero);
        auto* timer = Make<TriggerOnTime>();
        auto* asker = Make<TriggerGroupInsideVolume>();
        asker->group = String("Wing");
        // No ship is near this ball, so the asker sends nothing; it is here to have the group's
        // ships looked up before the timer changes them.
        asker->volume = Ball(5, {0, 5000, 0});
        Changing changing;
        changing.change = [&] { c.change(*near, *far); };
        TriggerHooks::Install(&changing);
        Trigger::UpdateAll(0.5f);
        // The local hooks end with this pass of the loop, so the fixture's must be back before
        // that.
        TriggerHooks::Install(&hooks);
        // The order is checked too: the timer's event has to come first, or the watcher's would
        // prove nothing.
        EXPECT_EQ((std::vector<int32_t>{kEventTimer, kEventGroupInsideVolume}), changing.kinds);
        for (Trigger* t : std::initializer_list<Trigger*>{watcher, timer, asker}) t->DeleteThis();
        // The first case has already deleted the near ship, and it must not be deleted twice.
        for (ShipCarcass* ship : {near, far})
            if (!ship->IsDeleted()) ship->DeleteThis();
    }
}

// Distances run from centre to centre and the comparison is strict. Alpha's ship and the nearer
// Beta ship are 10 apart: a length of 10.5 reports them and a length of 10 does not, although
// their surfaces, with a radius of 1 each, are only 8 apart. A group without ships has no pair at
// all and so counts as farther than any length.
TEST_F(TriggerTest, GroupDistances) {
    ShipGroup* a = Group("A", "Alpha");
    ShipGroup* b = Group("B", "Beta");
    ShipCarcass* a1 = Ship(a, {0, 0, 0});
    ShipCarcass* b1 = Ship(b, {10, 0, 0});
    Ship(b, {30, 0, 0});
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        float length;
        int32_t mode;
        size_t events;
    };
    const Case cases[] = {
        {"closer", "Alpha", "Beta", 10.5f, TriggerGroupInsideGroupVolume::kModeCloser, 1},
        {"not closer", "Alpha", "Beta", 10, TriggerGroupInsideGroupVolume::kModeCloser, 0},
        {"farther with an empty group", "Alpha", "Nobody", 1000, TriggerGroupInsideGroupVolume::kModeFarther,
         1},
        {"a ship is never its own pair", "Alpha", "Alpha", 1000, TriggerGroupInsideGroupVolume::kModeCloser,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* trigger = Make<TriggerGroupInsideGroupVolume>();
        trigger->group1 = String(c.first);
        trigger->group2 = String(c.second);
        trigger->length = c.length;
        trigger->mode = c.mode;
        EXPECT_EQ(c.events, Tick());
        // Only a "closer" report has a pair to name; the "farther" case here has an empty second
        // group.
        if (c.events && c.mode == TriggerGroupInsideGroupVolume::kModeCloser) {
            EXPECT_EQ(a1, trigger->ship1.Get());
            EXPECT_EQ(b1, trigger->ship2.Get());
        }
        trigger->DeleteThis();
    }
}

TEST_F(TriggerTest, GroupDistancesKeepTheFirstNearestPairInMemberOrder) {
    // Layouts big enough for the grid, many of them with equal distances: the pair must be the first at the
    // least distance in the order of the first group's members, then the second's, as a walk over every
    // pair in that order keeps it.
    struct Layout {
        const char* what;
        std::function<Vec3(int)> first;
        std::function<Vec3(int)> second;
        int count;
        bool sameGroup;
    };
    // Five ships to a row, 10 apart in x and z, with the offset added to x. Index 7 with offset 5
    // gives (25, 0, 10). Against a lattice without offset the least distance is 5, and 45 pairs
    // share it.
    const auto lattice = [](int i, float offset) {
        return Vec3{static_cast<float>(i % 5) * 10.0f + offset, 0.0f, static_cast<float>(i / 5) * 10.0f};
    };
    // Repeatable places without a random generator: every coordinate is a whole number from -48 to
    // 48. Index 0 with salt 1 gives (18, -48, -17).
    const auto scattered = [](int i, int salt) {
        const auto at = [&](int k) {
            return static_cast<float>((i * 7919 + salt * 104729 + k * 31) % 97) - 48.0f;
        };
        return Vec3{at(0), at(1), at(2)};
    };
    const Layout layouts[] = {
        {"two lattices, every pair at the least distance many times over",
         [&](int i) { return lattice(i, 0.0f); }, [&](int i) { return lattice(24 - i, 5.0f); }, 25, false},
        {"the second lattice in reverse layer order", [&](int i) { return lattice(24 - i, 0.0f); },
         [&](int i) { return lattice(i, 5.0f); }, 25, false},
        {"scattered in a cube with repeated places", [&](int i) { return scattered(i % 17, 1); },
         [&](int i) { return scattered(i % 13, 2); }, 30, false},
        {"one group against itself, two ships on the same spot",
         [&](int i) {
             // Ship 20 leaves its own place at (0, 0, 40) for that of ship 1, so the least
             // distance is 0 between two different ships, which must not be mistaken for a ship
             // paired with itself.
             return i == 20 ? Vec3{10, 0, 0} : lattice(i, 0.0f);
         },
         nullptr, 25, true},
        {"one far ship in the first group",
         [&](int i) {
             // The far ship stretches the extent of the first group to a million while the other
             // ships stay 10 apart; the least distance is still 2.5, from 0.5 to 3.
             return i == 0 ? Vec3{1e6f, 0, 0} : lattice(i, 0.5f);
         },
         [&](int i) { return lattice(i, 3.0f); }, 25, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        ShipGroup* a = Group("A", "Alpha");
        ShipGroup* b = Group("B", "Beta");
        std::vector<ShipCarcass*> first;
        std::vector<ShipCarcass*> second;
        for (int i = 0; i < layout.count; ++i) {
            first.push_back(Ship(a, layout.first(i)));
            // For a single group the second function is empty and must not be called.
            if (!layout.sameGroup) second.push_back(Ship(b, layout.second(i)));
        }
        // The members as the trigger reads them: in layer order.
        TriggerSupport::ShipTable& table = TriggerSupport::ShipTable::Current();
        std::vector<ShipCarcass*> ordered1;
        std::vector<ShipCarcass*> ordered2;
        for (int32_t index : table.Members(String("Alpha"), false)) ordered1.push_back(table.Ship(index));
        for (int32_t index : table.Members(String(layout.sameGroup ? "Alpha" : "Beta"), false))
            ordered2.push_back(table.Ship(index));
        // Shows that the table has this layout's new ships and none of the previous layout's,
        // which were deleted under the same group name.
        ASSERT_EQ(static_cast<size_t>(layout.count), ordered1.size());
        float best = std::numeric_limits<float>::max();
        ShipCarcass* expected1 = nullptr;
        ShipCarcass* expected2 = nullptr;
        // The expected pair comes from trying every pair. The strict comparison below keeps the
        // first of several equal distances, and squared distances are enough to find the least.
        for (ShipCarcass* i : ordered1) {
            for (ShipCarcass* j : ordered2) {
                // Matters only when a group is measured against itself.
                if (i == j) continue;
                const Vec3 from = i->GetPosition();
                const Vec3 to = j->GetPosition();
                const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
                const float d = dx * dx + dy * dy + dz * dz;
                if (d < best) {
                    best = d;
                    expected1 = i;
                    expected2 = j;
                }
            }
        }
        auto* trigger = Make<TriggerGroupInsideGroupVolume>();
        trigger->group1 = String("Alpha");
        trigger->group2 = String(layout.sameGroup ? "Alpha" : "Beta");
        // Slightly more than the least distance, because the trigger wants the pair strictly
        // closer: a least distance of 5 gives 5.006. The added constant keeps the length above 0
        // when two ships share a spot.
        trigger->length = std::sqrt(best) * 1.001f + 0.001f;
        EXPECT_EQ(1u, Tick());
        EXPECT_EQ(expected1, trigger->ship1.Get());
        EXPECT_EQ(expected2, trigger->ship2.Get());
        trigger->DeleteThis();
        // The next layout uses the same group names, so these ships would otherwise count as its
        // members.
        for (ShipCarcass* ship : first) ship->DeleteThis();
        for (ShipCarcass* ship : second) ship->DeleteThis();
    }
}

// The hooks answer 0 throughout, yet each trigger must be inactive at the end: these kinds switch
// off without waiting for a script to handle them.
TEST_F(TriggerTest, LifeTimeAndHealth) {
    struct Case {
        const char* what;
        std::function<Trigger*()> make;
        // Runs after the trigger is complete and active, before the first tick.
        std::function<void()> act;
        std::vector<size_t> eventsPerTick;
    };
    // Set by a case's make and deleted by its act, so it has to live outside both.
    ShipCarcass* victim = nullptr;
    const Case cases[] = {
        {"a timer of 1.2 s fires on the third tick",
         [&] {
             auto* t = Make<TriggerOnTime>();
             // Ticks are 0.5 s long: 0.7 is left after the first, 0.2 after the second, and the
             // third takes it below 0.
             t->remaining = t->period = 1.2f;
             return t;
         },
         [] {},
         {0, 0, 1, 0}},
        {"a timer of 0 fires on the first tick", [&] { return Make<TriggerOnTime>(); }, [] {}, {1, 0}},
        {"a died trigger reports its target's deletion once",
         [&] {
             // Made inactive so that the target is in place before activation, which looks at
             // whether the target exists.
             auto* t = Make<TriggerObjectDied>(false);
             victim = Ship(nullptr, {3, 4, 5});
             t->target.Set(victim);
             t->SetInactive(0);
             return t;
         },
         [&] { victim->DeleteThis(); },
         {1, 0}},
        {"health at or below the threshold",
         [&] {
             auto* t = Make<TriggerOnHealth>();
             t->target.Set(Ship(nullptr, {0, 0, 0}));
             t->threshold = 500;
             return t;
         },
         [] {},
         {1, 0}},
        {"a destroyed target never reaches a threshold from below",
         [&] {
             auto* t = Make<TriggerOnHealth>();
             victim = Ship(nullptr, {0, 0, 0});
             t->target.Set(victim);
             t->threshold = 500;
             // Asks for health above the threshold. With its target gone the trigger must end
             // inactive without sending an event.
             t->belowFlag = 0;
             return t;
         },
         [&] { victim->DeleteThis(); },
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trigger* trigger = c.make();
        c.act();
        for (size_t expected : c.eventsPerTick) EXPECT_EQ(expected, Tick());
        EXPECT_EQ(1, trigger->IsInactive());
        trigger->DeleteThis();
    }
}

// A died trigger reports a loss that happens while it is active. One that slept through the
// deletion stays inactive when woken and sends nothing, rather than reporting the loss late.
TEST_F(TriggerTest, DiedTriggersCannotBeWokenForAGoneObject) {
    ShipCarcass* ship = Ship(Group("T", "G"), {0, 0, 0});
    auto* died = Make<TriggerObjectDied>(false);
    died->target.Set(ship);
    auto* flightDied = Make<TriggerFlightDied>(false);
    // The flight is set while its ship still has a pilot, so the first tick finds it alive.
    flightDied->SetFlight(ShipCarcass::GetFlight(*ship));
    flightDied->SetInactive(0);
    EXPECT_EQ(0u, Tick());
    // A flight whose ships lost their pilots counts as destroyed while the ships remain.
    ship->SetPilot(nullptr);
    EXPECT_EQ(1u, Tick());
    ship->DeleteThis();
    died->SetInactive(0);
    EXPECT_EQ(1, died->IsInactive());
    EXPECT_EQ(0u, Tick());
}

TEST_F(TriggerTest, Camera) {
    ShipCarcass* ship = Ship(nullptr, {10, 0, 0});
    auto* reach = Make<TriggerCameraReach>();
    reach->target.Set(ship);
    reach->distance = 10;
    EXPECT_EQ(0u, Tick()) << "exactly at the distance";
    // A blend of 2 s: after 0.1 s it is still running and holds the report back; after 5.1 s it is
    // over and the camera at x = 9 is 1 away from the ship.
    cameras->SetMotion(cameras->CreateFixedMotion({9, 0, 0}, Quaternion()), 2.0f);
    cameras->Update(0.1f);
    EXPECT_EQ(0u, Tick()) << "during a blend";
    cameras->Update(5.0f);
    EXPECT_EQ(1u, Tick());
    reach->DeleteThis();

    // From here on the test turns the camera node by hand, so no motion may be steering it.
    cameras->StopMotion(0.0f);
    auto* rotate = Make<TriggerCameraRotate>();
    // The trigger sums the angles turned between ticks. Each turn below is about 179.8 degrees:
    // one is short of 350, while there and back make about 359.6, though the camera ends where it
    // began.
    rotate->SetParams(350, TriggerCameraRotate::kBoth);
    const Vec3 up{0, 1, 0};
    cameraNode.SetRotation(Quaternion::FromAxisAngle(up, 3.1415927f * 0.999f));
    EXPECT_EQ(0u, Tick());
    cameraNode.SetRotation(Quaternion());
    EXPECT_EQ(1u, Tick()) << "turning back adds up";
    rotate->DeleteThis();

    // The reference is the camera's direction as it is; the axis mode applies from the first evaluation on,
    // so a camera pitched by 30 degrees counts its pitch once when the height is left out.
    const struct {
        int32_t axis;
        // At a pitch of 30 degrees the stored direction has a height of 0.5. Leaving the height
        // out on the first evaluation shows a turn of 30 degrees, over the limit of 20; with both
        // axes kept nothing has turned.
        size_t events;
    } pitched[] = {{TriggerCameraRotate::kIgnoreY, 1}, {TriggerCameraRotate::kBoth, 0}};
    cameraNode.SetRotation(Quaternion::FromAxisAngle(Vec3{1, 0, 0}, 3.1415927f / 6.0f));
    for (const auto& c : pitched) {
        SCOPED_TRACE(c.axis);
        auto* turn = Make<TriggerCameraRotate>();
        turn->SetParams(20, c.axis);
        // Only the size of the height matters here, not whether the camera looks up or down.
        EXPECT_NEAR(0.5f, std::fabs(turn->lastDirection.y), 1e-4f);
        EXPECT_EQ(c.events, Tick());
        turn->DeleteThis();
    }
    cameraNode.SetRotation(Quaternion());

    auto* never = Make<TriggerOnCameraSwitch>();
    auto* focus = Make<TriggerOnFocus>();
    ShipCarcass* watched = Ship(nullptr, {0, 0, 0});
    focus->target.Set(watched);
    // The hooks' focus set is empty, so the watched ship is out of focus and neither trigger has
    // anything to send.
    EXPECT_EQ(0u, Tick(2));
    watched->DeleteThis();
    EXPECT_EQ(0u, Tick());
    EXPECT_EQ(2, focus->GetState()) << "switched off silently";
    EXPECT_EQ(0, never->IsInactive());
}

// The ship keeps one list of the groups that attacked it, and its watchers all read that list. It
// may be emptied only after the last of them has looked: had the first watcher cleared it, the
// second would find nothing and the tick would give one event instead of two.
TEST_F(TriggerTest, AttackWatchersShareOneRecordPerTick) {
    ShipCarcass* victim = Ship(nullptr, {0, 0, 0});
    auto* byA = Make<TriggerAttackCarcass>();
    byA->SetTarget(victim);
    byA->attackerGroup = String("A");
    auto* byB = Make<TriggerAttackCarcass>();
    byB->SetTarget(victim);
    byB->attackerGroup = String("B");
    EXPECT_EQ(2, victim->GetAttackWatchCount());
    victim->AttackingGroups() = {InternedString("A"), InternedString("B")};
    EXPECT_EQ(2u, Tick());
    EXPECT_TRUE(victim->GetAttackingGroups().empty());
    byB->DeleteThis();
    EXPECT_EQ(1, victim->GetAttackWatchCount());
    // The remaining watcher has had its one report, but the list must still be emptied, or
    // attackers would pile up in it.
    victim->AttackingGroups() = {InternedString("A")};
    EXPECT_EQ(0u, Tick()) << "reports once in its life";
    EXPECT_TRUE(victim->GetAttackingGroups().empty());
}

// The group is compared with itself and has no ships: the relation belongs to the groups and needs
// none. Unlike a timer, this trigger stays active after its single report.
TEST_F(TriggerTest, RelationReportsOnceInItsLife) {
    Group("T", "Same");
    auto* relation = Make<TriggerGroupRelation>();
    relation->group1 = relation->group2 = String("Same");
    relation->relation = 2;
    EXPECT_EQ(1u, Tick(3));
    EXPECT_EQ(0, relation->IsInactive()) << "no script handled it";
}

TEST_F(TriggerTest, HandlerRunsBeforeTheScriptsAndMothershipDeathSilencesEveryTrigger) {
    testsupport::LogCapture log;
    FakeScripts scripts;
    int32_t actionRuns = 0;
    scripts.functions["MotherShipDeadAction"] = [&](const std::vector<ScriptParam::Value>&) {
        ++actionRuns;
        return std::vector<double>{};
    };
    ShipCarcass* mothership = Ship(nullptr, {0, 0, 0});
    auto* died = Make<TriggerObjectDied>(false);
    died->target.Set(mothership);
    died->SetInactive(0);
    auto* handler = new MothershipDeadHandler();
    handler->GenerateUniqID();
    died->AttachHandler(handler);
    auto* other = Make<TriggerInsideVolume>();
    // This ship is far outside its volume, so the trigger sends nothing of its own and would stay
    // active; finding it inactive later shows that the mothership's death switched it off.
    other->target.Set(Ship(nullptr, {100, 0, 0}));
    other->volume = Ball(1, Vec3::Zero);
    // A tick with the mothership alive, so that the next one sees it disappear.
    Tick();
    mothership->DeleteThis();
    // The event reaches the hooks although a handler is attached, and the handler has run the
    // script action once.
    EXPECT_EQ(1u, Tick());
    EXPECT_EQ(1, actionRuns);
    EXPECT_EQ(1, other->IsInactive());

    // A deleted handler: the error, and the event still goes to the scripts.
    handler->DeleteThis();
    // Made after the mothership's death, so it was not among the triggers switched off.
    auto* timer = Make<TriggerOnTime>();
    timer->AttachHandler(handler);
    EXPECT_EQ(1u, Tick());
    EXPECT_NE(std::string::npos, log.Text().find("Trigger::OnChangeState : trigger not exists!"));
    // The link itself stays although the handler it names is deleted.
    EXPECT_EQ(1, timer->HasHandler());
}

// The newest timer reports first, and its report deletes the second oldest, the first in the list
// that is neither at an end nor the one reporting. The walk must pass over it and still reach the
// other two, which makes 3 reports out of 4 timers.
TEST_F(TriggerTest, RemovingATriggerWhileOthersTickLeavesThemTicking) {
    std::vector<TriggerOnTime*> timers;
    for (int i = 0; i < 4; ++i) timers.push_back(Make<TriggerOnTime>());
    // The first report deletes a trigger the walk has not reached yet.
    struct Deleting final : TriggerHooks {
        std::vector<TriggerOnTime*>* timers;
        std::vector<uint32_t> fired;
        int32_t OnTriggerEvent(TriggerEvent* event) override {
            fired.push_back(event->GetTriggerID().Get());
            // Only the first report goes through the list, while all four timers still exist;
            // later the list holds a deleted one.
            if (fired.size() == 1)
                for (TriggerOnTime* t : *timers)
                    if (t->GetUniqID().Get() != fired[0] && t != timers->front() && t != timers->back()) {
                        t->DeleteThis();
                        break;
                    }
            delete event;
            return 0;
        }
    } deleting;
    deleting.timers = &timers;
    TriggerHooks::Install(&deleting);
    Tick();
    TriggerHooks::Install(&hooks);
    EXPECT_EQ(3u, deleting.fired.size());
}

TEST_F(TriggerTest, SavedTriggersComeBackWithTheirHandlerLink) {
    // Loaded links wait in this table until they are resolved, so it has to exist before anything
    // is loaded.
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    ShipCarcass* ship = Ship(nullptr, {1, 2, 3});
    auto* handler = new MothershipDeadHandler();
    handler->GenerateUniqID();
    auto* trigger = Make<TriggerInsideVolume>();
    trigger->target.Set(ship);
    trigger->volume = Ball(7, {1, 2, 3});
    // Differs from the flag a new trigger starts with, so a value that was not loaded would show.
    // The state and the associated data are set for the same reason.
    trigger->insideFlag = 0;
    trigger->SetAssociatedData(42);
    trigger->AttachHandler(handler);
    trigger->SetState(1);
    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, trigger));
    const uint32_t id = trigger->GetUniqID().Get();
    // The original goes first, so that the loaded trigger is the only one with this id. The ship
    // and the handler stay, since the links must find them again.
    trigger->DeleteThis();
    auto* loaded = static_cast<TriggerInsideVolume*>(Serializable::LoadObject(stream));
    ASSERT_NE(nullptr, loaded);
    // The handler and the target can be compared only after this step has turned the loaded links
    // into objects.
    GamePointer::ResolvePending();
    EXPECT_EQ(id, loaded->GetUniqID().Get());
    EXPECT_EQ(1, loaded->GetState());
    EXPECT_EQ(0, loaded->IsInactive());
    EXPECT_EQ(42, loaded->GetAssociatedData());
    EXPECT_EQ(1, loaded->HasHandler());
    EXPECT_EQ(handler, loaded->GetHandler());
    EXPECT_EQ(ship, loaded->target.Get());
    EXPECT_EQ(7.0f, loaded->volume.radius);
    EXPECT_EQ(0, loaded->insideFlag);
}

TEST(TriggerEventTest, SavedAsKindThenTriggerId) {
    UniqID::SetNextValueForTests(1);
    UniqID trigger;
    trigger.InitFromExistUniqID(77);
    TriggerEvent event(kEventTimer, trigger);
    MemoryStream stream;
    ASSERT_EQ(1, event.SaveState(stream));
    int32_t kind = 0;
    int32_t id = 0;
    // The reads follow the order of writing, two 32-bit integers with the kind first; swapped,
    // they would give 77 as the kind.
    ASSERT_EQ(1, ReadInt32(stream, kind));
    ASSERT_EQ(1, ReadInt32(stream, id));
    EXPECT_EQ(kEventTimer, kind);
    EXPECT_EQ(77, id);
    // A kind without a trigger class gives 0.
    EXPECT_EQ(0, TriggerClassOfEvent(5));
    EXPECT_EQ(TriggerGroupInsideGroupVolume::kClassID, TriggerClassOfEvent(kEventGroupInsideGroupVolume));
}

}  // namespace
