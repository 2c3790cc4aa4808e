#pragma once
// The goods of a station trader: the items of the trader's cargo as a grid three rows high, five columns
// shown at once and scrolled sideways by two buttons, each item with its icon, a frame in its type's colour,
// its count and its price. A click selects an item, a double click or a drag out of the list prepares its
// purchase and opens the trade module window, where the player sizes and confirms it; a right click opens the
// item's information. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "gameui/hud/WindowComponent.h"
#include "gameui/station/ItemGrid.h"

class AbstractModule;
class BaseCarcass;
class GUIButton;
class GUIComponent;
class GUIText;
class GUIVisual;
class InputStream;
class OutputStream;
struct GUIDragInfo;
struct GUIPoint;
namespace GameModules {
class Inventory;
class InventoryItem;
}  // namespace GameModules

// The code of the event the list posts when its selection changed: the object (or null) in the event's
// pointer, whether it can be bought in reserved1.
constexpr int32_t WCEVENT_SHOP_SELECTED = 0x600D;

class ShopListComponent : public WindowComponent {
public:
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kVisibleColumns = 5;
    static constexpr int32_t kStep = 88;

    class ShopItemDesc : public station::ItemPlate {
    public:
        ShopItemDesc(ShopListComponent* owner, int32_t index);

        // Finds or makes the item panel and its controls, binds them and shows the item.
        void Build();
        // Builds the plate when it is first shown.
        void Ready() override;
        void SetItem(int32_t index, GameModules::InventoryItem* item);
        void Restyle() override;
        // The item's live object while the item is still in the trader's cargo.
        AbstractModule* GetObject() const;
        // What one piece costs the player: the trade price times the list's factor.
        int32_t GetPrice() const;
        int32_t Save(OutputStream& stream) const;
        int32_t Load(InputStream& stream);

        GameModules::InventoryItem* item = nullptr;
        String instance;
        int32_t index;
        ShopListComponent* owner;
    };

    explicit ShopListComponent(GUIGameWindow* owner);
    ~ShopListComponent() override;

    // "pShopListMainPanel" inside "pTabsPanel" and its scroll buttons; 0 when a texture description is
    // missing.
    int32_t Load() override;
    void Unload() override;
    void Update(float) override {}
    // Rebuilds the grid from the trader's cargo.
    void Refresh() override;
    // 0x6009 clears the selection; 0x600B takes the strip's category into the trader's cargo and starts over.
    int32_t HandleEvent(GUIEvent* event) override;

    // Prepares the purchase of the item at the grid index (below 0: the selected one) and opens the trade
    // module window with it.
    void BuyItem(int32_t index);
    void Select(int32_t index);
    void ClearSelection();
    // Clicking the selected item clears the selection, another item selects it.
    void Toggle(int32_t index);
    // 1 when the item at the index may be bought: tradeable and, in a window that trades, affordable.
    int32_t CanBuy(int32_t index);

    // The trader shown and its goods.
    void SetTrader(BaseCarcass* trader, GameModules::Inventory* inventory) {
        m_trader = trader;
        m_inventory = inventory;
    }
    BaseCarcass* GetTrader() const { return m_trader; }
    GameModules::Inventory* GetTraderInventory() const { return m_inventory; }
    GUIComponent* GetMainPanel() const { return m_grid.GetPanel(); }
    GUIButton* GetLeftButton() const { return m_grid.GetLeftButton(); }
    GUIButton* GetRightButton() const { return m_grid.GetRightButton(); }
    int32_t GetFirstColumn() const { return m_grid.GetFirstColumn(); }
    int32_t GetSelected() const { return m_grid.GetSelected(); }
    int32_t GetColumnCount() const { return m_grid.Count() / kRows; }
    // The descriptor at the grid index (column × 3 + row); null beyond the grid.
    ShopItemDesc* GetItem(int32_t index) const { return m_grid.At(index); }
    ShopItemDesc* FindItem(const GUIComponent* control) const { return m_grid.Find(control); }
    AbstractModule* GetSelectedObject() const;
    void SetPriceFactor(float factor) { m_priceFactor = factor; }
    float GetPriceFactor() const { return m_priceFactor; }
    // Shows or hides the list's panel.
    void SetVisible(int32_t visible);

    // Every descriptor's state, column by column; the AND of the transfers.
    int32_t SaveState(OutputStream& stream) const;
    int32_t LoadState(InputStream& stream);

    static void OnScrollLeft(void* window, GUIComponent* control);
    static void OnScrollRight(void* window, GUIComponent* control);

private:
    void PostSelection();

    station::ItemGridOf<ShopItemDesc> m_grid{{kRows, kVisibleColumns, 0, 0, kStep}};
    BaseCarcass* m_trader = nullptr;
    GameModules::Inventory* m_inventory = nullptr;
    float m_priceFactor = 1.0f;
};
