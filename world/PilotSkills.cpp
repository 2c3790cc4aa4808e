/*
 * Finds the pilot interface behind a game object and carries numbers to and from script functions
 * on its behalf.
 */
#include "world/PilotSkills.h"

#include "world/GameObject.h"
#include "world/ScriptParam.h"

namespace {

int32_t g_usesScriptPerks = 0;

}  // namespace

PilotSkills* PilotSkills::Of(GameObject* pilot) {
    return dynamic_cast<PilotSkills*>(pilot);
}

int32_t PilotSkills::UsesScriptPerks() {
    return g_usesScriptPerks;
}

void PilotSkills::SetUsesScriptPerks(int32_t on) {
    g_usesScriptPerks = on ? 1 : 0;
}

int32_t PilotSkills::CallScript(const char* function, GameObject& pilot, const float* in, int32_t inCount,
                                float* out, int32_t outCount) {
    // Room for one argument more than inCount, because the pilot goes in ahead of the numbers.
    ScriptParam call(outCount, function, inCount + 1);
    call.PushObject(ScriptParam::kPilotClass, pilot.GetObjectUniqID());
    for (int32_t i = 0; i < inCount; ++i) call.PushNumber(in[i]);
    if (!call.Execute()) return 0;
    // Script results count from 1, so out[0] takes result 1.
    for (int32_t i = 0; i < outCount; ++i) out[i] = call.GetNumber(i + 1);
    return 1;
}

int32_t PilotSkills::HasPerk(GameObject* pilot, const char* name) {
    PilotSkills* skills = Of(pilot);
    return skills ? skills->HasActivePerk(name) : 0;
}
