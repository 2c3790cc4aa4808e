#pragma once
// Modules made by name and the cargo of the player's mothership: CreateModule, GetInventory and the classes
// Module and Inventory. An Inventory object (its "id" 0) stands for the cargo of whichever ship is the
// player's mothership when a method runs. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptModules {

int CreateModule(lua_State* L);
int GetInventory(lua_State* L);

extern const luaL_Reg kInventoryMethods[];

}  // namespace ScriptModules
