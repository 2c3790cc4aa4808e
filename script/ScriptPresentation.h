#pragma once
// The presentation globals: dialogs, the fade screen, the screen log, clouds, videos, the sky box, sound
// lengths, pending message functions and texts combined from the text tables.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptPresentation {

int StartDialog(lua_State* L);
int HideAnswer(lua_State* L);
int ShowAnswer(lua_State* L);
int SetReplaceValue(lua_State* L);
int StartTradeDialog(lua_State* L);
int CreateFadeScreen(lua_State* L);
int LoadCloud(lua_State* L);
int PlayVideo(lua_State* L);
int RotateSkyBox(lua_State* L);
int SoundLength(lua_State* L);
int ClearFuncMessage(lua_State* L);
int CombineStr(lua_State* L);

}  // namespace ScriptPresentation
