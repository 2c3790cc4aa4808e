#include "script/ScriptStations.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptStations {

int CreateTradeStation(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateTradeStation");
}

int CreateStation(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateStation");
}

const luaL_Reg kTradeStationMethods[] = {
    {"GetPosition", ScriptStandIn<"TradeStation:GetPosition">},
    {"GetOrientation", ScriptStandIn<"TradeStation:GetOrientation">},
    {"GetDockingPosition", ScriptStandIn<"TradeStation:GetDockingPosition">},
    {"GetPreDockingPosition", ScriptStandIn<"TradeStation:GetPreDockingPosition">},
    {"Blow", ScriptStandIn<"TradeStation:Blow">},
    {"AddToGroup", ScriptStandIn<"TradeStation:AddToGroup">},
    {"GetGroupName", ScriptStandIn<"TradeStation:GetGroupName">},
    {"IsAlive", ScriptStandIn<"TradeStation:IsAlive">},
    {"SetGodMode", ScriptStandIn<"TradeStation:SetGodMode">},
    {"ImBigShip", ScriptStandIn<"TradeStation:ImBigShip">},
    {nullptr, nullptr},
};

}  // namespace ScriptStations
