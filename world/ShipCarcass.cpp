/*
 * Turns a hull into a fitted ship with module arrays, energy, a pilot, sensors, saved states, an
 * engine sound and a selection ring. The arrays are owned by m_arrayList in creation order, while
 * m_arrays points at those of the fixed kinds. Many values start from the ship's own number and
 * are then changed by the fitted modules and the pilot's skills. CreateModuleArrays has to run
 * before RebuildSystemRefpoints, which takes its number of places from the systems array. A
 * successful attachment or detachment ends in AfterFittingChanged, which tells the flight, resets
 * the slots and recounts the cargo.
 */
#include "world/ShipCarcass.h"

#include <algorithm>
#include <cmath>

#include "core/ClassRegistry.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/ScatterDirection.h"
#include "core/Seams.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "fx/BoundEllipseFX.h"
#include "fx/DustFX.h"
#include "fx/EffectGroup.h"
#include "fx/FxNode.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "media/SoundObject.h"
#include "render/CameraMotion.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/AIParameters.h"
#include "world/BaseModule.h"
#include "world/CollisionManager.h"
#include "world/FlightLink.h"
#include "world/KinematicCarcass.h"
#include "world/ModuleArray.h"
#include "world/NullCarcass.h"
#include "world/PilotSkills.h"
#include "world/ShipSystems.h"
#include "world/WorldHooks.h"

namespace {

ShipCarcass::PilotFlightSource g_pilotFlightSource = nullptr;
[[maybe_unused]] const bool kShipCarcassSeamDeclared =
    Seams::Declare("ShipCarcass::SetPilotFlightSource", [] { return g_pilotFlightSource != nullptr; });

constexpr int32_t kShipCarcassBaseModuleClassID = 14;
constexpr int32_t kInterceptorClassID = 6;
constexpr int32_t kCorvetteClassID = 7;
constexpr int32_t kBigCarcassClassID = 4;
constexpr int32_t kShipCarcassRocketModuleClassID = 26;
constexpr int32_t kShieldModuleClassID = 35;
constexpr int32_t kMovingForceModuleClassID = 36;
constexpr int32_t kImproveManeuverabilityClassID = 45;
constexpr int32_t kSpeedAndSteeringClassID = 210;
constexpr int32_t kRadarModuleClassID = 32;
constexpr int32_t kCloakingModuleClassID = 33;
constexpr float kHullRestorePerSecond = 5.0f;
constexpr int32_t kPoisonKind = 3;
constexpr float kDegree = 0.017453292f;
constexpr float kShipCarcassPi = 3.14159265f;
constexpr int32_t kSpeechNoRockets = 13;  // "no_rockets"
constexpr int32_t kSpeechEjecting = 16;   // "ejecting"
// The selection ring: opaque green, drawn in blend mode 3.
constexpr uint32_t kSelectionMarkColour = 0xFF00A000;
constexpr int32_t kSelectionMarkBlendMode = 3;
constexpr const char* kSelectionMarkTexture = "ship_selection.dds";
// The engine sound loops and keeps its 3D settings.
constexpr int32_t kEngineSoundFlags = 9;

// The base name the in-flight interface shows, kept with every ship's full form.
String& CachedBaseName() {
    static String name;
    return name;
}

// The class id of each array kind, in creation order.
constexpr int32_t kArrayClassIDs[ShipCarcass::kArrayKinds] = {21, 17, 18, 26, 31, 22, 25};

// Every live module of every array, in list and record order.
template <class Visit>
void ForEachModule(ShipCarcass& ship, Visit visit) {
    // The walk goes by index over the live arrays, so a visitor should not change the fitting.
    // PostToModules and OnDestroyed gather the modules first and act on them afterwards for this
    // reason.
    for (int32_t a = 0; a < ship.GetModuleArrayCount(); ++a) {
        ModuleArray* array = ship.GetModuleArrayAt(a);
        for (int32_t i = 0; i < array->GetCount(); ++i)
            if (BaseModule* module = array->GetEntry(i)->GetModule()) visit(*module);
    }
}

// The regenerators add to the stored values in place.
float* InPlace(StoredFloat& value) {
    return const_cast<float*>(&value.Get());
}

// A regenerator's saved form: period, enabled flag, timer.
int SaveGain(OutputStream& stream, const PeriodicGain& gain) {
    int result = WriteFloat(stream, gain.Period());
    result &= WriteInt32(stream, gain.IsEnabled());
    result &= WriteFloat(stream, gain.Timer());
    return result;
}

int LoadGain(InputStream& stream, PeriodicGain& gain) {
    float period = 0.0f, timer = 0.0f;
    int32_t enabled = 0;
    // The three values are read before the first is applied, so a stream that ends early leaves
    // the regenerator as it was.
    if (!ReadFloat(stream, period) || !ReadInt32(stream, enabled) || !ReadFloat(stream, timer)) return 0;
    gain.SetPeriod(period);
    gain.SetEnabled(enabled);
    gain.SetTimer(timer);
    return 1;
}

}  // namespace

HolderProperties::HolderProperties() {
    SetName("HolderProperties");
    AddMember(big_guns, "big_guns");
    AddMember(small_guns, "small_guns");
    AddMember(rockets, "rockets");
    AddMember(systems, "systems");
    AddMember(turrets, "turrets");
    AddMember(gk_guns, "gk_guns");
    AddMember(gk_turrets, "gk_turrets");
}

ShipCarcass::ShipCarcass()
    : m_energyRegenerator(InPlace(energy), 1.0f, 1), m_hullRegenerator(InPlace(m_currentHitPoints), 1.0f, 0) {
    AddMember(max_energy, "max_energy");
    AddMember(energy_restore, "energy_restore");
    AddMember(max_speed, "max_speed");
    AddMember(maneurability, "maneurability");
    AddMember(steering_power, "steering_power");
    AddMember(sensor_resolution, "sensor_resolution");
    AddMember(sensor_length, "sensor_length");
    AddMember(threat, "threat");
    AddMember(mapping_name, "mapping_name");
    AddMember(m_reservedFireRate, "");
    AddMember(m_holderProperties, "HolderProperties");
    AddMember(energy, "");
    AddMember(m_selectionMarkKind, "");
    AddMember(m_killExperiencePending, "");
    AddMember(engine_sound, "engine_sound");
    AddMember(engine_start_sound, "engine_start_sound");
    m_acceptMask |= kOwnCommandKinds;
}

ShipCarcass::~ShipCarcass() {
    // Each counted effect goes once, before the modules that hold them switch off (which then changes
    // nothing).
    if (m_repairCount != 0) {
        // However many holders the effect still has, the count is cut to 1 so that one switch-off
        // call stands for them all: a count of 3 needs one call here, not three.
        m_repairCount = 1;
        SetRepairEffect(0);
    }
    if (m_cloakEffectCount != 0) {
        m_cloakEffectCount = 1;
        SetCloakEffect(0);
    }
    if (m_boostCount != 0) {
        m_boostCount = 1;
        SetBoostEffect(0);
    }
    DeleteModuleArrays();
    m_slotMapping.reset();
    m_systemPoints.clear();
    pilot.Release();
    DeleteEngineSound();
    DeleteSelectionMark();
}

int ShipCarcass::InitInstance() {
    if (!BaseCarcass::InitInstance()) return 0;
    // The arrays come first: the system places are counted from the systems array, and
    // GetMaxEnergy asks the fitted shield modules.
    CreateModuleArrays();
    RebuildSystemRefpoints();
    energy.Set(GetMaxEnergy());
    if (mapping_name.Get().IsEmpty()) mapping_name.Set(m_flatImage.Get());
    m_killExperiencePending.Set(1);
    return 1;
}

int ShipCarcass::OnParsed(XML::XMLElement* element) {
    if (!AbstractModule::OnParsed(element)) return 0;
    SetMass(m_mass.Get());
    // Makes the parsed signature the base value to which GetEPR goes back before it applies its
    // modifiers.
    m_epr.Commit();
    return 1;
}

void ShipCarcass::OnPutIntoInventory(GameModules::Inventory*) {
    SetEnabled(0, 1);
    RestartHullRegeneration(1);
}

void ShipCarcass::RestartHullRegeneration(int32_t on) {
    m_hullRegenerator.SetTimer(0.0f);
    m_hullRegenerator.SetEnabled(on);
}

// The hull hears only of a change unless force is set; OnPutIntoInventory forces the call, so a
// ship that is already disabled goes through the switch again. Disabling takes the selection ring
// away, and enabling does not bring it back.
void ShipCarcass::SetEnabled(int32_t on, int32_t force) {
    if (force || on != m_enabled.Get()) BaseCarcass::SetEnabled(on, 1);
    if (!on) SetSelectionMark(0, force);
}

int ShipCarcass::OnAfterLoad() {
    BaseCarcass::OnAfterLoad();
    // Forced, because the stored kind already equals the one passed: an unforced call would return
    // at once and build no ring.
    SetSelectionMark(m_selectionMarkKind.Get(), 1);
    return 1;
}

float ShipCarcass::GetEPR() {
    // The result is stored in the same member at the end, so each call must start from the
    // committed value. With a base of 100, a speed factor of 2 and a cloud divisor of 4 the result
    // is 50; without the revert the next call would start from 50 and give 25.
    m_epr.Revert();
    float value = m_epr.Get();
    // A rule counts only while its values are above 0.
    const AIParameters& rules = AIParameters::Current();
    if (rules.m_eprN > 0.0f && rules.m_eprVMin > 0.0f && Vec3::Length(GetBodyVelocity()) > rules.m_eprVMin)
        value *= rules.m_eprN;
    if (rules.m_eprCloud > 0.0f && DustFX::IsInsideAnyCloud(GetPosition())) value /= rules.m_eprCloud;
    ForEachSystemModule(*this, kCloakingModuleClassID,
                        [&](const ModuleParameters& m) { value = m.ModifyValue(value); });
    m_epr.Set(value);
    return value;
}

// Set and Commit together change the base itself, so the new value survives the Revert in GetEPR.
// Set alone would last only until the next GetEPR.
void ShipCarcass::SetEPR(float value) {
    m_epr.Set(value);
    m_epr.Commit();
}

void ShipCarcass::ResetRefPointEffects() {
    MeshObject* mesh = GetMesh();
    if (!mesh) return;
    FlightLink* flight = FlightLink::Of(*this);
    mesh->SetRefPointEffectsState(flight ? flight->GetFlightColour() : 0xFFFFFFFFu);
}

int ShipCarcass::IsMeshShown() const {
    // The tests run from the strongest to the weakest: a deleted or disabled ship is hidden even
    // when marked always visible, then the flight decides, and only a ship without a flight falls
    // back to the hull's rule.
    if (IsDeleted() || !IsEnabled()) return 0;
    if (m_alwaysVisible.Get()) return 1;
    // A pilot's team is its flight's: without a flight the ship is nobody's.
    if (FlightLink* flight = FlightLink::Of(*this)) return flight->IsPlayerTeam() || flight->IsSeenByPlayer();
    return BaseCarcass::IsMeshShown();
}

int ShipCarcass::IsPlayerShip(const ShipCarcass& ship) {
    FlightLink* flight = FlightLink::Of(ship);
    return flight ? flight->IsPlayerTeam() : 0;
}

void ShipCarcass::TellFlight(int32_t kind, ShipCarcass* subject) {
    if (FlightLink* flight = FlightLink::Of(*this)) flight->PostShipMessage(kind, subject);
}

int ShipCarcass::Explode() {
    // A second call during the explosion stops here, so the flight is not told of the loss again
    // and the pilot's line is not repeated.
    if (IsExplosionRunning()) return 0;
    TellFlight(FlightLink::kMessageShipLost, nullptr);
    if (GameObject* live = GetPilot(); live && IsPlayerShip(*this)) {
        WorldHooks& hooks = WorldHooks::Get();
        hooks.PlayPilotReplica(*live, kSpeechEjecting);
        hooks.OnPlayerShipDestroyed();
    }
    SetSelectionMark(0, 1);
    return BaseCarcass::Explode();
}

int ShipCarcass::ReleaseMesh() {
    // The sound and the ring are attached to the mesh, so they are deleted, and their pointers set
    // to null, while the mesh is still there.
    DeleteEngineSound();
    DeleteSelectionMark();
    return BaseCarcass::ReleaseMesh();
}

void ShipCarcass::DeleteModuleArrays() {
    for (ModuleArray* array : m_arrayList) delete array;
    m_arrayList.clear();
    // These pointers do not own the arrays. Left as they were, they would dangle after the loop
    // above and still pass the null tests in CountRockets and its neighbours.
    std::fill(std::begin(m_arrays), std::end(m_arrays), nullptr);
}

void ShipCarcass::ReleaseModuleArrays() {
    DeleteModuleArrays();
    UpdateCargoCapacity();
    m_slotMapping.reset();
}

void ShipCarcass::OnDelete() {
    DeleteEngineSound();
    SetSelectionMark(0, 1);
    // Taken before the pilot goes: a deleted pilot no longer leads to its flight.
    FlightLink* flight = FlightLink::Of(*this);
    ReleaseModuleArrays();
    // Here the pilot is deleted together with the ship; the destructor and SetPilot only release
    // their pointer and leave the pilot alive.
    if (GameObject* live = pilot.Get()) live->DeleteThis();
    if (flight) flight->PostShipMessage(FlightLink::kMessageShipLost, nullptr);
    pilot.Release();
    BaseCarcass::OnDelete();
}

void ShipCarcass::SetSlotMapping(ShipSlotLayout* mapping) {
    m_slotMapping.reset(mapping);
}

void ShipCarcass::SetPilotFlightSource(PilotFlightSource source) {
    g_pilotFlightSource = source;
}

ShipFlight* ShipCarcass::GetFlight(const ShipCarcass& ship) {
    GameObject* live = ship.GetPilot();
    // Without a pilot, or while no source is installed, the ship has no flight and the caller gets
    // null.
    if (!live || !g_pilotFlightSource) return nullptr;
    return g_pilotFlightSource(live);
}

// Keeps both sides of the link in step: the ship's pointer to the pilot, and the pilot's ship as
// WorldHooks knows it. The old pilot is unassigned first, and a null argument stops there and
// leaves the seat empty.
void ShipCarcass::SetPilot(GameObject* newPilot) {
    WorldHooks& hooks = WorldHooks::Get();
    if (GameObject* old = pilot.Get()) {
        hooks.AssignPilotShip(*old, nullptr);
        pilot.Release();
    }
    if (!newPilot) return;
    // A pilot can sit in one ship only, so the ship it comes from is emptied first. That inner
    // call passes null and therefore ends before it could reach this line again.
    if (ShipCarcass* other = hooks.GetPilotShip(*newPilot); other && other != this) other->SetPilot(nullptr);
    pilot.Set(newPilot);
    hooks.AssignPilotShip(*newPilot, this);
}

float ShipCarcass::GetEnergy() {
    const float maximum = GetMaxEnergy();
    // The stored energy is cut down, not just the answer: if losing a shield module lowers the
    // maximum from 150 to 100, a stored 140 becomes 100 for good. MinimalSaveState calls this
    // method for that effect alone.
    if (energy.Get() > maximum) energy.Set(maximum);
    return energy.Get();
}

float ShipCarcass::GetMaxEnergy() {
    float sum = max_energy.Get();
    ForEachSystemModule(*this, kShieldModuleClassID,
                        [&](const ModuleParameters& m) { sum += m.GetShieldEnergy(); });
    return sum;
}

float ShipCarcass::GetEnergyRestore() {
    float sum = energy_restore.Get();
    ForEachSystemModule(*this, kShieldModuleClassID,
                        [&](const ModuleParameters& m) { sum += m.GetShieldRestore(); });
    // The modifier is applied to the whole sum, the ship's own rate and the shields' share
    // together.
    return ModifyShieldRestoreSpeed(sum);
}

float ShipCarcass::GetMaxSpeed() {
    // The pilots' AI asks for the speed many times an update: one walk over the modules serves both kinds,
    // each kind's factors multiplied in the modules' order.
    float force = 1.0f;
    float speedAndSteering = 1.0f;
    ForEachSystemModule(*this, [&](BaseModule& module, const ModuleParameters& m) {
        if (module.Is_A(kMovingForceModuleClassID)) force *= m.GetValue();
        if (module.Is_A(kSpeedAndSteeringClassID)) speedAndSteering *= m.GetValue();
    });
    // A base of 100 with moving-force factors of 1.1 and 1.2 and one speed-and-steering factor of
    // 0.5 gives 66, before the pilot's skills and the ship's own modifier. Without such modules
    // both factors stay 1.
    float speed = max_speed.Get() * force;
    speed *= speedAndSteering;
    if (PilotSkills* skills = PilotSkills::Of(pilot.Get())) speed = skills->ModifySpeed(speed);
    return ModifyShipMaxSpeed(speed);
}

// The steering value after the maneuverability modules (their rates compound) and the speed-and-steering
// modules.
float ShipCarcass::SteeringWithModules(float s) {
    // Each rate is a percentage of the value reached so far: two modules of rate 10 turn 100 into
    // 110 and then 121, not 120.
    ForEachSystemModule(*this, kImproveManeuverabilityClassID,
                        [&](const ModuleParameters& m) { s = s + 0.01f * s * m.GetRateOfManeuverability(); });
    ForEachSystemModule(*this, kSpeedAndSteeringClassID,
                        [&](const ModuleParameters& m) { s = m.ModifySteering(s); });
    if (PilotSkills* skills = PilotSkills::Of(pilot.Get())) s = skills->ModifySteeringPower(s);
    return s;
}

float ShipCarcass::GetSteeringPower() {
    return ModifyShipSteeringPower(SteeringWithModules(steering_power.Get()));
}

// Shares the modules and skills with GetSteeringPower but leaves out ModifyShipSteeringPower, so a
// change in that modifier does not reach this value.
float ShipCarcass::GetManeuverability() {
    return SteeringWithModules(maneurability.Get());
}

float ShipCarcass::GetSensorLength() {
    float length = sensor_length.Get();
    // Radars do not add up; the longest reach wins. A ship's own 500 with radars of 800 and 600
    // gives 800.
    ForEachSystemModule(*this, kRadarModuleClassID,
                        [&](const ModuleParameters& m) { length = std::max(length, m.GetMaxDistance()); });
    return length;
}

void ShipCarcass::RebuildSystemRefpoints() {
    // Frees the earlier places, so pointers that GetRefpoints or FindRefpoint gave out for them
    // are stale afterwards.
    m_systemPoints.clear();
    // One place is made for each slot of the systems array, filled or not, and a ship without that
    // array gets none.
    const int32_t count = m_arrays[kSystems] ? m_arrays[kSystems]->GetMaxCount() : 0;
    for (int32_t i = 1; i <= count; ++i) {
        auto point = std::make_unique<RefPoint>();
        point->m_type = RefPointType::Get(RefPointType::SYSTEM);
        // Upper case like every other place: the short form finds a system module's place by its name.
        point->m_name.Format("SYSTEM%d", i);
        m_systemPoints.push_back(std::move(point));
    }
}

int ShipCarcass::GetRefpoints(const InternedString& type, std::vector<RefPoint*>& out) {
    out.clear();
    // A request for SYSTEM is answered from the ship's own places alone. UNKNOWN stands for every
    // type here and gets the hull's points followed by the system places, while other types get
    // only the hull's.
    const bool system = type == RefPointType::Get(RefPointType::SYSTEM);
    if (!system) BaseCarcass::GetRefpoints(type, out);
    if (system || type == RefPointType::Get(RefPointType::UNKNOWN))
        for (const auto& point : m_systemPoints) out.push_back(point.get());
    return 1;
}

RefPoint* ShipCarcass::FindRefpoint(const char* text) {
    if (!text || !*text) return nullptr;
    if (RefPoint* point = BaseCarcass::FindRefpoint(text)) return point;
    // The stored names are upper case and without blanks, so the text is brought to the same form:
    // " system2 " finds SYSTEM2. The hull is asked first and wins if it knows the name.
    String wanted(text);
    wanted.TrimBlanks();
    wanted.MakeUpper();
    for (const auto& point : m_systemPoints)
        if (point->m_name.Equals(wanted)) return point.get();
    return nullptr;
}

void ShipCarcass::CreateModuleArrays() {
    // The order must match kArrayClassIDs and the ArrayKind values, because the loop below joins
    // the three by index. A swapped entry would give one kind of array the capacity of another.
    const StoredInt* capacities[kArrayKinds] = {&m_holderProperties.turrets,    &m_holderProperties.big_guns,
                                                &m_holderProperties.small_guns, &m_holderProperties.rockets,
                                                &m_holderProperties.systems,    &m_holderProperties.gk_guns,
                                                &m_holderProperties.gk_turrets};
    for (int32_t kind = 0; kind < kArrayKinds; ++kind)
        m_arrays[kind] = AddModuleArray(kArrayClassIDs[kind], capacities[kind]->Get());
}

ModuleArray* ShipCarcass::AddModuleArray(int32_t classId, int32_t count) {
    if (!ClassRegistry::IsKindOf(classId, kShipCarcassBaseModuleClassID)) return nullptr;
    // An array that already serves this class grows instead of getting a twin: a capacity of 2
    // with 3 more becomes 5. A class id that is no module class is refused with null.
    if (ModuleArray* existing = FindModuleArray(classId)) {
        existing->SetMaxCount(existing->GetMaxCount() + count);
        return existing;
    }
    auto* array = new ModuleArray(classId, count, this);
    m_arrayList.push_back(array);
    return array;
}

ModuleArray* ShipCarcass::FindModuleArray(int32_t classId) {
    if (classId == -1) return nullptr;
    // The array's class may be derived from the one asked for, so a base class finds the first
    // fitting array in creation order.
    for (ModuleArray* array : m_arrayList)
        if (ClassRegistry::IsKindOf(array->GetClassId(), classId)) return array;
    return nullptr;
}

ModuleArray* ShipCarcass::FindArrayForModule(ShipCarcass& ship, BaseModule* module) {
    if (!module) return nullptr;
    for (ModuleArray* array : ship.m_arrayList)
        if (array->CanAccept(module)) return array;
    return nullptr;
}

ModuleAttachInfo* ShipCarcass::FindModuleSlot(ShipCarcass& ship, RefPoint* point) {
    // A record can have no place, so a null point would match such a record instead of finding
    // nothing.
    if (!point) return nullptr;
    for (ModuleArray* array : ship.m_arrayList)
        for (int32_t i = 0; i < array->GetCount(); ++i)
            if (array->GetEntry(i)->GetRefPoint() == point) return array->GetEntry(i);
    return nullptr;
}

int ShipCarcass::CanAttachTo(const BaseModule* module, const BaseCarcass* hull) {
    if (!module) return 0;
    // A null hull fails the two restricted types, but a module without a restriction is accepted
    // without a look at the hull.
    switch (module->GetAttachType()) {
        case BaseModule::NOT_ALLOWED:
            return 0;
        case BaseModule::ONLY_FIGHTER:
            return hull && (hull->Is_A(kInterceptorClassID) || hull->Is_A(kCorvetteClassID));
        case BaseModule::ONLY_BIGSHIP:
            return hull && hull->Is_A(kBigCarcassClassID);
        default:
            return 1;
    }
}

// Tests the attach type and looks for an array that accepts the module, but knows nothing of a
// particular place. AttachModule can still fail after a 1 from here.
int ShipCarcass::CanAttachModule(GameObject* object, ShipCarcass& ship) {
    auto* module = RTTI_cast<BaseModule>(object);
    return module && CanAttachTo(module, &ship) && FindArrayForModule(ship, module) ? 1 : 0;
}

namespace {

// What follows every change of the fitting: the slots forget their modules, the cargo is recounted.
void AfterFittingChanged(ShipCarcass& ship) {
    if (FlightLink* flight = FlightLink::Of(ship))
        flight->PostShipMessage(FlightLink::kMessageEquipmentChanged, &ship);
    if (ShipSlotLayout* mapping = ship.GetSlotMapping()) mapping->ResetSlots();
    ship.UpdateCargoCapacity();
}

}  // namespace

int ShipCarcass::AttachModule(BaseModule* module, ShipCarcass* ship, const char* place,
                              int32_t checkAttachType, int32_t addMass) {
    if (!module || !ship) return 0;
    if (checkAttachType && !CanAttachTo(module, ship)) {
        LogError("ShipCarcass('%s')::AttachModule('%s') - attach not allowed by module attachType!\n",
                 ship->GetNameText(), module->GetNameText());
        return 0;
    }
    // Even with checkAttachType at 0 an array has to accept the module. After a refusal
    // AfterFittingChanged is not run, so neither the flight nor the slots hear of the attempt.
    ModuleArray* array = FindArrayForModule(*ship, module);
    if (!array || !array->AttachModule(module, place, addMass)) return 0;
    AfterFittingChanged(*ship);
    return 1;
}

int ShipCarcass::DetachModule(ShipCarcass* ship, BaseModule* module) {
    if (!module || !ship || ship->m_arrayList.empty()) return 0;
    ModuleArray* array = nullptr;
    for (ModuleArray* candidate : ship->m_arrayList)
        if (module->Is_A(candidate->GetClassId())) array = candidate;
    if (!array || !array->RemoveModule(module)) return 0;
    AfterFittingChanged(*ship);
    return 1;
}

int ShipCarcass::RemoveFittedModules(std::vector<RefPoint*>& points, ShipCarcass& ship) {
    // Keeps the free places in their old order. Null entries stay in the list too, since
    // FindModuleSlot finds no record for them.
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](RefPoint* point) { return FindModuleSlot(ship, point) != nullptr; }),
                 points.end());
    return 1;
}

int ShipCarcass::PostToModules(ShipCarcass& ship, const Command& command) {
    // Gathered first: a module may leave the ship as it takes the command.
    std::vector<GamePointer> takers;
    ForEachModule(ship, [&](BaseModule& module) {
        if (module.GetAcceptMask() & command.GetKind()) takers.emplace_back(&module);
    });
    int taken = 0;
    // Each pointer is resolved only when its turn comes, so a module that went because of an
    // earlier taker is passed over. The answers are joined with OR: one module that takes the
    // command is enough for a result other than 0.
    for (GamePointer& taker : takers)
        if (auto* module = RTTI_cast<BaseModule>(taker.Get())) taken |= module->PostCommand(&command);
    return taken;
}

void ShipCarcass::RebuildAcceptMask(ShipCarcass& ship) {
    // The ship's own kinds stay: only the modules' kinds follow the fitting.
    uint32_t mask = kOwnCommandKinds;
    ForEachModule(ship, [&](BaseModule& module) { mask |= module.GetAcceptMask(); });
    ship.SetAcceptMask(mask);
}

int ShipCarcass::GetModulesOfClass(ShipCarcass& ship, EngineList& out, int32_t classId) {
    // Cleared before the class is checked, so a refused class id gives an empty list and not the
    // caller's earlier entries.
    out.Clear();
    if (!ClassRegistry::IsKindOf(classId, kShipCarcassBaseModuleClassID)) return 0;
    ForEachModule(ship, [&](BaseModule& module) {
        if (module.Is_A(classId)) out.Append(&module);
    });
    return 1;
}

int ShipCarcass::HasEmptyWeaponArrays() const {
    // One gun array that has slots but no module is enough for a 1, even when the other two are
    // armed. Arrays without slots do not count, and turrets and rockets are not looked at.
    for (ArrayKind kind : {kBigGuns, kSmallGuns, kGKGuns}) {
        ModuleArray* array = m_arrays[kind];
        if (array && array->GetMaxCount() > 0 && array->GetClassIterator(-1).AtEnd()) return 1;
    }
    return 0;
}

int ShipCarcass::CountRockets(ShipCarcass& ship) {
    ModuleArray* rockets = ship.m_arrays[kRockets];
    if (!rockets || rockets->GetMaxCount() == 0) return 0;
    int32_t count = 0;
    for (ModuleClassIterator walk = rockets->GetClassIterator(kShipCarcassRocketModuleClassID); !walk.AtEnd();
         ++walk)
        if (RocketStock* stock = walk.GetModule()->GetRocketStock()) count += stock->GetRocketCount();
    return count;
}

int ShipCarcass::CheckRocketsLeft(ShipCarcass& ship) {
    const int32_t rockets = CountRockets(ship);
    // The stored count makes the pilot speak only on the step down to zero: from 1 to 0 the line
    // is played, while a later call with 0 and 0 stays silent.
    if (rockets == 0 && rockets != ship.m_rocketsLeft)
        if (GameObject* live = ship.pilot.Get()) WorldHooks::Get().PlayPilotReplica(*live, kSpeechNoRockets);
    ship.m_rocketsLeft = rockets;
    return 1;
}

// Gives 1 when no launcher has a rocket left, not when just one is empty: counts of 0 and 4 give
// 0. Rocket slots with nothing mounted give 1, and a ship without rocket slots gives 0.
int ShipCarcass::HasEmptyRocketLaunchers(ShipCarcass& ship) {
    ModuleArray* rockets = ship.m_arrays[kRockets];
    if (!rockets || rockets->GetMaxCount() == 0) return 0;
    if (rockets->GetClassIterator(-1).AtEnd()) return 1;
    for (ModuleClassIterator walk = rockets->GetClassIterator(kShipCarcassRocketModuleClassID); !walk.AtEnd();
         ++walk)
        if (RocketStock* stock = walk.GetModule()->GetRocketStock(); stock && stock->GetRocketCount() > 0)
            return 0;
    return 1;
}

int ShipCarcass::HasReadyRocketLauncher() const {
    ModuleArray* rockets = m_arrays[kRockets];
    if (!rockets) return 0;
    for (ModuleClassIterator walk = rockets->GetClassIterator(kShipCarcassRocketModuleClassID); !walk.AtEnd();
         ++walk)
        if (RocketStock* stock = walk.GetModule()->GetRocketStock(); stock && stock->IsGuidedLauncherReady())
            return 1;
    return 0;
}

float ShipCarcass::GetMaxRocketRange() const {
    // Stays 0 when no guided launcher is ready. Only ready ones count: with 300 on a ready
    // launcher and 500 on one that is not, the range is 300.
    float range = 0.0f;
    ModuleArray* rockets = m_arrays[kRockets];
    if (!rockets) return range;
    for (ModuleClassIterator walk = rockets->GetClassIterator(kShipCarcassRocketModuleClassID); !walk.AtEnd();
         ++walk)
        if (RocketStock* stock = walk.GetModule()->GetRocketStock(); stock && stock->IsGuidedLauncherReady())
            range = std::max(range, stock->GetGuidedLaunchRange());
    return range;
}

void ShipCarcass::SetLaunchersLoaded(ShipCarcass& ship, int32_t on) {
    ModuleArray* rockets = ship.m_arrays[kRockets];
    if (!rockets) return;
    for (ModuleClassIterator walk = rockets->GetClassIterator(kShipCarcassRocketModuleClassID); !walk.AtEnd();
         ++walk)
        if (RocketStock* stock = walk.GetModule()->GetRocketStock()) stock->SetLoaded(on);
}

void ShipCarcass::LoadRocketLaunchers(ShipCarcass& ship) {
    SetLaunchersLoaded(ship, 1);
}

void ShipCarcass::UnloadRocketLaunchers(ShipCarcass& ship) {
    SetLaunchersLoaded(ship, 0);
}

namespace {

// Goes down into each child whatever its kind, so an effect that hangs under a plain node is
// switched as well. The node passed in is not switched itself.
void SwitchEffectsUnder(SceneNode& node, int32_t on) {
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        SceneNode* child = node.GetChild(i);
        if (!child) continue;
        const int32_t kind = child->GetKind();
        if (kind == SceneNode::kKindAura || kind == SceneNode::kKindEffect) {
            if (auto* effect = dynamic_cast<FxNode*>(child)) effect->m_enabled = on;
        } else if (kind == SceneNode::kKindBoundEllipse) {
            if (auto* ellipse = dynamic_cast<BoundEllipseFX*>(child)) ellipse->m_enabled = on;
        }
        SwitchEffectsUnder(*child, on);
    }
}

}  // namespace

// Switches the effects off, as the opposite of TurnOnMeshEffects. OnAfterMinimalLoad uses it for a
// ship that comes back disabled.
void ShipCarcass::ResetMeshEffects(ShipCarcass& ship) {
    if (MeshObject* mesh = ship.GetMesh()) SwitchEffectsUnder(*mesh, 0);
}

void ShipCarcass::TurnOnMeshEffects(ShipCarcass& ship) {
    if (MeshObject* mesh = ship.GetMesh()) SwitchEffectsUnder(*mesh, 1);
}

Vec3 ShipCarcass::DrawThrowDirection() {
    // Both angles are whole degrees: a draw of 200 gives an azimuth of 200 % 180 = 20 degrees. The
    // azimuth takes the first draw and the elevation the second, so swapping the lines would
    // change the directions a given random sequence produces.
    const float azimuth = static_cast<float>(Random::Next() % 180) * kDegree;
    const float elevation = static_cast<float>(Random::Next() % 360) * kDegree;
    return Vec3::Normalized(Quaternion::GetDirection(QuatFromAzimuthElevation(azimuth, elevation)));
}

NullCarcass* ShipCarcass::ExcludeModuleToSpace(BaseModule* module, ShipCarcass& ship) {
    if (!module) return nullptr;
    ModuleAttachInfo* record = module->GetAttachInfo();
    if (!record) {
        LogError("ShipCarcass('%s')::ExcludeModuleToSpace('%s') - module not detached!\n", ship.GetNameText(),
                 module->GetNameText());
        return nullptr;
    }
    // The start and orientation are worked out before the detachment, while the record still tells
    // where the module sits. Without a place or a mesh, the ship's own position and orientation
    // serve instead.
    Vec3 start = ship.GetPosition();
    Quaternion orientation = ship.GetOrientation();
    if (RefPoint* point = record->GetRefPoint(); point && ship.GetMesh()) {
        const Transform local = point->GetTransform();
        const Transform& world = ship.GetMesh()->UpdateWorldTransform();
        start = local.position;
        // The place is given relative to the mesh; this brings it into world coordinates.
        Transform::Apply(start, world);
        orientation = Quaternion::Mul(local.rotation, world.rotation);
    }
    // Moves the start one bounding radius away from the place in a random direction, so several
    // modules thrown out at once do not share one spot.
    start = start + DrawThrowDirection() * ship.GetBoundingRadius();
    if (!DetachModule(&ship, module)) {
        LogError("ShipCarcass('%s')::ExcludeModuleToSpace('%s') - cannot detach module!\n",
                 ship.GetNameText(), module->GetNameText());
        return nullptr;
    }
    auto* container = new NullCarcass();
    container->SetObject(module);
    container->InitInstance();
    container->SetPosition(start, 1);
    container->SetOrientation(orientation, 1);
    return container;
}

int ShipCarcass::OnDestroyed() {
    const Vec3 velocity = GetBodyVelocity();
    const float keep = AIParameters::Current().m_percentToExclude;
    std::vector<BaseModule*> modules;
    // Gathered before anything is thrown out, because ExcludeModuleToSpace takes modules off the
    // arrays that ForEachModule walks.
    ForEachModule(*this, [&](BaseModule& module) { modules.push_back(&module); });
    for (BaseModule* module : modules) {
        const float r = static_cast<float>(Random::Next()) / 32767.0f;
        // The setting is the threshold a draw has to exceed, so a higher value leaves more modules
        // in the wreck. At 0.7, a draw of 0.5 keeps the module and a draw of 0.9 throws it out.
        if (!module->CanDropToSpace() || !(keep < r)) continue;
        NullCarcass* container = ExcludeModuleToSpace(module, *this);
        if (!container) continue;
        // Passes on three quarters of the ship's velocity as momentum: a container of mass 10 from
        // a ship at speed 40 gets an impulse of 300, which corresponds to a speed of 30.
        const Vec3 impulse = velocity * (0.75f * container->GetMass());
        // A ship almost at rest gives an impulse with no useful direction to scatter around, so
        // its containers get no push.
        if (Vec3::LengthSquared(impulse) > 0.1f)
            container->AddImpulseToPoint(ScatterDirection(impulse, kShipCarcassPi), 1);
        container->SetCurrentHitPoints(100.0f);
        container->SetHitPoints(100.0f);
    }
    return 0;
}

void ShipCarcass::ApplyThrust(const Vec3& vector) {
    // Point 0 takes 0.28 of the vector and each other point 0.12. The total therefore depends on
    // kPointCount, and the shares have to be revisited if that number changes.
    AddImpulseToPoint(vector * 0.28f, 0);
    for (int point = 1; point < KinematicCarcass::kPointCount; ++point)
        AddImpulseToPoint(vector * 0.12f, point);
}

void ShipCarcass::Update2(float dt) {
    if (IsDeleted()) return;
    for (auto& cell : m_perkCache) cell[2] -= dt;
    if (dt != 0.0f) {
        m_energyRegenerator.Update(dt, GetMaxEnergy(), GetEnergyRestore());
        m_hullRegenerator.Update(dt, m_hitPoints.Get(), kHullRestorePerSecond);
    }
    UpdateEngineSound(dt);
    const int32_t cloaked = WorldHooks::Get().IsFlightCloaked(*this) || HasOwnCloak() ? 1 : 0;
    // SetCloakEffect works with a count of holders, so it is called only when the state changes. A
    // call in each frame would count the same cloak again and again.
    if (cloaked != m_cloaked) {
        m_cloaked = cloaked;
        SetCloakEffect(cloaked);
    }
    // The poison bites after the regenerators, so a docked ship's repair cannot cover the step's damage.
    if (m_poison[1] > 0.0f) {
        // The first value is damage per second and the second the time left: a rate of 10 over a
        // step of 0.5 costs 5 points. The time is reduced afterwards, so the last step bites in
        // full even if less time was left.
        ApplyDamage(m_poison[0] * dt, kPoisonKind, RandomDirection(), nullptr, nullptr);
        m_poison[1] -= dt;
    }
    // Asked again because the poison damage above can end the ship within this very call.
    if (!IsDeleted()) BaseCarcass::Update2(dt);
}

// Full: the hull's full form; the perk cache (3 x 3 values); the poison (2); the auras and particle systems
// (SaveEffects); the pilot's id; the arrays (count, each array); both regenerators; the repair, boost and
// cloak counters, the cloaked state and the rockets left; the rate-of-fire bonus; the shader-effect flag; the
// base name.
int ShipCarcass::SaveState(OutputStream& stream) {
    // The results are joined with &=, which does not short-circuit, so the later parts are still
    // written after a failure and the caller learns of it from the final value.
    int result = BaseCarcass::SaveState(stream);
    for (const auto& cell : m_perkCache)
        for (float value : cell) result &= WriteFloat(stream, value);
    for (float value : m_poison) result &= WriteFloat(stream, value);
    result &= SaveEffects(stream);
    result &= pilot.Save(stream);
    result &= WriteInt32(stream, GetModuleArrayCount());
    for (ModuleArray* array : m_arrayList) result &= array->Save(stream);
    result &= SaveGain(stream, m_energyRegenerator);
    result &= SaveGain(stream, m_hullRegenerator);
    for (int32_t value : {m_repairCount, m_boostCount, m_cloakEffectCount, m_cloaked, m_rocketsLeft})
        result &= WriteInt32(stream, value);
    result &= WriteFloat(stream, m_rateOfFireBonus);
    result &= WriteInt32(stream, IsShaderSlotShown());
    result &= CachedBaseName().WriteToStream(stream);
    return result;
}

// Reads in exactly the order in which SaveState writes; a field added to one needs the same place
// in the other. It returns at the first failure, which leaves the ship partly loaded.
int ShipCarcass::LoadState(InputStream& stream) {
    if (!BaseCarcass::LoadState(stream)) return 0;
    for (auto& cell : m_perkCache)
        for (float& value : cell)
            if (!ReadFloat(stream, value)) return 0;
    for (float& value : m_poison)
        if (!ReadFloat(stream, value)) return 0;
    if (!LoadEffects(stream)) return 0;
    if (!GamePointer::LoadFromStream(stream, pilot)) return 0;
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // The arrays are made anew so that no module from before the load stays fitted. The system
    // places follow at once, since they are counted from the new systems array.
    DeleteModuleArrays();
    CreateModuleArrays();
    RebuildSystemRefpoints();
    // A stream with more arrays than the ship makes cannot be placed.
    if (count > GetModuleArrayCount()) return 0;
    // Saved arrays are matched by position, which works because CreateModuleArrays fills the list
    // in a fixed order. If the stream holds fewer, the remaining arrays stay empty.
    for (int32_t i = 0; i < count; ++i)
        if (!m_arrayList[static_cast<size_t>(i)]->Load(stream)) return 0;
    if (!LoadGain(stream, m_energyRegenerator) || !LoadGain(stream, m_hullRegenerator)) return 0;
    for (int32_t* value : {&m_repairCount, &m_boostCount, &m_cloakEffectCount, &m_cloaked, &m_rocketsLeft})
        if (!ReadInt32(stream, *value)) return 0;
    int32_t shaderFlag = 0;
    if (!ReadFloat(stream, m_rateOfFireBonus) || !ReadInt32(stream, shaderFlag)) return 0;
    // The hull's load brought the mesh's shader effect back: the ship's own when the flag says so.
    MeshObject* mesh = GetMesh();
    m_shaderSlot = shaderFlag && mesh ? mesh->FindShaderFX() : nullptr;
    // Read into a local first, so a failed read leaves the cached name alone. The cache is one
    // text shared by the ships, so the ship loaded last decides it.
    String baseName;
    if (!baseName.ReadFromStream(stream)) return 0;
    CachedBaseName() = baseName;
    return 1;
}

int ShipCarcass::OnAfterMinimalLoad() {
    BaseCarcass::OnAfterMinimalLoad();
    int result = 1;
    // Each array relinks even when an earlier one failed. The cargo is recounted at the end, once
    // the modules are linked again.
    for (ModuleArray* array : m_arrayList) result &= array->RelinkModules();
    if (!IsEnabled()) ResetMeshEffects(*this);
    ResetRefPointEffects();
    UpdateCargoCapacity();
    return result;
}

// Short: the hull's short form, the arrays (count, each array's short form), the current hit points.
int ShipCarcass::MinimalSaveState(OutputStream& stream) {
    // Saving this way changes the live ship: the ring is removed and its stored kind set to 0
    // before the hull writes its part.
    SetSelectionMark(0, 1);
    // Called only to cut the stored energy down to the current maximum; the returned value is not
    // needed.
    GetEnergy();
    int result = BaseCarcass::MinimalSaveState(stream);
    result &= WriteInt32(stream, GetModuleArrayCount());
    for (ModuleArray* array : m_arrayList) result &= array->MinimalSaveState(stream);
    result &= WriteFloat(stream, m_currentHitPoints.Get());
    return result;
}

int ShipCarcass::MinimalLoadState(InputStream& stream) {
    if (!BaseCarcass::MinimalLoadState(stream)) return 0;
    // The short form does not hold this bonus, so it starts again from 0.
    m_rateOfFireBonus = 0.0f;
    int32_t count = 0;
    // Unlike LoadState, this form creates no arrays and needs exactly as many as the ship has now.
    // They must therefore exist before the call.
    if (!ReadInt32(stream, count) || count != GetModuleArrayCount()) return 0;
    for (ModuleArray* array : m_arrayList)
        if (!array->MinimalLoadState(stream)) return 0;
    float hitPoints = 0.0f;
    if (!ReadFloat(stream, hitPoints)) return 0;
    m_currentHitPoints.Set(hitPoints);
    return 1;
}

bool IsWithinApparentSize(float angle, float distance, float size) {
    // The left side is the width that the angle, in radians, spans at this distance. At 1 degree
    // (0.01745) and a distance of 1000 it is about 17.45, so a size of 20 is seen and one of 15 is
    // not.
    return 2.0f * distance * std::sin(angle / 2.0f) <= size;
}

int ShipCarcass::CanSeeTarget(BaseCarcass* target, const ShipCarcass& observer) {
    if (!target) return 0;
    const Vec3 offset = target->GetPosition() - observer.GetPosition();
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    const float signature = target->GetEPR();
    // The ship's own sensor is tested with its own length, not with GetSensorLength, which
    // includes the radars. Each radar is asked separately below and judges by its own rules; one
    // that sees the target is enough.
    if (distance <= observer.sensor_length.Get() &&
        IsWithinApparentSize(observer.sensor_resolution.Get() * kDegree, distance, signature))
        return 1;
    int seen = 0;
    ForEachSystemModule(const_cast<ShipCarcass&>(observer), kRadarModuleClassID,
                        [&](const ModuleParameters& m) { seen |= m.CanSee(signature, distance); });
    return seen;
}

int ShipCarcass::IsTargetVisible(ShipCarcass& ship, ShipCarcass* target, float range) {
    FlightLink* flight = FlightLink::Of(ship);
    if (!target || !flight || !flight->HasGroup() || !ship.IsEnabled() || !target->IsEnabled()) return 0;
    if (GameObject* own = ship.GetPilot(); own && WorldHooks::Get().IsPilotInBase(*own) == 1) return 0;
    // A range of 0 means no limit. Squares are compared to spare the root: at a range of 100, a
    // target 120 away fails because 14400 is above 10000.
    if (range != 0.0f && Vec3::LengthSquared(target->GetPosition() - ship.GetPosition()) > range * range)
        return 0;
    // A target without a flight counts as visible once the tests above have passed; only one with
    // a flight depends on what the group sees.
    if (!FlightLink::Of(*target)) return 1;
    return flight->GroupSees(*target);
}

int ShipCarcass::CollectVisibleShips(EngineList& list, ShipCarcass& ship,
                                     const std::function<bool(ShipCarcass&)>& wanted) {
    GameObject* own = ship.GetPilot();
    if ((own && WorldHooks::Get().IsPilotInBase(*own) == 1) || !ship.IsEnabled() || ship.IsDeleted())
        return 1;
    CollisionManager* collisions = Root::GetCollisionManager();
    if (!collisions) return 1;
    // Only what is kept goes into the list: a sensor in a large fleet covers hundreds of hulls.
    list.Clear();
    // The sphere uses the longest reach, radars included, and the filter then narrows it down. The
    // class test must come first because the cast after it is unchecked, and CanSeeTarget comes
    // last since it can walk the radar modules for each candidate.
    collisions->ForEachObjectInSphere(ship.GetPosition(), ship.GetSensorLength(), [&](BaseCarcass& entry) {
        if (entry.Is_A(kClassID) && (!wanted || wanted(static_cast<ShipCarcass&>(entry))) &&
            CanSeeTarget(&entry, ship))
            list.Append(&entry);
    });
    return 1;
}

void ShipCarcass::SetSelectionMark(int32_t kind, int32_t forced) {
    if (!forced && kind == m_selectionMarkKind.Get()) return;
    // The kind is stored even when there is no mesh to hang a ring on, so that OnAfterLoad can
    // build the ring from it later.
    m_selectionMarkKind.Set(kind);
    DeleteSelectionMark();
    MeshObject* mesh = GetMesh();
    if (!mesh || kind == 0) return;
    auto* mark = new SelectionMark();
    mark->SetRing(kSelectionMarkColour, 0.5f * GetBoundingRadius());
    mark->m_blendMode = kSelectionMarkBlendMode;
    mark->SetTexture(FxNode::LoadTexture(kSelectionMarkTexture));
    mark->SetName("mark");
    mark->AttachTo(mesh, Transform::InheritPosition);
    m_selectionMark = mark;
}

void ShipCarcass::DeleteSelectionMark() {
    delete m_selectionMark;
    m_selectionMark = nullptr;
}

void ShipCarcass::SetEngineSoundTarget(float target) {
    // Keeps the target within 0 to 1, the range of the level that follows it.
    m_engineSoundTarget = std::clamp(target, 0.0f, 1.0f);
}

void ShipCarcass::SetEnginePower(float power) {
    MeshObject* mesh = GetMesh();
    if (!mesh) return;
    mesh->SetEnginePower(power);
    // The sound target is clamped but the mesh gets the power as it is: 1.4 reaches the mesh as
    // 1.4 and the sound as 1. Without a mesh neither changes.
    SetEngineSoundTarget(power);
}

void ShipCarcass::DeleteEngineSound() {
    delete m_engineSound;
    m_engineSound = nullptr;
}

void ShipCarcass::UpdateEngineSound(float dt) {
    if (dt == 0.0f) return;
    if (!m_engineSoundStarted) {
        // Set before the attempt, so a ship without a sound name, or one whose sound could not be
        // created, does not try again in each frame.
        m_engineSoundStarted = 1;
        MeshObject* mesh = GetMesh();
        if (mesh) DeleteEngineSound();
        SoundManager* sound = Root::GetSoundManager();
        if (mesh && !engine_sound.Get().IsEmpty() && sound) {
            if (SoundInstance* instance =
                    sound->CreateSound3D(engine_sound.Get().Text(), Vec3::Zero, 0.0f, kEngineSoundFlags)) {
                const AIParameters& range = AIParameters::Current();
                // Both distances scale with the bounding radius, so a larger ship is heard from
                // further away under the same settings.
                SoundInstance::SetMinDistance(instance,
                                              GetBoundingRadius() * range.m_engineSoundMinDistanceRatio);
                SoundInstance::SetMaxDistance(instance, GetBoundingRadius() * range.m_engineSoundMaxDistance);
                m_engineSound = new SoundObject(instance);
                m_engineSound->AttachTo(mesh, Transform::InheritFull);
                m_engineSoundLevel = 0.0f;
            }
        }
    }
    SoundInstance* instance = m_engineSound ? m_engineSound->GetInstance() : nullptr;
    if (!instance) return;
    const float level = m_engineSoundLevel;
    // The rate depends on the direction of the change. From a level of 0.2 towards 1, with a step
    // of 0.1 and a rate of 2, the next level is 0.2 + 0.8 * 0.1 * 2 = 0.36; the clamp catches a
    // step so long that it would overshoot the range.
    const float rate = m_engineSoundTarget > level ? m_engineSoundRise : m_engineSoundFall;
    // Towards a target of 0 the level only decays: the loop plays on, ever quieter, and is not restarted
    // from its beginning when the engines rise again.
    const float next = std::clamp(level + (m_engineSoundTarget - level) * dt * rate, 0.0f, 1.0f);
    SoundManager* sound = Root::GetSoundManager();
    if (next != 0.0f) {
        m_engineSoundLevel = next;
        instance->ApplyVolume(sound, next);
        // The loop starts only when the level leaves 0, and after the volume is set, so that it
        // does not begin at an older volume.
        if (level == 0.0f) instance->Start(sound);
    } else if (level > 0.0f) {
        // Reached when a step takes the level to exactly 0, for instance with a target of 0 and dt
        // times the rate at 1 or more. The next rise then starts the sound again.
        m_engineSoundLevel = 0.0f;
        instance->ApplyVolume(sound, 0.0f);
        StopSound(instance);
    }
}

// Follows the player's mothership to its XML element, takes the first text under "short_name" and
// has it localized. A missing link on the way to that child is logged and gives an empty name; a
// child without text gives an empty name silently.
String ShipCarcass::GetBaseName() {
    WorldHooks& hooks = WorldHooks::Get();
    BaseCarcass* mothership = hooks.GetPlayerMothership();
    XML::XMLElement* element = mothership ? hooks.FindElementForObject(*mothership) : nullptr;
    XML::XMLElement* child = element ? element->NextNamedChildElement(nullptr, "short_name") : nullptr;
    if (!child) {
        LogError("ShipCarcass::GetBaseName : carcass name not found\n");
        return String();
    }
    XML::XMLNode* text = child->GetChild(0);
    if (!text || text->GetType() != XML::XMLNode::TEXT) return String();
    return hooks.Localize(text->GetValue().Text());
}

const String& ShipCarcass::GetCachedBaseName() {
    return CachedBaseName();
}

void ShipCarcass::SetCachedBaseName(const String& name) {
    CachedBaseName() = name;
}
