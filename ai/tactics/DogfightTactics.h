#pragma once
// One small ship fighting another. DestroyFighterWithFighter chases the target into close combat, then the
// scripts decide between a real attack run (Attack: behind the target, guns on it), a feint (FalseAttack:
// the same manoeuvre, no guns) and evasion (UnderAttack), and it chases again when a run ends. A pilot the
// target already attacks meets it head on: the scripts say who wins the duel, and the loser is told so and
// evades. UnderAttack also evades fire for the strategies that stand or follow their leader.
//
// A target is lost when it is gone, exploding or out of the pilot's sight. Attack and Chase tell their target
// that they chase it (CommandChaseSwitch), Attack that it attacks (CommandAttackNotify).
//
// Saved forms: the separator, then Attack and FalseAttack: the target id, the turning device, the way-check
// timer, the time left; Chase: the target id, the turning device, the way-check timer; UnderAttack: heading
// device, time left, last direction change, escape direction; DestroyFighterWithFighter: Chase, Attack,
// FalseAttack, UnderAttack, the target id and the class id of its current run (-1 for none). Main thread
// only.
#include "ai/tactics/MovementTactics.h"
#include "world/GamePointer.h"

class BaseCarcass;

// The program's random generator as a number from 0 to 1.
float RandomUnit();

// The parameters of an attack run, a real one's or a feint's.
struct RunParameters {
    float minTargetSpeed = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float angle = 0.0f;

    static RunParameters ForAttack();
    static RunParameters ForFeint();
    // Where the run heads: on the near side of a slow target, behind a moving one.
    Vec3 AttackPoint(const Vec3& ship, const Vec3& target, const Vec3& targetVelocity) const;
    // Within the distance band, and behind the target unless it is slow.
    bool InPosition(const Vec3& ship, const Vec3& target, const Vec3& targetVelocity) const;
    Vec3 AttackPoint(const Vec3& ship, const BaseCarcass& target) const;
    bool InPosition(const Vec3& ship, const BaseCarcass& target) const;
};

// The base of the tactics that hold one target.
class TargetTactic : public Task {
public:
    GameObject* GetTarget() const { return m_target.Get(); }
    // Gone, exploding, unseen, or no owner.
    int IsTargetLost();
    // The target's hull while it is not lost.
    BaseCarcass* LiveTarget();

protected:
    // The command to the target ship's pilot, when the target is a ship.
    void TellTarget(const class Command& command);

    mutable GamePointer m_target;
};

template <int32_t Id, class Base = TargetTactic>
class TargetTacticOf : public Base {
public:
    using Base::Base;
    static constexpr int32_t kClassID = Id;
    const int32_t* GetClassID() const override { return &ClassIdStorage<Id>::value; }
};

class UnderAttack : public TacticOf<139> {
public:
    void Start();
    int Update(float dt) override;
    // Time is up, or the pilot fears nothing.
    int IsOver() override;
    void GetPath(String& path) const override { path = "UnderAttack"; }
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    HeadingDevice m_heading;
    float m_timeLeft = 0.0f;
    float m_lastChange = 0.0f;
    Vec3 m_escape;
};

// What the two gun runs share: the turning device, the way checks, and avoidance of anything in the way to
// the target. Stopping clears the guns and tells the target the chase is over.
class GunRun : public TargetTactic {
public:
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_avoid.IsValid(); }

protected:
    explicit GunRun(const char* name);
    // Starts avoidance when something is in the way; true while avoidance steers in this update.
    bool Avoiding(BaseCarcass& target, float dt);
    int SaveRun(OutputStream& stream);
    int LoadRun(InputStream& stream);

    SmallShipSkipperDevice m_turning;
    WayCheckTimer m_wayCheck;
    AvoidCollision m_avoid;
    Task* m_current = nullptr;

private:
    const char* m_name;
};

// Pursues the target with the guns set on it (not to fire at will) until it is within close combat.
class Chase : public TargetTacticOf<140, GunRun> {
public:
    Chase() : TargetTacticOf("Chase") {}
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override;
    int SaveState(OutputStream& stream) override { return SaveRun(stream); }
    int LoadState(InputStream& stream) override { return LoadRun(stream); }
};

// An attack run with the guns on the target, for a limited time.
class Attack : public TargetTacticOf<141, GunRun> {
public:
    Attack() : TargetTacticOf("Attack") {}
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    float m_timeLeft = 0.0f;
    float m_inPositionSince = 0.0f;
};

// The attack run's manoeuvre without weapons or commands.
class FalseAttack : public TargetTacticOf<142> {
public:
    FalseAttack();
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override;
    void Stop() override { m_target.Release(); }
    void GetPath(String& path) const override { path = "FalseAttack"; }
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    SmallShipSkipperDevice m_turning;
    WayCheckTimer m_wayCheck;
    float m_timeLeft = 0.0f;
};

class DestroyFighterWithFighter : public TargetTacticOf<144> {
public:
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override { return IsTargetLost(); }
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Task* GetCurrent() const { return m_current; }

private:
    // The run after a chase, by the scripts' verdict.
    void ChooseRun();

    Chase m_chase;
    Attack m_attack;
    FalseAttack m_falseAttack;
    UnderAttack m_underAttack;
    Task* m_current = nullptr;
};
