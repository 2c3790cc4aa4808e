#pragma once
// The globals of locations and portals: the environment, the locations' names and the portals between them,
// portals placed by a location's scripts, their glow, and the class Portal. Main thread only.
#include <cstdint>

class BaseCarcass;
struct Quaternion;
struct Vec3;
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

// The facing of the direction argument at the index (read into direction).
Quaternion Facing(lua_State* L, int index, Vec3& direction);
// Makes the hull of the description in argument 1 at the place, live and collidable, and pushes it as an
// object of the class (nothing when no hull was made; the module manager says why). A portal also gets the
// name when one is given. The hull, or null.
BaseCarcass* CreatePlaced(lua_State* L, int32_t classIndex, const Vec3& position, const Quaternion& rotation,
                          const char* portalName);

// Methods that Portal and TradeStation share: the hull's position, its forward axis, its explosion.
int GetPosition(lua_State* L);
int GetOrientation(lua_State* L);
int Blow(lua_State* L);
// The group name shown for the hull, set (AddToGroup) and read (GetGroupName); the owner is the class's
// name in the messages.
int SetGroupName(lua_State* L, const char* owner);
int GroupName(lua_State* L, const char* owner);

extern const luaL_Reg kPortalMethods[];

}  // namespace ScriptLocations
