#include "modules/PilotScript.h"

#include "world/PilotSkills.h"

int32_t CallPilotScript(const char* function, GameObject& pilot, float value, float& result) {
    return PilotSkills::CallScript(function, pilot, &value, 1, &result, 1);
}
