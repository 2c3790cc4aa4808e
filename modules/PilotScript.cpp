#include "modules/PilotScript.h"

#include "world/GameObject.h"
#include "world/ScriptParam.h"

int32_t CallPilotScript(const char* function, GameObject& pilot, float value, float& result) {
    ScriptParam call(1, function, 2);
    call.PushObject(ScriptParam::kPilotClass, pilot.GetObjectUniqID());
    call.PushNumber(value);
    if (!call.Execute()) return 0;
    result = call.GetNumber(1);
    return 1;
}
