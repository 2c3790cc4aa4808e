/*
 * Both evaluators go through one helper, which settles the cases without a pilot itself and calls
 * the named script function only when both ids are pilots.
 */
#include "ai/tasks/AttackEvaluators.h"

#include "core/UniqID.h"
#include "world/ScriptParam.h"

namespace {

// No pilot: 0 or an id beyond the valid ones.
bool IsPilot(uint32_t id) {
    return id != 0 && id < UniqID::kLimit;
}

int32_t Evaluate(const char* function, uint32_t attacker, uint32_t target) {
    // The target is tested first, so when neither side has a pilot the attack still succeeds.
    if (!IsPilot(target)) return 1;
    if (!IsPilot(attacker)) return 0;
    ScriptParam call(1, function, 2);
    call.PushObject(ScriptParam::kPilotClass, attacker);
    call.PushObject(ScriptParam::kPilotClass, target);
    call.Execute();
    return call.GetInteger(1) != 0 ? 1 : 0;
}

}  // namespace

int32_t CaseAttackEvaluator(uint32_t attackerPilotId, uint32_t targetPilotId) {
    return Evaluate("Case_Attack", attackerPilotId, targetPilotId);
}

int32_t CaseAttackFrontalEvaluator(uint32_t attackerPilotId, uint32_t targetPilotId) {
    return Evaluate("Case_AttackFrontal", attackerPilotId, targetPilotId);
}
