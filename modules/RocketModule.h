#pragma once
// Rocket launchers: weapons fitted into a ship's rockets array that hold a magazine of rockets and the
// composition of one rocket (RocketParams). Given a target, a launcher aims, locks on for its seeking time
// and launches, then reloads. SimpleRocket launches an unguided rocket at the predicted meeting point,
// HomingRocket launches straight ahead and leaves the homing to the rocket's seeker, MIRVModule launches
// without the line-of-fire test, and MultiRocket fires a salvo, one rocket a frame, from a ring of launch
// positions around its forward axis. Main thread only.
#include <set>

#include "modules/RocketParts.h"
#include "modules/WeaponModule.h"

class RocketModule : public WeaponModule, public RocketStock {
public:
    static constexpr int32_t kClassID = 26;
    // The fire state between aiming and firing: the lock-on time runs.
    static constexpr int32_t kSeeking = 1;

    RocketModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // A new id, full hit points, a full magazine, loaded; 1.
    int InitInstance() override;
    int HasOwnMesh() const override { return 1; }
    // Rockets left and not a big ship's.
    int CanDropToSpace() const override;
    RocketStock* GetRocketStock() override { return this; }
    // The module's reading, then the rocket's speed from the rockets database (0 when the rocket is not
    // there).
    int OnParsed(XML::XMLElement* element) override;

    // max_distance, with the pilot's missile range perk (or script).
    float GetMaxDistance() const override;
    // Lead aiming with the rocket's speed from the gun point, the shooter at rest.
    void CalcPredictedPointToShoot() override;
    // One rocket from the attach point along its rotation, at the ship's speed.
    void Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t longRange) override;
    // Only the weapon's update: the launchers run their own fire cycle.
    void Update2(float dt) override { WeaponModule::Update2(dt); }

    // Only while loaded.
    int IsTargetInRange() const override;
    // Rockets left.
    int IsReady() const override { return m_rocketsLeft.Get(); }
    // Whether this launcher launches a guided rocket now, and its range then (0 otherwise).
    int IsGuidedLauncherReady() const override { return 0; }
    float GetGuidedLaunchRange() const override { return IsGuidedLauncherReady() ? GetMaxDistance() : 0.0f; }

    void SetLoaded() { m_loaded.Set(1); }
    void ClearLoaded() { m_loaded.Set(0); }
    void SetLoaded(int32_t on) override { m_loaded.Set(on ? 1 : 0); }
    int32_t IsLoaded() const { return m_loaded.Get(); }
    // Clamped into [min(max_rocket_count, 0), max(max_rocket_count, 0)].
    void SetRocketCount(int32_t count) override;
    int32_t GetRocketCount() const override { return m_rocketsLeft.Get(); }
    int32_t GetRocketCapacity() const override { return max_rocket_count.Get(); }
    float GetRocketSpeed() const { return m_rocketSpeed.Get(); }

    StoredInt max_rocket_count;
    StoredFloat seeking_time;
    RocketParams rocketParams;

protected:
    // The fire cycle of every kind (see the .cpp).
    void RunFireCycle(float dt);
    // The lock-on time: seeking_time through the ship's reload perk.
    virtual float GetSeekingTime() const;
    // State 2 for one due launch; the kinds differ here.
    virtual void FireDue(const Vec3& gun);
    // Whether a launch waits for a clear line of fire.
    virtual int NeedsClearPath() const { return 1; }
    // One rocket along the direction: the magazine loses it, the launcher reloads.
    void Launch(const Vec3& direction);
    // The aiming test of launching.
    virtual int CanLaunchAt(const Vec3& point) { return CanShootAt(point); }
    // After a launch: the flight hears of an empty magazine, the player's ship checks its rockets.
    void AfterLaunch();
    // Announces the attack to the target when the mode says so.
    void AnnounceAttack();
    // A random delay of up to 30 % of the recharge time.
    void DrawReloadDelay();
    // The ship's live pilot; null without one.
    GameObject* GetLivePilot() const;
    // The aiming for the kinds that lead the target; 1 when a solution was chosen.
    int Aim();

    StoredFloat m_rocketSpeed;
    StoredInt m_rocketsLeft;
    StoredBool m_loaded;
};

class SimpleRocket : public RocketModule {
public:
    static constexpr int32_t kClassID = 27;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void Update2(float dt) override { RunFireCycle(dt); }
};

class HomingRocket : public RocketModule {
public:
    static constexpr int32_t kClassID = 28;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void Update2(float dt) override { RunFireCycle(dt); }
    int IsGuidedLauncherReady() const override { return IsLoaded() && GetRocketCount() > 0; }

protected:
    // Straight ahead: the seeker does the homing.
    void FireDue(const Vec3& gun) override;
};

class MIRVModule : public RocketModule {
public:
    static constexpr int32_t kClassID = 29;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void Update2(float dt) override { RunFireCycle(dt); }
    int IsGuidedLauncherReady() const override { return IsLoaded() && GetRocketCount() > 0; }

protected:
    // The plain seeking time.
    float GetSeekingTime() const override { return seeking_time.Get(); }
    // Launches without the line-of-fire test.
    int NeedsClearPath() const override { return 0; }
};

class MultiRocket : public RocketModule {
public:
    static constexpr int32_t kClassID = 30;

    MultiRocket();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void Update2(float dt) override { RunFireCycle(dt); }
    // One rocket of the salvo from a launch position not used yet, 5 degrees off the forward axis.
    void Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t longRange) override;
    int32_t GetSalvoCount() const { return m_salvoCount; }

    StoredInt rocket_slots;

protected:
    // As the weapon's, with the hull's forward direction.
    int CanLaunchAt(const Vec3& point) override;
    void FireDue(const Vec3& gun) override;

private:
    friend class RocketModule;
    std::set<int32_t> m_usedSlots;
    int32_t m_salvoCount = 0;
};
