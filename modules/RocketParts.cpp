/*
 * Builds rockets out of a body, a detonator and a seeker, and runs the two parts in flight.
 * CreateRocket makes the three by name, links them, lets a script set the damage and gives the
 * launch impulse. After that the detonator counts down its times and decides when the flight ends,
 * while the seeker pushes the body towards a point. Jamming links the two: a homing seeker near a
 * ship lets the ship's systems test it, and it is either turned away or has its detonator's time
 * cut to zero. A MIRV detonator calls CreateRocket again for each rocket it splits into.
 */
#include "modules/RocketParts.h"

#include <cmath>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "modules/ModuleManager.h"
#include "modules/PilotScript.h"
#include "modules/SystemModule.h"
#include "render/Engine3D.h"
#include "render/MeshObject.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/Explosion.h"
#include "world/KinematicCarcass.h"
#include "world/ModuleArray.h"
#include "world/PilotSkills.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr float kSplitTilt = 0.08726646f;       // 5 degrees
constexpr float kTurnThreshold = 0.008726646f;  // 0.5 degrees
constexpr float kThrustDivisor = 2.81f;
constexpr float kAimDistance = 1000.0f;
constexpr float kRocketPartsDegree = 0.017453292f;
// The share of an impulse that goes to the body's centre point; each of the six others takes 0.12.
constexpr float kCentreShare = 0.28f;
constexpr float kPointShare = 0.12f;

// Spreads the impulse over the body's seven points as its mass is spread.
void ApplyBodyImpulse(BaseCarcass& hull, const Vec3& impulse) {
    // The shares add up to the whole, 0.28 + 6 * 0.12 = 1, so the body gets exactly the impulse
    // asked for. Changing one share means changing the other.
    hull.AddImpulseToPoint(impulse * kCentreShare, 0);
    for (int point = 1; point < 7; ++point) hull.AddImpulseToPoint(impulse * kPointShare, point);
}

// The rotation that looks along the direction.
Quaternion LookAlong(const Vec3& direction) {
    return Quaternion::FromBasis(direction, Vec3::UpVectorFor(direction));
}

Vec3 RocketPartsRotated(const Quaternion& q, Vec3 v) {
    return Quaternion::RotateVector(q, v);
}

ModuleManager* Modules() {
    return Root::GetModuleManager();
}

// A temporary part of the name, read by the query and deleted again; null when it cannot be made.
template <class T, class Read, class Result>
Result ReadTemporaryPart(T* part, Read read, Result none) {
    if (!part) return none;
    // The result is taken before the part is deleted, so read must return a plain value and
    // nothing that points into the part.
    const Result result = read(*part);
    part->DeleteThis();
    return result;
}

}  // namespace

RocketParams::RocketParams() {
    AddMember(rocket_name, "rocket_name");
    AddMember(seeker_name, "seeker_name");
    AddMember(detonator_name, "detonator_name");
}

// The count stands only in the detonator's database entry, so a detonator is built just to read
// it. Other kinds, and a name that cannot be built, give 0.
int32_t RocketParams::GetMIRVMissileCount() const {
    ModuleManager* modules = Modules();
    RocketDetonator* part = modules ? modules->CreateDetonator(detonator_name.Get().Text()) : nullptr;
    return ReadTemporaryPart(
        part,
        [](RocketDetonator& d) {
            auto* mirv = RTTI_cast<MIRVDetonator>(&d);
            return mirv ? mirv->missle_count.Get() : 0;
        },
        0);
}

// Asks the detonator for its display damage, which for a MIRV is that of the rockets it carries.
float RocketParams::GetDetonatorDamage() const {
    ModuleManager* modules = Modules();
    RocketDetonator* part = modules ? modules->CreateDetonator(detonator_name.Get().Text()) : nullptr;
    return ReadTemporaryPart(
        part, [](RocketDetonator& d) { return d.GetDisplayDamage(); }, 0.0f);
}

// -1 stands for a seeker that does not home or cannot be made, which keeps it apart from a homing
// seeker with a resistance of 0.
float RocketParams::GetAntiJammer() const {
    ModuleManager* modules = Modules();
    RocketSeeker* part = modules ? modules->CreateSeeker(seeker_name.Get().Text()) : nullptr;
    return ReadTemporaryPart(
        part,
        [](RocketSeeker& s) {
            auto* homing = RTTI_cast<HomingSeeker>(&s);
            return homing ? homing->anti_jammer.Get() : -1.0f;
        },
        -1.0f);
}

RocketCarcass* GameModules::RocketBuilder::CreateRocket(RocketParams& params, GameObject* pilot,
                                                        const Vec3& position, const Quaternion& rotation,
                                                        float launchSpeed, GameObject* target,
                                                        int32_t longRange) {
    ModuleManager* modules = Modules();
    RocketCarcass* rocket = modules ? modules->CreateRocket(params.rocket_name.Get().Text()) : nullptr;
    RocketDetonator* detonator =
        modules ? modules->CreateDetonator(params.detonator_name.Get().Text()) : nullptr;
    RocketSeeker* seeker = modules ? modules->CreateSeeker(params.seeker_name.Get().Text()) : nullptr;
    // All three parts and a pilot are needed; a rocket is never launched with one lacking.
    if (!rocket || !detonator || !seeker || !pilot) {
        LogError(pilot ? "GameModules::RocketBuilder::CreateRocket: error creating rocket!\n"
                       : "GameModules::RocketBuilder::CreateRocket: error creating rocket, pilot is NULL!\n");
        // Those parts that were made belong to this function until the rocket is complete, so they
        // are deleted here and the caller has only the null to deal with.
        for (GameObject* part : {static_cast<GameObject*>(rocket), static_cast<GameObject*>(detonator),
                                 static_cast<GameObject*>(seeker)})
            if (part && !part->IsDeleted()) part->DeleteThis();
        return nullptr;
    }
    // The parts are linked before anything moves. The detonator's Init also switches the rocket's
    // collisions off, so the rocket can be placed beside its launcher.
    rocket->SetParts(detonator, seeker, pilot);
    RocketDetonator::Init(*detonator, rocket, pilot, target);
    seeker->Init(rocket, target, pilot, longRange);

    // The mission script sets the damage; a script without the function makes it what the call yields (0).
    const char* function = *seeker->GetClassID() == SimpleSeeker::kClassID ? "ModifyRocketDamageOnLaunch"
                                                                           : "ModifyMissileDamageOnLaunch";
    // The script's number replaces the damage once, at launch. The pilot's skills are applied
    // separately, when an impact detonator explodes.
    detonator->SetDamage(PilotScriptNumber(function, *pilot, detonator->GetDamage()));

    if (MeshObject* mesh = rocket->GetMesh()) mesh->SetEnginePower(1.0f);
    rocket->ResetRefPointEffects();
    rocket->SetPosition(position, 1);
    rocket->SetOrientation(rotation, 1);
    // Speed times mass is the impulse that brings a resting body to that speed. A mass of 50 at
    // speed 200 gives 10000, of which the centre gets 2800 and each other point 1200.
    ApplyBodyImpulse(*rocket, Quaternion::GetDirection(rotation) * (launchSpeed * rocket->GetMass()));
    return rocket;
}

RocketDetonator::RocketDetonator() {
    AddMember(m_triggered, "");
    AddMember(m_armed, "");
    AddMember(time_to_live, "time_to_live");
    AddMember(m_hitPoint, "");
    // This time comes from the AI parameters and not from the detonator's database entry; until it
    // has run out the rocket neither hits nor explodes.
    m_inactiveTime.Set(AIParameters::Current().m_rocketInactiveTime);
    AddMember(m_inactiveTime, "");
    // Adds collisions to the accepted commands; PostCommand acts on no other kind.
    m_acceptMask |= CommandCollide::kKind;
}

RocketDetonator::~RocketDetonator() {
    // Init took the rocket's collisions away, so a rocket that outlives its detonator gets them
    // back.
    if (RocketCarcass* rocket = GetRocket()) rocket->SetCollidable(1);
}

int RocketDetonator::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    // The links are written as rocket, target, pilot, and LoadState must read them in the same
    // order. Joining with & instead of && carries on after a failure, so the remaining links are
    // still handled.
    result &= m_rocket.Save(stream);
    result &= m_target.Save(stream);
    return result & m_pilot.Save(stream);
}

int RocketDetonator::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    result &= GamePointer::LoadFromStream(stream, m_rocket);
    result &= GamePointer::LoadFromStream(stream, m_target);
    return result & GamePointer::LoadFromStream(stream, m_pilot);
}

void RocketDetonator::OnDelete() {
    m_target.Release();
    m_rocket.Release();
    MoveToTrash();
}

void RocketDetonator::Init(RocketDetonator& detonator, RocketCarcass* rocket, GameObject* pilot,
                           GameObject* target) {
    detonator.m_rocket.Set(rocket);
    detonator.m_pilot.Set(pilot);
    detonator.m_target.Set(target);
    // Collisions stay off until UpdateInFlight arms the rocket, which lets it clear the ship that
    // launched it.
    if (RocketCarcass* live = detonator.GetRocket()) live->SetCollidable(0);
}

// The plain detonator ends the rocket without a damaging blast; the derived kinds add their effect
// first.
void RocketDetonator::Detonate() {
    if (RocketCarcass* rocket = GetRocket()) rocket->Explode();
}

void RocketDetonator::UpdateInFlight(float dt) {
    if (dt == 0.0f) return;
    RocketCarcass* rocket = GetRocket();
    if (!rocket) return;
    // Both times run down together, but the lifetime is looked at only once the inactive time is
    // over. With a lifetime of 0.5 and an inactive time of 1 the rocket goes off at 1.
    time_to_live.Set(time_to_live.Get() - dt);
    m_inactiveTime.Set(m_inactiveTime.Get() - dt);
    if (m_inactiveTime.Get() > 0.0f) return;
    if (time_to_live.Get() <= 0.0f) {
        Detonate();
        return;
    }
    // Done once, on the first update after the inactive time: from here on the rocket can be hit.
    if (!m_armed.Get()) {
        rocket->SetCollidable(1);
        m_armed.Set(1);
    }
    // A hit is only noted by PostCommand and acted on here, so the rocket is not destroyed in the
    // middle of the collision handling.
    if (m_triggered.Get()) {
        Detonate();
    } else {
        CheckTrigger(dt);
    }
}

// Returns 1 for a collision, used or ignored, and for null; 0 tells the sender that the kind is
// not handled here.
int RocketDetonator::PostCommand(const Command* command) {
    if (!command) return 1;
    if (command->GetKind() != CommandCollide::kKind) return 0;
    // A fresh rocket passes through what it meets.
    if (m_inactiveTime.Get() > 0.0f) return 1;
    m_triggered.Set(1);
    m_hitPoint.Set(static_cast<const CommandCollide*>(command)->GetPoint());
    return 1;
}

Vec3 RocketDetonator::BlastCentre(RocketCarcass& rocket) {
    // After a hit the blast sits where the bodies met. When time or nearness set it off there is
    // no hit point, so the rocket's own position serves.
    return m_triggered.Get() ? m_hitPoint.Get() : rocket.GetPosition();
}

ImpactDetonator::ImpactDetonator() {
    AddMember(damage, "damage");
}

void ImpactDetonator::Detonate() {
    if (RocketCarcass* rocket = GetRocket()) {
        // The rocket is taken out of collisions before the blast is set off.
        rocket->SetCollidable(0);
        ExplodeAt(BlastCentre(*rocket));
    }
    // The rocket is fetched again because the blast may have removed it.
    if (RocketCarcass* rocket = GetRocket()) rocket->Explode();
}

void ImpactDetonator::ExplodeAt(const Vec3& point) {
    float amount = GetDamage();
    GameObject* pilot = m_pilot.Get();
    // The skills change the amount before the blast is set up, so both of its figures follow: a
    // final amount of 200 passes 10 and 200.
    if (PilotSkills* skills = PilotSkills::Of(pilot)) amount = skills->ModifyRocketDamage(amount);
    // The blast is credited to the ship the pilot has at this moment, or to no one without a
    // pilot.
    GameObject* owner = pilot ? WorldHooks::Get().GetPilotShip(*pilot) : nullptr;
    auto* blast = new Explosion();
    blast->Init(owner, point, 0.05f * amount, amount);
    blast->Detonate();
}

DistanceDetonator::DistanceDetonator() {
    AddMember(explosion_distance, "explosion_distance");
}

void DistanceDetonator::CheckTrigger(float) {
    // A distance of 0 or less turns the nearness test off, leaving the hit and the lifetime to set
    // the detonator off.
    if (explosion_distance.Get() <= 0.0f) return;
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    RocketCarcass* rocket = GetRocket();
    if (!target || !rocket) return;
    if (explosion_distance.Get() > Vec3::Length(target->GetPosition() - rocket->GetPosition())) Detonate();
}

MIRVDetonator::MIRVDetonator() {
    AddMember(missle_count, "missle_count");
    AddMember(radius_search_target, "radius_search_target");
    AddMember(rocketParams, "RocketParams");
}

// Shows the damage of one carried rocket, not of all together. If that rocket has a MIRV detonator
// too, the question goes on down, so the chain of names has to end in another kind.
float MIRVDetonator::GetDisplayDamage() const {
    ModuleManager* modules = Modules();
    RocketDetonator* part =
        modules ? modules->CreateDetonator(rocketParams.detonator_name.Get().Text()) : nullptr;
    return ReadTemporaryPart(
        part, [](RocketDetonator& d) { return d.GetDisplayDamage(); }, 0.0f);
}

void MIRVDetonator::Detonate() {
    if (RocketCarcass* rocket = GetRocket()) {
        // Position, rotation and speed are taken first: each new rocket starts from the old one's
        // place and gets its speed.
        const Quaternion R = rocket->GetOrientation();
        const Vec3 P = rocket->GetPosition();
        const float speed = Vec3::Length(rocket->GetBodyVelocity());
        EngineList candidates;
        if (CollisionManager* collisions = Root::GetCollisionManager())
            collisions->GetObjectsInSphere(candidates, P, radius_search_target.Get());
        GameObject* pilot = m_pilot.Get();
        // Leaves only the pilot's enemies in the list, so the split does not choose a friend as
        // target.
        if (pilot) WorldHooks::Get().FilterHostileToPilot(*pilot, candidates);
        const Vec3 forward = Quaternion::GetDirection(R);
        const Vec3 side = RocketPartsRotated(R, Vec3::AxisX);
        const int32_t count = missle_count.Get();
        for (int32_t i = 0; i < count; ++i) {
            // The rockets are spread evenly around the forward axis: a count of 4 gives rolls of
            // 0, 90, 180 and 270 degrees. A count of 0 skips the loop, so the division is never
            // reached with it.
            const float roll =
                360.0f / static_cast<float>(count) * static_cast<float>(i) * kRocketPartsDegree;
            const Vec3 tilt = RocketPartsRotated(Quaternion::FromAxisAngle(forward, roll), side);
            const Vec3 direction =
                Vec3::Normalized(RocketPartsRotated(Quaternion::FromAxisAngle(tilt, kSplitTilt), forward));
            GameObject* target = nullptr;
            // Each rocket draws its own target, so several may get the same one. With an empty
            // list the target stays null and the seeker flies straight on.
            if (candidates.Count() > 0)
                target = static_cast<BaseCarcass*>(candidates.GetAt(Random::Next() % candidates.Count()));
            // CreateRocket refuses a null pilot, so without one the split makes no rockets. The
            // final 0 means that the new rockets do not warn their targets.
            if (pilot)
                GameModules::RocketBuilder::CreateRocket(rocketParams, pilot, P + direction,
                                                         LookAlong(direction), speed, target, 0);
        }
    }
    // The split does no damage of its own: the new rockets carry their detonators.
    if (RocketCarcass* rocket = GetRocket()) rocket->Explode();
}

PoisonDetonator::PoisonDetonator() {
    AddMember(poisoned_area_radius, "poisoned_area_radius");
    AddMember(poison_effect_duration, "poison_effect_duration");
    AddMember(rate_of_poisoning, "rate_of_poisoning");
}

// Sets off no blast: ExplodeAt is not called, and ships in the radius are only poisoned. The
// centre is worked out while the rocket still exists.
void PoisonDetonator::Detonate() {
    if (RocketCarcass* rocket = GetRocket()) {
        rocket->SetCollidable(0);
        const Vec3 centre = BlastCentre(*rocket);
        EngineList found;
        if (CollisionManager* collisions = Root::GetCollisionManager())
            collisions->GetObjectsInSphere(found, centre, poisoned_area_radius.Get());
        // Friend and foe alike: only the script decides.
        for (int32_t i = 0; i < found.Count(); ++i) {
            // The list holds hulls of every sort, and only ships can be poisoned.
            auto* ship = RTTI_cast<ShipCarcass>(static_cast<BaseCarcass*>(found.GetAt(i)));
            if (!ship) continue;
            ScriptParam call(1, "ShipCanBePoisoned", 1);
            call.PushObject(ScriptParam::kCarcassClass, ship->GetObjectUniqID());
            call.Execute();
            // The script is asked about each ship separately, and a 0 spares that ship alone.
            if (call.GetInteger(1) == 0) continue;
            const float poison[3] = {0.0f, rate_of_poisoning.Get(), poison_effect_duration.Get()};
            ShipCarcass::ApplyPoison(*ship, poison);
        }
    }
    if (RocketCarcass* rocket = GetRocket()) rocket->Explode();
}

RocketSeeker::RocketSeeker() {
    AddMember(m_aimPoint, "");
    AddMember(accuracy, "accuracy");
    AddMember(m_notifyTarget, "");
}

int RocketSeeker::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= m_rocket.Save(stream);
    result &= m_target.Save(stream);
    return result & m_pilot.Save(stream);
}

int RocketSeeker::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    result &= GamePointer::LoadFromStream(stream, m_rocket);
    result &= GamePointer::LoadFromStream(stream, m_target);
    return result & GamePointer::LoadFromStream(stream, m_pilot);
}

void RocketSeeker::OnDelete() {
    m_target.Release();
    m_rocket.Release();
    MoveToTrash();
}

Vec3 RocketSeeker::GetPosition() const {
    if (RocketCarcass* rocket = GetRocket()) return rocket->GetPosition();
    LogError("RocketSeeker::GetPosition(): parent == NULL!!!\n");
    return Vec3::Zero;
}

// The flight is not ended on the spot, since the seeker may still be in the middle of steering.
// With its time at zero the detonator goes off at its next update, once the inactive time is over.
void RocketSeeker::OnJammed() {
    RocketCarcass* rocket = GetRocket();
    auto* detonator = rocket ? RTTI_cast<RocketDetonator>(rocket->GetDetonator()) : nullptr;
    if (!detonator) return;
    rocket->SetDestroyed();
    detonator->SetTimeToLive(0.0f);
}

void RocketSeeker::Init(RocketCarcass* rocket, GameObject* target, GameObject* pilot, int32_t longRange) {
    m_rocket.Set(rocket);
    m_target.Set(target);
    m_pilot.Set(pilot);
    // Only a long-range launch warns the target; the homing seeker clears this after the one
    // warning.
    m_notifyTarget.Set(longRange ? 1 : 0);
}

void RocketSeeker::UpdateInFlight(float dt) {
    RocketCarcass* rocket = GetRocket();
    if (rocket && !rocket->IsDeleted()) Steer(dt);
}

void RocketSeeker::SteerTo(const Vec3& point, float dt) {
    RocketCarcass* rocket = GetRocket();
    if (!rocket || dt == 0.0f) return;
    const Vec3 delta = point - rocket->GetPosition();
    // Within accuracy of the point the seeker stops pushing and the rocket coasts.
    if (Vec3::Length(delta) <= accuracy.Get()) return;
    const float speed = rocket->GetMaxSpeed();
    // The difference between the wanted and the present velocity also cancels sideways drift, so
    // the rocket curves onto its course.
    const Vec3 change = Vec3::Normalized(delta) * speed - rocket->GetBodyVelocity();
    Vec3 impulse = change * rocket->GetMass();
    const float limit = static_cast<float>(rocket->GetBody().GetTotalMass()) * speed / kThrustDivisor;
    // Too large an impulse is shortened but keeps its direction. Where both masses agree, a top
    // speed of 281 allows the velocity to change by 281 / 2.81 = 100 per unit of time, or 2 in a
    // step of 0.02.
    if (Vec3::Length(impulse) > dt * limit) impulse = Vec3::Normalized(impulse) * (limit * dt);
    ApplyBodyImpulse(*rocket, impulse);
    const Vec3 velocity = rocket->GetBodyVelocity();
    // The nose follows the flight path. A nearly resting rocket has no useful direction, and a
    // deviation under half a degree is left alone.
    if (Vec3::LengthSquared(velocity) > 0.1f &&
        Vec3::AngleBetween(Quaternion::GetDirection(rocket->GetOrientation()), velocity) > kTurnThreshold)
        rocket->SetOrientation(LookAlong(velocity), 0);
}

void SimpleSeeker::Steer(float dt) {
    RocketCarcass* rocket = GetRocket();
    if (!rocket) return;
    // A zero point means that none has been chosen yet. It is chosen once and then kept, which is
    // what makes the flight unguided; a jammed homing seeker arrives here with its point already
    // set.
    if (m_aimPoint.Get().x == 0.0f && m_aimPoint.Get().y == 0.0f && m_aimPoint.Get().z == 0.0f) {
        const Vec3 position = rocket->GetPosition();
        auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
        Vec3 direction = target ? Vec3::Normalized(target->GetPosition() - position)
                                : Quaternion::GetDirection(rocket->GetOrientation());
        if (Vec3::LengthSquared(direction) > 0.01f) direction = Vec3::Normalized(direction);
        // The point lies far ahead on the line to the target: from x = 200 with the target along x
        // it is at x = 1200, so the rocket flies on past the place where the target was.
        m_aimPoint.Set(position + direction * kAimDistance);
    }
    SteerTo(m_aimPoint.Get(), dt);
}

HomingSeeker::HomingSeeker() {
    const AIParameters& parameters = AIParameters::Current();
    AddMember(anti_jammer, "anti_jammer");
    m_jamTimer.Set(parameters.m_firstTimeNoJammer);
    AddMember(m_jamTimer, "");
    m_jamDistance.Set(parameters.m_jammerDistance);
    AddMember(m_jamDistance, "");
    AddMember(m_pilotId, "");
}

int HomingSeeker::SaveState(OutputStream& stream) {
    int result = SimpleSeeker::SaveState(stream);
    // The flags are not a registered member, so they are written by hand after the base's data and
    // must be read back at the same place.
    result &= WriteInt32(stream, m_flags);
    return result;
}

int HomingSeeker::LoadState(InputStream& stream) {
    const int result = SimpleSeeker::LoadState(stream);
    return result & ReadInt32(stream, m_flags);
}

void HomingSeeker::Init(RocketCarcass* rocket, GameObject* target, GameObject* pilot, int32_t longRange) {
    SimpleSeeker::Init(rocket, target, pilot, longRange);
    // The id is kept besides the link so that the later warning can name the pilot without needing
    // the object.
    if (pilot) m_pilotId.Set(pilot->GetUniqID());
    // Only a ship has systems to jam with, so other targets skip the jamming checks.
    if (GameObject* live = m_target.Get(); live && live->Is_A(ShipCarcass::kClassID))
        m_flags |= kTargetIsShip;
}

void HomingSeeker::Steer(float dt) {
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    // A vanished target ends the homing, and the simple seeker then flies the rocket to a fixed
    // point.
    if (!m_target.Get()) m_flags &= ~kHoming;
    if (!(m_flags & kHoming)) {
        SimpleSeeker::Steer(dt);
        return;
    }
    RocketCarcass* rocket = GetRocket();
    if (!rocket || !target) return;
    const AIParameters& parameters = AIParameters::Current();
    const float distanceSquared = Vec3::LengthSquared(target->GetPosition() - rocket->GetPosition());
    if (m_flags & kTargetIsShip) {
        // The timer also runs while out of range. If it has expired on the way, entering the range
        // arms the check at once, and the first real test follows one check interval later.
        m_jamTimer.Set(m_jamTimer.Get() - dt);
        const float range = m_jamDistance.Get();
        if (m_jamTimer.Get() <= 0.0f && distanceSquared <= range * range) {
            // The first time in range only arms the check.
            if (m_flags & kJamCheckArmed) {
                if (auto* ship = RTTI_cast<ShipCarcass>(target)) MissileJamming::TryJam(*ship, *this);
            } else {
                m_flags |= kJamCheckArmed;
            }
            m_jamTimer.Set(parameters.m_timeCheckJammer);
        }
    }
    // The jam may have ended the flight.
    target = RTTI_cast<BaseCarcass>(m_target.Get());
    rocket = GetRocket();
    if (!target || !rocket) return;
    const float warn = parameters.m_targetNotificationDistance;
    // Comparing squares spares the root. The warning goes out once, on first coming this near.
    if (m_notifyTarget.Get() && distanceSquared <= warn * warn) {
        const CommandIBombardYou command(rocket->GetPosition(), m_pilotId.Get().Get());
        target->PostCommand(&command);
        m_notifyTarget.Set(0);
    }
    SteerTo(target->GetPosition(), dt);
}

float HomingSeeker::GetResistance() const {
    float a = anti_jammer.Get();
    GameObject* pilot = m_pilot.Read();
    PilotSkills* skills = PilotSkills::Of(pilot);
    if (!skills) return a;
    // The skills change the value first, and either the script or the perk factor below works on
    // the changed value.
    a = skills->ModifyAntiJammer(a);
    if (PilotSkills::UsesScriptPerks()) {
        float result = 0.0f;
        CallPilotScript("ModifyAntiJammerPower", *pilot, a, result);
        return result;
    }
    // Without the basic perk only 80 % counts, and the steps add up. A resistance of 50 with
    // Missiles_Rockets, Missiles_2 and Missiles_3 gives 50 * (1 + 0.1 + 0.2) = 65; with none of
    // the perks it gives 40.
    float factor = 0.8f;
    if (skills->HasActivePerk("Missiles_Rockets")) factor = 1.0f;
    static const struct {
        const char* perk;
        float add;
    } kSteps[] = {{"Missiles_2", 0.1f},
                  {"Missiles_3", 0.2f},
                  {"Missiles_4", 0.25f},
                  {"Missiles_5", 0.25f},
                  {"Elite", 0.25f}};
    for (const auto& step : kSteps)
        if (skills->HasActivePerk(step.perk)) factor += step.add;
    return a * factor;
}

int HomingSeeker::JamTest(float power) {
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    // With no target left there is nothing to be led away from, so the test counts as failed.
    if (!m_target.Get()) return 0;
    const float a = GetResistance();
    int jammed = 0;
    if (PilotSkills::UsesScriptPerks()) {
        ScriptParam call(1, "JamRocket", 2);
        call.PushNumber(power);
        call.PushNumber(a);
        call.Execute();
        jammed = call.GetInteger(1) != 0;
    } else {
        // The draw is 0 to 29. Power 30 against resistance 35 jams when 35 < 40 - draw, so for
        // draws 0 to 4, 5 in 30. Resistance of power + 10 or more cannot be jammed, and below
        // power - 19 it is jammed whatever the draw.
        jammed = a < power + 10.0f - static_cast<float>(Random::Next() % 30);
    }
    if (!jammed) return 0;
    const Vec3 position = GetPosition();
    Vec3 direction = target ? Vec3::Normalized(target->GetPosition() - position) : Vec3::AxisZ;
    RocketCarcass* rocket = GetRocket();
    const Quaternion orientation = rocket ? rocket->GetOrientation() : Quaternion::Identity;
    // The turn is between 5 and 35 degrees, and the roll below covers the full circle, so the
    // rocket may veer off to any side.
    const float turn = static_cast<float>(Random::Next()) / 32767.0f * 0.5235988f + 0.08726646f;
    const float roll = static_cast<float>(Random::Next()) / 32767.0f * 6.2831855f;
    const Quaternion away =
        Quaternion::Mul(Quaternion::FromAxisAngle(RocketPartsRotated(orientation, Vec3::AxisY), turn),
                        Quaternion::FromAxisAngle(Quaternion::GetDirection(orientation), roll));
    direction = RocketPartsRotated(away, direction);
    // Setting the aim point and dropping the homing flag go together: from the next steering on,
    // SimpleSeeker flies to this point and does not choose one at the target.
    m_aimPoint.Set(position + direction * kAimDistance);
    m_flags &= ~kHoming;
    return 1;
}

int MissileJamming::TryFlightAMS(ShipCarcass& ship, RocketSeeker& missile) {
    ModuleArray* systems = ship.GetModuleArray(ShipCarcass::kSystems);
    if (!systems) return 0;
    for (ModuleClassIterator walk = systems->GetClassIterator(FlightAMSModule::kClassID); !walk.AtEnd();
         ++walk) {
        auto* ams = static_cast<FlightAMSModule*>(walk.GetModule());
        // Every such module makes its own test, so more of them give more chances; the first
        // success ends the walk.
        if (!missile.JamTest(ams->GetJammerPower())) continue;
        if (Engine3D* engine = Root::GetEngine3D())
            engine->AddDebugLine(missile.GetPosition(), ship.GetPosition(), 0xffff0000u, 0xffff0000u);
        // JamTest has only turned the missile away; this also ends its flight.
        missile.OnJammed();
        return 1;
    }
    return 0;
}

int MissileJamming::TryJam(ShipCarcass& ship, RocketSeeker& missile) {
    // The ship's own modules come first, then those that cover it from its flight. Either success
    // returns 1 and leaves the jammers out.
    if (TryFlightAMS(ship, missile)) return 1;
    if (WorldHooks::Get().DoesFlightCoverMissile(ship, missile)) return 1;
    // A jammer's success turns the missile away by itself.
    if (ModuleArray* systems = ship.GetModuleArray(ShipCarcass::kSystems))
        for (ModuleClassIterator walk = systems->GetClassIterator(JammerModule::kClassID); !walk.AtEnd();
             ++walk)
            static_cast<JammerModule*>(walk.GetModule())->ShowJamFX();
    // One test with the power of the whole ship, not one for each jammer, and the effects above
    // are shown whatever its outcome. The return of 0 means that the missile was not stopped,
    // though it may have been turned away.
    missile.JamTest(ShipCarcass::GetJammerPower(ship));
    return 0;
}
