#pragma once
// Sounds and music for scripts: fire-and-forget sounds in 2D and in space, a track cross-faded in, and the
// "Ambient" and "Battle" play lists. Without a sound manager (or without its music manager) they do nothing.
// Main thread only.

struct lua_State;

namespace ScriptSound {

int PlaySound(lua_State* L);
int PlaySound3D(lua_State* L);
int PlayMusic(lua_State* L);
int AddMusicToPlayList(lua_State* L);
int AddMusicToBattlePlayList(lua_State* L);
int StartPlayList(lua_State* L);

}  // namespace ScriptSound
