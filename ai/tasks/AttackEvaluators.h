#pragma once
// Whether one pilot's attack on another succeeds, as the mission scripts' "Case_Attack" and
// "Case_AttackFrontal" say (each given the attacker and the target as Pilot objects, answering a number that
// counts when its whole part is not 0). A target without a pilot is always hit; an attacker without one never
// hits; a missing or failing script function answers 0. Main thread only.
#include <cstdint>

int32_t CaseAttackEvaluator(uint32_t attackerPilotId, uint32_t targetPilotId);
int32_t CaseAttackFrontalEvaluator(uint32_t attackerPilotId, uint32_t targetPilotId);
