#include "script/ScriptTriggers.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptTriggers {

int CreateTrigger(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateTrigger");
}

int AttachEventToTrigger(lua_State* L) {
    return ScriptBase::StandIn(L, "AttachEventToTrigger");
}

int AttachConditionToTrigger(lua_State* L) {
    return ScriptBase::StandIn(L, "AttachConditionToTrigger");
}

int AttachActionToTrigger(lua_State* L) {
    return ScriptBase::StandIn(L, "AttachActionToTrigger");
}

int GetTriggerContext(lua_State* L) {
    return ScriptBase::StandIn(L, "GetTriggerContext");
}

int GetTriggerUnit(lua_State* L) {
    return ScriptBase::StandIn(L, "GetTriggerUnit");
}

const luaL_Reg kTriggerMethods[] = {
    {"Delete", ScriptStandIn<"Trigger:Delete">},
    {"AttachEvent", ScriptStandIn<"Trigger:AttachEvent">},
    {nullptr, nullptr},
};

}  // namespace ScriptTriggers
