// A ship in a fight: the energy pool takes hits before the hull, poison goes straight to the hull, laser
// dissipators compound, an attacking pilot's hits are sometimes critical, attacks are answered, and the
// cached perk modifiers keep their result while they live.
#include <gtest/gtest.h>

#include <cmath>

#include "ShipFixture.h"
#include "core/InternedString.h"
#include "core/MemoryStream.h"
#include "fx/AuraFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "support/LogCapture.h"
#include "world/CollisionInfo.h"
#include "world/CommandPort.h"
#include "world/RocketCarcass.h"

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

// The hull's repair comes first in a step and the poison after it: a full hull repaired and poisoned in the
// same second ends the second short of the poison's bite.
TEST_F(ShipCombatTest, ThePoisonBitesAfterTheHullIsRepaired) {
    Corvette* ship = MakeShip();
    ship->GetHullRegenerator().SetEnabled(1);
    const float poison[3] = {0.0f, 5.0f, 4.0f};
    ShipCarcass::ApplyPoison(*ship, poison);
    ship->Update2(1.0f);
    EXPECT_EQ(95.0f, ship->GetCurrentHitPoints());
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

// Without perks a hit from a piloted ship, or from a rocket a pilot launched, is critical (five times the
// damage) when rand() % 100 is 0.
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
    GameObject* pilot = SeatPilot(*attacker);
    const int32_t count = criticals();
    EXPECT_GE(count, 5);
    EXPECT_LE(count, 50);

    auto* rocket = new RocketCarcass();
    rocket->GenerateUniqID();
    rocket->SetParts(nullptr, nullptr, pilot);
    hit.source = rocket;
    const int32_t byRocket = criticals();
    EXPECT_GE(byRocket, 5) << "the rocket's pilot";
    EXPECT_LE(byRocket, 50);
}

TEST_F(ShipCombatTest, BeingShotAtIsAnswered) {
    Corvette* ship = MakeShip();
    const CommandIShootYou shot(7);
    const CommandIBombardYou bombs;
    const CommandCollide collide;
    EXPECT_EQ(1, ship->PostCommand(&shot));
    EXPECT_EQ(1, ship->PostCommand(&bombs));
    EXPECT_EQ(0, ship->PostCommand(&collide));
    EXPECT_EQ((std::vector<uint32_t>{CommandIShootYou::kKind, CommandIBombardYou::kKind}),
              shipHooks.reactions);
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

class ShipEffectsTest : public ShipFixture {
protected:
    void SetUp() override {
        ShipFixture::SetUp();
        imd::Mesh ship = Ball(2.0f);
        ship.refPoints.push_back(Point("FIRE:left", {-1.0f, 0.0f, -2.0f}));
        ship.refPoints.push_back(Point("FIRE:right", {1.0f, 0.0f, -2.0f}));
        WriteMesh("ship", ship);
        const std::string shader = "[SHADERFX]\neffectType=0\nlifeTimeAfterStart=-1\nanimationPeriod=1\n";
        WriteFile("data/pfx/ShaderFX/RepairerReflection.shfx", shader);
        WriteFile("data/pfx/ShaderFX/Cloaking.shfx", shader);
        WriteFile("data/pfx/AuraFX/halo.afx",
                  "[AURAFX]\ncount=1\nisAdditive=1\n\n[AURAFX_1]\nminSizeFactor=1\nmaxSizeFactor=2\n");
        const std::string particles =
            "[ParticleSystem]\nemitFrequency=10\nemiterLiveTime=-1\nparticleLiveTime=1\n";
        WriteFile("data/pfx/particlesystem/smoke.pst", particles);
        WriteFile("data/pfx/particlesystem/Poisoned.pst", particles);
    }

    static std::string ShownShader(ShipCarcass& ship) {
        auto* shader = static_cast<ShaderFX*>(ship.GetShownShaderEffect());
        return shader ? shader->GetProperties().name.Text() : "";
    }

    static std::vector<std::string> EffectNames(ShipCarcass& ship) {
        std::vector<AuraFX*> auras;
        std::vector<ParticleSystem*> particles;
        ship.CollectEffects(auras, particles);
        std::vector<std::string> names;
        for (AuraFX* aura : auras) names.push_back(aura->GetName().Text());
        for (ParticleSystem* system : particles) names.push_back(system->GetName().Text());
        return names;
    }

    static std::string Bytes(MemoryStream& stream) {
        std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
        stream.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }
};

// The repair and the cloak share the one shader effect: the first switched on shows, the other takes over
// when it ends, and a switch-off too many changes nothing.
TEST_F(ShipEffectsTest, RepairAndCloakTakeTurnsInTheShaderSlot) {
    Corvette* ship = MakeShip();
    MeshObject* mesh = ship->GetMesh();
    const struct {
        int (ShipCarcass::*switchEffect)(int32_t);
        int32_t on;
        int result;
        const char* shown;
        int32_t repairs, cloaks;
    } steps[] = {
        {&ShipCarcass::SetRepairEffect, 1, 1, "RepairerReflection.shfx", 1, 0},
        {&ShipCarcass::SetCloakEffect, 1, 0, "RepairerReflection.shfx", 1, 1},
        {&ShipCarcass::SetRepairEffect, 1, 0, "RepairerReflection.shfx", 2, 1},
        {&ShipCarcass::SetRepairEffect, 0, 0, "RepairerReflection.shfx", 1, 1},
        {&ShipCarcass::SetRepairEffect, 0, 1, "Cloaking.shfx", 0, 1},
        {&ShipCarcass::SetRepairEffect, 0, 1, "Cloaking.shfx", 0, 1},  // one too many: the count stays 0
        {&ShipCarcass::SetCloakEffect, 0, 1, "", 0, 0},
        {&ShipCarcass::SetCloakEffect, 0, 1, "", 0, 0},
    };
    int i = 0;
    for (const auto& step : steps) {
        EXPECT_EQ(step.result, (ship->*step.switchEffect)(step.on)) << "step " << i;
        EXPECT_NE(std::string::npos, ShownShader(*ship).find(step.shown)) << "step " << i;
        EXPECT_EQ(*step.shown ? 1 : 0, mesh->GetFXCount()) << "step " << i;
        EXPECT_EQ(step.repairs, ship->GetRepairCount()) << "step " << i;
        EXPECT_EQ(step.cloaks, ship->GetCloakEffectCount()) << "step " << i;
        ++i;
    }
    // An effect the mesh ended by itself leaves the slot free for the next one.
    EXPECT_EQ(1, ship->SetRepairEffect(1));
    MeshFX* ended = ship->GetShownShaderEffect();
    ASSERT_EQ(1, mesh->RemoveFX(ended));
    delete ended;
    EXPECT_EQ(nullptr, ship->GetShownShaderEffect());
    EXPECT_EQ(1, ship->SetCloakEffect(1)) << "the slot is free";
    EXPECT_NE(std::string::npos, ShownShader(*ship).find("Cloaking.shfx"));
}

TEST_F(ShipEffectsTest, AurasFiresAndPoisonAreNamedEffectNodes) {
    Corvette* ship = MakeShip();
    testsupport::LogCapture log;
    EXPECT_EQ(0, ShipCarcass::ApplyAuraFX(*ship, "", 5.0f));
    EXPECT_EQ(1, ShipCarcass::ApplyAuraFX(*ship, "halo.afx", 0.0f));
    EXPECT_NE(
        std::string::npos,
        log.Text().find("WARNING: ShipCarcass::ApplyAuraFX: effect 'halo.afx' with <= life_time(0.000000)!"));
    EXPECT_EQ(1, ShipCarcass::ApplyFireParticles("", *ship, 0.0f)) << "nothing to do is no failure";
    EXPECT_EQ(0, ShipCarcass::ApplyFireParticles("missing", *ship, 0.0f));
    EXPECT_EQ(1, ShipCarcass::ApplyFireParticles("smoke", *ship, 0.0f));
    const float poison[3] = {0.0f, 2.0f, 6.0f};
    ShipCarcass::ApplyPoison(*ship, poison);
    EXPECT_EQ((std::vector<std::string>{"AURAFX@halo.afx", "BROCKENENGINE@smoke.pst",
                                        "BROCKENENGINE@smoke.pst", "BROCKENENGINE@Poisoned.pst"}),
              EffectNames(*ship));
    std::vector<AuraFX*> auras;
    std::vector<ParticleSystem*> particles;
    ship->CollectEffects(auras, particles);
    EXPECT_EQ(0.5f * ship->GetBoundingRadius(), auras[0]->GetSize()) << "half the ship's bounding radius";
    EXPECT_EQ(0.25f * ship->GetSize(), auras[0]->GetSize());
    const Vec3 left = particles[0]->GetLocal().position, right = particles[1]->GetLocal().position;
    EXPECT_EQ(-1.0f, left.x) << "at the first FIRE point";
    EXPECT_EQ(-2.0f, left.z);
    EXPECT_EQ(1.0f, right.x) << "at the second";
    EXPECT_EQ(6.0f, particles[2]->GetEmitterLife()) << "as long as the poison works";
}

// A fire point's particles take its place and its turn; an aura of no quads is taken but not hung on the
// ship, and a ship without a mesh takes fire as a success of nothing to do.
TEST_F(ShipEffectsTest, FiresFollowTheirPointsAndAnAuraOfNoQuadsIsNotShown) {
    imd::Mesh mesh = Ball(2.0f);
    imd::RefPoint point = Point("FIRE:turned", {0.0f, 1.0f, 0.0f});
    // A quarter turn about z: the x axis becomes y.
    const float rows[9] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) point.matrix[row * 4 + column] = rows[row * 3 + column];
    mesh.refPoints.push_back(point);
    WriteMesh("turned", mesh);
    auto* ship = new Corvette();
    ship->SetName("turned");
    ship->SetMeshName("turned");
    ship->SetHitPoints(100.0f);
    ship->SetMass(50.0f);
    ASSERT_EQ(1, ship->InitInstance());
    std::vector<RefPoint*> points;
    ship->GetRefpoints(InternedString("FIRE"), points);
    ASSERT_EQ(1u, points.size());
    const Quaternion turn = points[0]->GetTransform().rotation;
    ASSERT_GT(std::fabs(turn.z), 0.5f) << "the point is turned about z";

    ASSERT_EQ(1, ShipCarcass::ApplyFireParticles("smoke", *ship, 0.0f));
    std::vector<AuraFX*> auras;
    std::vector<ParticleSystem*> particles;
    ship->CollectEffects(auras, particles);
    ASSERT_EQ(1u, particles.size());
    const Quaternion& r = particles[0]->GetLocal().rotation;
    EXPECT_NEAR(turn.x, r.x, 1e-5f) << "turned as its point is";
    EXPECT_NEAR(turn.y, r.y, 1e-5f);
    EXPECT_NEAR(turn.z, r.z, 1e-5f);
    EXPECT_NEAR(turn.w, r.w, 1e-5f);

    // An aura of no quads, or an action's empty aura name (".afx", no such file), is taken and not hung on
    // the ship; the ship says nothing of it, only the effect files' reader of a missing file.
    WriteFile("data/pfx/AuraFX/none.afx", "[AURAFX]\ncount=0\n");
    testsupport::LogCapture log;
    EXPECT_EQ(1, ShipCarcass::ApplyAuraFX(*ship, "none.afx", 5.0f));
    EXPECT_EQ(1, ShipCarcass::ApplyAuraFX(*ship, ".afx", 5.0f));
    EXPECT_NE(std::string::npos, log.Text().find("data/pfx/AuraFX/.afx"));
    auras.clear();
    particles.clear();
    ship->CollectEffects(auras, particles);
    EXPECT_TRUE(auras.empty());
    EXPECT_EQ(std::string::npos, log.Text().find("ApplyAuraFX")) << log.Text();
}

// A ship taken into a hangar has its auras and burning fires switched off.
TEST_F(ShipEffectsTest, AShipInAHangarHasItsEffectsSwitchedOff) {
    Corvette* ship = MakeShip();
    ASSERT_EQ(1, ShipCarcass::ApplyAuraFX(*ship, "halo.afx", 5.0f));
    ASSERT_EQ(1, ShipCarcass::ApplyFireParticles("smoke", *ship, 0.0f));
    std::vector<AuraFX*> auras;
    std::vector<ParticleSystem*> particles;
    ship->CollectEffects(auras, particles);
    ASSERT_EQ(1u, auras.size());
    ASSERT_EQ(2u, particles.size());
    EXPECT_EQ(1, auras[0]->m_enabled);
    ShipCarcass::ResetMeshEffects(*ship);
    EXPECT_EQ(0, auras[0]->m_enabled);
    for (ParticleSystem* fire : particles) EXPECT_EQ(0, fire->m_enabled);
}

// A ship read back from its short form while disabled has its auras switched off; an enabled one keeps them.
TEST_F(ShipEffectsTest, AShortLoadSwitchesADisabledShipsAurasOff) {
    for (int32_t enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        Corvette* ship = MakeShip();
        ASSERT_EQ(1, ShipCarcass::ApplyAuraFX(*ship, "halo.afx", 5.0f));
        ship->SetEnabled(enabled, 1);
        std::vector<AuraFX*> auras;
        std::vector<ParticleSystem*> particles;
        ship->CollectEffects(auras, particles);
        ASSERT_EQ(1u, auras.size());
        EXPECT_EQ(1, ship->OnAfterMinimalLoad());
        EXPECT_EQ(enabled, auras[0]->m_enabled);
    }
}

// The saved effects come back on another ship and save again to the same bytes; a short stream fails.
TEST_F(ShipEffectsTest, SavedEffectsRoundTripByteForByte) {
    Corvette* ship = MakeShip();
    ASSERT_EQ(1, ShipCarcass::ApplyAuraFX(*ship, "halo.afx", 12.5f));
    ASSERT_EQ(1, ShipCarcass::ApplyFireParticles("smoke", *ship, 0.0f));
    const float poison[3] = {0.0f, 2.0f, 6.0f};
    ShipCarcass::ApplyPoison(*ship, poison);
    Frame(0.25f);
    MemoryStream saved;
    ASSERT_EQ(1, ship->SaveEffects(saved));
    const std::string bytes = Bytes(saved);

    Corvette* copy = MakeShip();
    MemoryStream in;
    in.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(1, copy->LoadEffects(in));
    EXPECT_EQ(EffectNames(*ship), EffectNames(*copy));
    MemoryStream again;
    ASSERT_EQ(1, copy->SaveEffects(again));
    EXPECT_EQ(bytes, Bytes(again));

    Corvette* third = MakeShip();
    MemoryStream cut;
    cut.Write(bytes.data(), static_cast<int>(bytes.size()) - 3);
    EXPECT_EQ(0, third->LoadEffects(cut));
}

}  // namespace
