#pragma once
// Stations, asteroids and trade stations placed by a location's scripts, and the class TradeStation.
// A method whose station is not found returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptStations {

int CreateTradeStation(lua_State* L);
int CreateStation(lua_State* L);

extern const luaL_Reg kTradeStationMethods[];

}  // namespace ScriptStations
