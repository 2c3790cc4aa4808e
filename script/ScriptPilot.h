#pragma once
// The class Pilot and the globals CreatePilot and StopHere.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptPilot {

int CreatePilot(lua_State* L);
int StopHere(lua_State* L);

extern const luaL_Reg kPilotMethods[];

}  // namespace ScriptPilot
