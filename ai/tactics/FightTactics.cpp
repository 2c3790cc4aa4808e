#include "ai/tactics/FightTactics.h"

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/ShipFlight.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/Command.h"
#include "world/ShipCarcass.h"

namespace {

float Unit() {
    return static_cast<float>(Random::Next()) / 32767.0f;
}

}  // namespace

void DestroyTarget::TellWingmen(const Command& command) {
    ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr;
    if (flight && m_owner->IsLeader()) flight->GetAIControl().BroadcastCommand(command, 1);
}

void DestroyTarget::Start(GameObject* target) {
    m_target.Set(target);
    TellWingmen(CommandSupportMe(m_target.Get()));
}

void DestroyTarget::Stop() {
    TellWingmen(CommandStopSupport());
    m_target.Release();
}

int DestroyTarget::IsOver() {
    GameObject* target = m_target.Get();
    if (!m_owner || !target) return 1;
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
    if (target && m_owner->GetCommandQueue().Find(CommandGroupRelationUpdated::kKind) &&
        !m_owner->IsHostile(target))
        m_target.Release();
    return 0;
}

int DestroyTarget::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream) && WriteInt32(stream, -1);
}

int DestroyTarget::LoadState(InputStream& stream) {
    int32_t method = -1;
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target) &&
           ReadInt32(stream, method);
}

void UnderAttack::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_heading.SetOwner(owner);
}

void UnderAttack::Start() {
    if (!m_owner) return;
    const AIParameters& parameters = AIParameters::Current();
    m_timeLeft = parameters.m_maxUnderAttackTime;
    m_lastChange = m_owner->GetClock() - parameters.m_dirChangeTimeSpan;
    m_escape = Quaternion::GetDirection(m_owner->GetOrientation());
}

int UnderAttack::IsOver() {
    if (m_timeLeft <= 0.0f) return 1;
    return m_owner && m_owner->IsPilotFearless() ? 1 : 0;
}

int UnderAttack::Update(float dt) {
    if (!m_owner || dt == 0.0f || IsOver()) return 0;
    const AIParameters& parameters = AIParameters::Current();
    m_timeLeft -= dt;
    const float now = m_owner->GetClock();
    if (now - m_lastChange > parameters.m_dirChangeTimeSpan) {
        m_lastChange = now + Unit() * parameters.m_dirChangeTimeSpanDispersion;
        const float sign = static_cast<float>(Random::Next()) / 16383.0f - 1.0f >= 0.0f ? 1.0f : -1.0f;
        const float a = sign * (parameters.m_allowedAngle +
                                (parameters.m_minAllowedAngle - parameters.m_allowedAngle) * Unit());
        const float b = Unit() * 6.2831855f;
        Vec3 escape = Vec3::AxisZ;
        Quaternion::RotateVector(Quaternion::FromAxisAngle(Vec3::AxisY, a), escape);
        Quaternion::RotateVector(Quaternion::FromAxisAngle(Vec3::AxisZ, b), escape);
        Quaternion::RotateVector(m_owner->GetOrientation(), escape);
        m_escape = escape;
    }
    m_heading.Process(m_escape, dt);
    const float since = now - m_lastChange;
    float factor = 1.0f;
    if (since < parameters.m_afterburnTimeSpan)
        factor = parameters.m_slowMultiply;
    else if (since < parameters.m_afterburnOffTimeSpan)
        factor = parameters.m_afterburnMultiply;
    const Vec3 forward = Quaternion::GetDirection(m_owner->GetOrientation());
    m_owner->AddSteering(forward * (dt * m_owner->GetMaxImpulse() * factor));
    return 0;
}

int UnderAttack::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_heading.SaveState(stream) &&
           WriteFloat(stream, m_timeLeft) && WriteFloat(stream, m_lastChange) && WriteVec3(stream, m_escape);
}

int UnderAttack::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_heading.LoadState(stream) &&
           ReadFloat(stream, m_timeLeft) && ReadFloat(stream, m_lastChange) && ReadVec3(stream, m_escape);
}

void Bombardment::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_heading.SetOwner(owner);
}

int Bombardment::Update(float dt) {
    GameObject* target = m_target.Get();
    auto* hull = RTTI_cast<BaseCarcass>(target);
    if (!m_owner || !hull) return 0;
    const Vec3 forward = Quaternion::GetDirection(m_owner->GetOrientation());
    Vec3 direction = hull->GetPosition() - m_owner->GetPosition();
    if (Vec3::Length(direction) < 0.001f) direction = forward;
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
