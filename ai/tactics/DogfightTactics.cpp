/*
 * Fights a ship's duel with one target by closing in, attacking or feigning an attack, and
 * evading. DestroyFighterWithFighter starts with the chase, asks the evaluators for a run when the
 * chase is over, and returns to the chase when that run ends; commands from the enemy can switch
 * it in between. Chase and Attack share an avoidance step that takes over the update while the way
 * is blocked, and both tell the target when they begin and stop. The owner has to be set before a
 * start. Losing the target ends a chase or an attack, real or feigned, but not an evasion.
 */
#include "ai/tactics/DogfightTactics.h"

#include <cmath>

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "ai/tasks/AttackEvaluators.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "core/String.h"
#include "core/UniqID.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/Command.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kTenDegrees = 0.17453292f;
constexpr float kHeadOnAngle = 2.9670596f;  // 170 degrees

Vec3 Forward(const Quaternion& orientation) {
    return Quaternion::GetDirection(orientation);
}

// The two ships fly at each other: nose against nose within 10 degrees, the ship on the target's line.
bool IsHeadOn(AIOwner& owner, const BaseCarcass& target) {
    const Vec3 ownForward = Forward(owner.GetOrientation());
    const Vec3 targetForward = Forward(target.GetOrientation());
    if (Vec3::AngleBetween(ownForward, targetForward) < kHeadOnAngle) return false;
    const Vec3 offset = owner.GetPosition() - target.GetPosition();
    const Vec3 along = Vec3::Normalized(targetForward);
    // The distance from the line through the target's nose, with the part along that line taken
    // out. An offset of (3, 0, 100) from a target facing along Z leaves 3; two ships of size 10
    // allow less than 10, so this counts as head on.
    const float off = Vec3::Length(offset - along * Vec3::Dot(offset, along));
    return off < (owner.GetSize() + target.GetSize()) * 0.5f;
}

// Whether something in the way to the target calls for avoidance: anything but the target, and the target
// itself only head on.
bool MustAvoid(AIOwner& owner, BaseCarcass& target) {
    BaseCarcass* obstacle = FindObstacleAlongVelocity(target.GetPosition(), owner);
    if (!obstacle) return false;
    if (obstacle != &target) return true;
    return IsHeadOn(owner, target);
}

// The hull the avoidance may pass by as its own goal: the target, unless the two fly at each other.
uint32_t GoalHull(AIOwner& owner, const BaseCarcass& target) {
    return IsHeadOn(owner, target) ? 0 : target.GetObjectUniqID();
}

// The run's avoidance step: keeps the goal on the target and drops the member when done. True while it ran.
bool UpdateAvoidance(AIOwner& owner, Task*& current, AvoidCollision& avoid, BaseCarcass* target, float dt) {
    if (!current) return false;
    if (current == &avoid && target) avoid.SetGoal(target->GetPosition(), GoalHull(owner, *target));
    current->Update(dt);
    if (current->IsOver()) {
        current->Stop();
        current = nullptr;
    }
    // True even when the avoidance has just ended, so the caller does not steer a second time in
    // the same update.
    return true;
}

}  // namespace

// Scales a draw so that 0 gives 0 and 32767 gives exactly 1; the upper end is included.
float RandomUnit() {
    return static_cast<float>(Random::Next()) / 32767.0f;
}

// --- Run parameters ---------------------------------------------------------------------------------------

RunParameters RunParameters::ForAttack() {
    const AIParameters& p = AIParameters::Current();
    // Filled by position: least target speed, nearest and farthest distance, angle. ForFeint has
    // to keep the same order.
    return {p.m_targetingMinTargetSpeed, p.m_targetingAreaMinDistance, p.m_targetingAreaMaxDistance,
            p.m_targetingAngle};
}

RunParameters RunParameters::ForFeint() {
    const AIParameters& p = AIParameters::Current();
    return {p.m_falseTargetingMinTargetSpeed, p.m_falseTargetingAreaMinDistance,
            p.m_falseTargetingAreaMaxDistance, p.m_falseTargetingAngle};
}

// The point to fly to for a run, halfway between the two distances: 100 and 300 give 200. A target
// slower than the least speed has no course worth following, so the point lies on the ship's own
// side of it. Otherwise it lies behind the target on its course: one at the origin flying along +Z
// gives (0, 0, -200).
Vec3 RunParameters::AttackPoint(const Vec3& ship, const Vec3& target, const Vec3& targetVelocity) const {
    const float d = minDistance + (maxDistance - minDistance) * 0.5f;
    if (Vec3::Length(targetVelocity) < minTargetSpeed) return target + Vec3::Normalized(ship - target) * d;
    return target - Vec3::Normalized(targetVelocity) * d;
}

// Both distance limits are exclusive. A slow target may be attacked from any side; for a moving
// one the line from the ship to the target must lie within the angle of the target's velocity,
// which puts the ship behind it.
bool RunParameters::InPosition(const Vec3& ship, const Vec3& target, const Vec3& targetVelocity) const {
    const Vec3 toTarget = target - ship;
    const float distance = Vec3::Length(toTarget);
    if (!(distance > minDistance && distance < maxDistance)) return false;
    if (Vec3::Length(targetVelocity) < minTargetSpeed) return true;
    return Vec3::AngleBetween(targetVelocity, toTarget) < angle;
}

Vec3 RunParameters::AttackPoint(const Vec3& ship, const BaseCarcass& target) const {
    return AttackPoint(ship, target.GetPosition(), target.GetBodyVelocity());
}

bool RunParameters::InPosition(const Vec3& ship, const BaseCarcass& target) const {
    return InPosition(ship, target.GetPosition(), target.GetBodyVelocity());
}

// --- The target -------------------------------------------------------------------------------------------

int TargetTactic::IsTargetLost() {
    if (!m_owner) return 1;
    GameObject* target = m_target.Get();
    // Only a target that is gone or deleted is let go here. One that is exploding or out of sight
    // counts as lost too but keeps its pointer, so TellTarget can still reach an unseen ship, and
    // the target counts again once it is seen.
    if (!target || target->IsDeleted()) {
        m_target.Release();
        return 1;
    }
    auto* hull = RTTI_cast<BaseCarcass>(target);
    if (hull && hull->IsExplosionRunning()) return 1;
    return m_owner->CanSee(target, 0.0f) ? 0 : 1;
}

// Null as well for a target that is not a hull, even when it is in sight.
BaseCarcass* TargetTactic::LiveTarget() {
    return IsTargetLost() ? nullptr : RTTI_cast<BaseCarcass>(m_target.Get());
}

// Sight plays no part here: the command goes to any ship that is neither deleted nor exploding.
// Other kinds of target are passed over in silence.
void TargetTactic::TellTarget(const Command& command) {
    GameObject* target = m_target.Get();
    auto* ship = target && !target->IsDeleted() ? RTTI_cast<ShipCarcass>(target) : nullptr;
    if (ship && !ship->IsExplosionRunning()) ship->PostCommand(&command);
}

// --- UnderAttack ------------------------------------------------------------------------------------------

void UnderAttack::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_heading.SetOwner(owner);
}

void UnderAttack::Start() {
    if (!m_owner) return;
    const AIParameters& parameters = AIParameters::Current();
    m_timeLeft = parameters.m_maxUnderAttackTime;
    // Set one whole span back, so the first change of direction comes as soon as the clock moves
    // on; until then the ship holds its present heading.
    m_lastChange = m_owner->GetClock() - parameters.m_dirChangeTimeSpan;
    m_escape = Forward(m_owner->GetOrientation());
}

int UnderAttack::IsOver() {
    if (m_timeLeft <= 0.0f) return 1;
    // A fearless pilot does not evade: the task is over at once, however much time is left.
    return m_owner && m_owner->IsPilotFearless() ? 1 : 0;
}

int UnderAttack::Update(float dt) {
    if (!m_owner || dt == 0.0f || IsOver()) return 0;
    const AIParameters& parameters = AIParameters::Current();
    m_timeLeft -= dt;
    const float now = m_owner->GetClock();
    if (now - m_lastChange > parameters.m_dirChangeTimeSpan) {
        // The random part moves the mark into the future and so lengthens the wait. With a span of
        // 2, a dispersion of 1 and a draw of 0.5 at clock 10, the mark is 10.5 and the next change
        // comes after 12.5.
        m_lastChange = now + RandomUnit() * parameters.m_dirChangeTimeSpanDispersion;
        const float sign = static_cast<float>(Random::Next()) / 16383.0f - 1.0f >= 0.0f ? 1.0f : -1.0f;
        // The draw runs between the two angles: with 60 and 20 degrees for the allowed and the
        // least angle, 0 gives 60, 0.25 gives 50 and 1 gives 20.
        const float a = sign * (parameters.m_allowedAngle +
                                (parameters.m_minAllowedAngle - parameters.m_allowedAngle) * RandomUnit());
        const float b = RandomUnit() * 6.2831855f;
        // Built in the ship's own frame, with Z as the nose: tilted away by a, spun about the nose
        // by b, then turned into the world. The tilt has to come first, since spinning an untilted
        // Z about itself would change nothing.
        Vec3 escape = Vec3::AxisZ;
        Quaternion::RotateVector(Quaternion::FromAxisAngle(Vec3::AxisY, a), escape);
        Quaternion::RotateVector(Quaternion::FromAxisAngle(Vec3::AxisZ, b), escape);
        Quaternion::RotateVector(m_owner->GetOrientation(), escape);
        m_escape = escape;
    }
    m_heading.Process(m_escape, dt);
    // The thrust goes through phases counted from the last change. With spans of 1 and 3, the slow
    // factor holds below 1, the afterburn factor from 1 up to 3, and plain thrust after that.
    // While the mark still lies ahead of the clock the value is negative, which falls in the slow
    // phase.
    const float since = now - m_lastChange;
    float factor = 1.0f;
    if (since < parameters.m_afterburnTimeSpan)
        factor = parameters.m_slowMultiply;
    else if (since < parameters.m_afterburnOffTimeSpan)
        factor = parameters.m_afterburnMultiply;
    // The push follows the nose as it points now, not the escape direction, so the ship swings
    // round in a curve while the heading turns.
    m_owner->AddSteering(Forward(m_owner->GetOrientation()) * (dt * m_owner->GetMaxImpulse() * factor));
    return 0;
}

int UnderAttack::SaveState(OutputStream& stream) {
    // The chain stops at the first failed write, and LoadState has to read the fields in this same
    // order.
    return Serializable::WriteSeparator(stream) && m_heading.SaveState(stream) &&
           WriteFloat(stream, m_timeLeft) && WriteFloat(stream, m_lastChange) && WriteVec3(stream, m_escape);
}

int UnderAttack::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_heading.LoadState(stream) &&
           ReadFloat(stream, m_timeLeft) && ReadFloat(stream, m_lastChange) && ReadVec3(stream, m_escape);
}

// --- GunRun -----------------------------------------------------------------------------------------------

GunRun::GunRun(const char* name) : m_turning(3.0f, kTenDegrees), m_name(name) {
    // Read once, when the object is made; a later change of the parameter does not reach it.
    m_wayCheck.period = AIParameters::Current().m_wayCheckPeriod;
}

void GunRun::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_turning.SetOwner(owner);
    m_avoid.SetOwner(owner);
}

// True when avoidance has used up this update, so the caller leaves out its own steering. With a
// dt of 0 avoidance can still be chosen, but it is not stepped and the answer is false. Needs an
// owner.
bool GunRun::Avoiding(BaseCarcass& target, float dt) {
    // Decided afresh every update: while the way stays blocked, avoidance starts over and finds its way
    // point again.
    if (MustAvoid(*m_owner, target))
        SwitchTo(m_current, m_avoid, target.GetPosition(), GoalHull(*m_owner, target));
    return dt != 0.0f && UpdateAvoidance(*m_owner, m_current, m_avoid, &target, dt);
}

void GunRun::Stop() {
    if (m_current) m_current->Stop();
    m_current = nullptr;
    if (m_owner) {
        m_owner->ClearWeaponsTarget();
        // Takes back the chase notice sent at the start. It has to go out before the release
        // below, because TellTarget finds the ship through m_target.
        TellTarget(CommandChaseSwitch(0, m_owner->GetPilotID()));
    }
    m_target.Release();
}

void GunRun::GetPath(String& path) const {
    if (!m_current) {
        path = m_name;
        return;
    }
    String sub;
    m_current->GetPath(sub);
    path.Format("%s\\%s", m_name, sub.Text());
}

// The part Chase and Attack have in common; a class with more fields writes them after it. A
// running avoidance is not saved: LoadRun clears the current sub-task, and the next update decides
// on avoidance again.
int GunRun::SaveRun(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream) && m_turning.SaveState(stream) &&
           m_wayCheck.SaveState(stream);
}

int GunRun::LoadRun(InputStream& stream) {
    m_current = nullptr;
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target) &&
           m_turning.LoadState(stream) && m_wayCheck.LoadState(stream);
}

// --- Chase ------------------------------------------------------------------------------------------------

void Chase::Start(GameObject* target) {
    m_target.Set(target);
    if (!m_owner) return;
    TellTarget(CommandChaseSwitch(1, m_owner->GetPilotID()));
    if (!IsTargetLost()) m_owner->SetWeaponsTarget(m_target.Get(), 0);
}

// Ends in two ways, by losing the target or by coming within close combat distance, the distance
// itself included. The owner needs no check of its own, as LiveTarget gives null without one.
int Chase::IsOver() {
    BaseCarcass* target = LiveTarget();
    if (!target) return 1;
    return Vec3::Length(target->GetPosition() - m_owner->GetPosition()) <= m_owner->GetCloseCombatDistance()
               ? 1
               : 0;
}

int Chase::Update(float dt) {
    // Also the guard for what follows: once it has said no, the owner and the target are known to
    // be there.
    if (IsOver()) return 0;
    BaseCarcass* target = LiveTarget();
    // Avoiding comes first on purpose of order: it looks at the way even when dt is 0, and only
    // the turning is left out then.
    if (Avoiding(*target, dt) || dt == 0.0f) return 0;
    m_turning.Process(target->GetPosition(), dt);
    return 0;
}

// --- Attack -----------------------------------------------------------------------------------------------

void Attack::Start(GameObject* target) {
    // An avoidance left from an earlier run is dropped, so the new attack begins with its own
    // steering.
    m_current = nullptr;
    m_target.Set(target);
    m_timeLeft = AIParameters::Current().m_attackTimeLimit;
    if (!m_owner) return;
    if (!IsTargetLost()) m_owner->SetWeaponsTarget(m_target.Get(), 1);
    // A live target hears of the attack even when the pilot cannot see it.
    TellTarget(CommandChaseSwitch(1, m_owner->GetPilotID()));
    TellTarget(CommandAttackNotify(m_owner->GetPilotID()));
}

int Attack::IsOver() {
    return IsTargetLost() || m_timeLeft <= 0.0f ? 1 : 0;
}

int Attack::Update(float dt) {
    if (dt == 0.0f) return 0;
    // Counted before anything else, so time spent going round an obstacle also uses up the attack.
    m_timeLeft -= dt;
    if (IsOver()) return 0;
    BaseCarcass* target = LiveTarget();
    if (Avoiding(*target, dt)) return 0;
    const RunParameters run = RunParameters::ForAttack();
    const Vec3 position = m_owner->GetPosition();
    const float now = m_owner->GetClock();
    if (run.InPosition(position, *target)) {
        const AIParameters& parameters = AIParameters::Current();
        // The mark holds the last moment out of position, so this measures the time since the ship
        // came into place. With a span of 1.5 and a mark of 20, it thrusts straight ahead until
        // clock 21.5 and only then turns its nose onto the target.
        if (now - m_inPositionSince < parameters.m_attackAfterburnTimeSpan) {
            m_owner->AddSteering(Forward(m_owner->GetOrientation()) *
                                 (dt * m_owner->GetMaxImpulse() * parameters.m_attackAfterburnMultiply));
        } else {
            m_turning.Process(target->GetPosition(), dt);
        }
    } else {
        m_turning.Process(run.AttackPoint(position, *target), dt);
        // Moved along on every steered update out of position, so losing the place and regaining
        // it starts a new burst.
        m_inPositionSince = now;
    }
    return 0;
}

int Attack::SaveState(OutputStream& stream) {
    return SaveRun(stream) && WriteFloat(stream, m_timeLeft);
}

int Attack::LoadState(InputStream& stream) {
    return LoadRun(stream) && ReadFloat(stream, m_timeLeft);
}

// --- FalseAttack ------------------------------------------------------------------------------------------

FalseAttack::FalseAttack() : m_turning(3.0f, kTenDegrees) {
    m_wayCheck.period = AIParameters::Current().m_wayCheckPeriod;
}

void FalseAttack::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_turning.SetOwner(owner);
}

// Unlike Attack, the feint neither gives the weapons a target nor sends the target any command.
void FalseAttack::Start(GameObject* target) {
    m_target.Set(target);
    m_timeLeft = AIParameters::Current().m_falseAttackTimeLimit;
}

int FalseAttack::IsOver() {
    return IsTargetLost() || m_timeLeft <= 0.0f ? 1 : 0;
}

int FalseAttack::Update(float dt) {
    if (dt == 0.0f) return 0;
    m_timeLeft -= dt;
    if (IsOver()) return 0;
    BaseCarcass* target = LiveTarget();
    // The feint has no avoidance of its own: with anything reported in the way it leaves the
    // turning out for this update, while its time goes on running.
    if (FindObstacleAlongVelocity(target->GetPosition(), *m_owner)) return 0;
    const RunParameters run = RunParameters::ForFeint();
    const Vec3 position = m_owner->GetPosition();
    // In position the nose goes onto the target, as in a real attack but without the burst of
    // thrust; otherwise the ship makes for the attack point.
    m_turning.Process(
        run.InPosition(position, *target) ? target->GetPosition() : run.AttackPoint(position, *target), dt);
    return 0;
}

int FalseAttack::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream) && m_turning.SaveState(stream) &&
           m_wayCheck.SaveState(stream) && WriteFloat(stream, m_timeLeft);
}

int FalseAttack::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target) &&
           m_turning.LoadState(stream) && m_wayCheck.LoadState(stream) && ReadFloat(stream, m_timeLeft);
}

// --- DestroyFighterWithFighter ----------------------------------------------------------------------------

void DestroyFighterWithFighter::SetOwner(AIOwner* owner) {
    m_owner = owner;
    // The casts give the list one common type, without which the loop over four different classes
    // would not compile. A new member has to join this list, CheckValid and the saved form.
    for (Task* member : {static_cast<Task*>(&m_chase), static_cast<Task*>(&m_attack),
                         static_cast<Task*>(&m_falseAttack), static_cast<Task*>(&m_underAttack)})
        member->SetOwner(owner);
}

int DestroyFighterWithFighter::CheckValid() const {
    return m_owner && m_chase.IsValid() && m_attack.IsValid() && m_falseAttack.IsValid() &&
           m_underAttack.IsValid();
}

void DestroyFighterWithFighter::Start(GameObject* target) {
    m_target.Set(target);
    SwitchTo(m_current, m_chase, target);
}

void DestroyFighterWithFighter::Stop() {
    // Each member holds its own target pointer, so the current one has to be stopped itself for
    // its notices to the target to be taken back; releasing m_target here does not do that.
    if (m_current) m_current->Stop();
    m_current = nullptr;
    m_target.Release();
}

void DestroyFighterWithFighter::ChooseRun() {
    GameObject* target = m_target.Get();
    auto* ship = RTTI_cast<ShipCarcass>(target);
    const uint32_t own = m_owner->GetPilotID();
    // A target that is not a ship has no pilot: an id no pilot has.
    const uint32_t enemy = ship ? ship->GetPilotID() : UniqID::kLimit;
    // Without an attack from this enemy the choice is between a real run and a feint; under attack
    // it is between evading and attacking.
    if (!m_owner->IsAttackedBy(enemy)) {
        if (CaseAttackEvaluator(own, enemy))
            SwitchTo(m_current, m_attack, target);
        else
            SwitchTo(m_current, m_falseAttack, target);
        return;
    }
    // Head on: the scripts say whether this pilot wins the duel.
    if (!CaseAttackFrontalEvaluator(own, enemy)) {
        TellTarget(CommandAttackFrontalWin(own));
        SwitchTo(m_current, m_underAttack);
    } else {
        SwitchTo(m_current, m_attack, target);
        TellTarget(CommandAttackFrontalFail(own));
    }
}

int DestroyFighterWithFighter::Update(float dt) {
    if (IsOver()) return 0;
    CommandQueue& queue = m_owner->GetCommandQueue();
    // Fail is looked at before Win, so it prevails when both are in the queue. A fearless pilot
    // passes over it, as evasion would be over at once for him, but can still act on a Win.
    if (queue.Find(CommandAttackFrontalFail::kKind) && !m_owner->IsPilotFearless()) {
        SwitchTo(m_current, m_underAttack);
    } else if (queue.Find(CommandAttackFrontalWin::kKind)) {
        SwitchTo(m_current, m_attack, m_target.Get());
    }
    if (!m_current) return 0;
    m_current->Update(dt);
    if (!m_current->IsOver()) return 0;
    // The end of a chase leads to a run, the end of any run to a new chase. If the ship is still
    // close by then, that chase is over at its next update and another run is chosen.
    if (m_current == &m_chase)
        ChooseRun();
    else
        SwitchTo(m_current, m_chase, m_target.Get());
    return 0;
}

void DestroyFighterWithFighter::GetPath(String& path) const {
    if (!m_current) {
        path = "Destroy fighter with fighter\\no subtask selected";
        return;
    }
    String sub;
    m_current->GetPath(sub);
    path.Format("Destroy fighter with fighter\\%s", sub.Text());
}

int DestroyFighterWithFighter::SaveState(OutputStream& stream) {
    // All four members are written, running or not, and the current one goes last. LoadState
    // therefore has the members restored before it picks one from its list, which has to name
    // every member that SwitchTo can make current.
    return Serializable::WriteSeparator(stream) && m_chase.SaveState(stream) && m_attack.SaveState(stream) &&
           m_falseAttack.SaveState(stream) && m_underAttack.SaveState(stream) && m_target.Save(stream) &&
           SaveSubTask(stream, m_current);
}

int DestroyFighterWithFighter::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_chase.LoadState(stream) &&
           m_attack.LoadState(stream) && m_falseAttack.LoadState(stream) && m_underAttack.LoadState(stream) &&
           GamePointer::LoadFromStream(stream, m_target) &&
           LoadSubTask(stream, m_current, {&m_chase, &m_attack, &m_falseAttack, &m_underAttack});
}
