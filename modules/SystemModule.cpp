/*
 * Gives a ship's fitted system modules their behaviour. Constructors register the stored values
 * with AddMember; after that a module takes effect along one of three paths. Getters such as the
 * jammer powers and the repair speed work out a value when asked, adjusted for the pilot. OnAttach
 * and OnDetach change the ship at fitting and removal: its energy, its rate of fire or an effect
 * on its mesh. Update2 repairs the ship step by step. Code that needs the ship gets it from
 * GetCarcass() and tests it for null first.
 */
#include "modules/SystemModule.h"

#include <algorithm>
#include <cmath>

#include "fx/BoundEllipseFX.h"
#include "fx/ParticleSystem.h"
#include "render/MeshObject.h"
#include "world/PilotSkills.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

// The pilot's skill factor on a jamming power: 0.8, or 1.0 with "Systems_1", plus the later perks.
float JammerSkill(const BaseModule& module, float base) {
    ShipCarcass* ship = module.GetCarcass();
    GameObject* pilot = ship ? ship->pilot.Get() : nullptr;
    // With no pilot the power passes unscaled, which is more than a pilot without perks gets from
    // the factors below: a base of 50 stays 50 here, but becomes 40 there.
    if (!pilot) return base;
    if (PilotSkills::UsesScriptPerks()) {
        // Starting at base keeps the power unchanged if the call writes nothing back.
        float result = base;
        PilotSkills::CallScript("ModifyJammerPower", *pilot, &base, 1, &result, 1);
        return result;
    }
    float factor = PilotSkills::HasPerk(pilot, "Systems_1") ? 1.0f : 0.8f;
    static const struct {
        const char* perk;
        float add;
    } kSteps[] = {{"Systems_2", 0.1f},
                  {"Systems_3", 0.2f},
                  {"Systems_4", 0.2f},
                  {"Countermeasures", 0.25f},
                  {"Countermeasures_Exp", 0.25f}};
    // Each perk counts by itself, without the ones before it: "Systems_2" alone gives 0.8 + 0.1 =
    // 0.9, and all six perks give 1.0 + 1.0 = 2.0.
    for (const auto& step : kSteps)
        if (PilotSkills::HasPerk(pilot, step.perk)) factor += step.add;
    return factor * base;
}

}  // namespace

RadarModule::RadarModule() {
    AddMember(resolution, "resolution");
    AddMember(max_distance, "max_distance");
}

int RadarModule::CanSee(float size, float distance) const {
    if (max_distance.Get() < distance) return 0;
    // The resolution is held in degrees and the size test gets radians: 2 degrees become about
    // 0.035.
    const float angle = static_cast<float>(static_cast<double>(resolution.Get()) * 0.017453292);
    return IsWithinApparentSize(angle, distance, size) ? 1 : 0;
}

CloakingModule::CloakingModule() {
    AddMember(cloaking_ratio, "cloaking_ratio");
}

FlightCloakingModule::FlightCloakingModule() {
    AddMember(flightMode, "");
}

ShieldModule::ShieldModule() {
    AddMember(shield_energy, "shield_energy");
    AddMember(shield_restore, "shield_restore");
}

void ShieldModule::OnAttach() {
    // The pool jumps to the maximum whatever it held before, so fitting a shield is also a full
    // recharge.
    if (ShipCarcass* ship = GetCarcass()) ship->energy.Set(ship->GetMaxEnergy());
}

MovingForceModule::MovingForceModule() {
    AddMember(moving_force_ratio, "moving_force_ratio");
}

RepairerModule::RepairerModule() {
    AddMember(repairment_speed, "repairment_speed");
    AddMember(repairEffectOn, "");
}

RepairerModule::~RepairerModule() {
    if (repairEffectOn.Get()) SetRepairEffect(0);
}

float RepairerModule::GetRepairmentSpeed() const {
    ShipCarcass* ship = GetCarcass();
    GameObject* pilot = ship ? ship->pilot.Get() : nullptr;
    if (!pilot) return repairment_speed.Get();
    const float speed = repairment_speed.Get();
    // Preset to the plain speed, so a call that writes nothing leaves the speed as stored.
    float result = speed;
    PilotSkills::CallScript("ModifyRepairmentSpeed", *pilot, &speed, 1, &result, 1);
    return result;
}

void RepairerModule::SetRepairEffect(int32_t on) {
    // Update2 calls this on every step, so only a real change may reach the ship.
    if (on == repairEffectOn.Get()) return;
    repairEffectOn.Set(on);
    if (ShipCarcass* ship = GetCarcass()) ship->SetRepairEffect(on);
}

void RepairerModule::Update2(float dt) {
    ShipCarcass* ship = GetCarcass();
    if (!ship || ship->IsDeleted()) return;
    const float full = ship->GetHitPoints();
    // The effect goes off here, one step after the repair that reached full, because that step
    // still ends by switching it on.
    if (ship->GetCurrentHitPoints() >= full) {
        SetRepairEffect(0);
        return;
    }
    const float raised = ship->GetCurrentHitPoints() + GetRepairmentSpeed() * dt;
    // With 95 of 100 points, speed 20 and dt 0.5, raised is 105 and is held at 100. The min and
    // max keep the lower bound below the upper one even for a negative full, as std::clamp
    // requires.
    ship->SetCurrentHitPoints(std::clamp(raised, std::min(full, 0.0f), std::max(full, 0.0f)));
    SetRepairEffect(1);
}

FlightRepairerModule::FlightRepairerModule() {
    AddMember(flightMode, "");
}

JammerModule::JammerModule() {
    AddMember(jammer_power, "jammer_power");
    AddMember(fx_name, "fx_name");
}

float JammerModule::GetJammerPower() const {
    return JammerSkill(*this, jammer_power.Get());
}

void JammerModule::ShowJamFX() {
    ShipCarcass* ship = GetCarcass();
    MeshObject* mesh = ship ? ship->GetMesh() : nullptr;
    if (!mesh) return;
    // fx_name is stored without its extension, which is added to the local name only.
    String name = fx_name.Get();
    name.AppendFormat(".pst");
    CreateParticleSystem(Vec3::Normalized({1.0f, 0.0f, -1.0f}), Vec3::Zero, name.Text(), mesh,
                         Transform::InheritFull);
    CreateParticleSystem(Vec3::Normalized({-1.0f, 0.0f, -1.0f}), Vec3::Zero, name.Text(), mesh,
                         Transform::InheritFull);
}

FlightAMSModule::FlightAMSModule() {
    AddMember(flightMode, "");
    AddMember(jammer_power, "jammer_power");
}

float FlightAMSModule::GetBaseJammerPower() const {
    if (IsFlightMode()) return jammer_power.Get();
    ShipCarcass* ship = GetCarcass();
    GameObject* pilot = ship ? ship->pilot.Get() : nullptr;
    // Flying alone is asked of the pilot, so outside flight mode a ship without one has no power
    // to give.
    if (!pilot) return 0.0f;
    return WorldHooks::Get().IsFlyingAlone(*pilot) ? jammer_power.Get() : 0.0f;
}

float FlightAMSModule::GetJammerPower() const {
    return JammerSkill(*this, GetBaseJammerPower());
}

ConstWeaponBoosterModule::ConstWeaponBoosterModule() {
    AddMember(rate_of_fire_increase, "rate_of_fire_increase");
}

void ConstWeaponBoosterModule::OnAttach() {
    if (ShipCarcass* ship = GetCarcass()) ship->AddRateOfFireBonus(rate_of_fire_increase.Get());
}

void ConstWeaponBoosterModule::OnDetach() {
    // Takes back what OnAttach added, which balances only if the stored increase stays the same
    // while the module is fitted.
    if (ShipCarcass* ship = GetCarcass()) ship->AddRateOfFireBonus(-rate_of_fire_increase.Get());
}

ImproveManeuverabilityModule::ImproveManeuverabilityModule() {
    AddMember(rateOfManeuverability, "rateOfManeuverability");
}

CargoExpanderModule::CargoExpanderModule() {
    AddMember(capacity_bonus, "capacity_bonus");
}

SpeedAndSteeringPowerModule::SpeedAndSteeringPowerModule() {
    AddMember(moving_force_ratio, "moving_force_ratio");
    AddMember(rateOfSteeringPower, "rateOfSteeringPower");
}

LaserDissipatorModule::LaserDissipatorModule() {
    AddMember(damage_reduce_ratio, "damage_reduce_ratio");
}

void LaserDissipatorModule::OnAttach() {
    ShipCarcass* ship = GetCarcass();
    MeshObject* mesh = ship ? ship->GetMesh() : nullptr;
    if (!mesh) return;
    BoundEllipseFXProperties properties;
    BoundEllipseFXProperties::Load(properties, "LaserDissipator.bfx");
    // The box is read just below, so an invalid one has to be rebuilt first.
    if (!mesh->IsLocalBoxValid()) mesh->ResetSubMeshBounds();
    const Vec3 corner = mesh->GetLocalBox().Maximum();
    auto* ellipse = new BoundEllipseFX();
    // The size is twice the maximum corner, which is the full extent of a box centred on the
    // mesh's origin: a corner of (10, 4, 20) gives (20, 8, 40).
    BoundEllipseFX::Init(ellipse, properties, corner * 2.0f);
    ellipse->SetName(kEffectName);
    ellipse->AttachTo(mesh, Transform::InheritFull);
    // An ellipse added to a disabled mesh starts disabled as well.
    ellipse->m_enabled = mesh->m_enabled;
}

void LaserDissipatorModule::OnDetach() {
    if (ShipCarcass* ship = GetCarcass()) ship->RemoveEffects("LaserDissipator.bfx");
}
