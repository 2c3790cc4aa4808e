#pragma once
// Stations, asteroids and trade stations placed by a location's scripts, and the class TradeStation.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptStations {

int CreateTradeStation(lua_State* L);
int CreateStation(lua_State* L);

extern const luaL_Reg kTradeStationMethods[];

}  // namespace ScriptStations
