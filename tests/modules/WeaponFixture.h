#pragma once
// Armed ships for the weapons' tests: the ship fixture with the module classes, a projectile manager with one
// configuration of every shot kind whose shots reach the hulls through the ships' shot world, and helpers
// that make guns, piloted ships and run frames.
#include <set>
#include <string>

#include "core/XML.h"
#include "fx/ProjectileManager.h"
#include "modules/GunModule.h"
#include "modules/ModuleClasses.h"
#include "modules/SystemModule.h"
#include "world/PilotSkills.h"
#include "world/ShipFixture.h"
#include "world/ShipShotWorld.h"

// A pilot as the crew library makes one, reduced to what weapons ask: a gunnery skill and active perks by
// name; every modifier leaves its value as it is.
class TestPilot : public GameObject, public PilotSkills {
public:
    float GetPiloting() override { return 0.0f; }
    float GetGunnery() override { return gunnery; }
    float GetRockets() override { return 0.0f; }
    float GetElectronicWarfare() override { return 0.0f; }
    float ModifyGunnery(float x) override { return x; }
    float ModifyDamage(float x) override { return x; }
    float ModifySpeed(float x) override { return x; }
    float ModifySteeringPower(float x) override { return x; }
    float ModifyReloadTime(float x) override { return x; }
    float ModifyFireRate(float x) override { return x; }
    float ModifyAntiJammer(float x) override { return x; }
    float ModifyRocketDamage(float x) override { return x; }
    int32_t HasActivePerk(const char* name) override { return perks.count(name) ? 1 : 0; }
    int32_t IsJinxedOrHacked() const override { return 0; }
    int32_t IsFearless() override { return 0; }
    FlightLink* GetFlightLink() override { return flight; }

    float gunnery = 0.0f;
    FlightLink* flight = nullptr;
    std::set<std::string> perks;
};

class WeaponFixture : public ShipFixture {
protected:
    void SetUp() override {
        ShipFixture::SetUp();
        ClassTable::RegisterModuleClasses();
        projectiles = new ProjectileManager();  // the particle layer deletes it
        projectiles->Init();
        projectiles->tracerConfigs.Resize(1);
        projectiles->bigGunConfigs.Resize(1);
        projectiles->plasmaConfigs.Resize(1);
        projectiles->laserConfigs.Resize(1);
        ProjectileManager::SetShotWorld(&shotWorld);
        // The shots fly on the game's step, as the scene's particle layer does in the game.
        Layer* particles = layers.GetLayer(LAYER_PARTICLES);
        ASSERT_NE(nullptr, particles);
        particles->m_updateFlag = 1;
        particles->m_gameTimeFlag = 0;
    }

    void TearDown() override {
        ProjectileManager::SetShotWorld(nullptr);
        ShipFixture::TearDown();
    }

    // A small gun: a burst of count shots taking burstTime, then a reload.
    SmallGun* MakeGun(int32_t count = 3, float burstTime = 0.375f, float recharge = 0.25f,
                      float damage = 10.0f, float speed = 100.0f) {
        auto* gun = MakeModule<SmallGun>("gun");
        gun->burst_count.Set(count);
        gun->rate_of_fire.Set(burstTime);
        gun->recharge_time.Set(recharge);
        gun->viewing_angle.Set(30.0f);
        gun->max_distance.Set(1000.0f);
        gun->bulletParams.damage.Set(damage);
        gun->bulletParams.speed.Set(speed);
        return gun;
    }

    // A corvette at the position facing +z, with a pilot unless told otherwise (a plain object unless one is
    // given), and the gun fitted.
    Corvette* ArmedShip(const Vec3& position, GunModule* gun, bool piloted = true,
                        GameObject* pilot = nullptr) {
        Corvette* ship = MakeShip();
        ship->SetPosition(position, 1);
        if (piloted) {
            if (!pilot) pilot = new GameObject();
            pilot->GenerateUniqID();
            ship->SetPilot(pilot);
        }
        if (gun) {
            EXPECT_EQ(1, ShipCarcass::AttachModule(gun, ship, "", 0, 0));
        }
        return ship;
    }

    // Runs frames of the step; stops early when the condition holds. The frames run.
    template <class Until>
    int32_t RunUntil(int32_t frames, float dt, Until until) {
        for (int32_t i = 1; i <= frames; ++i) {
            Frame(dt);
            if (until()) return i;
        }
        return frames;
    }

    ProjectileManager* projectiles = nullptr;
    ShipShotWorld shotWorld;
};
