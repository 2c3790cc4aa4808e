#pragma once
// Game objects as scripts see them: a table tagged with its class's tag whose field "id" holds the object's
// UniqID; a class's tag is kept in the registry under a key of its own and finds its methods through the tag
// method "index". Main thread only.
#include <cstdint>

struct Vec3;
struct lua_State;
struct luaL_Reg;

// The registry keys of the tags of hulls (Carcass) and portals (Portal).
inline constexpr const char* kCarcassTagKey = "Orvane.carcassTag";
inline constexpr const char* kPortalTagKey = "Orvane.portalTag";

// Makes the class's tag (kept under tagKey) with the methods (ended by a null name).
void RegisterScriptClass(lua_State* L, const char* tagKey, const luaL_Reg* methods);
// Pushes a new object table of the class with the id.
void PushScriptObject(lua_State* L, const char* tagKey, uint32_t id);
// The field "id" of the table at the index; 0 when there is none.
uint32_t ScriptObjectId(lua_State* L, int index);
// Makes the global of the name a new Pilot object with the id (a pilot brought back with the player's team).
void SetScriptPilotGlobal(lua_State* L, const char* name, uint32_t id);
// The tag kept under the key.
int ScriptClassTag(lua_State* L, const char* tagKey);
// The numbers x, y and z of the table at the index; false (the missing ones 0) when it is no such table.
bool ScriptVector(lua_State* L, int index, Vec3& out);
// Pushes a Carcass object (the class of hulls that scripts are handed) with the id.
void PushCarcassObject(lua_State* L, uint32_t id);

// The backend of ScriptParam on the dispatcher's state: the classes Pilot and Carcass of the objects it
// passes, and the calls. Installed by the dispatcher while its state is open.
void InstallScriptParamBackend(lua_State* L);
void RemoveScriptParamBackend();
