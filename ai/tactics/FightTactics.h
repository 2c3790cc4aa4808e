#pragma once
// The tactics the strategies fight with. DestroyTarget holds one target until it dies, turns friendly or
// drops out of sight, tells the wingmen of a leader to support it (CommandSupportMe at the start,
// CommandStopSupport at the end), and fights it by the two hulls: a small ship dogfights an interceptor or a
// corvette (DestroyFighterWithFighter), makes strike runs on anything bigger (DestroyBigShipWithFighter:
// approach, withdraw in a scattered direction, evade when hit), and a big ship keeps its guns' range and
// turns them on the target (DestroyAnythingWithBigShip). Bombardment keeps the nose on a target from afar.
//
// Saved forms: the separator, then DestroyTarget: the target id, the class id of its method (-1 for none)
// and the three methods; DestroyBigShipWithFighter: phase, UnderAttack, AvoidCollision, ApproachingShip,
// RetreatingFromShip, its two spare devices, the target id; ApproachingShip: ComeTo, target id, distance;
// RetreatingFromShip: distance, sector angle, retreat point, ComeTo (not the target: a loaded retreat ends
// at once); DestroyAnythingWithBigShip: target id, current sub-task id, AvoidCollision, heading, approach
// and levelling devices, keep distance, the two gun flags; Bombardment: the target id, heading device.
// Main thread only.
#include "ai/pilot/AIOwner.h"
#include "ai/tactics/DogfightTactics.h"

class ApproachingShip : public TargetTacticOf<161> {
public:
    // Flies at the target until the gap between the hulls is at most the distance.
    void Start(GameObject* target, float distance);
    int Update(float dt) override;
    int IsOver() override;
    void Stop() override { m_comeTo.Stop(); }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_comeTo.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    Vec3 ApproachPoint();

    ComeTo m_comeTo;
    float m_distance = 0.0f;
};

class RetreatingFromShip : public TargetTacticOf<160> {
public:
    // Flies away from the target, scattered by up to the angle, until the gap is at least the distance.
    void Start(GameObject* target, float distance, float angle);
    int Update(float dt) override;
    int IsOver() override;
    void Stop() override { m_comeTo.Stop(); }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_comeTo.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Vec3& GetRetreatPoint() const { return m_retreatPoint; }

private:
    float m_distance = 0.0f;
    float m_angle = 0.0f;
    Vec3 m_retreatPoint;
    ComeTo m_comeTo;
};

class DestroyBigShipWithFighter : public TargetTacticOf<145> {
public:
    enum Phase : int32_t { kApproach = 0, kRetreat = 1, kEvade = 2 };

    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override { return IsTargetLost(); }
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t GetPhase() const { return m_phase; }

private:
    void EnterApproach();
    void EnterRetreat();
    Task& PhaseTask();

    int32_t m_phase = kApproach;
    UnderAttack m_underAttack;
    AvoidCollision m_avoid;
    ApproachingShip m_approach;
    RetreatingFromShip m_retreat;
    ArriveDevice m_arrive;
    HeadingDevice m_heading;
};

class DestroyAnythingWithBigShip : public TargetTacticOf<146> {
public:
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override { return IsTargetLost(); }
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_avoid.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    float GetKeepDistance() const { return m_keepDistance; }

private:
    // The keep distance from the guns' ranges: the main guns' when they outrange the turrets.
    void ComputeRanges();

    Task* m_current = nullptr;
    HeadingDevice m_heading;
    ArriveDevice m_approach;
    LevelDevice m_level;
    AvoidCollision m_avoid;
    float m_keepDistance = 0.0f;
    WeaponRange m_mainFirst{-1.0f, -1}, m_mainLast{-1.0f, -1};
    WeaponRange m_turretFirst{-1.0f, -1}, m_turretLast{-1.0f, -1};
    int32_t m_hasMainGuns = 0;
    int32_t m_mainGunsOutrange = 0;
};

class DestroyTarget : public TargetTacticOf<143> {
public:
    void Start(GameObject* target);
    int Update(float dt) override;
    // Only the target decides: gone, unseen, exploding, or the pilot's own ship.
    int IsOver() override;
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Task* GetMethod() const { return m_current; }

private:
    void TellWingmen(const class Command& command);

    DestroyFighterWithFighter m_dogfight;
    DestroyBigShipWithFighter m_strikeRuns;
    DestroyAnythingWithBigShip m_bigShip;
    Task* m_current = nullptr;
};

class Bombardment : public TacticOf<149> {
public:
    void Start(GameObject* target) { m_target.Set(target); }
    int Update(float dt) override;
    int IsOver() override { return 0; }
    void GetPath(String& path) const override { path = "Bombardment"; }
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    mutable GamePointer m_target;
    HeadingDevice m_heading;
};
