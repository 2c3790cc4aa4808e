/*
 * Runs a launcher's cycle of aiming, seeking, firing and reloading. Every frame RunFireCycle moves
 * one timer and one state on; when a launch is due it calls FireDue, which the kinds override, and
 * that leads through Launch to Shoot, where RocketBuilder makes the rocket. Launch takes the
 * rocket from the magazine and starts the reload. MultiRocket bends the cycle by setting the state
 * back to firing until its ring of launch positions is used up.
 */
#include "modules/RocketModule.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/XML.h"
#include "media/SoundManager.h"
#include "modules/ModuleManager.h"
#include "modules/PilotScript.h"
#include "render/MeshObject.h"
#include "world/FlightLink.h"
#include "world/PilotSkills.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr float kRocketModuleDegree = 0.017453292f;
constexpr float kSalvoTilt = 0.08726646f;  // 5 degrees
constexpr float kReloadDelayShare = 0.3f;
constexpr const char* kLaunchSound = "s_rocket_launch.wav";

Vec3 Rotated(const Quaternion& q, Vec3 v) {
    return Quaternion::RotateVector(q, v);
}

}  // namespace

RocketModule::RocketModule() {
    AddMember(max_rocket_count, "max_rocket_count");
    AddMember(seeking_time, "seeking_time");
    AddMember(m_rocketSpeed, "");
    AddMember(rocketParams, "RocketParams");
    AddMember(m_rocketsLeft, "");
    AddMember(m_loaded, "");
}

int RocketModule::InitInstance() {
    AbstractModule::InitInstance();
    // The magazine is filled from the capacity as it stands at this call, so max_rocket_count has
    // to hold its value before.
    m_rocketsLeft.Set(max_rocket_count.Get());
    m_loaded.Set(1);
    return 1;
}

int RocketModule::CanDropToSpace() const {
    return m_rocketsLeft.Get() > 0 && GetAttachType() != ONLY_BIGSHIP ? 1 : 0;
}

int RocketModule::OnParsed(XML::XMLElement* element) {
    if (!WeaponModule::OnParsed(element)) return 0;
    // A temporary variable named like the database tag borrows the normal reading of stored
    // values. A rocket that is not found leaves the speed alone and does not make the launcher
    // fail.
    StoredFloat speed;
    speed.SetName(String("max_speed"));
    ModuleManager* modules = Root::GetModuleManager();
    XML::XMLElement* rocket =
        modules ? modules->FindRocketElement(rocketParams.rocket_name.Get().Text()) : nullptr;
    if (rocket && speed.LoadFromXML(rocket)) m_rocketSpeed.Set(speed.Get());
    return 1;
}

GameObject* RocketModule::GetLivePilot() const {
    ShipCarcass* ship = GetCarcass();
    return ship ? ship->pilot.Get() : nullptr;
}

float RocketModule::GetMaxDistance() const {
    const float base = max_distance.Get();
    GameObject* pilot = GetLivePilot();
    if (!pilot) return base;
    if (PilotSkills::UsesScriptPerks()) {
        // With script perks the script's number replaces the range altogether. If the function
        // does not run, result stays 0 and so does the range.
        float result = 0.0f;
        CallPilotScript("ModifyMissileMaxDistance", *pilot, base, result);
        return result;
    }
    PilotSkills* skills = PilotSkills::Of(pilot);
    // The perk adds a quarter: a max_distance of 1000 becomes 1250.
    return base * (skills && skills->HasActivePerk("Missile_Range") ? 1.25f : 1.0f);
}

void RocketModule::CalcPredictedPointToShoot() {
    LeadFrom(GetGunWorldPosition(), Vec3::Zero, m_rocketSpeed.Get());
}

// A chosen index below 0 means that no solution was found. Callers may index m_solutions with
// m_chosen only after this has returned 1.
int RocketModule::Aim() {
    CalcPredictedPointToShoot();
    return m_chosen.Get() >= 0 ? 1 : 0;
}

void RocketModule::Shoot(const AttachPoint& point, const Vec3&, int32_t longRange) {
    ShipCarcass* ship = GetCarcass();
    GameObject* pilot = GetLivePilot();
    if (!ship || !m_loaded.Get() || !pilot) return;
    const Vec3 position = point.GetWorldPosition();
    // Only the length of the ship's velocity is passed on, so the rocket gets that speed along its
    // own nose whichever way the ship drifts.
    RocketCarcass* rocket = GameModules::RocketBuilder::CreateRocket(
        rocketParams, pilot, position, point.GetWorldRotation(), Vec3::Length(ship->GetBodyVelocity()),
        m_target.Get(), longRange);
    if (rocket) WorldHooks::Get().OnRocketLaunched(*ship, *rocket);
    PlaySound3DAt(kLaunchSound, position, 1.0f);
}

int RocketModule::IsTargetInRange() const {
    return m_loaded.Get() ? WeaponModule::IsTargetInRange() : 0;
}

void RocketModule::SetRocketCount(int32_t count) {
    m_rocketsLeft.Set(ClampRocketCount(count, max_rocket_count.Get()));
}

float RocketModule::GetSeekingTime() const {
    ShipCarcass* ship = GetCarcass();
    return ship ? ship->ApplyReloadPerk(seeking_time.Get()) : seeking_time.Get();
}

void RocketModule::DrawReloadDelay() {
    // The timer starts below zero, which lengthens the next wait. With a recharge time of 10 it
    // starts between -3 and 0, so passing 10 takes 10 to 13.
    m_timer.Set(-GetRechargeTime() * kReloadDelayShare * static_cast<float>(Random::Next()) / 32767.0f);
}

void RocketModule::AnnounceAttack() {
    // Only target mode 1 is announced at launch. In mode 2 the rocket is launched as long range,
    // and a homing seeker warns the target when it comes near.
    if (m_targetMode != 1) return;
    ShipCarcass* ship = GetCarcass();
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    if (!ship || !target) return;
    const CommandIShootYou command(ship->GetPilotID());
    target->PostCommand(&command);
}

void RocketModule::AfterLaunch() {
    // IsReady is the number of rockets left, so this has to run after Launch has lowered the
    // count; with rockets remaining there is nothing to report.
    if (IsReady()) return;
    ShipCarcass* ship = GetCarcass();
    if (!ship) return;
    // The flight chooses its tactics by its ships' equipment: an empty magazine changes it.
    if (FlightLink* flight = FlightLink::Of(*ship))
        flight->PostShipMessage(FlightLink::kMessageEquipmentChanged, ship);
    if (ShipCarcass::IsPlayerShip(*ship)) ShipCarcass::CheckRocketsLeft(*ship);
}

// Fire states: aiming (0) -> seeking, the lock-on time (1) -> firing (2) -> reloading (3) -> aiming.
void RocketModule::RunFireCycle(float dt) {
    WeaponModule::Update2(dt);
    // The MIRV launcher runs even on a frame of no time.
    if (dt == 0.0f && !Is_A(MIRVModule::kClassID)) return;
    if (!m_targetingActive.Get() || !GetLiveTarget() || !GetCarcass() || IsDeleted()) return;
    if (!IsReady()) return;
    // One timer serves both the seeking and the reloading wait; DrawReloadDelay restarts it at the
    // end of each.
    m_timer.Set(m_timer.Get() + dt);
    const Vec3 gun = GetGunWorldPosition();
    // Only MultiRocket has salvo data to reset; it names this class a friend so that the reset can
    // be done here.
    auto* multi = dynamic_cast<MultiRocket*>(this);
    if (m_fireState == kIdle) {
        if (multi) LogWrite("[MULTI_ROCKET] - IDLE\n");
        if (!Aim()) return;
        const Vec3 offset = m_solutions[m_chosen.Get()].offset;
        if (!CanShootAt(gun + offset)) return;
        m_aimOffset.Set(offset);
        m_fireState = kSeeking;
    }
    // The states are tested one after another without else, so a launcher can pass through several
    // in a single frame.
    if (m_fireState == kSeeking) {
        if (GetSeekingTime() > m_timer.Get()) {
            if (multi) LogWrite("[MULTI_ROCKET] - SEEKING\n");
            return;
        }
        m_fireState = kFiring;
        DrawReloadDelay();
    }
    if (m_fireState == kFiring) {
        if (!m_loaded.Get()) {
            m_fireState = kIdle;
            return;
        }
        FireDue(gun);
    }
    // A salvo gets here only after its last rocket, because MultiRocket::FireDue sets the state
    // back to firing before that. Clearing the used positions earlier would let one be drawn twice
    // in a salvo.
    if (m_fireState == kReloading) {
        if (multi) {
            multi->m_usedSlots.clear();
            multi->m_salvoCount = 0;
        }
        if (GetRechargeTime() < m_timer.Get()) {
            m_fireState = kIdle;
            DrawReloadDelay();
        }
    }
}

// State 2 of the leading kinds: aim again, then launch when the path is clear (a blocked path is tried
// again next frame).
void RocketModule::FireDue(const Vec3& gun) {
    // The target has moved during the seeking time, so the lead is worked out again. Losing the
    // solution or the firing angle sends the launcher back to aiming.
    if (!Aim()) {
        m_fireState = kIdle;
        return;
    }
    const Vec3 offset = m_solutions[m_chosen.Get()].offset;
    m_aimOffset.Set(offset);
    if (!CanLaunchAt(gun + offset)) {
        m_fireState = kIdle;
        return;
    }
    AnnounceAttack();
    if (!NeedsClearPath() || CheckLineOfFire(offset, gun)) Launch(offset);
}

void RocketModule::Launch(const Vec3& direction) {
    // Mode 2 becomes the longRange argument, which ends up as the seeker's order to warn the
    // target.
    Shoot(GetAttachPoint(), direction, m_targetMode == 2);
    m_rocketsLeft.Set(m_rocketsLeft.Get() - 1);
    m_fireState = kReloading;
    AfterLaunch();
}

// No lead is worked out: the path is tested along the attach point's forward direction. When it is
// blocked the state stays at firing, so the next frame tries again.
void HomingRocket::FireDue(const Vec3& gun) {
    const Vec3 forward = Quaternion::GetDirection(GetAttachPoint().GetWorldRotation());
    AnnounceAttack();
    if (CheckLineOfFire(forward, gun)) Launch(forward);
}

MultiRocket::MultiRocket() {
    AddMember(rocket_slots, "rocket_slots");
}

int MultiRocket::CanLaunchAt(const Vec3& point) {
    ShipCarcass* ship = GetCarcass();
    // The salvo draws its launch positions modulo their number: without one it never fires.
    if (!ship || rocket_slots.Get() < 1) return 0;
    const Vec3 forward = Quaternion::GetDirection(ship->GetOrientation());
    // The point is the gun position plus the aim offset, so the difference is the offset itself.
    // viewing_angle is in degrees and is converted for the comparison: 30 becomes about 0.524.
    const float angle = Vec3::AngleBetween(point - GetGunWorldPosition(), forward);
    if (angle > viewing_angle.Get() * kRocketModuleDegree) return 0;
    return GetDistanceToTarget() <= GetMaxDistance() ? 1 : 0;
}

void MultiRocket::FireDue(const Vec3& gun) {
    RocketModule::FireDue(gun);
    // The salvo goes on, a rocket a frame, until every launch position was used.
    if (m_fireState == kReloading && m_salvoCount < rocket_slots.Get()) m_fireState = kFiring;
}

void MultiRocket::Shoot(const AttachPoint& point, const Vec3&, int32_t longRange) {
    ShipCarcass* ship = GetCarcass();
    GameObject* pilot = GetLivePilot();
    if (!ship || !m_loaded.Get() || !pilot) return;
    const int32_t slots = rocket_slots.Get();
    // At least one position must be free here, or the drawing loop below would never end.
    if (slots < 1 || static_cast<int32_t>(m_usedSlots.size()) >= slots) return;
    int32_t slot = Random::Next() % slots;
    while (m_usedSlots.count(slot)) slot = Random::Next() % slots;
    m_usedSlots.insert(slot);
    // The positions divide the circle evenly: with 8 of them, slot 2 lies at 2 * 45 = 90 degrees.
    const float roll = static_cast<float>(slot) * (360.0f / static_cast<float>(slots)) * kRocketModuleDegree;
    const Quaternion rotation = point.GetWorldRotation();
    const Vec3 forward = Quaternion::GetDirection(rotation);
    const Vec3 axis = Rotated(Quaternion::FromAxisAngle(forward, roll), Rotated(rotation, Vec3::AxisX));
    // The tilted direction only shifts the starting point by one unit; the rocket still gets the
    // attach point's own rotation.
    const Vec3 direction = Vec3::Normalized(Rotated(Quaternion::FromAxisAngle(axis, kSalvoTilt), forward));
    const Vec3 position = point.GetWorldPosition();
    RocketCarcass* rocket = GameModules::RocketBuilder::CreateRocket(
        rocketParams, pilot, position + direction, rotation, Vec3::Length(ship->GetBodyVelocity()),
        m_target.Get(), longRange);
    if (rocket) WorldHooks::Get().OnRocketLaunched(*ship, *rocket);
    PlaySound3DAt(kLaunchSound, position, 1.0f);
    // Counted for each shot, so that FireDue can tell when the ring is complete.
    ++m_salvoCount;
    LogWrite("[MULTI_ROCKET] - FIRE\n");
}
