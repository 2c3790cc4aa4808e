#include "world/PilotSkills.h"

#include "world/GameObject.h"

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
