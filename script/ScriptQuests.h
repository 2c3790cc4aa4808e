#pragma once
// The quest log entries of a mission and the runs of further script files.
// A binding given what it cannot use logs its line and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptQuests {

// ExecuteScriptFile(path): 1 when the file ran, else nil.
int ExecuteScriptFile(lua_State* L);
int AddQuest(lua_State* L);
int RemoveQuest(lua_State* L);
int SetQuestState(lua_State* L);
int GetQuestState(lua_State* L);

}  // namespace ScriptQuests
