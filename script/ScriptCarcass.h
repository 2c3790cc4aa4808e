#pragma once
// The class Carcass (a hull in the location) and the globals CreateCarcass, GetCurHP and SetGodMode.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace GameModules {
class Inventory;
}

namespace ScriptCarcass {

int CreateCarcass(lua_State* L);
int GetCurHP(lua_State* L);
int SetGodMode(lua_State* L);

extern const luaL_Reg kCarcassMethods[];

// Every item of the hold leaves it and the world.
void EmptyHold(GameModules::Inventory& hold);

}  // namespace ScriptCarcass
