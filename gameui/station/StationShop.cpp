/*
 * Stocks two traders with market goods, prices those goods and the mothership's cargo, and turns
 * the remaining stock back into goods. SetGoods fills a side's inventory and its records, keyed by
 * TradeSystem::KeyOf of the name, then calls ApplyPrices, which writes prices into the objects'
 * own m_cost. GetGoods prices once more, writes out the stock and deletes the trader. Because
 * m_cost holds a price afterwards, the unscaled cost is kept in the record. A visit's shop must
 * outlive its trade session, so EndVisit closes the session first.
 */
#include "gameui/station/StationShop.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "gameui/station/ComponentPanels.h"
#include "world/AbstractModule.h"
#include "world/BaseCarcass.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/WorldHooks.h"

// Set by the constructor and cleared by GetGoods or the destructor, but only while it still points
// to that shop, so a newer shop is not unset by an older one.
StationShop* StationShop::s_current = nullptr;

namespace {

// The cost of a fresh object of the name (a ship for kind 1, else a module); -1 when none can be made.
int32_t FreshCost(const char* name, int32_t kind) {
    // The cost is read from a temporary object, which is deleted again before returning. Objects
    // already in stock cannot serve for this, since their m_cost may hold a price.
    WorldHooks& hooks = WorldHooks::Get();
    AbstractModule* fresh = kind == GoodsState::kShip
                                ? static_cast<AbstractModule*>(hooks.CreateCarcassByDescName(name))
                                : static_cast<AbstractModule*>(hooks.CreateModule(name));
    if (!fresh) return -1;
    const int32_t cost = fresh->m_cost.Get();
    fresh->DeleteThis();
    return cost;
}

// Owns the visit's shop; the pointer is empty outside a visit.
std::unique_ptr<StationShop>& VisitShop() {
    static std::unique_ptr<StationShop> shop;
    return shop;
}

// The product is cut towards zero: a cost of 15 at factor 0.5 gives 7.5 and so 7. It is computed
// in float, so costs above 16777216 may lose their last digits.
int32_t Scaled(int32_t cost, float factor) {
    return static_cast<int32_t>(static_cast<double>(static_cast<float>(cost) * factor));
}

}  // namespace

StationShop::StationShop() {
    s_current = this;
    MakeTrader(m_white, "NormalMarketStation", "StationShop::StationShop(): NormalTraider not created!\n");
    MakeTrader(m_black, "BlackMarketStation", "StationWindow::CreateShops(): BlackTraider not created!\n");
}

StationShop::~StationShop() {
    if (s_current == this) s_current = nullptr;
}

StationShop* StationShop::BeginVisit() {
    // Ends the earlier visit while its shop still exists, before the new shop makes itself
    // current.
    EndVisit();
    VisitShop() = std::make_unique<StationShop>();
    return VisitShop().get();
}

void StationShop::EndVisit() {
    // Closing comes before the reset because GetGoods needs the shop's traders and records, and
    // the destructor does not delete the traders.
    if (TradeSystem* trade = Root::GetTradeSystem()) trade->CloseTradeSession();
    VisitShop().reset();
}

// Leaves the side with an inventory either way: the trader's cargo, or a spare one owned by the
// side when no BigCarcass could be made. A hull of another type is deleted here.
void StationShop::MakeTrader(Market& side, const char* description, const char* failure) {
    BaseCarcass* hull = WorldHooks::Get().CreateCarcassByDescName(description);
    auto* trader = RTTI_cast<BigCarcass>(hull);
    if (!trader) {
        LogWrite("%s", failure);
        if (hull) hull->DeleteThis();
        side.spare = std::make_unique<GameModules::Inventory>();
        side.inventory = side.spare.get();
        return;
    }
    side.trader = trader;
    // A fresh hull's cargo is empty and limited to the hull's cargo capacity.
    side.inventory = trader->GetCargo();
}

BaseCarcass* StationShop::GetTrader(int32_t kind) const {
    return Side(kind).trader;
}

GameModules::Inventory* StationShop::GetInventory(int32_t kind) const {
    return Side(kind).inventory;
}

// Sets only the pair for objects that have no record yet; existing records keep their own factors
// and nothing is priced again until ApplyPrices runs.
void StationShop::SetPriceFactors(float playerSells, float playerBuys, int32_t kind) {
    Market& side = Side(kind);
    side.playerSells = playerSells;
    side.playerBuys = playerBuys;
}

void StationShop::SetGoods(const GoodsList& goods, int32_t kind) {
    Market& side = Side(kind);
    for (const auto& [name, state] : goods) {
        PriceRecord record;
        record.kind = state.kind;
        // The price field of GoodsState carries the number of pieces here, not money; GetGoods
        // writes the item count back into the same field.
        record.count = state.price;
        record.playerSells = state.factor1;
        record.playerBuys = state.factor2;
        GameModules::Inventory* inventory = side.inventory;
        // Goods with a count of 0 are not stocked but still get a record, so their own factors
        // apply if the player has such an object to sell.
        if (inventory && state.price > 0) {
            const int32_t added = state.kind == GoodsState::kShip
                                      ? inventory->AddCarcassWithName(name.Text(), state.price)
                                      : inventory->AddModuleWithName(name.Text(), state.price);
            const int32_t at = added ? inventory->FindItemIndex(name.Text()) : -1;
            GameModules::InventoryItem* item = at >= 0 ? inventory->GetItemAt(at) : nullptr;
            AbstractModule* object = item ? item->GetObject() : nullptr;
            if (object) {
                record.baseCost = object->m_cost.Get();
            } else if (added) {
                // A ship is stocked under its hull's name: its cost is that of a fresh one.
                record.baseCost = std::max(FreshCost(name.Text(), state.kind), 0);
            }
        }
        // emplace does not replace an entry, so when two goods give the same key, the factors of
        // the first one hold.
        side.records.emplace(TradeSystem::KeyOf(name.Text()), record);
    }
    // Runs after the loop because pricing makes records for names that have none, and such a
    // record would keep the goods' own factors out.
    ApplyPrices(kind);
}

// Never makes a second record for the same key. The returned pointer stays valid while further
// records are added, since std::map does not move its entries.
StationShop::PriceRecord* StationShop::RecordOf(Market& side, AbstractModule* object, bool* created) {
    *created = false;
    const std::string key = TradeSystem::KeyOf(object->GetNameText());
    auto found = side.records.find(key);
    if (found != side.records.end()) return &found->second;
    PriceRecord record;
    record.kind = RTTI_cast<BaseCarcass>(object) ? GoodsState::kShip : GoodsState::kModule;
    record.playerSells = side.playerSells;
    record.playerBuys = side.playerBuys;
    // A name the databases cannot make keeps the object's own cost as its base.
    const int32_t fresh = FreshCost(object->GetNameText(), record.kind);
    // A fresh cost of 0 is accepted; only -1, meaning that no object could be made, falls back to
    // the object's own cost.
    record.baseCost = fresh >= 0 ? fresh : object->m_cost.Get();
    *created = true;
    return &side.records.emplace(key, record).first->second;
}

// Can be called repeatedly because prices start from the record's base cost and not from m_cost:
// base 1000 at factor 1.5 gives 1500 again on the second call, where scaling m_cost would give
// 2250.
void StationShop::ApplyPrices(int32_t kind) {
    if (!m_white.inventory && !m_black.inventory) return;
    Market& side = Side(kind);
    if (GameModules::Inventory* inventory = side.inventory) {
        for (int32_t i = 0; i < inventory->GetTotalItemCount(); ++i) {
            AbstractModule* object = inventory->GetItemAt(i)->GetObject();
            if (!object) continue;
            bool created = false;
            PriceRecord* record = RecordOf(side, object, &created);
            if (!created) {
                const int32_t fresh = FreshCost(object->GetNameText(), record->kind);
                if (fresh >= 0) record->baseCost = fresh;
                // Goods the trader did not stock take the pair of the last stocked goods before them.
                side.playerSells = record->playerSells;
                side.playerBuys = record->playerBuys;
            }
            // The trader's goods take playerBuys and the mothership's cargo below takes
            // playerSells: with a base of 1000 and factors 1.5 and 0.5, the player pays 1500 and
            // receives 500.
            object->m_cost.Set(Scaled(record->baseCost, record->playerBuys));
        }
    }
    GamePlayer* player = station::PlayerTeam();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    GameModules::Inventory* cargo = mothership ? mothership->GetCargo() : nullptr;
    if (!cargo) return;
    for (int32_t i = 0; i < cargo->GetTotalItemCount(); ++i) {
        AbstractModule* object = cargo->GetItemAt(i)->GetObject();
        if (!object) continue;
        bool created = false;
        PriceRecord* record = RecordOf(side, object, &created);
        // Unlike in the trader's loop, the side's pair is not changed here, so cargo without a
        // record gets the pair which that loop left behind.
        if (!created) {
            const int32_t fresh = FreshCost(object->GetNameText(), record->kind);
            if (fresh >= 0) record->baseCost = fresh;
        }
        object->m_cost.Set(Scaled(record->baseCost, record->playerSells));
    }
}

void StationShop::GetGoods(GoodsList& goods, int32_t kind) {
    // Needed before the records are looked up: goods the player sold to the trader may have none
    // yet and would be skipped below.
    ApplyPrices(kind);
    goods.clear();
    Market& side = Side(kind);
    if (GameModules::Inventory* inventory = side.inventory) {
        for (int32_t i = 0; i < inventory->GetTotalItemCount(); ++i) {
            GameModules::InventoryItem* item = inventory->GetItemAt(i);
            AbstractModule* object = item->GetObject();
            if (!object) continue;
            auto found = side.records.find(TradeSystem::KeyOf(object->GetNameText()));
            if (found == side.records.end()) continue;
            GoodsState state;
            state.kind = found->second.kind;
            state.price = item->GetCount();
            state.factor1 = found->second.playerSells;
            state.factor2 = found->second.playerBuys;
            goods.emplace_back(String(object->GetNameText()), state);
        }
    }
    // The shop stops being current with the first market taken back, even if the other side still
    // has its trader.
    if (s_current == this) s_current = nullptr;
    if (side.trader) side.trader->DeleteThis();
    side.trader = nullptr;
    // The trader's cargo must not be used once the trader is deleted. On a side that had a trader
    // the spare is null, so the inventory becomes null; a side without one keeps its spare.
    side.inventory = side.spare.get();
    side.records.clear();
}
