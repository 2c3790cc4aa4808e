#pragma once
// The classes Team, Group and Flight and the global CreateTeam. A method given an object of the wrong class
// logs its line and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptTeams {

int CreateTeam(lua_State* L);

extern const luaL_Reg kTeamMethods[];
extern const luaL_Reg kGroupMethods[];
extern const luaL_Reg kFlightMethods[];

}  // namespace ScriptTeams
