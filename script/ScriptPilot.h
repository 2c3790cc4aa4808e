#pragma once
// The class Pilot and the globals CreatePilot and StopHere.
// A binding whose pilot is not found logs its line and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptPilot {

int CreatePilot(lua_State* L);
int StopHere(lua_State* L);

extern const luaL_Reg kPilotMethods[];

}  // namespace ScriptPilot
