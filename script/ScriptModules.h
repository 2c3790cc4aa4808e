#pragma once
// Modules made by name and the inventory of the player's mothership: CreateModule, GetInventory and the
// classes Module and Inventory.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptModules {

int CreateModule(lua_State* L);
int GetInventory(lua_State* L);

extern const luaL_Reg kInventoryMethods[];

}  // namespace ScriptModules
