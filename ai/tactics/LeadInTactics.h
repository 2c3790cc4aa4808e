#pragma once
// Bringing a ship into something. Dock flies a single ship's last approach into a carrier's hangar: to the
// gate's outer point, then down the corridor to the gate. LeadToHangar brings a flight to a carrier: the
// leader takes a ticket in the hangar's docking queue, waits at the queue's holding point, sends each
// wingman off as a flight of its own with its own docking order, takes the gate when its turn comes, flies
// in and is placed in the hangar. LeadToPortal and LeadToTradeStation fly to a portal's entry point or a
// station's pre-docking point and then onto the portal or the docking point. Each steers round what lies in
// its way on the approach.
//
// Saved forms: the separator, then Dock: its device, the carrier id, the done flag; LeadToHangar: level
// device, station-keeping device, AvoidCollision, carrier id, ticket, done flag, phase; the other two: level
// device, station-keeping device, AvoidCollision, target id, phase, done flag. Main thread only.
#include "ai/tactics/MovementTactics.h"
#include "core/UniqID.h"
#include "world/GamePointer.h"

class BigShip;
class HangarImplementation;

// Whether the point lies within the radius of the segment from a to b.
int IsInCorridor(const Vec3& point, const Vec3& a, const Vec3& b, float radius);

class Dock : public TacticOf<151> {
public:
    // The ship collides with nothing until the tactic stops.
    void Start(GameObject* carrier);
    int Update(float dt) override;
    int IsOver() override { return m_done; }
    void Stop() override;
    void GetPath(String& path) const override { path = "Dock"; }
    GameObject* GetCarrier() const { return m_carrier.Get(); }
    void SetOwner(AIOwner* owner) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    StationKeepingDevice m_keeping;
    mutable GamePointer m_carrier;
    int32_t m_done = 0;
};

class LeadToHangar : public TacticOf<150> {
public:
    enum Phase : int32_t { kApproaching, kWingmenDocking, kDocking, kFinalizeDocking, kAvoiding };

    // Takes a ticket in the live carrier's docking queue.
    void Start(GameObject* carrier);
    void StopSubTask() {}
    int Update(float dt) override;
    int IsOver() override { return !m_owner || m_done; }
    // Gives the ticket back (freeing the gate it may hold) and lets the carrier go.
    void Stop() override;
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_avoid.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // Every wingman of the ship's flight becomes the only ship of a new flight of the group and is told to
    // come to the carrier by itself.
    void DetachWingmen(GameObject* carrier);

    int32_t GetPhase() const { return m_phase; }
    const UniqID& GetTicket() const { return m_ticket; }

private:
    // 1 when the phase is complete.
    int Step(float dt);
    int Approach(float dt);
    int FlyIn(float dt);
    int FinalizeDocking();
    int Avoid(float dt);
    BigShip* GetCarrier() const;
    HangarImplementation* GetHangar() const;
    Vec3 GetHoldingPoint() const;

    int32_t m_phase = kApproaching;
    LevelDevice m_level;
    StationKeepingDevice m_keeping;
    AvoidCollision m_avoid;
    mutable GamePointer m_carrier;
    UniqID m_ticket;
    int32_t m_done = 0;
};

// The common steps of leading a ship into a portal or a trade station.
class LeadIn : public Task {
public:
    enum Phase : int32_t { kApproaching, kFinalizeDocking, kAvoiding };

    void Start(GameObject* target);
    void StopSubTask() {}
    int Update(float dt) override;
    int IsOver() override { return !m_owner || m_done; }
    void Stop() override { m_target.Release(); }
    void GetPath(String& path) const override;
    void SetOwner(AIOwner* owner) override;
    int CheckValid() const override { return m_owner && m_avoid.IsValid(); }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t GetPhase() const { return m_phase; }

protected:
    // The lead-in and final points, the accuracy, and whether the obstacle makes the ship avoid.
    virtual Vec3 GetLeadInPoint(GameObject& target) const = 0;
    virtual Vec3 GetFinalPoint(GameObject& target) const = 0;
    virtual float GetAccuracy() const = 0;
    virtual bool Avoids(const GameObject& obstacle, const GameObject& target) const = 0;

private:
    int Step(float dt);

    int32_t m_phase = kApproaching;
    LevelDevice m_level;
    StationKeepingDevice m_keeping;
    AvoidCollision m_avoid;
    mutable GamePointer m_target;
    int32_t m_done = 0;
};

class LeadToPortal : public LeadIn {
public:
    static constexpr int32_t kClassID = 156;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

protected:
    Vec3 GetLeadInPoint(GameObject& target) const override;
    Vec3 GetFinalPoint(GameObject& target) const override;
    float GetAccuracy() const override;
    // The portal itself is no obstacle.
    bool Avoids(const GameObject& obstacle, const GameObject& target) const override {
        return &obstacle != &target;
    }
};

class LeadToTradeStation : public LeadIn {
public:
    static constexpr int32_t kClassID = 157;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

protected:
    Vec3 GetLeadInPoint(GameObject& target) const override;
    Vec3 GetFinalPoint(GameObject& target) const override;
    float GetAccuracy() const override;
    bool Avoids(const GameObject&, const GameObject&) const override { return true; }
};
