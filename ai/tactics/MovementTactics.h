#pragma once
// The tactics that move a ship without fighting: AvoidCollision steers round what lies between the ship and
// its goal, ComeTo flies to a point (avoiding on the way), FollowLeader keeps the ship on its formation
// place, KeepLevel holds it level where it is (and lets the player's mothership draw loose cargo in), and
// MissileResponse closes in, a little off the line, on a ship that bombards it from afar.
//
// Saved forms: the separator, then AvoidCollision: its two devices, goal, way point, countdown, done flag;
// ComeTo: its two devices, mode, way-check timer, AvoidCollision, goal, a spare int; FollowLeader and
// KeepLevel: their device; MissileResponse: the escape point, then ComeTo. Main thread only.
#include <cstdint>

#include "ai/tactics/CargoCollector.h"
#include "ai/tasks/SteeringDevices.h"
#include "ai/tasks/Task.h"
#include "world/GameObject.h"

// The class id of a tactic.
template <int32_t Id>
class TacticOf : public Task {
public:
    static constexpr int32_t kClassID = Id;
    const int32_t* GetClassID() const override { return &ClassIdStorage<Id>::value; }
};

class AvoidCollision : public TacticOf<152> {
public:
    AvoidCollision();
    // The goal, and the id of the hull whose position it is when the owner chases one (0 for a point): that
    // hull does not stand in its own way.
    void SetGoal(const Vec3& goal, uint32_t goalHull = 0) {
        m_goal = goal;
        m_goalHull = goalHull;
    }
    // The way point is found on the next update.
    void Start(const Vec3& goal, uint32_t goalHull = 0);
    int Update(float dt) override;
    int IsOver() override { return m_done; }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Vec3& GetWayPoint() const { return m_wayPoint; }

private:
    void FindWayPoint();

    SmallShipSkipperDevice m_turning;
    SkipperDevice m_bigShip;
    Vec3 m_goal;
    Vec3 m_wayPoint;
    float m_countdown = 0.0f;
    int32_t m_done = 0;
    uint32_t m_goalHull = 0;
};

class ComeTo : public TacticOf<147> {
public:
    ComeTo();
    // The goal; while avoiding, AvoidCollision's too.
    void SetGoal(const Vec3& goal);
    void Start(const Vec3& goal);
    int Update(float dt) override;
    // Within the positioning accuracy of the goal.
    int IsOver() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_avoid.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Vec3& GetGoal() const { return m_goal; }
    int32_t GetMode() const { return m_mode; }

private:
    bool UsesBigShipDevice() const;

    SmallShipSkipperDevice m_turning;
    SkipperDevice m_bigShip;
    int32_t m_mode = 0;  // 0 direct, 1 avoiding
    WayCheckTimer m_wayCheck;
    AvoidCollision m_avoid;
    Vec3 m_goal;
    int32_t m_spare = 0;
};

class FollowLeader : public TacticOf<148> {
public:
    void Start() {}
    int Update(float dt) override;
    int IsOver() override { return 0; }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    StationKeepingDevice m_keeping;
};

class KeepLevel : public TacticOf<138> {
public:
    ~KeepLevel() override;
    // Holds the body still.
    void Start();
    int Update(float dt) override;
    int IsOver() override { return 0; }
    // The beam and its sound go; the body is let go.
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    CargoCollector& GetCollector() { return m_collector; }

private:
    LevelDevice m_level;
    CargoCollector m_collector;
};

class MissileResponse : public TacticOf<153> {
public:
    // Heads for a point at the answering distance toward the enemy, scattered by the distortion radius.
    void Start(const Vec3& enemyPosition);
    int Update(float dt) override;
    int IsOver() override { return m_comeTo.IsOver(); }
    void Stop() override { m_comeTo.Stop(); }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_comeTo.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Vec3& GetEscapePoint() const { return m_escapePoint; }

private:
    Vec3 m_escapePoint;
    ComeTo m_comeTo;
};
