// System modules on a ship: shields fill the pool when fitted, maneuverability compounds, radars see by
// apparent size, flight cloaks swap their two answers, boosters add and take back their rate, repairers raise
// the hull and switch the repair effect, own cloaking modules cloak the ship, jammers' power with and without
// a pilot, and the laser dissipators' field, which removing any one of them takes away.
#include <gtest/gtest.h>

#include <vector>

#include "WeaponFixture.h"
#include "render/MeshObject.h"

namespace {

class SystemModuleTest : public WeaponFixture {
protected:
    template <class T>
    T* Fit(ShipCarcass& ship, T* module) {
        EXPECT_EQ(1, ShipCarcass::AttachModule(module, &ship, "", 0, 0));
        return module;
    }
    int32_t CountDissipatorFields(ShipCarcass& ship) {
        std::vector<SceneNode*> nodes;
        ship.GetMesh()->CollectByNamePrefix("@Script@", nodes);
        int32_t count = 0;
        for (SceneNode* node : nodes)
            count += node->GetName().Equals(String(LaserDissipatorModule::kEffectName));
        return count;
    }
};

TEST_F(SystemModuleTest, ShieldsFillThePoolAndManeuverabilityCompounds) {
    Corvette* ship = MakeShip(2, 4);
    ship->energy.Set(0.0f);
    auto* shield = MakeModule<ShieldModule>("shield");
    shield->SetShieldEnergy(60.0f);
    Fit(*ship, shield);
    EXPECT_EQ(100.0f, ship->GetEnergy());
    ship->steering_power.Set(10.0f);
    for (int i = 0; i < 2; ++i) {
        auto* module = MakeModule<ImproveManeuverabilityModule>("m");
        module->rateOfManeuverability.Set(10.0f);
        Fit(*ship, module);
    }
    EXPECT_FLOAT_EQ(12.1f, ship->GetSteeringPower());
}

TEST_F(SystemModuleTest, RadarsFlightCloaksAndBoosters) {
    RadarModule radar;
    radar.max_distance.Set(100.0f);
    EXPECT_EQ(1, radar.CanSee(0.0f, 100.0f)) << "resolution 0 sees everything in range";
    EXPECT_EQ(0, radar.CanSee(1000.0f, 100.5f));
    radar.resolution.Set(1.0f);
    EXPECT_EQ(0, radar.CanSee(1.0f, 90.0f));
    EXPECT_EQ(1, radar.CanSee(2.0f, 90.0f));

    FlightCloakingModule cloak;
    cloak.cloaking_ratio.Set(0.5f);
    EXPECT_EQ(5.0f, cloak.ModifyValue(10.0f));
    EXPECT_EQ(10.0f, cloak.ModifyValueForFlight(10.0f));
    cloak.EnableFlightMode();
    EXPECT_EQ(10.0f, cloak.ModifyValue(10.0f));
    EXPECT_EQ(5.0f, cloak.ModifyValueForFlight(10.0f));

    Corvette* ship = MakeShip();
    auto* booster = MakeModule<ConstWeaponBoosterModule>("booster");
    booster->rate_of_fire_increase.Set(25.0f);
    Fit(*ship, booster);
    EXPECT_EQ(25.0f, ship->GetRateOfFireBonus());
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, booster));
    EXPECT_EQ(0.0f, ship->GetRateOfFireBonus());
    booster->DeleteThis();
}

// A cloaking module of the ship's own cloaks it in its next update and shows the cloak; a flight's cloaking
// module does not (its flight decides); taking the module off uncloaks the ship.
TEST_F(SystemModuleTest, OwnCloakingModulesCloakTheShip) {
    WriteFile("data/pfx/ShaderFX/Cloaking.shfx", "[SHADERFX]\neffectType=0\nlifeTimeAfterStart=-1\n");
    Corvette* ship = MakeShip(2, 4);
    Fit(*ship, MakeModule<FlightCloakingModule>("flight cloak"));
    Frame(0.0625f);
    EXPECT_EQ(0, ship->IsCloaked());
    auto* cloak = Fit(*ship, MakeModule<CloakingModule>("cloak"));
    Frame(0.0625f);
    EXPECT_EQ(1, ship->IsCloaked());
    EXPECT_EQ(1, ship->GetCloakEffectCount());
    EXPECT_NE(nullptr, ship->GetShownShaderEffect());
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, cloak));
    cloak->DeleteThis();
    Frame(0.0625f);
    EXPECT_EQ(0, ship->IsCloaked());
    EXPECT_EQ(0, ship->GetCloakEffectCount());
    EXPECT_EQ(nullptr, ship->GetShownShaderEffect());
}

TEST_F(SystemModuleTest, RepairersRaiseTheHullUntilFull) {
    Corvette* ship = MakeShip();
    auto* repairer = MakeModule<RepairerModule>("repairer");
    repairer->SetRepairmentSpeed(16.0f);
    Fit(*ship, repairer);
    Frame(0.0625f);
    EXPECT_EQ(0, ship->GetRepairCount()) << "nothing to repair";
    ship->SetCurrentHitPoints(98.5f);
    Frame(0.0625f);
    EXPECT_EQ(99.5f, ship->GetCurrentHitPoints());
    EXPECT_EQ(1, ship->GetRepairCount());
    Frame(0.0625f);
    EXPECT_EQ(100.0f, ship->GetCurrentHitPoints()) << "clamped at full";
    Frame(0.0625f);
    EXPECT_EQ(0, ship->GetRepairCount());
}

TEST_F(SystemModuleTest, JammingPowerWithAndWithoutAPilot) {
    Corvette* ship = MakeShip(2, 4);
    for (float power : {10.0f, 20.0f}) {
        auto* jammer = MakeModule<JammerModule>("jammer");
        jammer->SetJammerPower(power);
        Fit(*ship, jammer);
    }
    EXPECT_EQ(25.0f, ShipCarcass::GetJammerPower(*ship)) << "(largest + sum) / 2";
    auto* pilot = new GameObject();
    pilot->GenerateUniqID();
    ship->SetPilot(pilot);
    EXPECT_FLOAT_EQ(20.0f, ShipCarcass::GetJammerPower(*ship)) << "an unskilled pilot's 0.8";
    auto* ams = Fit(*ship, MakeModule<FlightAMSModule>("ams"));
    ams->SetJammerPower(30.0f);
    EXPECT_EQ(0.0f, ams->GetBaseJammerPower()) << "outside flight mode only for a ship flying alone";
    ams->EnableFlightMode();
    EXPECT_EQ(30.0f, ams->GetBaseJammerPower());
}

// Both dissipators raise a field named after the effect file; removing either removes both.
TEST_F(SystemModuleTest, RemovingADissipatorRemovesTheFields) {
    Corvette* ship = MakeShip(2, 4);
    auto* first = Fit(*ship, MakeModule<LaserDissipatorModule>("d1"));
    Fit(*ship, MakeModule<LaserDissipatorModule>("d2"));
    EXPECT_EQ(2, CountDissipatorFields(*ship));
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, first));
    EXPECT_EQ(0, CountDissipatorFields(*ship));
    first->DeleteThis();
}

}  // namespace
