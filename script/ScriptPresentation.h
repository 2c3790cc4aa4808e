#pragma once
// The presentation globals: dialogs, the screen log, sound lengths, pending message functions and texts
// combined from the text tables (the screen's effects are ScriptScreenEffects').
// A binding given what it cannot use logs its line and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptPresentation {

int StartDialog(lua_State* L);
int HideAnswer(lua_State* L);
int ShowAnswer(lua_State* L);
int SetReplaceValue(lua_State* L);
int StartTradeDialog(lua_State* L);
int SoundLength(lua_State* L);
int ClearFuncMessage(lua_State* L);
int CombineStr(lua_State* L);

}  // namespace ScriptPresentation
