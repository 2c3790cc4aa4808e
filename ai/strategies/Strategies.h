#pragma once
// The fifteen strategies a pilot's AI holds, each started by the order that selects it. Stand holds
// position (levelled, drawing cargo in when it is the player's mothership), Move flies to a point and
// Patrol along waypoints, each taking on the enemies it finds and going back to its purpose afterwards.
// Destruction fights one target, LongRangeAttack closes to rocket range and bombards; ActLikeMe and Defend
// keep a wingman with its leader and join the leader's fights; Cloaking, MissileDefence and Repair keep
// with the leader while they run a flight module. Escort keeps an escort place around a ship; DockWingman,
// ComeToHangar, ComeToPortal and ComeToTradeStation lead the ship into a hangar, a portal or a station.
//
// Each strategy reads the commands it cares about from its owner's queue; the AI clears the queue after
// every update. Saved forms: the separator, then each class's fields in the order its Save lists them
// (targets as UniqIDs, a current sub-task as its class id or -1). Main thread only.
#include <cstdint>
#include <vector>

#include "ai/strategies/OrderPointers.h"
#include "ai/tactics/FightTactics.h"
#include "ai/tactics/LeadInTactics.h"
#include "ai/tactics/MovementTactics.h"
#include "ai/tasks/RememberedTarget.h"
#include "ai/tasks/Task.h"
#include "core/Vec3.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class AnimatedLine;
class EngineList;

// The class id of a strategy.
template <int32_t Id>
class StrategyOf : public Strategy {
public:
    static constexpr int32_t kClassID = Id;
    const int32_t* GetClassID() const override { return &ClassIdStorage<Id>::value; }
};

// The enemy search of the strategies that fight what they meet: at most once per search period, the
// player's mothership never. A big ship keeps to big targets and to the one it chose before; any other
// ship takes one of the hostiles in range at random.
class TargetSearch {
public:
    void Restart(float now) { m_lastSearch = now; }
    GameObject* Find(AIOwner& owner);
    // The index in the list of the big ship's choice.
    int32_t ChooseBigShipTarget(EngineList& hostiles);

    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);
    int SaveRemembered(OutputStream& stream) const { return m_remembered.Save(stream); }
    int LoadRemembered(InputStream& stream) { return m_remembered.Load(stream); }
    ShipCarcass* GetRemembered() const { return m_remembered.Get(); }
    void SetRemembered(GameObject* target) { m_remembered.Set(target); }

private:
    float m_lastSearch = 0.0f;
    RememberedTarget m_remembered;
};

class Stand : public StrategyOf<126> {
public:
    // Levels the ship; with the engage flag a small ship too looks for enemies.
    void Start(int32_t engage);
    int Update(float dt) override;
    int IsOver() override { return 0; }
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t GetEngageFlag() const { return m_engage; }
    Task* GetSubTask() const { return m_current; }
    TargetSearch& GetSearch() { return m_search; }

private:
    DestroyTarget m_destroy;
    UnderAttack m_underAttack;
    KeepLevel m_keepLevel;
    MissileResponse m_missileResponse;
    Task* m_current = nullptr;
    TargetSearch m_search;
    int32_t m_engage = 1;
};

class Move : public StrategyOf<128> {
public:
    // Also points the player's lines from the flight to the destination.
    void Start(const Vec3& destination, int32_t engage);
    void StopSubTask();
    int Update(float dt) override;
    // Arrived: no sub-task, or ComeTo over.
    int IsOver() override;
    // The sub-task stops and the lines go.
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const Vec3& GetDestination() const { return m_destination; }
    int32_t GetEngageFlag() const { return m_engage; }
    Task* GetSubTask() const { return m_current; }
    const OrderPointers& GetPointers() const { return m_pointers; }

private:
    ComeTo m_comeTo;
    DestroyTarget m_destroy;
    Task* m_current = nullptr;
    Vec3 m_destination;
    int32_t m_engage = 0;
    TargetSearch m_search;
    OrderPointers m_pointers;
};

class Patrol : public StrategyOf<155> {
public:
    Patrol();
    void Start(const std::vector<Vec3>& waypoints, int32_t loop, int32_t engage);
    void StopSubTask();
    int Update(float dt) override;
    int IsOver() override { return m_finished; }
    void Stop() override { StopSubTask(); }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    void GetOrderText(String& text) const override;
    // The waypoint count, then the points: a negative count fails, and the points are read one by one, so a
    // count the stream cannot back fails at its end.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const std::vector<Vec3>& GetWaypoints() const { return m_waypoints; }
    int32_t GetLoopFlag() const { return m_loop; }
    int32_t GetEngageFlag() const { return m_engage; }
    int32_t GetIndex() const { return m_index; }
    Task* GetSubTask() const { return m_current; }

private:
    bool IsWaypointReached() const;

    ComeTo m_comeTo;
    DestroyTarget m_destroy;
    MissileResponse m_missileResponse;
    Task* m_current = nullptr;
    std::vector<Vec3> m_waypoints;
    int32_t m_index = 0;
    int32_t m_loop = 0;
    int32_t m_engage = 0;
    int32_t m_finished = 0;
    TargetSearch m_search;
};

class Destruction : public StrategyOf<127> {
public:
    void Start(GameObject* target);
    int Update(float dt) override;
    // The target is dead, dying, out of sight or friendly (pausing the game when the profile asks).
    int IsOver() override;
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GameObject* GetTarget() const { return m_target.Get(); }
    const OrderPointers& GetPointers() const { return m_pointers; }

private:
    mutable GamePointer m_target;
    Task* m_current = nullptr;
    DestroyTarget m_destroy;
    OrderPointers m_pointers;
};

// The target is not saved with it, so a loaded attack ends at its first check.
class LongRangeAttack : public StrategyOf<154> {
public:
    void Start(GameObject* target);
    int Update(float dt) override;
    int IsOver() override;
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GameObject* GetTarget() const { return m_target.Get(); }
    Task* GetSubTask() const { return m_current; }
    const OrderPointers& GetPointers() const { return m_pointers; }

private:
    Task* m_current = nullptr;
    ComeTo m_comeTo;
    Bombardment m_bombardment;
    mutable GamePointer m_target;
    OrderPointers m_pointers;
};

// Keeps with the leader, evades when shot at, and joins the leader's fights.
class ActLikeMe : public StrategyOf<129> {
public:
    void Start();
    int Update(float dt) override;
    int IsOver() override { return 0; }
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    Task* GetSubTask() const { return m_current; }

private:
    Task* m_current = nullptr;
    UnderAttack m_underAttack;
    DestroyTarget m_destroy;
    FollowLeader m_follow;
};

// Keeps with the leader cloaked, and fights whoever attacks the flight.
class Defend : public StrategyOf<134> {
public:
    void Start();
    int Update(float dt) override;
    int IsOver() override { return 0; }
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    Task* GetSubTask() const { return m_current; }

private:
    FollowLeader m_follow;
    UnderAttack m_underAttack;
    DestroyTarget m_destroy;
    Task* m_current = nullptr;
};

// The wingmen that keep with the leader while a flight module of their ship runs.
class FlightModuleStrategy : public Strategy {
public:
    int Update(float dt) override;
    int IsOver() override { return 0; }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    Task* GetSubTask() const { return m_current; }

protected:
    // Before the sub-task's step: 0 ends the update there.
    virtual int BeforeStep() { return 1; }
    // What the class adds to each update, after the sub-task's step.
    virtual void AfterStep(float dt) {}
    // Just before FollowLeader is made current again.
    virtual void OnSwitch() {}
    void FollowTheLeader();

    FollowLeader m_follow;
    UnderAttack m_underAttack;
    Task* m_current = nullptr;
};

class Cloaking : public FlightModuleStrategy {
public:
    static constexpr int32_t kClassID = 131;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    ~Cloaking() override;
    void Start();
    void Stop() override;
    void SetOwner(AIOwner* owner) override;

protected:
    // The flight counts as cloaked while the strategy runs; nothing more without a sub-task.
    int BeforeStep() override;
    void OnSwitch() override;
};

class MissileDefence : public FlightModuleStrategy {
public:
    static constexpr int32_t kClassID = 132;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void Start();
    void Stop() override;
};

class Repair : public FlightModuleStrategy {
public:
    static constexpr int32_t kClassID = 133;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    ~Repair() override;
    void Start();
    void Stop() override;
    // The timer and the repair target follow the common form.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    ShipCarcass* GetRepairTarget() const;
    AnimatedLine* GetBeam() const { return m_beam; }

protected:
    void AfterStep(float dt) override;

private:
    // Switches the repair effect of the ship on or off, taking it off the ship marked before.
    int SetRepairMark(ShipCarcass* ship, int32_t on);
    void LetGo();
    void DrawBeam(const Vec3& from, const Vec3& to);
    void Choose(const Vec3& position);

    AnimatedLine* m_beam = nullptr;
    float m_timer = 0.0f;
    mutable GamePointer m_repairTarget;
    int32_t m_markFlag = 0;
    mutable GamePointer m_marked;
};

class Escort : public StrategyOf<137> {
public:
    // A ship does not escort itself.
    void Start(GameObject* escorted);
    void StopSubTask();
    int Update(float dt) override;
    // Over once the escorted ship is gone.
    int IsOver() override;
    // Leaves the escorted ship's dispatcher.
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override;
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GameObject* GetTarget() const { return m_escorted.Get(); }
    uint32_t GetEscorterID() const { return m_escorterId; }
    const OrderPointers& GetPointers() const { return m_pointers; }

private:
    TargetSearch m_search;
    Task* m_current = nullptr;
    DestroyTarget m_destroy;
    AvoidCollision m_avoid;
    StationKeepingDevice m_keeping;
    uint32_t m_escorterId = 0;
    mutable GamePointer m_escorted;
    OrderPointers m_pointers;
};

class DockWingman : public StrategyOf<136> {
public:
    void Start(GameObject* ship) { m_dock.Start(ship); }
    GameObject* GetTarget() const { return m_dock.GetCarrier(); }
    int Update(float dt) override;
    int IsOver() override { return m_dock.IsOver(); }
    void Stop() override { m_dock.Stop(); }
    void GetPath(String& path) const override { path = "DockWingman\\Dock"; }
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    Dock m_dock;
};

// A strategy that only runs its lead-in tactic into the object it was given.
template <int32_t Id, class Tactic>
class LeadInStrategy : public StrategyOf<Id> {
public:
    void Start(GameObject* target);
    void StopSubTask();
    int Update(float dt) override;
    int IsOver() override;
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return this->m_owner && m_tactic.IsValid(); }
    void GetOrderText(String& text) const override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GameObject* GetTarget() const { return m_target.Get(); }
    Tactic& GetTactic() { return m_tactic; }
    const OrderPointers& GetPointers() const { return m_pointers; }

protected:
    Tactic m_tactic;
    mutable GamePointer m_target;
    Task* m_current = nullptr;
    OrderPointers m_pointers;
};

class ComeToHangar : public LeadInStrategy<135, LeadToHangar> {
public:
    // Stops once the carrier is gone.
    int Update(float dt) override;
    // Any saved sub-task makes the tactic current again.
    int LoadState(InputStream& stream) override;
};
class ComeToPortal : public LeadInStrategy<158, LeadToPortal> {};
class ComeToTradeStation : public LeadInStrategy<159, LeadToTradeStation> {};
