/*
 * Keeps one pending purchase or sale at a quantity the stock and, for a purchase, the player's
 * credits allow. Creating a deal empties the holder, fills in the new selector and steps it up
 * from 0. Counts and objects are read through GetItem, which searches the inventory afresh, so an
 * entry that has left it reads as zero pieces.
 */
#include "gameui/station/QuantitySelector.h"

#include <algorithm>

#include "crew/GamePlayer.h"
#include "gameui/station/ComponentPanels.h"
#include "modules/RocketModule.h"
#include "world/AbstractModule.h"
#include "world/Inventory.h"

SelectorHolder::~SelectorHolder() {
    Clear();
}

void SelectorHolder::Clear() {
    delete selector;
    selector = nullptr;
}

QuantitySelector* QuantitySelector::Create(GameModules::InventoryItem* item,
                                           GameModules::Inventory* inventory, int32_t unitPrice,
                                           int32_t buying, SelectorHolder* holder) {
    if (!holder) return nullptr;
    holder->Clear();
    auto* selector = new QuantitySelector;
    // These fields must be set before the GetObject and Step calls below, which read them.
    selector->unitPrice = unitPrice;
    selector->item = item;
    selector->inventory = inventory;
    selector->buying = buying;
    selector->isRocket = RTTI_cast<RocketModule>(selector->GetObject()) ? 1 : 0;
    holder->selector = selector;
    selector->Step(1);
    return selector;
}

QuantitySelector* QuantitySelector::CreateForBuy(GameModules::InventoryItem* item,
                                                 GameModules::Inventory* inventory, int32_t unitPrice,
                                                 SelectorHolder* holder) {
    return Create(item, inventory, unitPrice, 1, holder);
}

QuantitySelector* QuantitySelector::CreateForSell(GameModules::InventoryItem* item,
                                                  GameModules::Inventory* inventory, int32_t unitPrice,
                                                  SelectorHolder* holder) {
    return Create(item, inventory, unitPrice, 0, holder);
}

void QuantitySelector::FollowHolder(GameObject* ship) {
    m_holder = ship;
    m_followsHolder = ship ? 1 : 0;
}

GameModules::InventoryItem* QuantitySelector::GetItem() const {
    // The ship is checked before the inventory is touched, because a followed ship's hold is
    // deleted with it.
    if (!item || !inventory || (m_followsHolder && !m_holder.Read())) return nullptr;
    // Only pointers are compared here, so an entry already deleted is not dereferenced.
    for (int32_t i = 0; i < inventory->GetTotalItemCount(); ++i)
        if (inventory->GetItemAt(i) == item) return item;
    return nullptr;
}

int32_t QuantitySelector::GetCount() const {
    GameModules::InventoryItem* entry = GetItem();
    return entry && entry->GetObject() ? entry->GetCount() : 0;
}

AbstractModule* QuantitySelector::GetObject() const {
    GameModules::InventoryItem* entry = GetItem();
    return entry ? entry->GetObject() : nullptr;
}

namespace {

int64_t Money() {
    GamePlayer* player = station::PlayerTeam();
    return player ? player->GetCredits() : 0;
}

}  // namespace

void QuantitySelector::Step(int32_t delta) {
    const int32_t count = GetCount();
    // With 5 in stock, an amount of 4 stepped by 3 is held at 5. When buying at 300 with 1000
    // credits, the loop below then lowers it to 3, since 1500 and 1200 are too much and 900 fits.
    amount = std::min(std::max(amount + delta, std::min(count, 0)), std::max(count, 0));
    if (buying) {
        const int64_t money = Money();
        while (amount > 0 && static_cast<int64_t>(amount) * unitPrice > money) --amount;
    }
    if (amount < 0) amount = 0;
}

int32_t QuantitySelector::CanIncrease() const {
    if (!buying) return amount < GetCount() ? 1 : 0;
    return GetCount() >= amount + 1 && Money() >= static_cast<int64_t>(amount + 1) * unitPrice ? 1 : 0;
}
