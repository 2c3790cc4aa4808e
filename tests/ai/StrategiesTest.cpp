// The strategies flown on a point-mass body and with real pilots: where Move and Patrol end, a wingman
// keeping its place, escorts on the escorted ship's dispatcher, the lead-in to a carrier and its wingmen,
// and the repairer's choice.
#include <gtest/gtest.h>

#include <cmath>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/strategies/Strategies.h"
#include "world/BigCarcass.h"
#include "world/Command.h"

namespace {

constexpr float kDt = 0.05f;

class StrategiesTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        parameters->m_smallShipPositioningAccuracy = 2.0f;
        parameters->m_bigShipPositioningAccuracy = 10.0f;
        parameters->m_patrolSmallShipMotionAccuracy = 5.0f;
        parameters->m_enemySearchFrequency = 1.0f;
    }

    // Flies the strategy until it is over or the frames run out; the frames flown.
    int Fly(Strategy& strategy, int frames, const std::function<void()>& eachFrame = {}) {
        int frame = 0;
        for (; frame < frames && !strategy.IsOver(); ++frame) {
            body.Frame(kDt, [&] { strategy.Update(kDt); });
            if (eachFrame) eachFrame();
        }
        return frame;
    }

    PointMassOwner body;
};

TEST_F(StrategiesTest, MoveEndsAtItsDestination) {
    Move move;
    move.SetOwner(&body);
    struct Case {
        Vec3 destination;
        int atOnce;
    };
    for (const Case& c :
         {Case{{1.0f, 0.0f, 1.0f}, 1}, Case{{0.0f, 0.0f, 120.0f}, 0}, Case{{-80.0f, 30.0f, -60.0f}, 0}}) {
        body = PointMassOwner();
        move.SetOwner(&body);
        move.Start(c.destination, 0);
        EXPECT_EQ(c.atOnce, move.IsOver()) << "within the accuracy it ends in its first update";
        Fly(move, 6000);
        EXPECT_TRUE(move.IsOver());
        EXPECT_LE(Vec3::Length(c.destination - body.position), 2.0f);
    }
}

TEST_F(StrategiesTest, APatrolEndsAtItsLastPointOrGoesRoundAgain) {
    const std::vector<Vec3> points = {{0, 0, 60}, {60, 0, 60}, {60, 0, 0}};
    for (int32_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        body = PointMassOwner();
        Patrol patrol;
        patrol.SetOwner(&body);
        patrol.Start(points, loop, 0);
        std::vector<int32_t> visited{0};
        const int frames = Fly(patrol, 20000, [&] {
            if (patrol.GetIndex() != visited.back()) visited.push_back(patrol.GetIndex());
        });
        if (!loop) {
            EXPECT_TRUE(patrol.IsOver());
            EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), visited);
            EXPECT_LE(Vec3::Length(points[2] - body.position), 5.0f);
            EXPECT_LT(frames, 20000);
        } else {
            EXPECT_FALSE(patrol.IsOver());
            ASSERT_GE(visited.size(), 4u);
            EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0}),
                      std::vector<int32_t>(visited.begin(), visited.begin() + 4));
        }
    }
    Patrol empty;
    empty.SetOwner(&body);
    empty.Start({}, 1, 0);
    EXPECT_TRUE(empty.IsOver());
}

// A slow place is approached at the speed its distance gives, so behind a slowly moving leader the wingman
// trails by the distance whose speed is the leader's; behind a still one it keeps its place.
TEST_F(StrategiesTest, AWingmanKeepsToItsFormationPlace) {
    for (float speed : {0.0f, 5.0f}) {
        SCOPED_TRACE(speed);
        body = PointMassOwner();
        ActLikeMe wingman;
        wingman.SetOwner(&body);
        wingman.Start();
        body.leaderVelocity = {0.0f, 0.0f, speed};
        Vec3 leader{20.0f, 0.0f, 40.0f};
        for (int frame = 0; frame < 3000; ++frame) {
            leader += body.leaderVelocity * kDt;
            body.formationPlace = leader + Vec3{-10.0f, 0.0f, -10.0f};
            body.Frame(kDt, [&] { wingman.Update(kDt); });
        }
        EXPECT_NEAR(speed * 2.8188f + 1.0f, Vec3::Length(body.formationPlace - body.position), 1.5f);
        // Near a still place the wingman only takes the leader's attitude; a body without drag drifts on.
        if (speed > 0.0f) {
            EXPECT_TRUE(Vec3::NearlyEqual(body.leaderVelocity, body.velocity, 0.2f));
        }
    }
}

TEST_F(StrategiesTest, EscortsGetPlacesOfTheirOwnAndLeaveOnlyTheirOwn) {
    ShipFlight* blue = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    ShipCarcass* escorted = blue->GetLeaderShip();
    PilotAI* first = AI(blue, 1);
    PilotAI* second = AI(blue, 2);
    const CommandEscort order(escorted);
    first->PostCommand(&order);
    second->PostCommand(&order);
    auto idOf = [](PilotAI* ai) { return static_cast<Escort*>(ai->GetCurrentStrategy())->GetEscorterID(); };
    EXPECT_NE(idOf(first), idOf(second));
    EXPECT_EQ(2, escorted->GetEscortDispatcher().GetCount());
    const int32_t kept = static_cast<int32_t>(idOf(second));
    first->RevertToStand();
    EXPECT_EQ(1, escorted->GetEscortDispatcher().GetCount());
    EXPECT_EQ(0, escorted->GetEscortDispatcher().GetEscorterIndex(kept));

    // A ship does not escort itself, and an escort whose ship is gone ends in that frame.
    AI(blue, 0)->PostCommand(&order);
    EXPECT_EQ(nullptr, static_cast<Escort*>(AI(blue, 0)->GetCurrentStrategy())->GetTarget());
    escorted->DeleteThis();
    second->Update(kDt);
    EXPECT_EQ(Stand::kClassID, second->GetCurrentStrategyID());
}

TEST_F(StrategiesTest, TheLeadInToACarrierSendsTheWingmenOffOnceAndEndsWhenTheCarrierIsGone) {
    ShipFlight* blue = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    ShipFlight* base = Flight("Blue", "Carriers", {"Plain"}, "carrier");
    auto* carrier = RTTI_cast<BigShip>(base->GetLeaderShip());
    ASSERT_NE(nullptr, carrier);
    PilotAI* lead = AI(blue, 0);
    const CommandComeToHangar order(carrier);
    lead->PostCommand(&order);
    auto* toHangar = static_cast<ComeToHangar*>(lead->GetCurrentStrategy());
    ShipCarcass* wingmen[] = {blue->GetMember(1)->GetShip(), blue->GetMember(2)->GetShip()};
    // The last wingman's ship no longer names its pilot: the flight cannot let it go. It is reported and
    // left, and the pass still ends and sends the other off.
    wingmen[1]->pilot.Release();
    toHangar->GetTactic().DetachWingmen(carrier);
    EXPECT_EQ(2, blue->GetShipCount());
    ShipFlight* own = ShipFlight::OfPilot(wingmen[0]->GetPilot());
    ASSERT_NE(nullptr, own);
    EXPECT_NE(blue, own);
    EXPECT_EQ(blue->GetGroup(), own->GetGroup());
    EXPECT_EQ(ComeToHangar::kClassID, AI(own, 0)->GetCurrentStrategyID());

    // Losing the carrier ends the strategy, and the AI holds again.
    carrier->DeleteThis();
    lead->Update(kDt);
    EXPECT_EQ(Stand::kClassID, lead->GetCurrentStrategyID());
}

TEST_F(StrategiesTest, TheRepairerChoosesTheWorstDamagedShipInRange) {
    parameters->m_repairDistance = 50.0f;
    parameters->m_repairTimeLimit = 1.0f;
    ShipFlight* blue = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    ShipCarcass* ships[] = {blue->GetMember(0)->GetShip(), blue->GetMember(1)->GetShip(),
                            blue->GetMember(2)->GetShip()};
    struct Case {
        const char* name;
        float damage[3];  // the share of hit points lost
        float far;        // how far the third ship lies
        int chosen;       // -1 for none
    } cases[] = {
        {"the worst", {0.1f, 0.5f, 0.2f}, 0.0f, 1},
        {"equals: the first in member order", {0.3f, 0.3f, 0.0f}, 0.0f, 0},
        {"out of range counts not", {0.1f, 0.0f, 0.9f}, 60.0f, 0},
        {"nobody damaged", {0.0f, 0.0f, 0.0f}, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            ships[i]->SetCurrentHitPoints(ships[i]->GetHitPoints() * (1.0f - c.damage[i]));
            ships[i]->SetPosition(i == 2 ? Vec3{c.far, 0.0f, 0.0f} : Vec3(), 1);
        }
        body = PointMassOwner();
        body.flight = blue;
        body.repairPower = 1.0f;
        Repair repair;
        repair.SetOwner(&body);
        repair.Start();
        const float before = c.chosen >= 0 ? ships[c.chosen]->GetCurrentHitPoints() : 0.0f;
        repair.Update(kDt);
        EXPECT_EQ(c.chosen >= 0 ? ships[c.chosen] : nullptr, repair.GetRepairTarget());
        EXPECT_EQ(c.chosen >= 0, repair.GetBeam() != nullptr);
        if (c.chosen >= 0) {
            EXPECT_NEAR(before + kDt, ships[c.chosen]->GetCurrentHitPoints(), 1e-4f);
            EXPECT_EQ(1, ships[c.chosen]->GetRepairCount());
        }
        repair.Stop();
        EXPECT_EQ(nullptr, repair.GetBeam());
        for (ShipCarcass* ship : ships) EXPECT_EQ(0, ship->GetRepairCount());
    }
}

}  // namespace
