#pragma once
// The base of every module that shoots (guns, turrets, rocket launchers): the values every weapon has, the
// gun point shots leave from, the current target and the two candidate aim solutions, the targeting interface
// the pilots' AI drives, the viewing-angle, distance and line-of-fire tests, and the interception solver that
// leads a moving target. Main thread only.
#include <cstdint>

#include "core/Quaternion.h"
#include "core/Vec3.h"
#include "world/BaseModule.h"
#include "world/GamePointer.h"

class SceneNode;

// Where a weapon's shots leave: a point and rotation in the frame of a scene node (the world without one).
struct AttachPoint {
    SceneNode* node = nullptr;
    Vec3 offset;
    Quaternion rotation = Quaternion::Identity;

    // The offset scaled, turned and moved by the node's world transform; the offset itself without a node.
    Vec3 GetWorldPosition() const;
    // The node's world rotation times the local rotation; the local rotation without a node.
    Quaternion GetWorldRotation() const;
};

// One way to meet the target: the vector from the shooter to where the target will be, and when.
struct AimSolution {
    Vec3 offset;
    float time = 0.0f;
    uint8_t valid = 0;

    // 20 bytes: offset, time, valid and three zero bytes.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);
};

struct InterceptionInput {
    Vec3 targetPosition;
    Vec3 shooterPosition;
    Vec3 targetVelocity;
    Vec3 shooterVelocity;
    float projectileSpeed = 0.0f;
};

// The two ways a projectile of the speed meets the target (lead aiming); either may be invalid.
void SolveInterception(const InterceptionInput& in, AimSolution& first, AimSolution& second);

// What the pilots' AI asks of a weapon.
class WeaponTargeting {
public:
    virtual ~WeaponTargeting() = default;
    // Takes the new target (null allowed), remembers the mode; targeting becomes active with no solution.
    virtual GameObject* SetTarget(GameObject* target, int32_t mode, int32_t unused) = 0;
    // The world point the next shot goes to; 1.0 when there is one, else 0.0.
    virtual float GetAimPoint(Vec3& out) = 0;
    virtual void ClearTarget() = 0;
    // 1 when the target lies strictly between the weapon's distances and the weapon is ready.
    virtual int IsTargetInRange() const = 0;
    virtual int IsReady() const = 0;
};

class WeaponModule : public BaseModule, public WeaponTargeting {
public:
    static constexpr int32_t kClassID = 15;

    // Fire states.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kFiring = 2;
    static constexpr int32_t kReloading = 3;

    WeaponModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The module's forms, then the target's id, both aim solutions, the fire state and the target mode.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int OnAfterMinimalLoad() override;
    void OnAttach() override;
    void OnDetach() override;
    // Resolves the gun point when needed; drops a burst whose target is lost or exploding.
    void Update2(float dt) override;

    virtual AttachPoint GetAttachPoint() const { return m_attachPoint; }
    virtual float GetMaxDistance() const { return max_distance.Get(); }
    virtual float GetDispersion() const { return dispersion.Get(); }
    // The gap between the bounding spheres of the target and the own hull; -1 unfitted or without a target.
    virtual float GetDistanceToTarget() const;
    // Fills the aim solutions and the chosen index for the current target.
    virtual void CalcPredictedPointToShoot() = 0;
    // One shot or projectile from the attach point along the aim offset.
    virtual void Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t flag) = 0;

    GameObject* SetTarget(GameObject* target, int32_t mode, int32_t unused) override;
    float GetAimPoint(Vec3& out) override;
    void ClearTarget() override;
    int IsTargetInRange() const override;

    // recharge_time through the ship's rate of fire and reload perk.
    float GetRechargeTime() const;
    int CanShootAt(const Vec3& point);
    int CheckLineOfFire(const Vec3& aimOffset, const Vec3& gunPosition);
    // Resolves the weapon's gun point from its place on the hull; 1 when found.
    static int UpdateModulePoint(WeaponModule& weapon);

    // The live target; a deleted one is released.
    GameObject* GetTarget() const { return m_target.Read(); }
    int32_t GetFireState() const { return m_fireState; }
    int32_t GetTargetMode() const { return m_targetMode; }
    const AimSolution& GetSolution(int32_t i) const { return m_solutions[i]; }
    int32_t GetChosenSolution() const { return m_chosen.Get(); }
    float GetTimer() const { return m_timer.Get(); }

    StoredFloat recharge_time;
    StoredFloat viewing_angle;
    StoredFloat dispersion;
    StoredFloat min_distance;
    StoredFloat max_distance;

protected:
    // Lead aiming at the target from the shooter with the projectile speed: both solutions, and the valid one
    // of the earliest time not below 0 chosen (-1 for none; targeting becomes active with one).
    void LeadFrom(const Vec3& shooter, const Vec3& shooterVelocity, float projectileSpeed);
    // The live target when it is not exploding; null otherwise (a deleted one released).
    BaseCarcass* GetLiveTarget() const;
    // Out of the state: the world point of a hull's mesh, the shooter's gun point.
    Vec3 GetGunWorldPosition() const { return GetAttachPoint().GetWorldPosition(); }

    StoredVector m_aimOffset;
    StoredInt m_chosen;
    StoredBool m_targetingActive;
    StoredFloat m_timer;

    AttachPoint m_attachPoint;
    int32_t m_targetMode = 1;
    GamePointer m_target;
    AimSolution m_solutions[2];
    int32_t m_fireState = kIdle;
    int32_t m_gunPointResolved = 0;
};
