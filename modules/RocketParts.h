#pragma once
// What a rocket is made of and how it is built: the composition record RocketParams (rocket hull, seeker and
// detonator by name in the rockets database), the builder that makes, wires and launches a rocket, and the
// two kinds of part a rocket carries. Detonators decide when the rocket goes off and what it does then
// (impact, distance, a split into new rockets, poison); seekers steer it (at a fixed point, or homing on
// the target, warning it and open to its jammers). Both are game objects saved with the world and driven
// by their rocket each frame, the seeker first. Main thread only.
#include "core/Quaternion.h"
#include "world/CommandPort.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"
#include "world/RocketCarcass.h"

class ShipCarcass;

// The rocket's composition: three names in the rockets database.
class RocketParams : public VarStruct {
public:
    RocketParams();

    // The temporary-part queries of the interface: the MIRV detonator's rocket count (0 when the detonator
    // cannot be made or is not one), the detonator's shown damage (0 when it cannot be made) and the homing
    // seeker's resistance to jamming (-1 when the seeker cannot be made or does not home).
    int32_t GetMIRVMissileCount() const;
    float GetDetonatorDamage() const;
    float GetAntiJammer() const;

    StoredString rocket_name;
    StoredString seeker_name;
    StoredString detonator_name;
};

namespace GameModules {
namespace RocketBuilder {

// Builds the rocket of the composition for the pilot, places it and gives it the launch speed along the
// rotation's forward direction; null (logged, every part made deleted again) when a part cannot be made or
// no pilot was given.
RocketCarcass* CreateRocket(RocketParams& params, GameObject* pilot, const Vec3& position,
                            const Quaternion& rotation, float launchSpeed, GameObject* target,
                            int32_t longRange);

}  // namespace RocketBuilder
}  // namespace GameModules

class RocketDetonator : public GameObject, public CommandPort, public RocketPart {
public:
    static constexpr int32_t kClassID = 50;

    // Takes collision commands; the inactive time is the AI's.
    RocketDetonator();
    // A rocket still alive becomes collidable again.
    ~RocketDetonator() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The game object's form, then the ids of rocket, target and pilot.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Lets target and rocket go, then into the trash.
    void OnDelete() override;

    virtual float GetDisplayDamage() const = 0;
    virtual float GetDamage() const = 0;
    virtual void SetDamage(float damage) = 0;
    // The rocket explodes.
    virtual void Detonate();
    // A test of its own after arming; nothing here.
    virtual void CheckTrigger(float dt) {}

    // Binds the parts and makes the fresh rocket not collidable, so that it leaves its launcher freely.
    static void Init(RocketDetonator& detonator, RocketCarcass* rocket, GameObject* pilot,
                     GameObject* target);
    // Counts down the life and the inactive time, arms the rocket and sets it off (see the .cpp).
    void UpdateInFlight(float dt) override;
    // 1 for no command; a collision triggers the armed rocket (1); 0 for other kinds.
    int PostCommand(const Command* command) override;

    float GetTimeToLive() const { return time_to_live.Get(); }
    void SetTimeToLive(float seconds) { time_to_live.Set(seconds); }
    float GetInactiveTime() const { return m_inactiveTime.Get(); }
    int32_t IsTriggered() const { return m_triggered.Get(); }
    int32_t IsArmed() const { return m_armed.Get(); }
    const Vec3& GetHitPoint() const { return m_hitPoint.Get(); }
    RocketCarcass* GetRocket() const { return m_rocket.GetAs<RocketCarcass>(); }
    GameObject* GetPilot() const { return m_pilot.Read(); }
    GameObject* GetTarget() const { return m_target.Read(); }

    StoredFloat time_to_live;

protected:
    // Where it goes off: the hit point when triggered, else the rocket's position.
    Vec3 BlastCentre(RocketCarcass& rocket);

    StoredBool m_triggered;
    StoredBool m_armed;
    StoredVector m_hitPoint;
    StoredFloat m_inactiveTime;
    GamePointer m_pilot;
    GamePointer m_rocket;
    GamePointer m_target;
};

class ImpactDetonator : public RocketDetonator {
public:
    static constexpr int32_t kClassID = 52;
    ImpactDetonator();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    float GetDisplayDamage() const override { return GetDamage(); }
    float GetDamage() const override { return damage.Get(); }
    void SetDamage(float value) override { damage.Set(value); }
    // A blast at the hit point (or where the rocket is), then the rocket explodes.
    void Detonate() override;
    // A blast of the damage (through the pilot's rocket modifier) at the point, credited to the pilot's ship.
    virtual void ExplodeAt(const Vec3& point);

    StoredFloat damage;
};

class DistanceDetonator : public ImpactDetonator {
public:
    static constexpr int32_t kClassID = 53;
    DistanceDetonator();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Goes off once the target is closer than explosion_distance.
    void CheckTrigger(float dt) override;

    StoredFloat explosion_distance;
};

class MIRVDetonator : public DistanceDetonator {
public:
    static constexpr int32_t kClassID = 54;
    MIRVDetonator();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // What a rocket of its own composition would do.
    float GetDisplayDamage() const override;
    // Splits into missle_count new rockets around the forward axis, each at a random hostile in range.
    void Detonate() override;

    StoredInt missle_count;
    StoredFloat radius_search_target;
    RocketParams rocketParams;
};

class PoisonDetonator : public DistanceDetonator {
public:
    static constexpr int32_t kClassID = 55;
    PoisonDetonator();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Poisons every ship in the area that the script lets be poisoned, then the rocket explodes.
    void Detonate() override;

    StoredFloat poisoned_area_radius;
    StoredFloat poison_effect_duration;
    StoredFloat rate_of_poisoning;
};

class RocketSeeker : public GameObject, public RocketPart {
public:
    static constexpr int32_t kClassID = 51;

    RocketSeeker();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The game object's form, then the ids of rocket, target and pilot.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Lets target and rocket go, then into the trash.
    void OnDelete() override;

    // 1 when the jamming power defeated the seeker.
    virtual int JamTest(float power) = 0;
    // The rocket's position; logged and the zero vector without a live rocket.
    Vec3 GetPosition() const;
    // An anti-missile system got the rocket: it goes off at once as destroyed.
    virtual void OnJammed();
    // Binds the parts and keeps the long-range flag (the target is warned once).
    virtual void Init(RocketCarcass* rocket, GameObject* target, GameObject* pilot, int32_t longRange);
    virtual void Steer(float dt) {}
    // Accelerates the rocket toward the point at its cruising speed, within its thrust, and turns it to
    // face its flight.
    void SteerTo(const Vec3& point, float dt);
    // Steers while the rocket is alive.
    void UpdateInFlight(float dt) override;

    const Vec3& GetAimPoint() const { return m_aimPoint.Get(); }
    RocketCarcass* GetRocket() const { return m_rocket.GetAs<RocketCarcass>(); }
    GameObject* GetTarget() const { return m_target.Read(); }
    int32_t WillNotifyTarget() const { return m_notifyTarget.Get(); }

    StoredFloat accuracy;

protected:
    StoredVector m_aimPoint;
    StoredBool m_notifyTarget;
    GamePointer m_pilot;
    GamePointer m_target;
    GamePointer m_rocket;
};

class SimpleSeeker : public RocketSeeker {
public:
    static constexpr int32_t kClassID = 57;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int JamTest(float) override { return 0; }
    // A point 1000 out toward the target (or straight ahead), chosen once.
    void Steer(float dt) override;
};

class HomingSeeker : public SimpleSeeker {
public:
    static constexpr int32_t kClassID = 56;
    // The flag bits.
    static constexpr int32_t kTargetIsShip = 1;
    static constexpr int32_t kHoming = 2;
    static constexpr int32_t kJamCheckArmed = 4;

    HomingSeeker();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // The simple seeker's forms with the flags.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Keeps the pilot's id; a ship target opens the rocket to its jammers.
    void Init(RocketCarcass* rocket, GameObject* target, GameObject* pilot, int32_t longRange) override;
    // Homes on the target, with its jam checks and its one warning, until the target is gone or jammed.
    void Steer(float dt) override;
    // Against the resistance after the pilot's skills and perks; a success turns the rocket away.
    int JamTest(float power) override;

    int32_t GetFlags() const { return m_flags; }
    // The resistance after the pilot's modifiers and perks.
    float GetResistance() const;

    StoredFloat anti_jammer;

private:
    StoredFloat m_jamTimer;
    StoredFloat m_jamDistance;
    StoredUniqID m_pilotId;
    int32_t m_flags = kHoming;
};

// A ship defending itself against a homing rocket: its anti-missile systems may destroy it; otherwise,
// unless its flight covers it, its jammers try to turn it away. TryFlightAMS is the first step alone (1
// when a system destroyed the rocket).
namespace MissileJamming {
int TryJam(ShipCarcass& ship, RocketSeeker& missile);
int TryFlightAMS(ShipCarcass& ship, RocketSeeker& missile);
}  // namespace MissileJamming
