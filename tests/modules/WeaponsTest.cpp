// Weapons: the interception solver, the skill spread, the damage and graph kinds of bullets, the gun's fire
// cycle (bursts, reloads, the attack command, blocked shots, lost targets), its range tests and saved form,
// and one whole fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "WeaponFixture.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "render/SceneNode.h"

namespace {

struct SolverCase {
    const char* name;
    Vec3 target, shooter, targetVelocity, shooterVelocity;
    float speed;
    int usable;          // valid solutions with a time of at least 0
    float earliestTime;  // of those, when there is one
};

// A point on a moving node: the offset scaled, turned and moved by the node; the node's world rotation
// times the local one (the node's turn first, in the quaternions' order).
TEST(AttachPointTest, FollowsItsNode) {
    AttachPoint free;
    free.offset = {1, 2, 3};
    EXPECT_EQ(3.0f, free.GetWorldPosition().z);
    SceneNode node;
    node.SetPosition({10, 0, 0});
    node.SetRotation(Quaternion::FromAxisAngle(Vec3::AxisY, 1.5707964f));
    node.SetScale({2, 2, 2});
    const Quaternion tilt = Quaternion::FromAxisAngle(Vec3::AxisX, 0.5f);
    const AttachPoint fixed{&node, {0, 0, 1}, tilt};
    const Vec3 at = fixed.GetWorldPosition();
    EXPECT_NEAR(12.0f, at.x, 1e-5f);
    EXPECT_NEAR(0.0f, at.z, 1e-5f);
    const Quaternion turned = fixed.GetWorldRotation();
    const Quaternion expected = Quaternion::Mul(node.GetWorldRotation(), tilt);
    EXPECT_NEAR(expected.x, turned.x, 1e-6f);
    EXPECT_NEAR(expected.y, turned.y, 1e-6f);
    EXPECT_NEAR(expected.z, turned.z, 1e-6f);
    EXPECT_NEAR(expected.w, turned.w, 1e-6f);
}

TEST(SolveInterceptionTest, Cases) {
    const SolverCase cases[] = {
        // Resting: straight at the target, distance / speed, in the first solution only.
        {"resting", {0, 0, 100}, {0, 0, 0}, {}, {}, 50.0f, 1, 2.0f},
        {"resting, too slow a projectile", {0, 0, 100}, {0, 0, 0}, {}, {}, 0.01f, 0, 0.0f},
        {"moving together", {0, 0, 100}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}, 50.0f, 1, 2.0f},
        // Crossing: (10 t)^2 + 100^2 = (100 t)^2.
        {"crossing", {0, 0, 100}, {0, 0, 0}, {10, 0, 0}, {}, 100.0f, 1, std::sqrt(10000.0f / 9900.0f)},
        // Closing in at 20 along a line 30 off the shooter: (80 - 20 t)^2 + 30^2 = (50 t)^2.
        {"closing",
         {0, 30, 80},
         {0, 0, 0},
         {0, 0, -20},
         {},
         50.0f,
         1,
         (-3200.0f + std::sqrt(3200.0f * 3200.0f + 4.0f * 2100.0f * 7300.0f)) / (2.0f * 2100.0f)},
        // Crossing faster than the projectile: no way to meet it (the second time is negative, so neither
        // solution is taken although the first time is not).
        {"outrunning", {-50, 0, 100}, {0, 0, 0}, {300, 0, 0}, {}, 100.0f, 0, 0.0f},
        // Running away faster than the projectile along the line of sight.
        {"fleeing", {0, 1, 100}, {0, 0, 0}, {0, 0, 300}, {}, 100.0f, 0, 0.0f},
    };
    for (const SolverCase& c : cases) {
        InterceptionInput in{c.target, c.shooter, c.targetVelocity, c.shooterVelocity, c.speed};
        AimSolution s[2];
        SolveInterception(in, s[0], s[1]);
        int usable = 0;
        float earliest = 1e30f;
        for (const AimSolution& solution : s) {
            if (!solution.valid || solution.time < 0.0f) continue;
            ++usable;
            earliest = std::min(earliest, solution.time);
        }
        EXPECT_EQ(c.usable, usable) << c.name;
        if (usable) {
            EXPECT_NEAR(c.earliestTime, earliest, 1e-3f) << c.name;
        }
    }
    // A resting target's solution is the first one.
    AimSolution a, b;
    SolveInterception({{0, 0, 100}, {}, {}, {}, 50.0f}, a, b);
    EXPECT_EQ(1, a.valid);
    EXPECT_EQ(0, b.valid);
}

// Whatever the motion, a usable solution is where projectile and target meet.
TEST(SolveInterceptionTest, ValidSolutionsMeetTheTarget) {
    const InterceptionInput inputs[] = {
        {{30, 10, 200}, {0, 0, 0}, {20, -5, 3}, {}, 150.0f},
        {{-50, 0, 80}, {5, 5, 5}, {0, 15, -10}, {2, 0, 1}, 90.0f},
        {{0, 200, 0}, {0, 0, 0}, {40, 0, 0}, {}, 60.0f},
    };
    for (const InterceptionInput& in : inputs) {
        AimSolution s[2];
        SolveInterception(in, s[0], s[1]);
        int usable = 0;
        for (const AimSolution& solution : s) {
            if (!solution.valid || solution.time < 0.0f) continue;
            ++usable;
            const Vec3 target = in.targetPosition + in.targetVelocity * solution.time;
            const Vec3 shooter = in.shooterPosition + in.shooterVelocity * solution.time;
            EXPECT_NEAR(0.0f, Vec3::Length(solution.offset - (target - shooter)), 1e-2f);
            // The projectile flies from where the shooter was: its path length is speed x time.
            const Vec3 flown = target - in.shooterPosition - in.shooterVelocity * solution.time;
            EXPECT_NEAR(in.projectileSpeed * solution.time, Vec3::Length(flown), 0.05f);
        }
        EXPECT_GE(usable, 1);
    }
}

TEST(SkillSpreadFactorTest, HalvesEveryFivePoints) {
    const struct {
        float skill, factor;
    } cases[] = {{0.0f, 1.0f}, {2.5f, 0.75f}, {5.0f, 0.5f}, {7.5f, 0.375f}, {10.0f, 0.25f}, {15.0f, 0.125f}};
    for (const auto& c : cases) EXPECT_NEAR(c.factor, SkillSpreadFactor(c.skill), 1e-6f) << c.skill;
}

TEST(BulletParamsTest, DamageAndGraphTypesFromTheirKeys) {
    const struct {
        const char* keys;
        int32_t damageType, graphType;
    } cases[] = {
        {"", 1, 0},
        {"<damage_type>LASER</damage_type>", 4, 4},
        {"<damage_type>impact</damage_type>", 1, 1},
        {"<damage_type>SPLASH</damage_type><graph_type>plasma</graph_type>", 2, 3},
        {"<damage_type>odd</damage_type><graph_type>odd</graph_type>", 1, 1},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(
                                     "<BulletParams><damage>3</damage><bullet_length>1</bullet_length>"
                                     "<speed>9</speed><sfx_index>2</sfx_index>") +
                                 c.keys + "</BulletParams>";
        XML::XMLDocument document;
        document.Parse(text.c_str());
        BulletParams params;
        ASSERT_EQ(1, params.Parse(document.NextChildElement(nullptr))) << c.keys;
        EXPECT_EQ(c.damageType, params.damageType) << c.keys;
        EXPECT_EQ(c.graphType, params.graphType) << c.keys;
        EXPECT_EQ(9.0f, params.speed.Get());
    }
}

// A laser's element that names neither kind gets the impact damage and the graph type 0 (no row would set
// it).
TEST(LaserGunTest, KindsWithoutKeys) {
    XML::XMLDocument document;
    document.Parse("<LaserGun name='laser'/>");
    LaserGun laser;
    laser.graphType = 7;
    laser.damageType = 7;
    ASSERT_EQ(1, laser.OnParsed(document.NextChildElement(nullptr)));
    EXPECT_EQ(1, laser.damageType);
    EXPECT_EQ(0, laser.graphType);
    LaserGun fresh;
    EXPECT_EQ(0, fresh.graphType) << "set before any reading";
}

class GunTest : public WeaponFixture {};

// Shots at frames 1, 3, 5 (interval 0.125 s at 1/16 s a frame), the reload of 0.25 s ends after frame 11 and
// the next burst starts at frame 12; each burst tells its target once.
TEST_F(GunTest, BurstsFireAtTheirIntervalsAndReload) {
    SmallGun* gun = MakeGun(3, 0.375f, 0.25f, 10.0f, 1.0f);
    ArmedShip({0, 0, 0}, gun);
    Corvette* target = ArmedShip({0, 0, 200}, nullptr, false);
    gun->SetTarget(target, 1, 0);
    std::string shotsPerFrame;
    for (int frame = 1; frame <= 16; ++frame) {
        const int32_t before = projectiles->CountShots();
        Frame(0.0625f);
        shotsPerFrame += std::to_string(projectiles->CountShots() - before);
    }
    EXPECT_EQ("1010100000010101", shotsPerFrame);
    EXPECT_EQ((std::vector<uint32_t>{CommandIShootYou::kKind, CommandIShootYou::kKind}), shipHooks.reactions);
}

TEST_F(GunTest, PilotlessShipsCycleWithoutShooting) {
    SmallGun* gun = MakeGun();
    ArmedShip({0, 0, 0}, gun, false);
    Corvette* target = ArmedShip({0, 0, 200}, nullptr, false);
    gun->SetTarget(target, 1, 0);
    RunUntil(6, 0.0625f, [] { return false; });
    EXPECT_EQ(WeaponModule::kReloading, gun->GetFireState());
    EXPECT_EQ(0, projectiles->CountShots());
}

TEST_F(GunTest, ABlockedShotIsCountedButNotFired) {
    SmallGun* gun = MakeGun();
    ArmedShip({0, 0, 0}, gun);
    Corvette* target = ArmedShip({0, 0, 200}, nullptr, false);
    MakeHull("friend", "ball", 100.0f)->SetPosition({0, 0, 50}, 1);
    gun->SetTarget(target, 1, 0);
    RunUntil(6, 0.0625f, [] { return false; });
    EXPECT_EQ(WeaponModule::kReloading, gun->GetFireState());
    EXPECT_EQ(0, projectiles->CountShots());
}

TEST_F(GunTest, LosingTheTargetEndsTheBurst) {
    SmallGun* gun = MakeGun(5, 1.0f);
    ArmedShip({0, 0, 0}, gun);
    Corvette* target = ArmedShip({0, 0, 200}, nullptr, false);
    gun->SetTarget(target, 1, 0);
    Frame(0.0625f);
    ASSERT_EQ(WeaponModule::kFiring, gun->GetFireState());
    target->DeleteThis();
    Frame(0.0625f);
    EXPECT_EQ(WeaponModule::kIdle, gun->GetFireState());
    EXPECT_EQ(nullptr, gun->GetTarget());
}

TEST_F(GunTest, RangeTestsUseTheGapBetweenTheBounds) {
    SmallGun* gun = MakeGun();
    gun->min_distance.Set(10.0f);
    gun->max_distance.Set(96.0f);
    EXPECT_EQ(-1.0f, gun->GetDistanceToTarget()) << "unfitted";
    ArmedShip({0, 0, 0}, gun);
    Corvette* target = ArmedShip({0, 0, 100}, nullptr, false);
    gun->SetTarget(target, 1, 0);
    // Both balls have the radius 2: the gap is 96.
    EXPECT_FLOAT_EQ(96.0f, gun->GetDistanceToTarget());
    EXPECT_EQ(0, gun->IsTargetInRange()) << "not beyond the maximum";
    EXPECT_EQ(1, gun->CanShootAt(target->GetPosition())) << "at the maximum";
    gun->max_distance.Set(97.0f);
    EXPECT_EQ(1, gun->IsTargetInRange());
    EXPECT_EQ(0, gun->CanShootAt({100, 0, 1})) << "outside the viewing angle";
    gun->min_distance.Set(96.0f);
    EXPECT_EQ(0, gun->IsTargetInRange()) << "not at the minimum";
}

TEST_F(GunTest, SavedFormKeepsTargetSolutionsAndState) {
    SmallGun* gun = MakeGun();
    ArmedShip({0, 0, 0}, gun);
    Corvette* target = ArmedShip({0, 0, 200}, nullptr, false);
    gun->SetTarget(target, 1, 0);
    Frame(0.0625f);
    MemoryStream stream;
    ASSERT_EQ(1, gun->SaveState(stream));
    auto* copy = MakeModule<SmallGun>("copy");
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    ASSERT_EQ(1, copy->LoadState(stream));
    GamePointer::ResolvePending();
    delete g_PendingPointerTable;
    g_PendingPointerTable = nullptr;
    EXPECT_EQ(target, copy->GetTarget());
    EXPECT_EQ(WeaponModule::kFiring, copy->GetFireState());
    EXPECT_EQ(1, copy->GetSolution(0).valid);
    EXPECT_FLOAT_EQ(gun->GetSolution(0).time, copy->GetSolution(0).time);
    EXPECT_EQ(gun->bulletParams.damage.Get(), copy->bulletParams.damage.Get());
}

// What the pilot brings to the same gun and target: the perk "Gun_Range" reaches a target a fifth beyond the
// gun's own range, and a high gunnery skill narrows the spread so that far more shots of the same bursts hit.
TEST_F(GunTest, ThePilotsPerksAndSkillChangeWhatTheGunDoes) {
    const struct {
        const char* name;
        float gunnery;
        const char* perk;
        float gap;  // between the two balls of radius 2
    } cases[] = {
        {"unskilled", 0.0f, "", 60.0f},
        {"skilled", 40.0f, "", 60.0f},
        {"beyond the range", 40.0f, "", 110.0f},
        {"beyond the range with Gun_Range", 40.0f, "Gun_Range", 110.0f},
    };
    float damageDone[4] = {};
    for (int i = 0; i < 4; ++i) {
        Random::Seed(5);
        SmallGun* gun = MakeGun(5, 0.5f, 0.25f, 1.0f, 400.0f);
        gun->max_distance.Set(100.0f);
        auto* pilot = new TestPilot();
        pilot->gunnery = cases[i].gunnery;
        if (*cases[i].perk) pilot->perks.insert(cases[i].perk);
        const float x = 40.0f * static_cast<float>(i);  // side by side, out of each other's line of fire
        Corvette* shooter = ArmedShip({x, 0, 0}, gun, true, pilot);
        Corvette* target = ArmedShip({x, 0, cases[i].gap + 4.0f}, nullptr, false);
        target->max_energy.Set(1000.0f);
        target->energy.Set(1000.0f);
        target->energy_restore.Set(0.0f);
        gun->SetTarget(target, 1, 0);
        RunUntil(48, 0.0625f, [] { return false; });
        damageDone[i] = 1000.0f - target->GetEnergy();
        gun->SetTarget(nullptr, 0, 0);
        shooter->DeleteThis();
        target->DeleteThis();
        RunUntil(8, 0.0625f, [] { return false; });  // the last shots fly out
    }
    // Three seconds of bursts: about 20 shots of 1 (a critical one does 5).
    EXPECT_GE(damageDone[1], 15.0f) << "the skilled pilot hits with nearly every shot";
    EXPECT_GT(damageDone[1], 2.0f * damageDone[0]) << "the unskilled pilot misses most";
    EXPECT_EQ(0.0f, damageDone[2]) << "never fired";
    EXPECT_GE(damageDone[3], 10.0f) << "the perk's longer range";
}

// An armed corvette fires at an unarmed one 25 m ahead with an unskilled pilot (wide spread, so many shots
// miss): the energy goes first, then the hull, and the target explodes (its empty explosion script deletes it
// at once) after some seconds; the attacker is untouched.
TEST_F(GunTest, AFightEndsWithTheTargetDestroyed) {
    Random::Seed(11);
    SmallGun* gun = MakeGun(4, 0.4f, 0.5f, 12.0f, 200.0f);
    Corvette* attacker = ArmedShip({0, 0, 0}, gun);
    Corvette* target = ArmedShip({0, 0, 25}, nullptr, false);
    const GamePointer held(target);
    gun->SetTarget(target, 1, 0);
    float energyWhenHullFirstHit = -1.0f;
    const int32_t frames = RunUntil(30 * 30, 1.0f / 30.0f, [&] {
        if (!held.Get()) return true;
        if (energyWhenHullFirstHit < 0.0f && target->GetCurrentHitPoints() < target->GetHitPoints())
            energyWhenHullFirstHit = target->GetEnergy();
        return false;
    });
    EXPECT_EQ(nullptr, held.Get()) << "destroyed";
    // 40 energy and 100 hit points at up to 48 damage a burst every 0.9 s: at least 3 bursts.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 450);
    EXPECT_EQ(0.0f, energyWhenHullFirstHit) << "the energy was spent before the hull was hit";
    EXPECT_FALSE(attacker->IsDeleted());
    EXPECT_EQ(attacker->GetHitPoints(), attacker->GetCurrentHitPoints());
}

}  // namespace
