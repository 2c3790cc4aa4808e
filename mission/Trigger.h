#pragma once
// Mission triggers: game objects in LAYER_TRIGGERS that each watch one condition of the world and report
// when it is met. The game ticks every live trigger every half second of game time (UpdateAll); a trigger
// whose condition comes true builds a TriggerEvent and hands it first to its attached TriggerHandler (the
// game's own reactions), then to the script trigger records through the TriggerHooks that the script
// library installs. Triggers and handlers are saved with the other game objects and hold each other and
// their targets by counted pointer only.
//
// Main thread only.
#include <cstdint>

#include "core/Serializable.h"
#include "core/UniqID.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class Trigger;

// The event kinds that triggers send and by which scripts choose a trigger class.
enum TriggerEventKind : int32_t {
    kEventInsideVolume = 6,
    kEventInsideObjectVolume = 7,
    kEventObjectDied = 8,
    kEventTimer = 9,
    kEventSideInsideObjectVolume = 10,
    kEventSideInsideVolume = 11,
    kEventFlightInsideVolume = 12,
    kEventFlightInsideObjectVolume = 13,
    kEventFlightDied = 14,
    kEventCameraRotate = 15,
    kEventCameraReach = 16,
    kEventOnFocus = 17,
    kEventOnHealth = 18,
    kEventOnCameraSwitch = 19,
    kEventOnEscort = 20,
    kEventOnPilotIntoBase = 21,
    kEventOnUseSpecial = 22,
    kEventGroupRelation = 23,
    kEventAttackCarcass = 24,
    kEventGroupInsideObjectVolume = 25,
    kEventGroupInsideVolume = 26,
    kEventGroupInsideGroupVolume = 27,
    kFirstTriggerEvent = kEventInsideVolume,
    kLastTriggerEvent = kEventGroupInsideGroupVolume,
};

// The trigger class id of an event kind; 0 outside 6..27.
int32_t TriggerClassOfEvent(int32_t kind);

// One event kind, stored as 4 bytes.
class TriggerEventBase : public Storable {
public:
    explicit TriggerEventBase(int32_t kind = 0) : m_kind(kind) {}
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int32_t GetKind() const { return m_kind; }

protected:
    int32_t m_kind;
};

// An event with the id of the trigger that sent it: kind then id, two int32. Taking or reading the id raises
// the id counter past it.
class TriggerEvent : public TriggerEventBase {
public:
    TriggerEvent() = default;
    TriggerEvent(int32_t kind, const UniqID& trigger);
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    const UniqID& GetTriggerID() const { return m_trigger; }
    // Copies the other's kind and id.
    void Assign(const TriggerEvent& other);

private:
    UniqID m_trigger;
};

// The engine-side reaction attached to a trigger; saved as a plain game object.
class TriggerHandler : public GameObject {
public:
    static constexpr int32_t kClassID = 88;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Called before the scripts hear of the event; the result is not used.
    virtual int32_t OnTrigger(Trigger& trigger, TriggerEvent& event) = 0;
};

// The player's mothership is gone: every trigger of the location falls silent and the script function
// "MotherShipDeadAction" runs.
class MothershipDeadHandler final : public TriggerHandler {
public:
    static constexpr int32_t kClassID = 95;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // 1.
    int32_t OnTrigger(Trigger& trigger, TriggerEvent& event) override;
};

class Trigger : public GameObject {
public:
    static constexpr int32_t kClassID = 65;

    // Inactive, state 0; joins LAYER_TRIGGERS, creating the layer when it does not exist yet (not without a
    // layer manager).
    Trigger();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Evaluates the condition; dt is always 0.5. The result is not used by the tick.
    virtual int32_t UpdateTriggerState(float dt) = 0;
    // 1: the trigger does not evaluate; 0: it does (kinds may add rules).
    virtual void SetInactive(int32_t flag) { m_inactive = flag; }
    // A free number scripts attach; never read by the evaluation.
    virtual void SetAssociatedData(int32_t value) { m_associatedData = value; }
    virtual int32_t GetAssociatedData() const { return m_associatedData; }

    // The condition became true: the handler (when one is attached) and then the scripts hear of the event,
    // which the scripts' side takes. 1 when a script trigger handled it, else 0.
    int32_t OnChangeState(TriggerEvent* event);
    // The handler is let go before the trigger goes to the trash.
    void OnDelete() override;
    // Attaches the handler (null detaches).
    void AttachHandler(TriggerHandler* handler);

    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t IsInactive() const { return m_inactive; }
    int32_t HasHandler() const { return m_hasHandler; }
    TriggerHandler* GetHandler() const { return m_handler.GetAs<TriggerHandler>(); }

    // The GameObject part, then state, inactive, associated data, the handler flag and the handler's id.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // One tick: UpdateTriggerState(dt) on every trigger of LAYER_TRIGGERS that is not marked deleted. A
    // trigger deleted or added while the others tick leaves their walk intact.
    static void UpdateAll(float dt);
    // Every trigger of LAYER_TRIGGERS is switched off.
    static void DeactivateAll();

protected:
    // A new event of the kind from this trigger through OnChangeState; its result.
    int32_t Report(int32_t kind);

    int32_t m_state = 0;
    int32_t m_inactive = 1;
    int32_t m_associatedData = 0;
    int32_t m_hasHandler = 0;
    GamePointer m_handler;
};

// What triggers ask of the libraries above them. The script library installs its answers at start-up;
// without them events are dropped and nothing is in the camera's focus.
class TriggerHooks {
public:
    virtual ~TriggerHooks() = default;
    // Offers the event to the script trigger records and takes it; 1 when one of them handled it.
    virtual int32_t OnTriggerEvent(TriggerEvent* event);
    // 1 when the object is among those the camera was told to focus on.
    virtual int32_t IsInCameraFocus(const GameObject& object);

    // The installed answers, or the defaults.
    static TriggerHooks& Get();
    // null puts the defaults back. The caller keeps ownership.
    static void Install(TriggerHooks* hooks);
};

namespace ClassTable {

// The creators of the trigger and handler classes.
void RegisterMissionClasses();

}  // namespace ClassTable
