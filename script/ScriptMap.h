#pragma once
// The map service: the overlay map, its nav points and lines, dust clouds, and the switch
// between the map and the game view.
// Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptMap {

int CreateNavPoint(lua_State* L);
int CreateLine(lua_State* L);
int DrawLine(lua_State* L);
int CreateCloud(lua_State* L);
int InitMap(lua_State* L);
int SwitchToMap(lua_State* L);
int SwitchToGame(lua_State* L);

extern const luaL_Reg kNavPointMethods[];
extern const luaL_Reg kLineMethods[];

}  // namespace ScriptMap
