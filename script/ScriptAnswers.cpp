/*
 * Links crew, location and trigger code to the script system through three hook objects that
 * InstallScriptAnswers registers. The dispatcher is looked up through Root at each call that needs
 * it, so the hooks can be installed before it exists.
 */
#include "script/ScriptAnswers.h"

#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "mission/Trigger.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"

namespace {

class ScriptTriggerHooks final : public TriggerHooks {
public:
    int32_t OnTriggerEvent(TriggerEvent* event) override {
        ScriptDispatcher* scripts = Root::GetScriptDispatcher();
        // Without a dispatcher the event gets the base class's default answer.
        return scripts ? scripts->OnTriggerEvent(event) : TriggerHooks::OnTriggerEvent(event);
    }
    // The camera's focus is the interface camera's target list, which the player's focus keys and clicks and
    // the scripts fill and which objects leave as they die or hide.
    int32_t IsInCameraFocus(const GameObject& object) override {
        GameInterface* gui = Root::GetGameInterface();
        return gui && gui->GetCameraSwitch().IndexOfTarget(&object) >= 0 ? 1 : 0;
    }
};

// Static objects, because Install is given their addresses.
ScriptCrewAnswers g_crewAnswers;
ScriptLocationAnswers g_locationAnswers;
ScriptTriggerHooks g_triggerHooks;

}  // namespace

void ScriptCrewAnswers::SetScriptPilotGlobal(const char* name, uint32_t id) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    // The leading :: is needed: the plain name would find this method instead of the global
    // function.
    if (lua_State* state = scripts ? scripts->GetState() : nullptr) ::SetScriptPilotGlobal(state, name, id);
}

int32_t ScriptCrewAnswers::ExecuteScriptFile(const char* path) {
    return ::ExecuteScriptFile(path);
}

int32_t ScriptLocationAnswers::RunScriptFile(const char* path) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    // Unlike the crew's version, this one returns 0 without a script state.
    return scripts && scripts->GetState() ? ::ExecuteScriptFile(path) : 0;
}

void InstallScriptAnswers() {
    CrewHooks::Install(&g_crewAnswers);
    LocationHost::Install(&g_locationAnswers);
    TriggerHooks::Install(&g_triggerHooks);
}

void RemoveScriptAnswers() {
    CrewHooks::Install(nullptr);
    LocationHost::Install(nullptr);
    TriggerHooks::Install(nullptr);
}
