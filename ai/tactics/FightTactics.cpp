/*
 * Steers a pilot's ship through a fight with one target. DestroyTarget picks one of three tactics
 * by the kinds of the two ships when it starts and passes each update on to it; the tactics in
 * turn drive a sub-task or a steering device. A fighter against a big ship alternates approach and
 * retreat and breaks off to evade, while a big ship keeps its gun range and turns to suit its
 * guns. SetOwner has to come before Start, since Start without an owner sets no movement going. In
 * the two ship-destroying tactics Start sets the weapons target and Stop clears it.
 */
#include "ai/tactics/FightTactics.h"

#include <cmath>
#include <vector>

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "core/ScatterDirection.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/ShipFlight.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/Command.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kFightTenDegrees = 0.17453292f;
// Radians in one degree, for parameters given in degrees: a sector of 90 becomes about 1.57.
constexpr float kDegree = 0.017453292f;

// The gap between the two hulls: the distance less half of each one's size.
float Gap(AIOwner& owner, const BaseCarcass& target) {
    // Centres 500 apart with sizes 100 and 40 leave 500 - 50 - 20 = 430. The result is negative
    // when the two overlap, which still counts as close enough in the range tests.
    return Vec3::Length(target.GetPosition() - owner.GetPosition()) - owner.GetSize() * 0.5f -
           target.GetSize() * 0.5f;
}

// Replaces the path rather than adding to it. The sub-task writes its own path first, so nested
// tactics give a chain of names parted by backslashes; without a sub-task the name stands alone.
void AppendSubPath(String& path, const char* name, const Task* current) {
    if (!current) {
        path = name;
        return;
    }
    String sub;
    current->GetPath(sub);
    path.Format("%s\\%s", name, sub.Text());
}

}  // namespace

// --- ApproachingShip --------------------------------------------------------------------------------------

void ApproachingShip::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_comeTo.SetOwner(owner);
}

// A point 300 units from the ship on the line to the target, so the goal moves along with both.
// With a target nearer than 300 it lies beyond the target; the gap test in IsOver ends the
// approach, not arrival at the point. A lost target gives the ship's own position.
Vec3 ApproachingShip::ApproachPoint() {
    const Vec3 position = m_owner->GetPosition();
    BaseCarcass* target = LiveTarget();
    if (!target) return position;
    const Vec3 towards = target->GetPosition() - position;
    // Centres that nearly coincide give no usable direction to normalize.
    if (Vec3::Length(towards) < 0.001f) return position;
    return position + Vec3::Normalized(towards) * 300.0f;
}

void ApproachingShip::Start(GameObject* target, float distance) {
    m_target.Set(target);
    m_distance = distance;
    // ApproachPoint reads the owner's position at once, so without an owner only the target and
    // the distance are kept.
    if (m_owner) m_comeTo.Start(ApproachPoint());
}

int ApproachingShip::IsOver() {
    BaseCarcass* target = LiveTarget();
    // The test for the target comes first: LiveTarget gives null without an owner too, so Gap is
    // reached only with both present. Over therefore means either close enough or target lost, and
    // the caller has to tell them apart.
    return !target || Gap(*m_owner, *target) <= m_distance ? 1 : 0;
}

int ApproachingShip::Update(float dt) {
    if (IsOver()) return 0;
    // The goal is set anew each update because the target and the ship have both moved since the
    // last one.
    m_comeTo.SetGoal(ApproachPoint());
    m_comeTo.Update(dt);
    return 0;
}

void ApproachingShip::GetPath(String& path) const {
    AppendSubPath(path, "ApproachingShip", &m_comeTo);
}

int ApproachingShip::SaveState(OutputStream& stream) {
    // LoadState reads the same fields in the same order, and the && chain stops at the first
    // failure; a change to one has to be made in both.
    return Serializable::WriteSeparator(stream) && m_comeTo.SaveState(stream) && m_target.Save(stream) &&
           WriteFloat(stream, m_distance);
}

int ApproachingShip::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_comeTo.LoadState(stream) &&
           GamePointer::LoadFromStream(stream, m_target) && ReadFloat(stream, m_distance);
}

// --- RetreatingFromShip -----------------------------------------------------------------------------------

void RetreatingFromShip::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_comeTo.SetOwner(owner);
}

void RetreatingFromShip::Start(GameObject* target, float distance, float angle) {
    // Picks one far point and flies to it, unlike the approach, whose goal is renewed. The
    // direction is away from the target, scattered by the angle, which the caller here passes in
    // radians.
    m_target.Set(target);
    m_distance = distance;
    m_angle = angle;
    if (!m_owner) return;
    auto* hull = RTTI_cast<BaseCarcass>(target);
    const Vec3 position = m_owner->GetPosition();
    const Vec3 away = hull ? position - hull->GetPosition() : Vec3();
    const Vec3 direction = Vec3::Normalized(ScatterDirection(away, angle));
    // The point lies a thousand times the wanted distance away, 500000 units for a distance of
    // 500, so the ship passes the wanted gap long before it could arrive, and IsOver ends the
    // retreat there.
    m_retreatPoint = position + direction * (1000.0f * distance);
    m_comeTo.Start(m_retreatPoint);
}

int RetreatingFromShip::IsOver() {
    BaseCarcass* target = LiveTarget();
    // The reverse of the approach's test: over once the gap has grown to the distance, or when the
    // target is lost.
    return !target || Gap(*m_owner, *target) >= m_distance ? 1 : 0;
}

int RetreatingFromShip::Update(float dt) {
    if (!IsOver()) m_comeTo.Update(dt);
    return 0;
}

void RetreatingFromShip::GetPath(String& path) const {
    AppendSubPath(path, "RetreatingFromShip", &m_comeTo);
}

int RetreatingFromShip::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && WriteFloat(stream, m_distance) &&
           WriteFloat(stream, m_angle) && WriteVec3(stream, m_retreatPoint) && m_comeTo.SaveState(stream);
}

int RetreatingFromShip::LoadState(InputStream& stream) {
    // The saved form holds no target, so the old one is dropped. A loaded retreat thus counts as
    // over at its next check, and DestroyBigShipWithFighter goes on with a new approach.
    m_target.Release();
    return Serializable::ReadSeparator(stream, this) && ReadFloat(stream, m_distance) &&
           ReadFloat(stream, m_angle) && ReadVec3(stream, m_retreatPoint) && m_comeTo.LoadState(stream);
}

// --- DestroyBigShipWithFighter ----------------------------------------------------------------------------

void DestroyBigShipWithFighter::SetOwner(AIOwner* owner) {
    m_owner = owner;
    // The casts give the list a single element type; the loop could not deduce one from pointers
    // to different classes.
    for (Task* member : {static_cast<Task*>(&m_underAttack), static_cast<Task*>(&m_avoid),
                         static_cast<Task*>(&m_approach), static_cast<Task*>(&m_retreat)})
        member->SetOwner(owner);
    m_arrive.SetOwner(owner);
    m_heading.SetOwner(owner);
}

int DestroyBigShipWithFighter::CheckValid() const {
    return m_owner && m_underAttack.IsValid() && m_avoid.IsValid() && m_approach.IsValid() &&
           m_retreat.IsValid();
}

// Maps the phase to the task that runs it; a phase that is neither retreat nor evasion means the
// approach. GetPath repeats this choice because it is const and needs a const task.
Task& DestroyBigShipWithFighter::PhaseTask() {
    if (m_phase == kRetreat) return m_retreat;
    if (m_phase == kEvade) return m_underAttack;
    return m_approach;
}

void DestroyBigShipWithFighter::EnterApproach() {
    // Has to precede the change of phase, as the old phase tells whether evasion is running and
    // must be stopped.
    if (m_phase == kEvade) m_underAttack.Stop();
    m_phase = kApproach;
    m_approach.Start(m_target.Get(), AIParameters::Current().m_destroyBigShipWithFighterMinDistance);
}

void DestroyBigShipWithFighter::EnterRetreat() {
    if (m_phase == kEvade) m_underAttack.Stop();
    m_phase = kRetreat;
    const AIParameters& parameters = AIParameters::Current();
    // Retreats until the maximum distance is reached, in a direction scattered within the sector,
    // so that successive approaches need not start from the same side.
    m_retreat.Start(m_target.Get(), parameters.m_destroyBigShipWithFighterMaxDistance,
                    parameters.m_destroyBigShipWithFighterNextAttackPointSector * kDegree);
}

void DestroyBigShipWithFighter::Start(GameObject* target) {
    // The target has to be set before EnterApproach, which hands it on to the approach. A restart
    // during evasion is covered as well, since EnterApproach stops the evasion.
    m_target.Set(target);
    if (m_owner && !IsTargetLost()) m_owner->SetWeaponsTarget(m_target.Get(), 1);
    EnterApproach();
}

int DestroyBigShipWithFighter::Update(float dt) {
    if (IsOver()) return 0;
    // A hit breaks off any phase, and a hit during evasion stops it and starts it afresh. Fearless
    // pilots are left out because UnderAttack counts as over for them at once, so each hit would
    // only throw a retreat back into an approach.
    if (m_owner->GetCommandQueue().Find(CommandIShootYou::kKind) && !m_owner->IsPilotFearless()) {
        if (m_phase == kEvade) m_underAttack.Stop();
        m_phase = kEvade;
        m_underAttack.Start();
    }
    // Chosen after the check for hits, so a new evasion already steers in this update.
    Task& task = PhaseTask();
    task.Update(dt);
    if (!task.IsOver()) return 0;
    // A finished approach leads to a retreat; a finished retreat or evasion leads to an approach.
    // The new phase gets its first update on the next call.
    if (m_phase == kApproach)
        EnterRetreat();
    else
        EnterApproach();
    return 0;
}

void DestroyBigShipWithFighter::Stop() {
    if (m_phase == kEvade) m_underAttack.Stop();
    if (m_owner) m_owner->ClearWeaponsTarget();
    m_target.Release();
}

void DestroyBigShipWithFighter::GetPath(String& path) const {
    const Task* phase = &m_approach;
    if (m_phase == kRetreat) phase = &m_retreat;
    if (m_phase == kEvade) phase = &m_underAttack;
    AppendSubPath(path, "Destroy big ship with fighter", phase);
}

int DestroyBigShipWithFighter::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && WriteInt32(stream, m_phase) &&
           m_underAttack.SaveState(stream) && m_avoid.SaveState(stream) && m_approach.SaveState(stream) &&
           m_retreat.SaveState(stream) && m_arrive.SaveState(stream) && m_heading.SaveState(stream) &&
           m_target.Save(stream);
}

int DestroyBigShipWithFighter::LoadState(InputStream& stream) {
    // Starts as the approach so that a stream failing before the phase is read still leaves a
    // valid one.
    int32_t phase = kApproach;
    const int result = Serializable::ReadSeparator(stream, this) && ReadInt32(stream, phase) &&
                       m_underAttack.LoadState(stream) && m_avoid.LoadState(stream) &&
                       m_approach.LoadState(stream) && m_retreat.LoadState(stream) &&
                       m_arrive.LoadState(stream) && m_heading.LoadState(stream) &&
                       GamePointer::LoadFromStream(stream, m_target);
    // A phase the task does not have is the approach.
    m_phase = phase == kRetreat || phase == kEvade ? phase : kApproach;
    return result;
}

// --- DestroyAnythingWithBigShip ---------------------------------------------------------------------------

void DestroyAnythingWithBigShip::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_heading.SetOwner(owner);
    m_approach.SetOwner(owner);
    m_level.SetOwner(owner);
    m_avoid.SetOwner(owner);
}

void DestroyAnythingWithBigShip::ComputeRanges() {
    // Sets the distance the ship keeps from the guns it has. The kind whose first range is greater
    // decides, and its last range becomes the distance. Main guns of 900 and 600 against turrets
    // of 500 and 400 give 600; main guns of 400 against the same turrets give 400, the turrets'
    // last range. On a tie the turrets decide.
    std::vector<WeaponRange> main, turrets;
    m_owner->GetBigGunRanges(main);
    m_owner->GetTurretRanges(turrets);
    // The range of -1 makes a missing kind of gun lose the comparison against any real range, so a
    // ship with only one kind is governed by that kind.
    const WeaponRange none{-1.0f, -1};
    m_mainFirst = main.empty() ? none : main.front();
    m_mainLast = main.empty() ? none : main.back();
    m_turretFirst = turrets.empty() ? none : turrets.front();
    m_turretLast = turrets.empty() ? none : turrets.back();
    m_hasMainGuns = main.empty() ? 0 : 1;
    m_mainGunsOutrange = 0;
    if (main.empty() && turrets.empty()) {
        m_keepDistance = AIParameters::Current().m_keepNoWeaponDistance;
    } else if (m_mainFirst.range > m_turretFirst.range) {
        m_keepDistance = m_mainLast.range;
        m_mainGunsOutrange = 1;
    } else {
        m_keepDistance = m_turretLast.range;
    }
}

void DestroyAnythingWithBigShip::Start(GameObject* target) {
    m_target.Set(target);
    // The old sub-task is stopped before the early return, so none is left running even without an
    // owner.
    if (m_current) m_current->Stop();
    m_current = nullptr;
    if (!m_owner) return;
    if (!IsTargetLost()) m_owner->SetWeaponsTarget(m_target.Get(), 1);
    ComputeRanges();
}

int DestroyAnythingWithBigShip::Update(float dt) {
    if (IsOver()) return 0;
    // A running avoidance has the ship to itself. The update in which it ends does nothing more,
    // and the next one decides anew from the current positions.
    if (m_current) {
        m_current->Update(dt);
        if (m_current->IsOver()) {
            m_current->Stop();
            m_current = nullptr;
        }
        return 0;
    }
    // The pointer is used without a test, so IsOver above has to report a lost target.
    BaseCarcass* target = LiveTarget();
    const Vec3 position = m_owner->GetPosition();
    const Vec3 towards = target->GetPosition() - position;
    const float gap = Gap(*m_owner, *target);
    if (gap <= m_keepDistance) {
        const bool interceptor = target->Is_A(Interceptor::kClassID);
        // In range, the nose goes to the target when the main guns are to be used, otherwise the
        // ship levels out. Interceptors get the nose only while they are beyond the turrets' first
        // range and the main guns reach farther: with a turret range of 500 and a kept distance of
        // 600, a gap of 550 turns the ship and 450 levels it.
        if ((!interceptor && m_hasMainGuns) ||
            (interceptor && m_mainGunsOutrange && gap > m_turretFirst.range))
            m_heading.Process(towards, dt);
        else
            m_level.Process(dt);
        return 0;
    }
    BaseCarcass* obstacle = FindObstacleTowardPoint(target->GetPosition(), *m_owner);
    // The target itself may be what the search finds on the way to it, and that is no reason to
    // avoid.
    if (obstacle && obstacle != target) {
        SwitchTo(m_current, m_avoid, target->GetPosition(), target->GetObjectUniqID());
        return 0;
    }
    const Vec3 forward = Quaternion::GetDirection(m_owner->GetOrientation());
    // Out of range the ship first turns on the spot of its course until its nose is within ten
    // degrees of the target, and only then is the approach device used.
    if (Vec3::AngleBetween(forward, towards) >= kFightTenDegrees) {
        m_heading.Process(towards, dt);
        return 0;
    }
    if (Vec3::Length(towards) > m_keepDistance) m_approach.Process(target->GetPosition(), dt);
    const Vec3 velocity = m_owner->GetVelocity();
    // While closing in, the nose follows the actual flight direction rather than the target. A
    // ship almost at rest has no direction to follow, so it keeps its heading.
    if (Vec3::Length(velocity) > 0.01f) m_heading.Process(velocity, dt);
    return 0;
}

void DestroyAnythingWithBigShip::Stop() {
    if (m_current) m_current->Stop();
    m_current = nullptr;
    if (m_owner) m_owner->ClearWeaponsTarget();
    m_target.Release();
}

void DestroyAnythingWithBigShip::GetPath(String& path) const {
    AppendSubPath(path, "Destroy anything with big ship", m_current);
}

int DestroyAnythingWithBigShip::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream) && SaveSubTask(stream, m_current) &&
           m_avoid.SaveState(stream) && m_heading.SaveState(stream) && m_approach.SaveState(stream) &&
           m_level.SaveState(stream) && WriteFloat(stream, m_keepDistance) &&
           WriteInt32(stream, m_hasMainGuns) && WriteInt32(stream, m_mainGunsOutrange);
}

int DestroyAnythingWithBigShip::LoadState(InputStream& stream) {
    // The order is that of SaveState. LoadSubTask is given the tasks that m_current may point to,
    // so a further sub-task has to be added to that list too.
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target) &&
           LoadSubTask(stream, m_current, {&m_avoid}) && m_avoid.LoadState(stream) &&
           m_heading.LoadState(stream) && m_approach.LoadState(stream) && m_level.LoadState(stream) &&
           ReadFloat(stream, m_keepDistance) && ReadInt32(stream, m_hasMainGuns) &&
           ReadInt32(stream, m_mainGunsOutrange);
}

// --- DestroyTarget ----------------------------------------------------------------------------------------

void DestroyTarget::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_dogfight.SetOwner(owner);
    m_strikeRuns.SetOwner(owner);
    m_bigShip.SetOwner(owner);
}

int DestroyTarget::CheckValid() const {
    return m_owner && m_dogfight.IsValid() && m_strikeRuns.IsValid() && m_bigShip.IsValid();
}

void DestroyTarget::TellWingmen(const Command& command) {
    ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr;
    // Only the leader of a flight gives these orders; for a wingman or a ship without a flight the
    // call does nothing.
    if (flight && m_owner->IsLeader()) flight->GetAIControl().BroadcastCommand(command, 1);
}

void DestroyTarget::Start(GameObject* target) {
    m_target.Set(target);
    // The former tactic is stopped first, so a null target leaves no tactic selected and Update
    // has nothing to run.
    if (m_current) m_current->Stop();
    m_current = nullptr;
    if (!target || !m_owner) return;
    TellWingmen(CommandSupportMe(target));
    // The pilot's own ship is looked at first: a big ship uses the same tactic against any target.
    // Only smaller ships distinguish, with a dogfight against interceptors and corvettes and
    // strike runs against everything else.
    if (m_owner->IsBigShip())
        SwitchTo(m_current, m_bigShip, target);
    else if (target->Is_A(Interceptor::kClassID) || target->Is_A(Corvette::kClassID))
        SwitchTo(m_current, m_dogfight, target);
    else
        SwitchTo(m_current, m_strikeRuns, target);
}

void DestroyTarget::Stop() {
    TellWingmen(CommandStopSupport());
    if (m_current) m_current->Stop();
    m_current = nullptr;
    m_target.Release();
}

// Besides a target that is gone, unseen or exploding, this ends the fight when the target ship is
// flown by the owner's own pilot, so that a pilot does not attack the ship he sits in. A target
// that is no ship, or has no pilot, skips that last test.
int DestroyTarget::IsOver() {
    GameObject* target = m_target.Get();
    if (!m_owner || !target || target->IsDeleted()) return 1;
    if (!m_owner->CanSee(target, 0.0f)) return 1;
    auto* hull = RTTI_cast<BaseCarcass>(target);
    if (hull && hull->IsExplosionRunning()) return 1;
    auto* ship = RTTI_cast<ShipCarcass>(target);
    GameObject* pilot = ship ? ship->GetPilot() : nullptr;
    return pilot && pilot->GetObjectUniqID() == m_owner->GetPilotID() ? 1 : 0;
}

int DestroyTarget::Update(float dt) {
    if (!m_owner) return 0;
    GameObject* target = m_target.Get();
    // Hostility is checked again only when a change of relations is reported. Releasing the target
    // makes IsOver true; the tactic holds its own target and runs until Stop.
    if (target && m_owner->GetCommandQueue().Find(CommandGroupRelationUpdated::kKind) &&
        !m_owner->IsHostile(target))
        m_target.Release();
    // An update with no elapsed time still handles the change of relations but moves nothing.
    if (dt != 0.0f && m_current) m_current->Update(dt);
    return 0;
}

void DestroyTarget::GetPath(String& path) const {
    if (!m_current) {
        path = "DestroyTarget\\no subtask selected";
        return;
    }
    AppendSubPath(path, "DestroyTarget", m_current);
}

int DestroyTarget::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream) && SaveSubTask(stream, m_current) &&
           m_dogfight.SaveState(stream) && m_strikeRuns.SaveState(stream) && m_bigShip.SaveState(stream);
}

int DestroyTarget::LoadState(InputStream& stream) {
    // The list has to name each tactic that Start can select, or a saved choice could not be
    // matched to its object.
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target) &&
           LoadSubTask(stream, m_current, {&m_dogfight, &m_strikeRuns, &m_bigShip}) &&
           m_dogfight.LoadState(stream) && m_strikeRuns.LoadState(stream) && m_bigShip.LoadState(stream);
}

// --- Bombardment ------------------------------------------------------------------------------------------

void Bombardment::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_heading.SetOwner(owner);
}

int Bombardment::Update(float dt) {
    // Only turns the nose toward the target; it neither moves the ship nor gives the guns a
    // target.
    GameObject* target = m_target.Get();
    auto* hull = RTTI_cast<BaseCarcass>(target);
    if (!m_owner || !hull) return 0;
    const Vec3 forward = Quaternion::GetDirection(m_owner->GetOrientation());
    Vec3 direction = hull->GetPosition() - m_owner->GetPosition();
    // At the target's very position the ship's own forward direction stands in, which makes the
    // angle zero and so causes no turn.
    if (Vec3::Length(direction) < 0.001f) direction = forward;
    // About five degrees in radians; within that the heading is left alone, so small deviations
    // cause no steering.
    if (Vec3::AngleBetween(forward, direction) >= 0.08726646f) m_heading.Process(direction, dt);
    return 0;
}

int Bombardment::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream) && m_heading.SaveState(stream);
}

int Bombardment::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target) &&
           m_heading.LoadState(stream);
}
