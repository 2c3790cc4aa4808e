// A ship in a fight: the energy pool takes hits before the hull, poison goes straight to the hull, laser
// dissipators compound, an attacking pilot's hits are sometimes critical, attacks are answered, and the
// cached perk modifiers keep their result while they live.
#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "world/CollisionInfo.h"
#include "world/CommandPort.h"

namespace {

class ShipCombatTest : public ShipFixture {
protected:
    GameObject* SeatPilot(ShipCarcass& ship) {
        auto* pilot = new GameObject();
        pilot->GenerateUniqID();
        ship.SetPilot(pilot);
        return pilot;
    }
};

TEST_F(ShipCombatTest, TheEnergyPoolTakesHitsBeforeTheHull) {
    Corvette* ship = MakeShip();
    ASSERT_EQ(40.0f, ship->GetEnergy());
    const struct {
        float damage;
        int32_t kind;
        float energy, hitPoints;
    } steps[] = {
        {30.0f, 1, 10.0f, 100.0f},
        {10.0f, 1, 0.0f, 100.0f},  // exactly the energy left: a rest of 0 for the hull
        {25.0f, 1, 0.0f, 75.0f},
    };
    for (const auto& step : steps) {
        ship->ApplyDamage(step.damage, step.kind, Vec3::AxisZ, nullptr, nullptr);
        EXPECT_EQ(step.energy, ship->GetEnergy()) << step.damage;
        EXPECT_EQ(step.hitPoints, ship->GetCurrentHitPoints()) << step.damage;
    }
    EXPECT_EQ(0.0f, ship->ApplyDamage(500.0f, 1, Vec3::AxisZ, nullptr, nullptr));
    EXPECT_TRUE(ship->IsDeleted()) << "an empty explosion script deletes the ship at once";
}

TEST_F(ShipCombatTest, PoisonGoesStraightToTheHull) {
    Corvette* ship = MakeShip();
    ship->ApplyDamage(10.0f, 3, Vec3::AxisZ, nullptr, nullptr);
    EXPECT_EQ(40.0f, ship->GetEnergy());
    EXPECT_EQ(90.0f, ship->GetCurrentHitPoints());
    // Four seconds of 5 a second, one tick a frame.
    const float poison[3] = {0.0f, 5.0f, 4.0f};
    ShipCarcass::ApplyPoison(*ship, poison);
    for (int i = 0; i < 4 * 16 + 4; ++i) Frame(0.0625f);
    EXPECT_NEAR(70.0f, ship->GetCurrentHitPoints(), 0.01f);
    EXPECT_EQ(40.0f, ship->GetEnergy());
    EXPECT_GE(0.0f, ship->GetPoisonTimeLeft());
}

TEST_F(ShipCombatTest, LaserDissipatorsCompound) {
    Corvette* ship = MakeShip();
    for (int i = 0; i < 2; ++i) {
        auto* dissipator = MakeModule<DissipatorDouble>("dissipator");
        dissipator->damageReduceRatio = 50.0f;
        ASSERT_EQ(1, ShipCarcass::AttachModule(dissipator, ship, "", 0, 0));
    }
    ship->ApplyDamage(20.0f, 4, Vec3::AxisZ, nullptr, nullptr);
    EXPECT_EQ(35.0f, ship->GetEnergy()) << "a quarter of a laser's damage";
    ship->ApplyDamage(20.0f, 1, Vec3::AxisZ, nullptr, nullptr);
    EXPECT_EQ(15.0f, ship->GetEnergy()) << "other kinds in full";
}

// Without perks a hit from a piloted ship is critical (five times the damage) when rand() % 100 is 0.
TEST_F(ShipCombatTest, HitsFromAPilotedShipAreSometimesCritical) {
    Corvette* attacker = MakeShip();
    Corvette* ship = MakeShip();
    ship->max_energy.Set(1e5f);
    ship->energy.Set(1e5f);
    CollisionInfo hit;
    hit.source = attacker;
    auto criticals = [&] {
        int32_t count = 0;
        for (int i = 0; i < 2000; ++i) {
            const float before = ship->GetEnergy();
            ship->ApplyDamage(1.0f, 1, Vec3::AxisZ, &hit, nullptr);
            if (before - ship->GetEnergy() > 2.0f) ++count;
        }
        return count;
    };
    EXPECT_EQ(0, criticals()) << "no attacking pilot";
    SeatPilot(*attacker);
    const int32_t count = criticals();
    EXPECT_GE(count, 5);
    EXPECT_LE(count, 50);
}

TEST_F(ShipCombatTest, BeingShotAtIsAnswered) {
    Corvette* ship = MakeShip();
    const CommandIShootYou shot(7);
    const Command bombs(kCommandIBombardYou);
    const Command collide(CommandCollide::kKind);
    EXPECT_EQ(1, ship->PostCommand(&shot));
    EXPECT_EQ(1, ship->PostCommand(&bombs));
    EXPECT_EQ(0, ship->PostCommand(&collide));
    EXPECT_EQ((std::vector<uint32_t>{kCommandIShootYou, kCommandIBombardYou}), shipHooks.reactions);
}

// Without perks the pilot's factors are 1.0 for speed, 0.75 for the shield's restore and 0.8 for steering;
// a repeated input gives the stored result while the cell lives, a new input is worked out again.
TEST_F(ShipCombatTest, CachedPerkModifiersNeedAPilot) {
    Corvette* ship = MakeShip();
    EXPECT_EQ(8.0f, ship->ModifyShieldRestoreSpeed(8.0f)) << "no pilot";
    SeatPilot(*ship);
    EXPECT_EQ(6.0f, ship->ModifyShieldRestoreSpeed(8.0f));
    EXPECT_EQ(6.0f, ship->ModifyShieldRestoreSpeed(8.0f));
    EXPECT_EQ(3.0f, ship->ModifyShieldRestoreSpeed(4.0f));
    EXPECT_FLOAT_EQ(0.8f * 10.0f, ship->ModifyShipSteeringPower(10.0f));
    EXPECT_EQ(10.0f, ship->ModifyShipMaxSpeed(10.0f));
    EXPECT_EQ(0.75f * 5.0f, ship->GetEnergyRestore());
}

}  // namespace
