/*
 * Runs down an object's life time until it explodes, and passes attack commands on to the world
 * hooks.
 */
#include "world/SpaceCarcass.h"

#include "world/WorldHooks.h"

SpaceCarcass::SpaceCarcass() {
    AddMember(m_lifeTime, "");
    // Added to the mask, so the kinds accepted by the base stay accepted.
    m_acceptMask |= CommandIShootYou::kKind | CommandIBombardYou::kKind;
}

void SpaceCarcass::Update2(float dt) {
    BaseCarcass::Update2(dt);
    if (!IsEnabled() || m_lifeTime.Get() == kNoLifeTime) return;
    m_lifeTime.Set(m_lifeTime.Get() - dt);
    if (m_lifeTime.Get() < 0.0f) {
        Explode();
        // With the sentinel back, the next update returns early.
        m_lifeTime.Set(kNoLifeTime);
    }
}

int SpaceCarcass::PostCommand(const Command* command) {
    if (!command) return 1;
    if (command->GetKind() == CommandIShootYou::kKind || command->GetKind() == CommandIBombardYou::kKind)
        return WorldHooks::Get().ReactToAttack(*this, *command);
    return 0;
}
