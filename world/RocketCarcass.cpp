/*
 * Flies a rocket by driving its two parts through counted pointers, which are resolved anew at
 * each use because a part can go while the rocket still exists. Update2 moves the hull and then
 * the parts, and PostCommand hands commands to the detonator. Both OnDelete and the destructor
 * delete seeker and detonator, while the pilot is only released. SaveState and LoadState must keep
 * the same pointer order.
 */
#include "world/RocketCarcass.h"

#include "core/Log.h"
#include "core/Stream.h"

namespace {

// The part as the rocket drives it; null when it is gone.
RocketPart* LivePart(GamePointer& pointer) {
    // The cast gives null for an empty pointer and also for an object that is no RocketPart, so
    // callers need a single test.
    return dynamic_cast<RocketPart*>(pointer.Get());
}

}  // namespace

RocketCarcass::RocketCarcass() {
    AddMember(max_speed, "max_speed");
    AddMember(steering_power, "steering_power");
    AddMember(m_destroyed, "");
    m_acceptMask |= CommandCollide::kKind;
}

RocketCarcass::~RocketCarcass() {
    m_detonator.DeleteObject();
    m_seeker.DeleteObject();
    m_pilot.Release();
}

int RocketCarcass::SaveState(OutputStream& stream) {
    int result = BaseCarcass::SaveState(stream);
    result &= m_detonator.Save(stream);
    result &= m_seeker.Save(stream);
    return result & m_pilot.Save(stream);
}

int RocketCarcass::LoadState(InputStream& stream) {
    int result = BaseCarcass::LoadState(stream);
    result &= GamePointer::LoadFromStream(stream, m_detonator);
    result &= GamePointer::LoadFromStream(stream, m_seeker);
    return result & GamePointer::LoadFromStream(stream, m_pilot);
}

const String& RocketCarcass::GetExplosionScriptText() const {
    // Static because the method returns a reference, which has to outlive the call.
    static const String destroyed(kDestroyedExplosion);
    return m_destroyed.Get() ? destroyed : BaseCarcass::GetExplosionScriptText();
}

void RocketCarcass::Update2(float dt) {
    if (IsDeleted()) return;
    BaseCarcass::Update2(dt);
    RocketPart* seeker = LivePart(m_seeker);
    if (!seeker) {
        LogInfo("RocketCarcass('%s')::Update - seeker not exists\n", GetNameText());
        return;
    }
    // Tested before the seeker runs, so a rocket without a detonator is not steered either.
    RocketPart* detonator = LivePart(m_detonator);
    if (!detonator) {
        LogInfo("RocketCarcass('%s')::Update - detonator not exists\n", GetNameText());
        return;
    }
    seeker->UpdateInFlight(dt);
    // The seeker may have ended the rocket's flight.
    if (RocketPart* live = LivePart(m_detonator)) live->UpdateInFlight(dt);
}

void RocketCarcass::OnDelete() {
    m_detonator.DeleteObject();
    m_seeker.DeleteObject();
    BaseCarcass::OnDelete();
}

int RocketCarcass::PostCommand(const Command* command) {
    if (auto* port = dynamic_cast<CommandPort*>(m_detonator.Get())) return port->PostCommand(command);
    if (!command) return 0;
    return (command->GetKind() & m_acceptMask) ? 1 : 0;
}

void RocketCarcass::SetParts(GameObject* detonator, GameObject* seeker, GameObject* pilot) {
    m_detonator.Set(detonator);
    m_seeker.Set(seeker);
    m_pilot.Set(pilot);
}
