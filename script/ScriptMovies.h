#pragma once
// Scripted camera movies: CreateMovie, PlayList, StopCurrentMovie, MovieIsPlaying and the method tables of
// the movie classes (the map camera's movies share the free camera's). Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptMovies {

int CreateMovie(lua_State* L);
int PlayList(lua_State* L);
int StopCurrentMovie(lua_State* L);
int MovieIsPlaying(lua_State* L);

extern const luaL_Reg kFreeCameraMovieMethods[];
extern const luaL_Reg kTargetCameraMovieMethods[];
extern const luaL_Reg kAsimuthCameraMovieMethods[];

}  // namespace ScriptMovies
