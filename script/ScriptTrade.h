#pragma once
// The trade system's globals (shops and their white and black markets) and the class Market. Main thread
// only.

struct lua_State;
struct luaL_Reg;

namespace ScriptTrade {

int UpdateTradeSystem(lua_State* L);
int CreateShop(lua_State* L);
int DestroyShop(lua_State* L);
int GetWhiteMarket(lua_State* L);
int GetBlackMarket(lua_State* L);

extern const luaL_Reg kMarketMethods[];

}  // namespace ScriptTrade
