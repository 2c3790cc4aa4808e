#include "script/ScriptAnswers.h"

#include "core/Root.h"
#include "mission/Trigger.h"
#include "script/ScriptDispatcher.h"

namespace {

class ScriptTriggerHooks final : public TriggerHooks {
public:
    int32_t OnTriggerEvent(TriggerEvent* event) override {
        ScriptDispatcher* scripts = Root::GetScriptDispatcher(Root::kOptional);
        return scripts ? scripts->OnTriggerEvent(event) : TriggerHooks::OnTriggerEvent(event);
    }
};

ScriptTriggerHooks g_triggerHooks;

}  // namespace

void InstallScriptAnswers() {
    TriggerHooks::Install(&g_triggerHooks);
}

void RemoveScriptAnswers() {
    TriggerHooks::Install(nullptr);
}
