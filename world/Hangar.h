#pragma once
// The traffic control of a carrier's hangar gate. Ships that want to dock take a ticket and wait in a queue,
// first come first served, at holding positions the carrier's dispatcher script gives; the first of the queue
// may take the gate for itself, flies through it (entry and exit points of the carrier's mesh) and leaves the
// queue, which frees the gate. Ships put on the launch list leave one by one through the exit point whenever
// the gate is free, each sent towards the dispatcher's first destination.
//
// The gate is the carrier mesh's reference points HANGARIN and HANGAROUT; the HANGAROUT point's text names
// the dispatcher under the option "Dispatcher": a global script function that answers the names of the
// holding-position function, of the function whose number is the dispatcher value, and of the launch-target
// function. Holding positions and launch targets are points in the carrier's frame.
//
// The carrier's update drives the launches (Update). Main thread only.
#include <cstdint>
#include <list>
#include <vector>

#include "core/Serializable.h"
#include "core/String.h"
#include "core/UniqID.h"
#include "core/Vec3.h"
#include "world/GamePointer.h"

class BaseCarcass;
class RefPoint;
class ShipCarcass;

// The gate and queue as the pilots' docking sees them.
class HangarInterface {
public:
    virtual ~HangarInterface() = default;

    // A fresh ticket at the end of the queue.
    virtual void EnqueueForDocking(UniqID& ticket) = 0;
    // Out of the queue (nothing when absent); a ticket that holds the gate frees it.
    virtual void LeaveDockingQueue(const UniqID& ticket) = 0;
    // The world position where the ticket's ship holds; the zero vector for a ticket not queued.
    virtual void GetQueuePoint(Vec3& position, const UniqID& ticket) = 0;
    // 1 when the ticket is first in the queue and the gate was free: the ticket now holds it. Otherwise 0.
    virtual int32_t AcquireGate(const UniqID& ticket) = 0;
    // Frees the gate held by the ticket; a ticket that does not hold it is logged and changes nothing.
    virtual void FreeGate(const UniqID& ticket) = 0;
    virtual int32_t IsGateBusy() const = 0;
    // For the player's mothership: a queue that no pilot flies to any more is emptied (1). Otherwise 1 for an
    // empty queue, 0 for a live one.
    virtual int32_t CheckQueue() = 0;
    virtual int32_t GetQueueLength() const = 0;
    // World positions of the gate's entry and exit; the zero vector without a carrier mesh.
    virtual void GetEntryPoint(Vec3& position) = 0;
    virtual void GetExitPoint(Vec3& position) = 0;
    // Half the depth of the gate's points (their Z scale); 0 without a carrier mesh.
    virtual float GetExitHalfDepth() = 0;
    virtual float GetEntryHalfDepth() = 0;
    virtual float GetDispatcherValue() = 0;
    // Puts the ship on the launch list (once).
    virtual void AddToLaunchQueue(ShipCarcass* ship) = 0;
    // Reads the dispatcher's names and value from its script functions; 0 without a usable carrier.
    virtual int32_t LoadDispatcher() = 0;
};

class HangarImplementation : public HangarInterface, public Storable {
public:
    // The carrier is not owned; it owns the hangar.
    explicit HangarImplementation(BaseCarcass* carrier);
    ~HangarImplementation() override;

    void EnqueueForDocking(UniqID& ticket) override;
    void LeaveDockingQueue(const UniqID& ticket) override;
    void GetQueuePoint(Vec3& position, const UniqID& ticket) override;
    int32_t AcquireGate(const UniqID& ticket) override;
    void FreeGate(const UniqID& ticket) override;
    int32_t IsGateBusy() const override { return m_gateOwner.Get() != 0 ? 1 : 0; }
    int32_t CheckQueue() override;
    int32_t GetQueueLength() const override { return static_cast<int32_t>(m_queue.size()); }
    void GetEntryPoint(Vec3& position) override;
    void GetExitPoint(Vec3& position) override;
    float GetExitHalfDepth() override;
    float GetEntryHalfDepth() override;
    float GetDispatcherValue() override;
    void AddToLaunchQueue(ShipCarcass* ship) override;
    // A ship docked again before its turn stays docked: its entry leaves the launch list.
    void CancelLaunch(const ShipCarcass* ship);
    int32_t LoadDispatcher() override;

    // Every frame from the carrier's update: launches the first ship of the launch list when its time has
    // come and the gate is free.
    void Update(float dt);

    // The stream form: flags, the queue, the launch list (ship ids), the timer, the gate owner and the
    // dispatcher's names and value. Load empties the queue and the list first; the ships are bound again
    // once the pending pointers are resolved.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // 1 when the carrier, its mesh and both gate points are there and the HANGAROUT text names a dispatcher.
    int32_t Validate();

    BaseCarcass* GetCarrier() const { return m_carrier; }
    int32_t IsValidated() const { return m_validated; }
    int32_t IsDispatcherLoaded() const { return m_dispatcherLoaded; }
    float GetLaunchTimer() const { return m_launchTimer; }
    const UniqID& GetGateOwner() const { return m_gateOwner; }
    const String& GetQueuePointFunction() const { return m_queuePointFunction; }
    const String& GetLaunchTargetFunction() const { return m_launchTargetFunction; }
    // The launch list's entries in order (null for an emptied one).
    std::vector<GameObject*> GetLaunchList() const;

private:
    RefPoint* FindGatePoint(int32_t type) const;
    // The point's world position; validates first and logs as the position reads do.
    void GetGatePosition(Vec3& position, int32_t type);
    float GetHalfDepth(int32_t type);
    // A point in the carrier's frame brought into the world.
    Vec3 CarrierToWorld(const Vec3& local) const;
    // Drops the launch list's entries whose ships were deleted.
    void DropDeadLaunchEntries();
    void Launch(ShipCarcass& ship);

    int32_t m_validated = 0;
    int32_t m_dispatcherLoaded = 0;
    std::vector<UniqID> m_queue;
    std::list<GamePointer> m_launchList;  // nodes stay put: a pointer may wait in the pending table
    float m_launchTimer = 1.0f;
    UniqID m_gateOwner;
    BaseCarcass* m_carrier;
    String m_queuePointFunction;
    float m_dispatcherValue = 0.0f;
    String m_launchTargetFunction;
};
