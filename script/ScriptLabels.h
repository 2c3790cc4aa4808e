#pragma once
// The player's mothership as an object, and the labels by which scripts name hulls and nav points. Main
// thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptLabels {

int SetObjectLabel(lua_State* L);
int GetObjectLabel(lua_State* L);
int GetObjectByLabel(lua_State* L);
int SetNavPointLabel(lua_State* L);
int GetNavPointByLabel(lua_State* L);
int GetPlayerMotherShip(lua_State* L);

}  // namespace ScriptLabels
