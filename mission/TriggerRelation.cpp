/*
 * Polls hostility: one trigger compares the relation of two named groups with a wanted value, the
 * other looks for a named group among those recorded on a carcass. On a match each sets m_state to
 * 1, sends its event through Report and goes inactive when Report returns 1. Attack triggers on
 * one carcass share its record and look counter, so SetTarget has to keep the watcher count right.
 */
#include "mission/TriggerRelation.h"

#include <algorithm>

#include "core/Root.h"
#include "core/Stream.h"
#include "crew/teams/DiplomacyManager.h"
#include "mission/TriggerVolume.h"
#include "world/BaseCarcass.h"

using TriggerSupport::Live;

int32_t TriggerGroupRelation::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!diplomacy) return 0;
    const int32_t r = diplomacy->GetRelation(InternedString(group1.Text()), InternedString(group2.Text()));
    if (r != relation || m_state == 1) return 0;
    m_state = 1;
    if (Report(kEventGroupRelation) == 1) SetInactive(1);
    return 1;
}

int TriggerGroupRelation::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = group1.WriteToStream(stream) && ok;
    ok = group2.WriteToStream(stream) && ok;
    return WriteInt32(stream, relation) && ok;
}

int TriggerGroupRelation::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && group1.ReadFromStream(stream) && group2.ReadFromStream(stream) &&
           ReadInt32(stream, relation);
}

int32_t TriggerAttackCarcass::UpdateTriggerState(float) {
    auto* carcass = RTTI_cast<BaseCarcass>(Live(target));
    if (!carcass) return 0;
    const std::vector<InternedString>& groups = carcass->GetAttackingGroups();
    const InternedString wanted(attackerGroup.Text());
    // Searched before the clearing below, so the watcher whose look empties the record still finds
    // its group. A null name never matches.
    const bool found = !wanted.IsNull() && std::find(groups.begin(), groups.end(), wanted) != groups.end();
    // Every watcher counts one look, active or not: the record is emptied once all of them have seen it.
    int32_t& ticks = carcass->AttackTicks();
    // With 2 watchers the first look makes ticks 1 and keeps the groups; the second makes it 2,
    // clears them and starts again from 0.
    if (++ticks >= carcass->GetAttackWatchCount()) {
        carcass->AttackingGroups().clear();
        ticks = 0;
    }
    if (m_inactive) return 0;
    if (!found || m_state == 1) return 0;
    m_state = 1;
    if (Report(kEventAttackCarcass) == 1) SetInactive(1);
    return 1;
}

void TriggerAttackCarcass::SetTarget(GameObject* carcass) {
    // Setting the same carcass again takes one off and adds one, so its count ends unchanged.
    if (auto* previous = RTTI_cast<BaseCarcass>(Live(target)))
        previous->SetAttackWatchCount(previous->GetAttackWatchCount() - 1);
    auto* next = RTTI_cast<BaseCarcass>(carcass);
    target.Set(next);
    if (next) next->SetAttackWatchCount(next->GetAttackWatchCount() + 1);
}

void TriggerAttackCarcass::OnDelete() {
    // Without this the carcass would go on waiting for a look that no longer comes.
    SetTarget(nullptr);
    attackerGroup = String();
    Trigger::OnDelete();
}

int TriggerAttackCarcass::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = target.Save(stream) && ok;
    return attackerGroup.WriteToStream(stream) && ok;
}

int TriggerAttackCarcass::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, target) &&
           attackerGroup.ReadFromStream(stream);
}
