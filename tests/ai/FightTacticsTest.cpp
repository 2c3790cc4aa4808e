// The fighting tactics: where an attack run heads and when it is in position, the dogfight's choice of run
// by the scripts' verdict and the duel's notices, the method DestroyTarget takes by the two hulls, the strike
// runs on a big ship, the big ship's keeping distance, and the scattered direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/tactics/FightTactics.h"
#include "core/MemoryStream.h"
#include "crew/FakeScripts.h"
#include "world/BigCarcass.h"
#include "world/Command.h"

namespace {

constexpr float kDt = 0.05f;

class FightTacticsTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        parameters->m_attackTimeLimit = 4.0f;
        parameters->m_falseAttackTimeLimit = 3.0f;
        parameters->m_maxUnderAttackTime = 2.0f;
        parameters->m_smallShipPositioningAccuracy = 2.0f;
        parameters->m_destroyBigShipWithFighterMinDistance = 20.0f;
        parameters->m_destroyBigShipWithFighterMaxDistance = 60.0f;
        parameters->m_destroyBigShipWithFighterNextAttackPointSector = 30.0f;
        parameters->m_keepNoWeaponDistance = 250.0f;
        body.closeCombat = 300.0f;
    }

    // A ship of the hull flown by a pilot of the database, at the point.
    ShipCarcass* Enemy(const char* pilot, const char* hull, const Vec3& at) {
        ShipCarcass* ship = RTTI_cast<ShipCarcass>(Seat(pilot, hull)->GetShip());
        ship->SetPosition(at, 1);
        return ship;
    }

    // The run of the name ("Attack" or "Chase"), flown by the body and started on the target.
    GunRun* StartRun(const char* run, Attack& attack, Chase& chase, GameObject* target) {
        GunRun* task = run[0] == 'A' ? static_cast<GunRun*>(&attack) : &chase;
        task->SetOwner(&body);
        if (task == &attack)
            attack.Start(target);
        else
            chase.Start(target);
        return task;
    }

    PointMassOwner body;
};

TEST_F(FightTacticsTest, AnAttackRunHeadsBehindAMovingTargetAndIsInPositionWithinItsBand) {
    const RunParameters run{5.0f, 50.0f, 150.0f, 0.5f};
    const Vec3 target{0, 0, 0};
    struct Case {
        const char* name;
        Vec3 ship, velocity;
        bool inPosition;
        Vec3 point;
    } cases[] = {
        {"slow target, any side", {0, 100, 0}, {0, 0, 1}, true, {0, 100, 0}},
        {"slow target, band's near edge", {50, 0, 0}, {}, false, {100, 0, 0}},
        {"slow target, band's far edge", {0, 0, -150}, {}, false, {0, 0, -100}},
        {"moving target, from behind", {0, 0, -100}, {0, 0, 10}, true, {0, 0, -100}},
        {"moving target, from the side", {100, 0, 0}, {0, 0, 10}, false, {0, 0, -100}},
        {"moving target, head on", {0, 0, 100}, {0, 0, 10}, false, {0, 0, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.inPosition, run.InPosition(c.ship, target, c.velocity));
        const Vec3 point = run.AttackPoint(c.ship, target, c.velocity);
        EXPECT_NEAR(0.0f, Vec3::Length(point - c.point), 1e-3f);
    }
}

// The target stands in the way of a run only nose to nose: avoidance that began head on, whose goal is the
// target's own place, ends at its next look once the target has turned away, and goes on while it has not.
TEST_F(FightTacticsTest, AnAttackRunStopsAvoidingItsTargetOnceTheyNoLongerMeetHeadOn) {
    parameters->m_wayCheckFrequency = 0.0f;
    const struct Case {
        const char* name;
        Vec3 facing;  // where the target turns after the run began avoiding it
        const char* path;
    } cases[] = {
        {"still head on", {0, 0, -1}, "Attack\\AvoidCollision"},
        {"turned away", {0, 0, 1}, "Attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.position = Vec3{0, 0, -100};
        body.velocity = Vec3{0, 0, 20};
        ShipCarcass* enemy = Enemy("Plain", "fighter", {0, 0, 0});
        enemy->SetOrientation(Quaternion::FromDirection(Vec3{0, 0, -1}), 1);
        body.obstacle = enemy;
        Attack attack;
        attack.SetOwner(&body);
        attack.Start(enemy);
        body.Frame(kDt, [&] { attack.Update(kDt); });
        String path;
        attack.GetPath(path);
        EXPECT_STREQ("Attack\\AvoidCollision", path.Text());
        enemy->SetOrientation(Quaternion::FromDirection(c.facing), 1);
        body.Frame(kDt, [&] { attack.Update(kDt); });
        attack.GetPath(path);
        EXPECT_STREQ(c.path, path.Text());
        attack.Stop();
        enemy->GetPilot()->DeleteThis();
        enemy->DeleteThis();
    }
}

// While something other than the target stays in the way, both runs decide on avoidance every update, and
// each fresh start looks for its way point again however long the way checks wait.
TEST_F(FightTacticsTest, TheRunsDecideOnAvoidanceEveryUpdate) {
    parameters->m_wayCheckFrequency = 10.0f;
    ShipCarcass* enemy = Enemy("Plain", "fighter", {0, 0, 1000});
    BaseCarcass* rock = RTTI_cast<ShipCarcass>(Seat("Ace", "carrier")->GetShip());
    for (const char* run : {"Attack", "Chase"}) {
        SCOPED_TRACE(run);
        body = PointMassOwner();
        body.position = Vec3{0, 0, -100};
        body.velocity = Vec3{0, 0, 20};
        body.obstacle = rock;
        Attack attack;
        Chase chase;
        GunRun* task = StartRun(run, attack, chase, enemy);
        for (int frame = 0; frame < 3; ++frame) {
            body.obstacleQueries = 0;
            body.Frame(kDt, [&] { task->Update(kDt); });
            String path;
            task->GetPath(path);
            EXPECT_EQ(std::string(run) + "\\AvoidCollision", path.Text());
            // The decision's look ahead, then the way point's search from the goal on.
            EXPECT_LT(2, body.obstacleQueries) << frame;
        }
        task->Stop();
    }
}

// A target out of sight but alive is told of the chase and of the attack; the guns stay off it.
TEST_F(FightTacticsTest, AnAttackTellsALiveTargetOutOfSightButLeavesTheGunsOff) {
    ShipFlight* reds = Flight("Red", "Reds", {"Ace"}, "interceptor");
    PilotAI* enemyAI = AI(reds, 0);
    ShipCarcass* enemy = reds->GetMember(0)->GetPilot()->GetShip();
    enemy->SetPosition(Vec3{0, 0, 100}, 1);
    for (const char* run : {"Attack", "Chase"}) {
        SCOPED_TRACE(run);
        body = PointMassOwner();
        body.seesTargets = 0;
        enemyAI->GetCommandQueue().Clear();
        Attack attack;
        Chase chase;
        GunRun* task = StartRun(run, attack, chase, enemy);
        EXPECT_EQ(-1, body.weaponsValue);
        EXPECT_EQ(1u, enemyAI->GetChasers().count(body.GetPilotID()));
        EXPECT_EQ(task == &attack, enemyAI->GetCommandQueue().Find(CommandDefend::kKind) != nullptr);
        task->Stop();
        EXPECT_EQ(0u, enemyAI->GetChasers().count(body.GetPilotID()));
    }
}

TEST_F(FightTacticsTest, TheDogfightChoosesItsRunByTheScriptsAndTheDuelsNotices) {
    ShipCarcass* enemy = Enemy("Ace", "interceptor", {0, 0, 100});
    PilotAI* enemyAI = AI(RTTI_cast<GamePilot>(enemy->GetPilot()));
    const uint32_t enemyPilot = enemy->GetPilotID();
    struct Case {
        const char* name;
        bool attacked;  // the enemy already attacks this pilot: the duel
        double caseAttack, caseFrontal;
        int32_t run;           // the run after the chase
        uint32_t told;         // the notice the enemy gets, 0 for none
        int32_t weaponsValue;  // the value the weapons took the target with, -1 none
    } cases[] = {
        {"a real run", false, 1, 0, Attack::kClassID, 0, 1},
        {"a feint", false, 0, 1, FalseAttack::kClassID, 0, -1},
        {"the duel lost", true, 1, 0, UnderAttack::kClassID, CommandAttackFrontalWin::kKind, -1},
        {"the duel won", true, 0, 1, Attack::kClassID, CommandAttackFrontalFail::kKind, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScripts scripts;
        scripts.Answer("Case_Attack", c.caseAttack);
        scripts.Answer("Case_AttackFrontal", c.caseFrontal);
        body = PointMassOwner();
        body.closeCombat = 300.0f;
        if (c.attacked) body.attackers.insert(enemyPilot);
        enemyAI->GetCommandQueue().Clear();
        DestroyFighterWithFighter dogfight;
        dogfight.SetOwner(&body);
        dogfight.Start(enemy);
        EXPECT_EQ(Chase::kClassID, *dogfight.GetCurrent()->GetClassID());
        EXPECT_EQ(0, body.weaponsValue) << "the chase sets the guns on the target, not to fire";
        EXPECT_EQ(1u, enemyAI->GetChasers().count(body.GetPilotID()));
        body.weaponsValue = -1;
        body.Frame(kDt, [&] { dogfight.Update(kDt); });
        EXPECT_EQ(c.run, *dogfight.GetCurrent()->GetClassID());
        EXPECT_EQ(c.weaponsValue, body.weaponsValue);
        EXPECT_EQ(c.run == Attack::kClassID ? 1u : 0u, enemyAI->GetChasers().count(body.GetPilotID()));
        if (c.told) {
            EXPECT_NE(nullptr, enemyAI->GetCommandQueue().Find(c.told));
        }
        dogfight.Stop();
        EXPECT_EQ(0u, enemyAI->GetChasers().count(body.GetPilotID()));
    }
}

TEST_F(FightTacticsTest, TheDuelsVerdictInTheQueueTurnsTheRunUnlessThePilotFearsNothing) {
    ShipCarcass* enemy = Enemy("Ace", "interceptor", {0, 0, 1000});
    const struct Case {
        const char* name;
        uint32_t kind;
        int fearless;
        int32_t run;
    } cases[] = {
        {"lost: evade", CommandAttackFrontalFail::kKind, 0, UnderAttack::kClassID},
        {"lost, fearless: chase on", CommandAttackFrontalFail::kKind, 1, Chase::kClassID},
        {"won: attack", CommandAttackFrontalWin::kKind, 0, Attack::kClassID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.closeCombat = 300.0f;
        body.fearless = c.fearless;
        DestroyFighterWithFighter dogfight;
        dogfight.SetOwner(&body);
        dogfight.Start(enemy);
        if (c.kind == CommandAttackFrontalFail::kKind)
            body.queue->Push(new CommandAttackFrontalFail(enemy->GetPilotID()));
        else
            body.queue->Push(new CommandAttackFrontalWin(enemy->GetPilotID()));
        body.Frame(kDt, [&] { dogfight.Update(kDt); });
        EXPECT_EQ(c.run, *dogfight.GetCurrent()->GetClassID());
        dogfight.Stop();
    }
}

TEST_F(FightTacticsTest, DestroyTargetFightsByTheTwoHullsAndEndsOnlyByItsTarget) {
    const struct Case {
        const char* name;
        int ownBig;
        const char* hull;
        int32_t method;
    } cases[] = {
        {"fighter on a fighter", 0, "fighter", DestroyFighterWithFighter::kClassID},
        {"fighter on an interceptor", 0, "interceptor", DestroyFighterWithFighter::kClassID},
        {"fighter on a carrier", 0, "carrier", DestroyBigShipWithFighter::kClassID},
        {"carrier on a fighter", 1, "fighter", DestroyAnythingWithBigShip::kClassID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.bigShip = c.ownBig;
        ShipCarcass* enemy = Enemy("Plain", c.hull, {0, 0, 500});
        DestroyTarget destroy;
        destroy.SetOwner(&body);
        destroy.Start(enemy);
        ASSERT_NE(nullptr, destroy.GetMethod());
        EXPECT_EQ(c.method, *destroy.GetMethod()->GetClassID());
        for (int i = 0; i < 40; ++i) body.Frame(kDt, [&] { destroy.Update(kDt); });
        EXPECT_EQ(0, destroy.IsOver()) << "the method's runs never end it";
        enemy->GetPilot()->DeleteThis();
        enemy->DeleteThis();
        EXPECT_EQ(1, destroy.IsOver());
        destroy.Stop();
    }
    DestroyTarget none;
    none.SetOwner(&body);
    none.Start(nullptr);
    EXPECT_EQ(nullptr, none.GetMethod());
    EXPECT_EQ(1, none.IsOver());
}

// Saved in the middle of a fight, DestroyTarget keeps its target, its method and the method's own state: the
// separator, the target's id and the method's class id lead, the three methods follow, and the loaded fight
// saves the same bytes again and goes on without starting over.
TEST_F(FightTacticsTest, ASavedDestroyTargetComesBackWithItsMethodAndItsState) {
    const struct Case {
        const char* name;
        int ownBig;
        const char* hull;
        int32_t method;
    } cases[] = {
        {"dogfight", 0, "fighter", DestroyFighterWithFighter::kClassID},
        {"strike runs", 0, "carrier", DestroyBigShipWithFighter::kClassID},
        {"big ship", 1, "fighter", DestroyAnythingWithBigShip::kClassID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.bigShip = c.ownBig;
        body.bigGunRanges = {{300.0f, 17}};
        ShipCarcass* enemy = Enemy("Plain", c.hull, {0, 0, 300});
        DestroyTarget destroy;
        destroy.SetOwner(&body);
        destroy.Start(enemy);
        for (int i = 0; i < 30; ++i) body.Frame(kDt, [&] { destroy.Update(kDt); });
        MemoryStream stream;
        ASSERT_EQ(1, destroy.SaveState(stream));
        std::vector<uint8_t> saved(static_cast<size_t>(stream.GetSize()));
        stream.Read(saved.data(), static_cast<int>(saved.size()));
        ASSERT_GT(saved.size(), 12u);
        int32_t head[3] = {};
        std::memcpy(head, saved.data(), sizeof(head));
        EXPECT_EQ(180150000, head[0]);
        EXPECT_EQ(static_cast<int32_t>(enemy->GetObjectUniqID()), head[1]);
        EXPECT_EQ(c.method, head[2]);

        MemoryStream in;
        in.Write(saved.data(), static_cast<int>(saved.size()));
        delete g_PendingPointerTable;
        StartPendingTable();
        DestroyTarget loaded;
        loaded.SetOwner(&body);
        ASSERT_EQ(1, loaded.LoadState(in));
        GamePointer::ResolvePending();
        EXPECT_EQ(enemy, loaded.GetTarget());
        ASSERT_NE(nullptr, loaded.GetMethod());
        EXPECT_EQ(c.method, *loaded.GetMethod()->GetClassID());
        MemoryStream again;
        ASSERT_EQ(1, loaded.SaveState(again));
        std::vector<uint8_t> resaved(static_cast<size_t>(again.GetSize()));
        again.Read(resaved.data(), static_cast<int>(resaved.size()));
        EXPECT_EQ(saved, resaved);
        String before, after;
        destroy.GetPath(before);
        loaded.GetPath(after);
        EXPECT_STREQ(before.Text(), after.Text());
        destroy.Stop();
        loaded.Stop();
    }
}

TEST_F(FightTacticsTest, AFighterMakesStrikeRunsOnABigShipAndALoadedRetreatEndsAtOnce) {
    ShipCarcass* carrier = Enemy("Plain", "carrier", {0, 0, 0});
    body.position = {0, 0, -200};
    DestroyBigShipWithFighter runs;
    runs.SetOwner(&body);
    runs.Start(carrier);
    EXPECT_EQ(1, body.weaponsValue);
    EXPECT_EQ(DestroyBigShipWithFighter::kApproach, runs.GetPhase());
    std::vector<int32_t> phases{runs.GetPhase()};
    for (int i = 0; i < 4000 && phases.size() < 3; ++i) {
        body.Frame(kDt, [&] { runs.Update(kDt); });
        if (runs.GetPhase() != phases.back()) phases.push_back(runs.GetPhase());
    }
    EXPECT_EQ((std::vector<int32_t>{0, 1, 0}), phases) << "approach, withdraw, approach again";

    // Hit while fighting: evade.
    body.queue->Push(new CommandIShootYou(77));
    runs.Update(kDt);
    body.queue->Clear();
    EXPECT_EQ(DestroyBigShipWithFighter::kEvade, runs.GetPhase());

    // Withdrawing, saved and loaded: the retreat knows no target and the next update approaches.
    for (int i = 0; i < 4000 && runs.GetPhase() != DestroyBigShipWithFighter::kRetreat; ++i)
        body.Frame(kDt, [&] { runs.Update(kDt); });
    ASSERT_EQ(DestroyBigShipWithFighter::kRetreat, runs.GetPhase());
    MemoryStream stream;
    ASSERT_EQ(1, runs.SaveState(stream));
    StartPendingTable();
    DestroyBigShipWithFighter loaded;
    loaded.SetOwner(&body);
    ASSERT_EQ(1, loaded.LoadState(stream));
    GamePointer::ResolvePending();
    EXPECT_EQ(carrier, loaded.GetTarget());
    EXPECT_EQ(DestroyBigShipWithFighter::kRetreat, loaded.GetPhase());
    loaded.Update(kDt);
    EXPECT_EQ(DestroyBigShipWithFighter::kApproach, loaded.GetPhase());
    runs.Stop();
    EXPECT_EQ(-1, body.weaponsValue) << "the weapons let the target go";
}

// A bombardment only turns the nose to the target, and not for less than five degrees; it never fires and
// never ends, and without a target it does nothing.
TEST_F(FightTacticsTest, ABombardmentTurnsTheNoseToItsTargetAndNothingMore) {
    const struct Case {
        const char* name;
        Vec3 at;
        bool turns;
    } cases[] = {
        {"ahead", {0, 0, 500}, false},
        {"three degrees off", {500 * std::sin(0.0523599f), 0, 500 * std::cos(0.0523599f)}, false},
        {"to the side", {500, 0, 0}, true},
        {"behind and above", {0, 300, -500}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        ShipCarcass* enemy = Enemy("Plain", "fighter", c.at);
        Bombardment bombard;
        bombard.SetOwner(&body);
        bombard.Start(enemy);
        body.Frame(kDt, [&] { bombard.Update(kDt); });
        EXPECT_EQ(c.turns, body.turnImpulse > 0.0f);
        for (int i = 0; i < 2000; ++i) body.Frame(kDt, [&] { bombard.Update(kDt); });
        EXPECT_LT(Vec3::AngleBetween(body.Forward(), c.at - body.position), 0.0873f);
        EXPECT_EQ(0, bombard.IsOver());
        EXPECT_EQ(-1, body.weaponsValue) << "it never fires";
        EXPECT_EQ(0.0f, Vec3::Length(body.steering)) << "nor moves";
        enemy->GetPilot()->DeleteThis();
        enemy->DeleteThis();
        body.Frame(kDt, [&] { bombard.Update(kDt); });
        EXPECT_EQ(0.0f, body.turnImpulse) << "a target gone is not followed";
    }
}

TEST_F(FightTacticsTest, ABigShipKeepsTheRangeOfItsLongestReachingGuns) {
    ShipCarcass* enemy = Enemy("Plain", "fighter", {0, 0, 2000});
    const struct Case {
        const char* name;
        std::vector<WeaponRange> main, turrets;
        float keep;
    } cases[] = {
        {"no weapons", {}, {}, 250.0f},
        {"main guns outrange the turrets", {{100, 17}, {300, 23}}, {{50, 21}, {200, 25}}, 300.0f},
        {"turrets reach first", {{40, 17}, {300, 24}}, {{50, 21}, {200, 21}}, 200.0f},
        {"turrets only", {}, {{80, 21}}, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.bigShip = 1;
        body.bigGunRanges = c.main;
        body.turretRanges = c.turrets;
        DestroyAnythingWithBigShip hold;
        hold.SetOwner(&body);
        hold.Start(enemy);
        EXPECT_EQ(c.keep, hold.GetKeepDistance());
        hold.Stop();
    }
}

}  // namespace
