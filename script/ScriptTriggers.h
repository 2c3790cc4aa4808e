#pragma once
// Script triggers: CreateTrigger, the Attach* globals, the trigger context, and the class Trigger of a record
// without an event. Bad arguments or unknown records are logged (where a message exists) and change nothing;
// no Lua error is raised. Main thread only.
#include <cstdint>

class ScriptTrigger;
struct lua_State;
struct luaL_Reg;

namespace ScriptTriggers {

int CreateTrigger(lua_State* L);
int AttachEventToTrigger(lua_State* L);
int AttachConditionToTrigger(lua_State* L);
int AttachActionToTrigger(lua_State* L);
int GetTriggerContext(lua_State* L);
int GetTriggerUnit(lua_State* L);
// The method Delete of every trigger class: the record and its engine trigger go; a record without an
// existing engine trigger stays.
int Delete(lua_State* L);

// The script class of the objects AttachEventToTrigger gives for an event kind; 0 outside 6..27.
int32_t ScriptClassOfEvent(int32_t kind);

extern const luaL_Reg kTriggerMethods[];

}  // namespace ScriptTriggers
