#pragma once
// The tactics the strategies fight with. DestroyTarget holds one target until it dies, turns friendly or
// drops out of sight, and tells the wingmen of a leader to support it (CommandSupportMe at the start,
// CommandStopSupport at the end); the ways of fighting it switches between by the two hulls are the dogfight
// tactics', which it does not hold yet, so it steers nothing. UnderAttack evades fire on changing escape
// headings for a while; Bombardment keeps the nose on a target from afar.
//
// Saved forms: the separator, then DestroyTarget: the target id and -1 (no method current); UnderAttack:
// heading device, time left, last direction change, escape direction; Bombardment: the target id, heading
// device. Main thread only.
#include "ai/tactics/MovementTactics.h"
#include "world/GamePointer.h"

class DestroyTarget : public TacticOf<143> {
public:
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override;
    void Stop() override;
    void GetPath(String& path) const override { path = "DestroyTarget\\no subtask selected"; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GameObject* GetTarget() const { return m_target.Get(); }

private:
    void TellWingmen(const class Command& command);

    mutable GamePointer m_target;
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
