/*
 * Runs the triggers: UpdateAll ticks those in the trigger layer, and a trigger that reports sends
 * an event through OnChangeState, first to its own handler and then to the installed hooks. The
 * hooks receive the event last and the default ones delete it, so nothing may use it after them.
 * Both walks over the layer skip deleted triggers. Classes are registered by id so that triggers
 * and handlers can be created from their id alone.
 */
#include "mission/Trigger.h"

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/Stream.h"
#include "mission/RecruitManager.h"
#include "mission/TriggerCamera.h"
#include "mission/TriggerLife.h"
#include "mission/TriggerRelation.h"
#include "mission/TriggerVolume.h"
#include "render/LayerManager.h"
#include "world/ScriptParam.h"

namespace {

TriggerHooks g_defaultHooks;
// Null means that none are installed and the default hooks answer.
TriggerHooks* g_hooks = nullptr;

// Initializing this constant makes the declaration at start-up; the lambda tells later whether
// hooks have been installed.
[[maybe_unused]] const bool kTriggerSeamDeclared =
    Seams::Declare("TriggerHooks", [] { return g_hooks != nullptr; });

struct EventClass {
    int32_t kind;
    int32_t classId;
};

// Maps an event kind to the class of the trigger for it. A kind without an entry here gets class
// id 0 from TriggerClassOfEvent.
constexpr EventClass kEventClasses[] = {
    {kEventInsideVolume, TriggerInsideVolume::kClassID},
    {kEventInsideObjectVolume, TriggerInsideObjectVolume::kClassID},
    {kEventObjectDied, TriggerObjectDied::kClassID},
    {kEventTimer, TriggerOnTime::kClassID},
    {kEventSideInsideObjectVolume, TriggerSideInsideObjectVolume::kClassID},
    {kEventSideInsideVolume, TriggerSideInsideVolume::kClassID},
    {kEventFlightInsideVolume, TriggerFlightInsideVolume::kClassID},
    {kEventFlightInsideObjectVolume, TriggerFlightInsideObjectVolume::kClassID},
    {kEventFlightDied, TriggerFlightDied::kClassID},
    {kEventCameraRotate, TriggerCameraRotate::kClassID},
    {kEventCameraReach, TriggerCameraReach::kClassID},
    {kEventOnFocus, TriggerOnFocus::kClassID},
    {kEventOnHealth, TriggerOnHealth::kClassID},
    {kEventOnCameraSwitch, TriggerOnCameraSwitch::kClassID},
    {kEventOnEscort, TriggerOnEscort::kClassID},
    {kEventOnPilotIntoBase, TriggerOnPilotIntoBase::kClassID},
    {kEventOnUseSpecial, TriggerOnUseSpecial::kClassID},
    {kEventGroupRelation, TriggerGroupRelation::kClassID},
    {kEventAttackCarcass, TriggerAttackCarcass::kClassID},
    {kEventGroupInsideObjectVolume, TriggerGroupInsideObjectVolume::kClassID},
    {kEventGroupInsideVolume, TriggerGroupInsideVolume::kClassID},
    {kEventGroupInsideGroupVolume, TriggerGroupInsideGroupVolume::kClassID},
};

// Visits every trigger of LAYER_TRIGGERS that is not marked deleted.
template <class Visit>
void ForEachTrigger(Visit visit) {
    LayerManager* layers = Root::GetLayerManager();
    Layer* triggers = layers ? layers->GetLayer(LAYER_TRIGGERS) : nullptr;
    // Without a layer manager or trigger layer there is nothing to visit.
    if (!triggers) return;
    LayerIterator walk(triggers);
    while (LayerObject* member = walk.Next()) {
        // Members of the layer that are not triggers are passed over.
        auto* trigger = dynamic_cast<Trigger*>(member);
        if (trigger && !trigger->IsDeleted()) visit(*trigger);
    }
}

template <class T>
void RegisterCreator() {
    ClassRegistry::RegisterCreator(T::kClassID, &CreateGameObject<T>);
}

}  // namespace

int32_t TriggerClassOfEvent(int32_t kind) {
    for (const EventClass& entry : kEventClasses)
        if (entry.kind == kind) return entry.classId;
    return 0;
}

int TriggerEventBase::SaveState(OutputStream& stream) {
    return WriteInt32(stream, m_kind);
}

int TriggerEventBase::LoadState(InputStream& stream) {
    return ReadInt32(stream, m_kind);
}

TriggerEvent::TriggerEvent(int32_t kind, const UniqID& trigger) : TriggerEventBase(kind) {
    m_trigger = trigger;
}

// Writes the kind itself, then the trigger's id; LoadState reads the two in that order.
int TriggerEvent::SaveState(OutputStream& stream) {
    return WriteInt32(stream, m_kind) && WriteInt32(stream, static_cast<int32_t>(m_trigger.Get()));
}

int TriggerEvent::LoadState(InputStream& stream) {
    int32_t id = 0;
    if (!ReadInt32(stream, m_kind) || !ReadInt32(stream, id)) return 0;
    // The event takes on the saved id instead of getting a new one.
    m_trigger.InitFromExistUniqID(static_cast<uint32_t>(id));
    return 1;
}

void TriggerEvent::Assign(const TriggerEvent& other) {
    m_kind = other.m_kind;
    m_trigger = other.m_trigger;
}

int32_t MothershipDeadHandler::OnTrigger(Trigger&, TriggerEvent&) {
    // All triggers are switched off before the script runs, so one that the script switches on or
    // creates is not silenced by this call.
    Trigger::DeactivateAll();
    ScriptParam call(0, "MotherShipDeadAction", 0);
    call.Execute();
    return 1;
}

Trigger::Trigger() {
    // Membership in this layer is what lets UpdateAll and DeactivateAll find the trigger.
    JoinLayer(LAYER_TRIGGERS);
}

// Handles one change of state and returns what the hooks answer. The ship table is marked stale on
// entry and again on every way out.
int32_t Trigger::OnChangeState(TriggerEvent* event) {
    // What the handler and the scripts do to the ships is seen by the triggers after this one.
    struct Stale {
        Stale() { TriggerSupport::ShipTable::MakeStale(); }
        ~Stale() { TriggerSupport::ShipTable::MakeStale(); }
    } stale;
    // The flag tells a trigger that never had a handler from one whose handler is gone or of the
    // wrong type; only the latter is logged.
    if (m_hasHandler == 1) {
        GameObject* target = m_handler.Get();
        auto* handler = RTTI_cast<TriggerHandler>(target);
        if (!handler) {
            m_handler.Release();
            LogError("Trigger::OnChangeState : trigger not exists!\n");
        } else if (event) {
            // Runs before the hooks, while the event still exists.
            handler->OnTrigger(*this, *event);
        }
    }
    return TriggerHooks::Get().OnTriggerEvent(event);
}

void Trigger::OnDelete() {
    m_handler.Release();
    GameObject::OnDelete();
}

// Passing null detaches the handler and clears the flag with it, so its absence is not logged as
// an error.
void Trigger::AttachHandler(TriggerHandler* handler) {
    m_handler.Set(handler);
    m_hasHandler = handler ? 1 : 0;
}

int32_t Trigger::Report(int32_t kind) {
    // The event is allocated here and given away; whichever hooks are installed must dispose of
    // it.
    return OnChangeState(new TriggerEvent(kind, GetUniqID()));
}

int Trigger::SaveState(OutputStream& stream) {
    int ok = GameObject::SaveState(stream);
    ok = WriteInt32(stream, m_state) && ok;
    ok = WriteInt32(stream, m_inactive) && ok;
    ok = WriteInt32(stream, m_associatedData) && ok;
    ok = WriteInt32(stream, m_hasHandler) && ok;
    // The handler is saved as a reference after the flag, and LoadState expects it last.
    return m_handler.Save(stream) && ok;
}

int Trigger::LoadState(InputStream& stream) {
    if (!GameObject::LoadState(stream)) return 0;
    return ReadInt32(stream, m_state) && ReadInt32(stream, m_inactive) &&
           ReadInt32(stream, m_associatedData) && ReadInt32(stream, m_hasHandler) &&
           GamePointer::LoadFromStream(stream, m_handler);
}

void Trigger::UpdateAll(float dt) {
    // Brackets the whole pass, so the ship table's tick is closed again however the walk ends.
    struct Tick {
        Tick() { TriggerSupport::ShipTable::BeginTick(); }
        ~Tick() { TriggerSupport::ShipTable::EndTick(); }
    } tick;
    ForEachTrigger([dt](Trigger& trigger) { trigger.UpdateTriggerState(dt); });
}

void Trigger::DeactivateAll() {
    ForEachTrigger([](Trigger& trigger) { trigger.SetInactive(1); });
}

// The default hooks take the event only to free it; deleting null does nothing.
int32_t TriggerHooks::OnTriggerEvent(TriggerEvent* event) {
    delete event;
    return 0;
}

int32_t TriggerHooks::IsInCameraFocus(const GameObject&) {
    return 0;
}

TriggerHooks& TriggerHooks::Get() {
    return g_hooks ? *g_hooks : g_defaultHooks;
}

// Null brings back the default hooks. The installed object is not owned here.
void TriggerHooks::Install(TriggerHooks* hooks) {
    g_hooks = hooks;
}

// Has to run before these classes are created by id, as RecruitContract does for its death trigger
// and handler; handlers are registered alongside the triggers.
void ClassTable::RegisterMissionClasses() {
    RegisterCreator<TriggerInsideVolume>();
    RegisterCreator<TriggerInsideObjectVolume>();
    RegisterCreator<TriggerFlightInsideVolume>();
    RegisterCreator<TriggerFlightInsideObjectVolume>();
    RegisterCreator<TriggerSideInsideVolume>();
    RegisterCreator<TriggerSideInsideObjectVolume>();
    RegisterCreator<TriggerGroupInsideVolume>();
    RegisterCreator<TriggerGroupInsideObjectVolume>();
    RegisterCreator<TriggerGroupInsideGroupVolume>();
    RegisterCreator<TriggerObjectAlive>();
    RegisterCreator<TriggerObjectDied>();
    RegisterCreator<TriggerFlightDied>();
    RegisterCreator<TriggerOnTime>();
    RegisterCreator<TriggerOnHealth>();
    RegisterCreator<TriggerOnPilotIntoBase>();
    RegisterCreator<TriggerOnUseSpecial>();
    RegisterCreator<TriggerOnEscort>();
    RegisterCreator<TriggerItemInInventory>();
    RegisterCreator<TriggerItemInHungar>();
    RegisterCreator<TriggerCameraRotate>();
    RegisterCreator<TriggerCameraReach>();
    RegisterCreator<TriggerOnFocus>();
    RegisterCreator<TriggerOnCameraSwitch>();
    RegisterCreator<TriggerGroupRelation>();
    RegisterCreator<TriggerAttackCarcass>();
    RegisterCreator<MothershipDeadHandler>();
    RegisterCreator<RecruitDeadHandler>();
}
