#pragma once
// A pending deal of the station's trade: one inventory entry bought from the trader or sold to it, at a unit
// price fixed when the deal was prepared, and how many pieces. The amount never exceeds the entry's count
// nor, when buying, what the player's money pays for. The selector never moves goods or money: the station
// window carries a confirmed deal out. Main thread only.
#include <cstdint>

#include "world/GamePointer.h"

class AbstractModule;
class BaseCarcass;
class BigShip;
namespace GameModules {
class Inventory;
class InventoryItem;
}  // namespace GameModules

class QuantitySelector;

// Where the station window keeps the one pending deal (null when none); the record owns it.
struct SelectorHolder {
    SelectorHolder() = default;
    ~SelectorHolder();
    SelectorHolder(const SelectorHolder&) = delete;
    SelectorHolder& operator=(const SelectorHolder&) = delete;
    // Deletes the pending deal, if any.
    void Clear();

    QuantitySelector* selector = nullptr;
};

// The station window's record of the trade: the player's side (the mothership), the trader shown and the
// pending deal.
struct TradeRecord {
    BigShip* mothership = nullptr;
    BaseCarcass* trader = nullptr;
    GameModules::Inventory* traderInventory = nullptr;
    SelectorHolder holder;
};

class QuantitySelector {
public:
    // A new deal for the entry stored in the holder (replacing and deleting the one there), then one step up
    // so that it starts at one piece when the player can have one.
    // The entry belongs to the inventory; an entry that has left it counts as empty.
    static QuantitySelector* CreateForBuy(GameModules::InventoryItem* item, GameModules::Inventory* inventory,
                                          int32_t unitPrice, SelectorHolder* holder);
    static QuantitySelector* CreateForSell(GameModules::InventoryItem* item,
                                           GameModules::Inventory* inventory, int32_t unitPrice,
                                           SelectorHolder* holder);

    // Moves the amount by delta within 0..the entry's count and, when buying, what the money pays for.
    void Step(int32_t delta);
    // 1 when one more piece may be chosen.
    int32_t CanIncrease() const;
    // The entry's live object, null when it is gone.
    AbstractModule* GetObject() const;
    // The entry's count; 0 when it has left its inventory.
    int32_t GetCount() const;
    // The entry while it is still in its inventory.
    GameModules::InventoryItem* GetItem() const;
    // The inventory is the hold of that ship: once the ship is deleted (its hold going with it) the deal's
    // entry is gone.
    void FollowHolder(GameObject* ship);

    int32_t amount = 0;
    int32_t unitPrice = 0;
    GameModules::InventoryItem* item = nullptr;
    GameModules::Inventory* inventory = nullptr;
    int32_t confirmed = 0;
    int32_t isRocket = 0;
    int32_t buying = 0;

private:
    mutable GamePointer m_holder;
    int32_t m_followsHolder = 0;

    static QuantitySelector* Create(GameModules::InventoryItem* item, GameModules::Inventory* inventory,
                                    int32_t unitPrice, int32_t buying, SelectorHolder* holder);
};
