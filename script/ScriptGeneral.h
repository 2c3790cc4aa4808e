#pragma once
// The general globals: the log, the console, the message line, camera focus, the player's mothership
// (replacing, naming and repairing it), the player's team and the user folder. A binding given what it
// cannot use logs its line and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptGeneral {

int LOG(lua_State* L);
int SLOG(lua_State* L);
int FocusOn(lua_State* L);
int Message(lua_State* L);
int SetPlayerMotherShip(lua_State* L);
int GetShipName(lua_State* L);
int RepairBase(lua_State* L);
int CreatePlayerTeam(lua_State* L);
int GetUserFolder(lua_State* L);

}  // namespace ScriptGeneral
