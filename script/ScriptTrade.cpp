// The globals with which scripts set up the shops of the trade system: UpdateTradeSystem, CreateShop,
// DestroyShop, GetWhiteMarket and GetBlackMarket, and the class Market, whose objects are tables tagged with
// the class's tag whose field "id" holds the market's own id. A Market method finds its market by that id
// and does nothing when there is none (an id of 0 included).
#include "script/ScriptTrade.h"

#include <lua.hpp>

#include "core/Log.h"
#include "core/Root.h"
#include "lua/Lua40State.h"
#include "modules/TradeSystem.h"
#include "script/ScriptObjects.h"

namespace ScriptTrade {

// A name argument: a text (or a number as text); the empty name for anything else.
const char* NameArgument(lua_State* L, int index) {
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text ? text : "";
}

int UpdateTradeSystem(lua_State* L) {
    if (TradeSystem* trade = Root::GetTradeSystem())
        trade->UpdatePrices(ScriptBase::IntegerArgument(L, 1, "UpdateTradeSystem"));
    return 0;
}

int CreateShop(lua_State* L) {
    TradeSystem* trade = Root::GetTradeSystem();
    const char* name = NameArgument(L, 1);
    if (!trade || !trade->CreateShop(name))
        LogError("ScriptDispatcherServices::CreateShop('%s') - shop not created!\n", name);
    return 0;
}

int DestroyShop(lua_State* L) {
    if (TradeSystem* trade = Root::GetTradeSystem()) trade->DestroyShop(NameArgument(L, 1));
    return 0;
}

int PushMarket(lua_State* L, int32_t kind) {
    TradeSystem* trade = Root::GetTradeSystem();
    Market* market = trade ? trade->GetMarket(NameArgument(L, 1), kind) : nullptr;
    if (!market) return 0;
    ScriptBase::PushScriptObject(L, kScriptClassMarket, static_cast<uint32_t>(market->GetId()));
    return 1;
}

int GetWhiteMarket(lua_State* L) {
    return PushMarket(L, kWhiteMarket);
}

int GetBlackMarket(lua_State* L) {
    return PushMarket(L, kBlackMarket);
}

// The market of a method's argument 1; null for an id of 0 or a market that is not there.
Market* MarketOf(lua_State* L) {
    const auto id = static_cast<int32_t>(ScriptBase::ObjectId(L, 1));
    return id ? TradeSystem::FindMarket(id) : nullptr;
}

// market:ShipGoodsState(name, price, second value, first value) and ModuleGoodsState: the entry's base state.
int SetGoods(lua_State* L, int32_t kind) {
    Market* market = MarketOf(L);
    if (!market) return 0;
    GoodsState state;
    state.kind = kind;
    state.price = TradeSystem::PriceOf(Lua40::ToNumber(L, 3));
    state.factor2 = static_cast<float>(Lua40::ToNumber(L, 4));
    state.factor1 = static_cast<float>(Lua40::ToNumber(L, 5));
    market->SetGoodsState(state, NameArgument(L, 2), Market::kSetBase);
    return 0;
}

int ShipGoodsState(lua_State* L) {
    return SetGoods(L, GoodsState::kShip);
}

int ModuleGoodsState(lua_State* L) {
    return SetGoods(L, GoodsState::kModule);
}

// market:DefaultGoodsPrice(a, b) and CommonGoodsPrice(a, b): the first factor becomes b, the second a.
int DefaultGoodsPrice(lua_State* L) {
    if (Market* market = MarketOf(L))
        market->SetDefaultPriceFactors(static_cast<float>(Lua40::ToNumber(L, 3)),
                                       static_cast<float>(Lua40::ToNumber(L, 2)));
    return 0;
}

int CommonGoodsPrice(lua_State* L) {
    if (Market* market = MarketOf(L))
        market->SetCommonPriceFactors(static_cast<float>(Lua40::ToNumber(L, 3)),
                                      static_cast<float>(Lua40::ToNumber(L, 2)));
    return 0;
}

int ClearGoodsState(lua_State* L) {
    if (Market* market = MarketOf(L)) market->ClearGoodsState(NameArgument(L, 2));
    return 0;
}

int ClearMarket(lua_State* L) {
    if (Market* market = MarketOf(L)) market->ClearGoods();
    return 0;
}

const luaL_Reg kMarketMethods[] = {
    {"ShipGoodsState", ShipGoodsState},
    {"ModuleGoodsState", ModuleGoodsState},
    {"DefaultGoodsPrice", DefaultGoodsPrice},
    {"CommonGoodsPrice", CommonGoodsPrice},
    {"ClearGoodsState", ClearGoodsState},
    {"ClearMarket", ClearMarket},
    {nullptr, nullptr},
};

}  // namespace ScriptTrade
