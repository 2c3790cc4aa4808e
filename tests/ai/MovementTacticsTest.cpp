// The movement tactics: how AvoidCollision picks its way point round what is in the way (the turned
// candidates, the way that cleared, the fallback to the side) and drifts once there, its saved form; ComeTo's
// end within its accuracy, its switch to avoiding and the goal it passes on; FollowLeader and KeepLevel never
// ending; MissileResponse's heading; the lead-in to a carrier holding until the gate is granted; the
// lead-ins' obstacle rule; the docking corridor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/tactics/LeadInTactics.h"
#include "ai/tactics/MovementTactics.h"
#include "core/MemoryStream.h"
#include "world/BigCarcass.h"
#include "world/Hangar.h"
#include "world/Portal.h"

namespace {

constexpr float kStep = 0.1f;
constexpr float kPi = 3.14159265f;

// A body whose obstacle stands only where the test says, and that counts the asks.
class ObstacleField : public PointMassOwner {
public:
    std::function<bool(const Vec3&)> blocks = [](const Vec3&) { return true; };
    int asks = 0;
    std::vector<Vec3> asked;

    BaseCarcass* FindObstacleAt(const Vec3& point, uint32_t goalHull = 0) override {
        ++asks;
        asked.push_back(point);
        PointMassOwner::FindObstacleAt(point, goalHull);
        return obstacle && blocks(point) ? obstacle : nullptr;
    }
    bool Steered() const { return turnImpulse > 0.0f || Vec3::Length(steering) > 0.0f; }
};

float DegreesBetween(const Vec3& a, const Vec3& b) {
    const float cosine = Vec3::Dot(Vec3::Normalized(a), Vec3::Normalized(b));
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * 180.0f / kPi;
}

std::vector<uint8_t> Saved(Task& task) {
    MemoryStream stream;
    EXPECT_EQ(1, task.SaveState(stream));
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

class MovementTacticsTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        parameters->m_wayCheckFrequency = 1.0f;
        parameters->m_smallShipPositioningAccuracy = 2.0f;
        parameters->m_bigShipPositioningAccuracy = 20.0f;
        parameters->m_collisionAvoidanceDistance = 2.0f;
        parameters->m_possibleDistanceToEnemy = 300.0f;
        parameters->m_enemyDistortionRadius = 0.0f;
        rock = modules->CreateCarcass("carrier");
        ASSERT_NE(nullptr, rock);
        rock->SetPosition({2, 0, 50}, 1);
        body.obstacle = rock;
    }

    ObstacleField body;
    BaseCarcass* rock = nullptr;
    const Vec3 goal{0, 0, 100};
};

// The way point is the goal's direction turned by the first multiple of ten degrees that is clear, at the
// goal's distance; with every candidate blocked it is as far out to the side away from the obstacle; and a
// way that cleared since the obstacle was found is taken straight.
TEST_F(MovementTacticsTest, AvoidanceTurnsTheWayByTenDegreeStepsUntilItIsClear) {
    const struct Case {
        const char* name;
        // How many degrees off the goal's direction are still blocked; above 180, everything.
        float blockedDegrees;
        // Blocked only at the first ask, the one that found the obstacle.
        bool clearsAtOnce;
        float wayDegrees;
    } cases[] = {
        {"fifteen degrees blocked", 15.0f, false, 20.0f},
        {"forty-five degrees blocked", 45.0f, false, 50.0f},
        {"cleared since it was found", 360.0f, true, 0.0f},
        {"everything blocked", 360.0f, false, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = ObstacleField();
        body.obstacle = rock;
        body.blocks = [&](const Vec3& point) {
            if (c.clearsAtOnce) return body.asks == 1;
            return DegreesBetween(point - body.position, goal - body.position) < c.blockedDegrees;
        };
        AvoidCollision avoid;
        avoid.SetOwner(&body);
        avoid.Start(goal);
        body.Frame(kStep, [&] { avoid.Update(kStep); });
        EXPECT_EQ(0, avoid.IsOver());
        const Vec3 way = avoid.GetWayPoint();
        EXPECT_NEAR(100.0f, Vec3::Length(way), 0.01f);
        EXPECT_NEAR(c.wayDegrees, DegreesBetween(way, goal), 0.01f);
        // The obstacle stands a little toward +X of the line: the way leaves it on the other side.
        if (c.wayDegrees > 0.0f) {
            EXPECT_LT(way.x, 0.0f);
        }
    }
}

// An obstacle right on the line gives no side of its own: the fallback is square to the way at its distance.
TEST_F(MovementTacticsTest, AnObstacleOnTheLineSendsTheFallbackSquareToTheWay) {
    rock->SetPosition({0, 0, 50}, 1);
    AvoidCollision avoid;
    avoid.SetOwner(&body);
    avoid.Start(goal);
    body.Frame(kStep, [&] { avoid.Update(kStep); });
    const Vec3 way = avoid.GetWayPoint();
    EXPECT_NEAR(100.0f, Vec3::Length(way), 0.01f);
    EXPECT_NEAR(0.0f, Vec3::Dot(way, goal), 0.5f);
}

// Nothing in the way ends the avoidance at its first update without steering; a ship that reached its way
// point drifts until the next look, which then finds the way clear.
TEST_F(MovementTacticsTest, AvoidanceEndsWhenTheWayIsClearAndDriftsAtItsWayPoint) {
    body.obstacle = nullptr;
    AvoidCollision clear;
    clear.SetOwner(&body);
    clear.Start(goal);
    body.Frame(kStep, [&] { clear.Update(kStep); });
    EXPECT_EQ(1, clear.IsOver());
    EXPECT_FALSE(body.Steered());

    body = ObstacleField();
    body.obstacle = rock;
    body.blocks = [&](const Vec3& point) { return DegreesBetween(point, goal) < 15.0f; };
    AvoidCollision avoid;
    avoid.SetOwner(&body);
    avoid.Start(goal);
    body.Frame(kStep, [&] { avoid.Update(kStep); });
    EXPECT_TRUE(body.Steered());
    const int asks = body.asks;
    body.position = avoid.GetWayPoint();
    body.velocity = Vec3();
    body.spin = Vec3();
    for (int i = 0; i < 8; ++i) {
        body.Frame(kStep, [&] { avoid.Update(kStep); });
        EXPECT_FALSE(body.Steered()) << i;
    }
    EXPECT_EQ(asks, body.asks);
    body.blocks = [](const Vec3&) { return false; };
    for (int i = 0; i < 3 && !avoid.IsOver(); ++i) body.Frame(kStep, [&] { avoid.Update(kStep); });
    EXPECT_EQ(1, avoid.IsOver());
}

// The saved form ends with the goal, the way point, the countdown and the done flag after the two devices; a
// loaded avoidance saves the same bytes.
TEST_F(MovementTacticsTest, AvoidancesSavedFormEndsWithItsGoalWayCountdownAndFlag) {
    body.blocks = [&](const Vec3& point) { return DegreesBetween(point, goal) < 15.0f; };
    AvoidCollision avoid;
    avoid.SetOwner(&body);
    avoid.Start(goal);
    body.Frame(kStep, [&] { avoid.Update(kStep); });
    const std::vector<uint8_t> bytes = Saved(avoid);
    ASSERT_GT(bytes.size(), 36u);
    int32_t separator = 0;
    std::memcpy(&separator, bytes.data(), 4);
    EXPECT_EQ(180150000, separator);
    struct {
        float goal[3];
        float way[3];
        float countdown;
        int32_t done;
    } tail{};
    std::memcpy(&tail, bytes.data() + bytes.size() - sizeof(tail), sizeof(tail));
    EXPECT_EQ(100.0f, tail.goal[2]);
    EXPECT_EQ(avoid.GetWayPoint().x, tail.way[0]);
    EXPECT_EQ(avoid.GetWayPoint().z, tail.way[2]);
    EXPECT_EQ(1.0f, tail.countdown);
    EXPECT_EQ(0, tail.done);

    MemoryStream in;
    in.Write(bytes.data(), static_cast<int>(bytes.size()));
    AvoidCollision loaded;
    loaded.SetOwner(&body);
    ASSERT_EQ(1, loaded.LoadState(in));
    EXPECT_EQ(bytes, Saved(loaded));
}

// ComeTo ends within its accuracy (the big ship's only for a big ship larger than 6) before it steers.
TEST_F(MovementTacticsTest, ComeToEndsWithinItsAccuracyBeforeItSteers) {
    const struct Case {
        const char* name;
        int bigShip;
        float size;
        float distance;
        int over;
    } cases[] = {
        {"small ship at its accuracy", 0, 2.0f, 2.0f, 1},
        {"small ship beyond it", 0, 2.0f, 3.0f, 0},
        {"big ship within its own", 1, 8.0f, 15.0f, 1},
        {"small big ship held to the small accuracy", 1, 6.0f, 15.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = ObstacleField();
        body.bigShip = c.bigShip;
        body.size = c.size;
        ComeTo comeTo;
        comeTo.SetOwner(&body);
        comeTo.Start({0, 0, c.distance});
        EXPECT_EQ(c.over, comeTo.IsOver());
        body.Frame(kStep, [&] { comeTo.Update(kStep); });
        EXPECT_EQ(c.over == 0, body.Steered());
    }
}

// Something in the way along the ship's course starts avoiding; a new goal then reaches the avoidance, which
// looks for its way toward it; once clear ComeTo flies straight again.
TEST_F(MovementTacticsTest, ComeToAvoidsWhatIsInTheWayAndPassesANewGoalOn) {
    body.velocity = {0, 0, 10};
    ComeTo comeTo;
    comeTo.SetOwner(&body);
    comeTo.Start(goal);
    body.Frame(kStep, [&] { comeTo.Update(kStep); });
    EXPECT_EQ(1, comeTo.GetMode());
    String path;
    comeTo.GetPath(path);
    EXPECT_STREQ("ComeToAvoidCollision", path.Text());

    const Vec3 moved{0, 40, 100};
    comeTo.SetGoal(moved);
    body.asked.clear();
    body.Frame(kStep, [&] { comeTo.Update(kStep); });
    EXPECT_EQ(1, comeTo.GetMode());
    ASSERT_FALSE(body.asked.empty());
    EXPECT_NEAR(0.0f, Vec3::Length(body.asked.front() - moved), 0.001f);

    body.obstacle = nullptr;
    for (int i = 0; i < 14 && comeTo.GetMode() == 1; ++i) body.Frame(kStep, [&] { comeTo.Update(kStep); });
    EXPECT_EQ(0, comeTo.GetMode());
    comeTo.GetPath(path);
    EXPECT_STREQ("ComeTo", path.Text());
}

// Keeping formation and keeping level never end by themselves, on the place or off it: the strategy that runs
// them switches them.
TEST_F(MovementTacticsTest, FollowingAndKeepingLevelNeverEndByThemselves) {
    FollowLeader follow;
    KeepLevel level;
    follow.SetOwner(&body);
    level.SetOwner(&body);
    follow.Start();
    level.Start();
    for (const Vec3& place : {Vec3{}, Vec3{0, 0, 50}}) {
        body.formationPlace = place;
        for (int frame = 0; frame < 40; ++frame) {
            body.Frame(kStep, [&] {
                follow.Update(kStep);
                level.Update(kStep);
            });
            ASSERT_EQ(0, follow.IsOver()) << frame;
            ASSERT_EQ(0, level.IsOver()) << frame;
        }
    }
    level.Stop();
}

// An enemy at the ship's own place gives no direction: the answer heads along +Z; otherwise toward the enemy.
TEST_F(MovementTacticsTest, AMissileResponseHeadsTowardTheEnemyOrAlongZ) {
    body.position = {10, 0, 0};
    const struct Case {
        const char* name;
        Vec3 enemy;
        Vec3 escape;
    } cases[] = {
        {"enemy on the ship", {10, 0, 0}, {10, 0, 300}},
        {"enemy ahead on X", {500, 0, 0}, {310, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissileResponse response;
        response.SetOwner(&body);
        response.Start(c.enemy);
        EXPECT_NEAR(0.0f, Vec3::Length(response.GetEscapePoint() - c.escape), 0.001f);
    }
}

// A lead-in to a carrier holds at its holding point, however close, while its ticket is not first in the
// docking queue or another ticket holds the gate; once the gate is granted to its own ticket it moves on.
TEST_F(MovementTacticsTest, TheLeadInToACarrierHoldsUntilTheGateIsGranted) {
    parameters->m_leadToHangarPositioningAccuracy = 1.0e6f;
    auto* carrier = RTTI_cast<BigShip>(modules->CreateCarcass("carrier"));
    ASSERT_NE(nullptr, carrier);
    HangarImplementation* hangar = carrier->GetHangar().GetImplementation();
    ASSERT_NE(nullptr, hangar);
    UniqID before;
    hangar->EnqueueForDocking(before);
    ASSERT_EQ(1, hangar->AcquireGate(before));
    body.obstacle = nullptr;
    LeadToHangar leadIn;
    leadIn.SetOwner(&body);
    leadIn.Start(carrier);
    ASSERT_NE(0u, leadIn.GetTicket().Get());
    EXPECT_EQ(2, hangar->GetQueueLength());
    for (int frame = 0; frame < 5; ++frame) body.Frame(kStep, [&] { leadIn.Update(kStep); });
    EXPECT_EQ(LeadToHangar::kApproaching, leadIn.GetPhase()) << "second in the queue, the gate taken";
    EXPECT_EQ(before.Get(), hangar->GetGateOwner().Get());

    hangar->LeaveDockingQueue(before);
    body.Frame(kStep, [&] { leadIn.Update(kStep); });
    EXPECT_EQ(LeadToHangar::kWingmenDocking, leadIn.GetPhase());
    EXPECT_EQ(leadIn.GetTicket().Get(), hangar->GetGateOwner().Get());
    leadIn.Stop();
    EXPECT_EQ(0, hangar->IsGateBusy()) << "stopping gives the gate back";
}

// A lead-in flies round what lies on its way to the lead-in point, except that a portal never makes the way
// into itself avoid; a trade station does.
TEST_F(MovementTacticsTest, APortalIsNoObstacleToItsOwnLeadInAStationIs) {
    auto* portal = new Portal();
    auto* station = new TradeStation();
    for (BaseCarcass* target : {static_cast<BaseCarcass*>(portal), static_cast<BaseCarcass*>(station)}) {
        target->SetName("target");
        target->SetMeshName("ball");
        target->SetHitPoints(100.0f);
        target->SetMass(1000.0f);
        ASSERT_EQ(1, target->InitInstance());
        target->SetPosition({0, 0, 200}, 1);
    }
    LeadToPortal toPortal;
    LeadToTradeStation toStation;
    const struct Case {
        const char* name;
        LeadIn* leadIn;
        BaseCarcass* target;
        BaseCarcass* obstacle;
        int32_t phase;
    } cases[] = {
        {"the portal in the way of its own lead-in", &toPortal, portal, portal, LeadIn::kApproaching},
        {"a rock in the way to the portal", &toPortal, portal, rock, LeadIn::kAvoiding},
        {"the station in the way of its own lead-in", &toStation, station, station, LeadIn::kAvoiding},
        {"a rock in the way to the station", &toStation, station, rock, LeadIn::kAvoiding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = ObstacleField();
        body.obstacle = c.obstacle;
        c.leadIn->SetOwner(&body);
        c.leadIn->Start(c.target);
        body.Frame(kStep, [&] { c.leadIn->Update(kStep); });
        EXPECT_EQ(c.phase, c.leadIn->GetPhase());
        EXPECT_EQ(c.phase == LeadIn::kApproaching, body.Steered()) << "station keeping toward the point";
        c.leadIn->Stop();
    }
}

// The corridor from the entrance (0, 0, 100) to the gate (0, 0, 0), radius 10: a ship near either end is in
// it even beyond the segment, one level with the segment only within the radius of its axis.
TEST(DockingCorridorTest, APointIsInTheCorridorNearItsEndsOrNearItsAxisAlongIt) {
    const Vec3 entrance{0, 0, 100};
    const Vec3 gate{0, 0, 0};
    const struct Case {
        const char* name;
        Vec3 point;
        int inside;
    } cases[] = {
        {"just outside the entrance", {0, 0, 108}, 1},
        {"beside the entrance, off the segment", {6, 0, 106}, 1},
        {"well outside the entrance", {0, 0, 111}, 0},
        {"level with the corridor, near the axis", {9, 0, 50}, 1},
        {"level with the corridor, off the axis", {0, 11, 50}, 0},
        {"behind the gate, close", {0, 0, -9}, 1},
        {"behind the gate, beside the axis", {9, 0, -9}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.inside, IsInCorridor(c.point, entrance, gate, 10.0f)) << c.name;
    // A segment of no length is its point.
    EXPECT_EQ(1, IsInCorridor({0, 9, 0}, gate, gate, 10.0f));
    EXPECT_EQ(0, IsInCorridor({0, 11, 0}, gate, gate, 10.0f));
}

}  // namespace
