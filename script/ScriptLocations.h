#pragma once
// The globals of locations and portals: the environment, the locations' names and the portals between them,
// portals placed by a location's scripts, their glow, and the class Portal. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptLocations {

int InitEnvironment(lua_State* L);
int EnablePortals(lua_State* L);
int GetLastLocation(lua_State* L);
int GetCurrentLocation(lua_State* L);
int CreatePortalGlow(lua_State* L);
int CreatePortal(lua_State* L);
int CreateManagedPortal(lua_State* L);

extern const luaL_Reg kPortalMethods[];

}  // namespace ScriptLocations
