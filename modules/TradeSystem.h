#pragma once
// The shops of the game world. A shop has a name and two markets, the white (lawful) one and the black one;
// a market holds, per goods name, a base state and a current state (kind, price and two price factors).
// Mission scripts create the shops and fill their markets; prices are rolled again with a random swing and
// drift back toward their base; the station's shop screen opens a trade session with a shop, gets the goods
// on offer and, on closing, hands back what remains, which becomes the markets' current state. The shops are
// saved with the game in the section "STREAMID_TradeSystem".
//
// Shop and goods names are case-insensitive: every name argument is lower-cased (A-Z) first.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/String.h"
#include "render/LayerObject.h"

class InputStream;
class OutputStream;

// One state of a goods entry: 16 bytes in the saved form.
struct GoodsState {
    static constexpr int32_t kModule = 0;
    static constexpr int32_t kShip = 1;

    int32_t kind = kModule;
    int32_t price = 0;  // credits; 0 means not on offer
    float factor1 = 0.0f;
    float factor2 = 0.0f;
};

// What a trade session hands to its partner and gets back: goods names with their states.
using GoodsList = std::vector<std::pair<String, GoodsState>>;

// The kinds of market.
enum MarketKind : int32_t {
    kWhiteMarket = 0,
    kBlackMarket = 1,
};

// The other side of a trade session: the station's shop screen. It prices and sells the goods as it likes.
class TradePartner {
public:
    virtual ~TradePartner() = default;
    virtual void SetGoods(const GoodsList& goods, int32_t marketKind) = 0;
    virtual void GetGoods(GoodsList& goods, int32_t marketKind) = 0;
    virtual void SetPriceFactors(float factor1, float factor2, int32_t marketKind) = 0;
};

// The goods of one market, a member of LAYER_MARKETS (its layer operations do nothing).
class Market : public LayerObject {
public:
    // SetGoodsState modes: the base state, the current state, or both.
    static constexpr int32_t kSetBase = 0;
    static constexpr int32_t kSetCurrent = 1;

    struct Entry {
        GoodsState base;
        GoodsState current;
    };
    using Goods = std::map<std::string, Entry>;

    // Empty, factors 1.0, a fresh id from the unique-id counter.
    Market();
    // The mark for deletion is refused: the shop that owns the market deletes it.
    void SetTag(int32_t) override {}

    // Mode 0 sets the entry's base state, mode 1 its current state, another mode both; a new entry's other
    // state is the state with price 0. 1.
    int32_t SetGoodsState(const GoodsState& state, const char* name, int32_t mode);
    void ClearGoodsState(const char* name);
    // Copies the current state; 0 when there is no such entry.
    int32_t GetGoodsState(const char* name, GoodsState& state) const;
    void ClearGoods() { m_goods.clear(); }
    // Every current price := 0.
    void ClearCurrentPrices();
    // Every entry in name order with its current state, its factors times the common ones; 0 for null.
    int32_t CopyOffer(GoodsList* offer) const;
    // Rolls the current state of every entry from its base (drift 0) or moves it toward its base (drift not
    // 0), with three draws of the engine's generator per entry.
    void RollPrices(int32_t drift);

    // The market's body in the saved form: id, default factors, goods with both states. The common factors
    // are not kept. Load replaces the id and the goods, making nothing ahead of what it reads.
    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);

    int32_t GetId() const { return m_id; }
    const Goods& GetGoods() const { return m_goods; }
    void SetDefaultPriceFactors(float factor1, float factor2) {
        m_defaultFactor1 = factor1;
        m_defaultFactor2 = factor2;
    }
    void SetCommonPriceFactors(float factor1, float factor2) {
        m_commonFactor1 = factor1;
        m_commonFactor2 = factor2;
    }
    float GetDefaultPriceFactor1() const { return m_defaultFactor1; }
    float GetDefaultPriceFactor2() const { return m_defaultFactor2; }
    float GetCommonPriceFactor1() const { return m_commonFactor1; }
    float GetCommonPriceFactor2() const { return m_commonFactor2; }

private:
    Goods m_goods;
    float m_defaultFactor1 = 1.0f;
    float m_defaultFactor2 = 1.0f;
    float m_commonFactor1 = 1.0f;
    float m_commonFactor2 = 1.0f;
    int32_t m_id = 0;
};

class TradeSystem {
public:
    struct Shop {
        std::unique_ptr<Market> white;
        std::unique_ptr<Market> black;
    };
    using Shops = std::map<std::string, Shop>;

    // Creates LAYER_MARKETS in Root's layer manager.
    TradeSystem();
    // Clear.
    ~TradeSystem();
    TradeSystem(const TradeSystem&) = delete;
    TradeSystem& operator=(const TradeSystem&) = delete;

    // 0 when the shop exists; otherwise a shop with two new markets, 1.
    int32_t CreateShop(const char* name);
    // Deletes the shop's white, then its black market.
    void DestroyShop(const char* name);
    // The white (kind 0) or black (kind 1) market of the shop; null for another kind or no such shop.
    Market* GetMarket(const char* name, int32_t kind);
    // The first market of LAYER_MARKETS with the id; null when none.
    static Market* FindMarket(int32_t id);
    // Ends the trade session, then destroys every shop.
    void Clear();
    // Seeds the engine's generator from the performance counter, then rolls every price (RollPrices).
    void UpdatePrices(int32_t drift);
    // For every shop in name order its white, then its black market's RollPrices.
    void RollPrices(int32_t drift);

    // 0 while a session is open or without the shop. Otherwise the partner receives the two markets' default
    // factors (white, then black) and their offers (white, then black); 1.
    int32_t OpenTradeSession(const char* shopName, TradePartner* partner);
    // 0 without a session. The goods the partner returns become the current state of each market (white,
    // then black), whose other goods drop off offer (price 0); the session ends; 1.
    int32_t CloseTradeSession();
    int32_t IsTradeSessionOpen() const { return m_session ? 1 : 0; }

    // The body of "STREAMID_TradeSystem": the shop count, then per shop in name order its name and its
    // white and black market. The AND of every transfer. Load clears first and makes nothing
    // ahead of what it reads.
    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);
    int OnAfterLoad() { return 1; }

    const Shops& GetShops() const { return m_shops; }
    // A name as shops and goods are keyed: A-Z lower-cased.
    static std::string KeyOf(const char* name);
    // A price given as a number: truncated toward zero and held within the range of an int32 (said when it
    // is not).
    static int32_t PriceOf(double value);

private:
    struct Session;

    Shops m_shops;
    std::unique_ptr<Session> m_session;
};
