/*
 * Both calls hand a script function the pilot and one number, the first through PilotSkills, the
 * second by filling a ScriptParam with two arguments in order.
 */
#include "modules/PilotScript.h"

#include "world/GameObject.h"
#include "world/PilotSkills.h"
#include "world/ScriptParam.h"

int32_t CallPilotScript(const char* function, GameObject& pilot, float value, float& result) {
    return PilotSkills::CallScript(function, pilot, &value, 1, &result, 1);
}

float PilotScriptNumber(const char* function, GameObject& pilot, float value) {
    ScriptParam call(1, function, 2);
    call.PushObject(ScriptParam::kPilotClass, pilot.GetObjectUniqID());
    call.PushNumber(value);
    call.Execute();
    return call.GetNumber(1);
}
