#pragma once
// The player's trading partner while a station's trade session is open. It turns the goods of the shop's two
// markets (white and black) into the cargo of two traders, one per market, and prices every object: what the
// player pays for the traders' goods and what the traders pay for the mothership's cargo, from each object's
// base cost times the factors its market gives. Closing the session takes the traders' stock back, with what
// the player sold to them, and the traders are dropped. One shop at a time is the current one.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "modules/TradeSystem.h"

class BaseCarcass;
class AbstractModule;
namespace GameModules {
class Inventory;
}

class StationShop : public TradePartner {
public:
    struct PriceRecord {
        int32_t kind = GoodsState::kModule;
        int32_t count = 0;
        float playerSells = 1.0f;
        float playerBuys = 1.0f;
        int32_t baseCost = 0;
    };
    using PriceRecords = std::map<std::string, PriceRecord>;

    // Makes the two traders ("NormalMarketStation" and "BlackMarketStation") and becomes the current shop.
    StationShop();
    // Frees the price records; the traders are game objects, deleted when their goods are taken back.
    ~StationShop() override;
    StationShop(const StationShop&) = delete;
    StationShop& operator=(const StationShop&) = delete;

    // The goods of the market of that kind (1 black, else white) in stock, then priced.
    void SetGoods(const GoodsList& goods, int32_t marketKind) override;
    // What the trader of that kind holds, as goods; the shop is no longer current and the trader is dropped.
    void GetGoods(GoodsList& goods, int32_t marketKind) override;
    // The market's default pair: what the trader pays and what the player pays, as factors of the cost.
    void SetPriceFactors(float playerSells, float playerBuys, int32_t marketKind) override;

    // Prices the trader's goods of that side and the player's mothership cargo.
    void ApplyPrices(int32_t marketKind);

    // The trader of the side (1 black, else white); null when it could not be made or was dropped.
    BaseCarcass* GetTrader(int32_t marketKind) const;
    GameModules::Inventory* GetInventory(int32_t marketKind) const;
    const PriceRecords& GetRecords(int32_t marketKind) const { return Side(marketKind).records; }

    // The shop of the open session; null when none.
    static StationShop* Current() { return s_current; }
    // A station visit's shop, which lives while the player moves between the station's pages (each page is
    // made and deleted as it is shown and left): BeginVisit ends any visit before and makes the current
    // shop; EndVisit closes the trade session, the goods going back to their markets, and drops the shop.
    static StationShop* BeginVisit();
    static void EndVisit();

private:
    struct Market {
        BaseCarcass* trader = nullptr;
        // The inventory of a side without a trader.
        std::unique_ptr<GameModules::Inventory> spare;
        GameModules::Inventory* inventory = nullptr;
        PriceRecords records;
        float playerSells = 1.0f;
        float playerBuys = 1.0f;
    };
    Market& Side(int32_t kind) { return kind ? m_black : m_white; }
    const Market& Side(int32_t kind) const { return kind ? m_black : m_white; }
    void MakeTrader(Market& side, const char* description, const char* failure);
    // The record of the object's name, made with the side's current pair when there is none; null when the
    // object has no name. created tells whether it was just made.
    PriceRecord* RecordOf(Market& side, AbstractModule* object, bool* created);

    Market m_white;
    Market m_black;

    static StationShop* s_current;
};
