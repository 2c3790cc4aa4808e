#pragma once
// The fifteen strategies a pilot's AI holds, each started by the order that selects it and keeping what the
// order gave (a target, a point, the patrol's points, flags). They do not fly yet: every one holds its order
// without moving the ship and never ends by itself; a strategy with a target lets it go when stopped.
//
// Saved forms: the separator, then the order's fields in the order of the class's members below (targets as
// their UniqIDs, remembered targets as RememberedTarget saves them). Main thread only.
#include <cstdint>
#include <vector>

#include "ai/tasks/RememberedTarget.h"
#include "ai/tasks/Task.h"
#include "core/Vec3.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

// The class id, and the step and end of a strategy that holds its order.
template <int32_t Id>
class StrategyOf : public Strategy {
public:
    static constexpr int32_t kClassID = Id;

    const int32_t* GetClassID() const override { return &ClassIdStorage<Id>::value; }
    int Update(float dt) override { return 0; }
    int IsOver() override { return 0; }
    // The class's registered name with its display suffix.
    void GetPath(String& path) const override;
};

// A strategy started without arguments: it only saves its separator.
template <int32_t Id>
class PlainStrategy : public StrategyOf<Id> {
public:
    void Start() {}
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
};

// A strategy started on an object (a target, a carrier, a ship to escort, a portal, a station).
template <int32_t Id>
class TargetStrategy : public StrategyOf<Id> {
public:
    void Start(GameObject* target) { m_target.Set(target); }
    void Stop() override { m_target.Release(); }
    // The object; null once it is marked deleted.
    GameObject* GetTarget() const { return m_target.Get(); }
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

protected:
    mutable GamePointer m_target;
};

// Holds position; with the engage flag it takes on enemies that come near.
class Stand : public StrategyOf<126> {
public:
    void Start(int32_t engage) { m_engage = engage; }
    int32_t GetEngageFlag() const { return m_engage; }
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    int32_t m_engage = 1;
    RememberedTarget m_remembered;
};

// Destroys the target.
class Destruction : public TargetStrategy<127> {};

// Flies to the destination; the mode is its engage flag.
class Move : public StrategyOf<128> {
public:
    void Start(const Vec3& destination, int32_t engage) {
        m_destination = destination;
        m_engage = engage;
    }
    const Vec3& GetDestination() const { return m_destination; }
    int32_t GetEngageFlag() const { return m_engage; }
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    Vec3 m_destination;
    int32_t m_engage = 0;
    RememberedTarget m_remembered;
};

// The wingmen's strategies of the roles: acting as the leader does, cloaking, missile defence, repairing and
// guarding the leader.
class ActLikeMe : public PlainStrategy<129> {};
class Cloaking : public PlainStrategy<131> {};
class MissileDefence : public PlainStrategy<132> {};
class Repair : public PlainStrategy<133> {};
class Defend : public PlainStrategy<134> {};

// Escorts the ship.
class Escort : public TargetStrategy<137> {
public:
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    RememberedTarget m_remembered;
};

// Flies the waypoints (round and round with the loop flag).
class Patrol : public StrategyOf<155> {
public:
    void Start(const std::vector<Vec3>& waypoints, int32_t loop, int32_t engage) {
        m_waypoints = waypoints;
        m_loop = loop;
        m_engage = engage;
    }
    const std::vector<Vec3>& GetWaypoints() const { return m_waypoints; }
    int32_t GetLoopFlag() const { return m_loop; }
    int32_t GetEngageFlag() const { return m_engage; }
    void GetOrderText(String& text) const override;
    // The waypoint count, then the points: a negative count fails, and the points are read one by one, so a
    // count the stream cannot back fails at its end.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    std::vector<Vec3> m_waypoints;
    int32_t m_loop = 0;
    int32_t m_engage = 0;
    RememberedTarget m_remembered;
};

// Returns to the carrier and docks; docks a wingman into this ship's hangar.
class ComeToHangar : public TargetStrategy<135> {};
class DockWingman : public TargetStrategy<136> {};
// Approaches the target and bombards it from range; the target is saved, so a loaded game goes on with it.
class LongRangeAttack : public TargetStrategy<154> {};
// Flies into the portal, or into the trade station.
class ComeToPortal : public TargetStrategy<158> {};
class ComeToTradeStation : public TargetStrategy<159> {};
