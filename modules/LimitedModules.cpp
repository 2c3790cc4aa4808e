/*
 * Counts down modules that wear out and settles the fate of an ejected pilot. InitInstance fills
 * m_remaining, Activate starts the use, and Update2 spends the time until the module leaves its
 * ship and is deleted; the hangar notification can end it sooner. Flags guard the effects on the
 * ship, so repeated calls do not apply them twice. The pod asks the mission script about its pilot
 * when it goes.
 */
#include "modules/LimitedModules.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Stream.h"
#include "modules/PilotScript.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

// Off its ship (when fitted) and deleted, once.
void Consume(BaseModule& module) {
    if (ShipCarcass* ship = module.GetCarcass()) ShipCarcass::DetachModule(ship, &module);
    if (!module.IsDeleted()) module.DeleteThis();
}

bool IsPlaceToHangar(const Command* command) {
    return command && command->GetKind() == CommandPlaceToHangarNotification::kKind;
}

}  // namespace

LimitedEngineBoosterModule::LimitedEngineBoosterModule() {
    AddMember(boost_time, "boost_time");
    AddMember(m_remaining, "");
    AddMember(m_active, "");
    m_acceptMask |= CommandPlaceToHangarNotification::kKind;
}

LimitedEngineBoosterModule::~LimitedEngineBoosterModule() {
    SetBoostEffect(0);
}

int LimitedEngineBoosterModule::InitInstance() {
    AbstractModule::InitInstance();
    m_remaining.Set(boost_time.Get());
    return 1;
}

void LimitedEngineBoosterModule::SetBoostEffect(int32_t on) {
    if (on == m_boostEffectOn) return;
    m_boostEffectOn = on;
    if (ShipCarcass* ship = GetCarcass()) ship->SetBoostEffect(on);
}

void LimitedEngineBoosterModule::Consume() {
    // The effect reaches the ship through GetCarcass, so it is switched off while the module is
    // still fitted.
    SetBoostEffect(0);
    ::Consume(*this);
}

void LimitedEngineBoosterModule::Update2(float dt) {
    // Checked before the ship and the switch, so a booster with no time left goes even when
    // unfitted or never started. With 0.05 left and a dt of 0.1 the time drops to -0.05, and the
    // next update consumes it.
    if (m_remaining.Get() <= 0.0f) {
        Consume();
        return;
    }
    ShipCarcass* ship = GetCarcass();
    if (!ship || ship->IsDeleted() || !m_active.Get()) return;
    SetBoostEffect(1);
    m_remaining.Set(m_remaining.Get() - dt);
}

int LimitedEngineBoosterModule::PostCommand(const Command* command) {
    // A booster that was not switched on and has time left survives docking.
    if (IsPlaceToHangar(command) && (m_remaining.Get() <= 0.0f || m_active.Get())) Consume();
    return 1;
}

LimitedRepairerModule::LimitedRepairerModule() {
    AddMember(m_active, "");
    AddMember(repairment_speed, "repairment_speed");
    AddMember(repairment_limit, "repairment_limit");
    AddMember(m_remaining, "");
    m_acceptMask |= CommandPlaceToHangarNotification::kKind;
}

LimitedRepairerModule::~LimitedRepairerModule() {
    SetRepairEffect(0);
}

int LimitedRepairerModule::InitInstance() {
    AbstractModule::InitInstance();
    m_remaining.Set(repairment_limit.Get());
    return 1;
}

// The script gets the stored speed and writes over the same variable; without a pilot the stored
// value is returned unchanged.
float LimitedRepairerModule::GetRepairmentSpeed() const {
    ShipCarcass* ship = GetCarcass();
    GameObject* pilot = ship ? ship->pilot.Get() : nullptr;
    float speed = repairment_speed.Get();
    if (pilot) CallPilotScript("ModifyRepairmentSpeed", *pilot, speed, speed);
    return speed;
}

void LimitedRepairerModule::SetRepairEffect(int32_t on) {
    if (on == m_repairEffectOn) return;
    m_repairEffectOn = on;
    if (ShipCarcass* ship = GetCarcass()) ship->SetRepairEffect(on);
}

void LimitedRepairerModule::Update2(float dt) {
    if (!m_active.Get()) return;
    ShipCarcass* ship = GetCarcass();
    if (!ship || ship->IsDeleted()) return;
    if (m_remaining.Get() <= 0.0f) {
        SetRepairEffect(0);
        Consume(*this);
        return;
    }
    // The limit is spent as time, not as hit points. With 1000 full, 990 current, a speed of 50
    // and a dt of 0.5, the hull would reach 1015 and is held at 1000, while 0.5 is spent all the
    // same.
    const float full = ship->GetHitPoints();
    const float raised = ship->GetCurrentHitPoints() + GetRepairmentSpeed() * dt;
    m_remaining.Set(m_remaining.Get() - dt);
    // The bounds go through min and max because std::clamp needs the lower one not to exceed the
    // upper, even for a negative full value.
    ship->SetCurrentHitPoints(std::clamp(raised, std::min(full, 0.0f), std::max(full, 0.0f)));
    SetRepairEffect(1);
}

int LimitedRepairerModule::PostCommand(const Command* command) {
    if (IsPlaceToHangar(command) && (m_remaining.Get() <= 0.0f || m_active.Get()) && GetCarcass())
        Consume(*this);
    return 1;
}

WeaponBoosterModule::WeaponBoosterModule() {
    AddMember(m_active, "");
    AddMember(rate_of_fire_increase, "rate_of_fire_increase");
    AddMember(boost_time, "boost_time");
    AddMember(m_remaining, "");
    m_acceptMask |= CommandPlaceToHangarNotification::kKind;
}

int WeaponBoosterModule::InitInstance() {
    AbstractModule::InitInstance();
    m_remaining.Set(boost_time.Get());
    return 1;
}

// m_active also records that the bonus is on the ship, so it is added once and taken off once.
// RemoveBoost subtracts the present rate_of_fire_increase, which therefore must not change in
// between.
void WeaponBoosterModule::ApplyBoost() {
    ShipCarcass* ship = GetCarcass();
    if (m_active.Get() || !ship) return;
    ship->AddRateOfFireBonus(rate_of_fire_increase.Get());
    m_active.Set(1);
}

void WeaponBoosterModule::RemoveBoost() {
    ShipCarcass* ship = GetCarcass();
    if (!ship || !m_active.Get()) return;
    ship->AddRateOfFireBonus(-rate_of_fire_increase.Get());
    m_active.Set(0);
}

void WeaponBoosterModule::Activate() {
    ShipCarcass* ship = GetCarcass();
    if (!ship || ship->IsDeleted() || m_remaining.Get() < 0.0f || m_active.Get()) return;
    ApplyBoost();
}

void WeaponBoosterModule::Update2(float dt) {
    if (!m_active.Get()) return;
    m_remaining.Set(m_remaining.Get() - dt);
    if (m_remaining.Get() > 0.0f) return;
    // The bonus goes first, as removing it needs the ship; a further RemoveBoost finds m_active
    // cleared and does nothing.
    RemoveBoost();
    Consume(*this);
}

void WeaponBoosterModule::OnDetach() {
    RemoveBoost();
}

int WeaponBoosterModule::PostCommand(const Command* command) {
    if (IsPlaceToHangar(command) && (m_active.Get() || m_remaining.Get() < 0.0f)) Consume(*this);
    return 1;
}

RescuePodModule::RescuePodModule() {
    AddMember(m_pilotName, "");
    AddMember(m_pilotCallsign, "");
}

// After OnDelete the pilot pointer is already released, so the script is not asked again; this
// call covers a pod destroyed without it.
RescuePodModule::~RescuePodModule() {
    DecidePilotFate();
}

void RescuePodModule::SetPilot(GameObject* pilot) {
    m_pilot.Set(pilot);
    // Read back through the pointer, so a null pilot and one already gone take the same path.
    GameObject* live = m_pilot.Get();
    if (!live) {
        SetShortName(m_pilotCallsign.Get().Text());
        m_pilotName.Set(String());
        return;
    }
    m_pilotCallsign.Set(WorldHooks::Get().GetPilotCallsign(*live));
    SetShortName(m_pilotCallsign.Get().Text());
    m_pilotName.Set(String(live->GetName().IsNull() ? "" : live->GetNameText()));
}

void RescuePodModule::SetPilotNames(const String& name, const String& callsign) {
    m_pilotName.Set(name);
    m_pilotCallsign.Set(callsign);
    SetShortName(callsign.Text());
}

void RescuePodModule::DecidePilotFate() {
    GameObject* pilot = m_pilot.Get();
    if (!pilot) {
        m_pilot.Release();
        return;
    }
    // The pilot is passed by its id. On the answer 1 it is left alone and still held, and OnDelete
    // then releases it.
    ScriptParam call(1, "Case_RescuePodDestruction", 1);
    call.PushObject(ScriptParam::kPilotClass, pilot->GetObjectUniqID());
    call.Execute();
    if (call.GetInteger(1) == 1) return;
    if (!pilot->IsDeleted()) pilot->DeleteThis();
    m_pilot.Release();
}

void RescuePodModule::OnDelete() {
    // Has to precede the release, which would leave no pilot to ask about.
    DecidePilotFate();
    m_pilot.Release();
    SetAttachInfo(nullptr);
    MoveToTrash();
}

int RescuePodModule::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= WriteInt32(stream, GetAttachType());
    result &= m_pilot.Save(stream);
    result &= m_pilotName.Get().WriteToStream(stream);
    return result & m_pilotCallsign.Get().WriteToStream(stream);
}

// The reads follow the order of SaveState and go on after a failure, which only shows in the
// result.
int RescuePodModule::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    int32_t attachType = 0;
    result &= ReadInt32(stream, attachType);
    SetAttachType(attachType);
    result &= GamePointer::LoadFromStream(stream, m_pilot);
    String name, callsign;
    result &= name.ReadFromStream(stream);
    result &= callsign.ReadFromStream(stream);
    m_pilotName.Set(name);
    m_pilotCallsign.Set(callsign);
    return result;
}

int RescuePodModule::MinimalSaveState(OutputStream& stream) {
    BaseModule::MinimalSaveState(stream);
    LogInfo("RescuePodModule::MinimalSaveState : pilot name = %s, pilot callsign = %s \n",
            m_pilotName.Get().Text(), m_pilotCallsign.Get().Text());
    return 1;
}

int RescuePodModule::MinimalLoadState(InputStream& stream) {
    BaseModule::MinimalLoadState(stream);
    return 1;
}
