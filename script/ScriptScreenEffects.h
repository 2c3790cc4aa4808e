#pragma once
// The presentation globals that change what the screen shows: a fade to near-black and back
// (CreateFadeScreen), a dust cloud placed in the location (LoadCloud), a video (PlayVideo) and the sky box's
// spin (RotateSkyBox). Main thread only.

struct lua_State;

namespace ScriptScreenEffects {

int CreateFadeScreen(lua_State* L);
int LoadCloud(lua_State* L);
int PlayVideo(lua_State* L);
int RotateSkyBox(lua_State* L);

}  // namespace ScriptScreenEffects
