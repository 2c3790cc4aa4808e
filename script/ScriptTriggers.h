#pragma once
// Script triggers: CreateTrigger, the Attach* globals, the trigger context, and the class Trigger of a record
// without an event.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptTriggers {

int CreateTrigger(lua_State* L);
int AttachEventToTrigger(lua_State* L);
int AttachConditionToTrigger(lua_State* L);
int AttachActionToTrigger(lua_State* L);
int GetTriggerContext(lua_State* L);
int GetTriggerUnit(lua_State* L);

extern const luaL_Reg kTriggerMethods[];

}  // namespace ScriptTriggers
