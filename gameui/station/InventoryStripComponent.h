#pragma once
// The inventory strip of the station screens: an inventory shown as a row of eight item slots with two
// scroll buttons, each slot with the object's icon, a frame in the colour of its type, the count and, in
// shops, the price. What the strip's panel looks like and what clicks on its items do is decided by a content
// provider that the window plugs in. From the strip modules are dragged onto ships and equipment slots, ships
// into hangar bays, and a double click fits a module to the hangar's selected ship. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "gameui/hud/WindowComponent.h"
#include "gameui/station/ItemGrid.h"
#include "world/GamePointer.h"

class AbstractModule;
class GUIButton;
class GUIComponent;
class GUIText;
class GUIVisual;
class HangarComponent;
class ShipCarcass;
struct GUIDragInfo;
struct GUIPoint;
namespace GameModules {
class Inventory;
class InventoryItem;
}  // namespace GameModules

class InventoryStripComponent;

// What a strip shows and does, supplied by the window. The strip owns its provider.
class InventoryStripProvider {
public:
    virtual ~InventoryStripProvider() = default;
    // A click on item index (fromHangar 0), or a hangar ship dropped on it (fromHangar 1).
    virtual void ItemAction(int32_t index, int32_t fromHangar) = 0;
    // A right click on item index.
    virtual void ItemInformation(int32_t index) = 0;
    // The category tab of that index was chosen.
    virtual void SelectCategory(int32_t tab) = 0;
    // Item index was dropped on a target the strip does not handle, or double-clicked in price mode.
    virtual void DropElsewhere(int32_t index) = 0;
    // Finds or makes the strip's main panel and gives it to the strip; 0 makes the strip unusable.
    virtual int32_t LoadPanel() = 0;
    virtual void BeforeRefresh() = 0;
    virtual void OnUnload() = 0;
    // Whether a module in the way may be taken off into the inventory when another is fitted.
    virtual int32_t AllowsAutomaticRemoval() = 0;
    // Whether fitting costs money (a shop): prices the player cannot pay are then shown disabled.
    virtual int32_t ChargesForFitting() = 0;
    virtual int32_t IsItemTradeable(int32_t index) = 0;
};

class InventoryStripComponent : public WindowComponent {
public:
    // Slots shown at once.
    static constexpr int32_t kVisibleCount = 8;

    class InventoryItemDesc : public station::ItemPlate {
    public:
        InventoryItemDesc(InventoryStripComponent* owner, const char* instance, int32_t position);

        // Shows the entry (null: an empty slot); unchanged entries are skipped unless forced.
        void SetItem(GameModules::InventoryItem* item, int32_t index, int32_t force);
        void UpdateCost();
        void Restyle() override;
        // The live object of the entry, or null.
        AbstractModule* GetObject() const;
        // The price of the entry's object in the strip (0 without one).
        int32_t GetPrice() const;

        GameModules::InventoryItem* item = nullptr;
        int32_t showPrice = 0;
        String name;
        // The item's place in the strip's list, fixed; index is the entry it shows.
        int32_t position;
        int32_t index = -1;
        InventoryStripComponent* owner;
    };

    InventoryStripComponent(const char* panelName, GUIGameWindow* owner);
    // Deletes the provider, then the items.
    ~InventoryStripComponent() override;

    // The provider's panel, the scroll buttons; 0 without a provider or when its panel cannot be made.
    int32_t Load() override;
    void Unload() override;
    void Update(float) override {}
    void Refresh() override;
    // 0x6009 clears the selection.
    int32_t HandleEvent(GUIEvent* event) override;

    // Replaces (and deletes) the provider; the strip owns the new one.
    void SetProvider(InventoryStripProvider* provider);
    InventoryStripProvider* GetProvider() const { return m_provider; }
    // The inventory shown. Its holder, the ship whose hold it is, when given is followed: a deleted ship's
    // hold goes at once, and from then on the strip has no inventory.
    void SetInventory(GameModules::Inventory* inventory, GameObject* holder = nullptr);
    GameModules::Inventory* GetInventory() const;
    // The ship whose hold the strip shows; null when none was given or it is gone.
    GameObject* GetHolder() const { return m_holder.Read(); }
    void SetMainPanel(GUIComponent* panel) { m_grid.SetPanel(panel); }
    GUIComponent* GetMainPanel() const { return m_grid.GetPanel(); }
    void SetPriceMode(int32_t flag) { m_priceMode = flag; }
    int32_t GetPriceMode() const { return m_priceMode; }
    void SetPriceFactor(float factor) { m_priceFactor = factor; }
    float GetPriceFactor() const { return m_priceFactor; }
    int32_t GetFirst() const { return m_grid.GetFirstColumn(); }
    void SetFirst(int32_t first) { m_grid.SetFirstColumn(first); }
    GUIButton* GetLeftButton() const { return m_grid.GetLeftButton(); }
    GUIButton* GetRightButton() const { return m_grid.GetRightButton(); }

    void SelectItem(int32_t index);
    void ClearSelection();
    int32_t GetSelected() const { return m_grid.GetSelected(); }
    InventoryItemDesc* GetItem(int32_t position) const { return m_grid.At(position); }
    // The item whose image this is; null for a control of no item.
    InventoryItemDesc* FindItem(const GUIComponent* control) const { return m_grid.Find(control); }
    // The live object of the entry at the position; null for none.
    AbstractModule* GetObjectAt(int32_t position);
    AbstractModule* GetSelectedObject();
    // One unit of the selected entry out of the inventory, its item shown again; null when none is selected.
    AbstractModule* TakeSelected();
    // The price of the selected entry, 0 without one.
    int32_t GetSelectedPrice();
    // The hangar's selected fighter leaves its bay for the inventory.
    void MoveSelectedHangarShip(HangarComponent* hangar);
    // Fits one unit of the selected module to the hangar's selected ship.
    void QuickFit(int32_t position);

    static void OnScrollLeft(void* window, GUIComponent* control);
    static void OnScrollRight(void* window, GUIComponent* control);

private:
    void PostEvent(int32_t code, void* object);

    station::ItemGridOf<InventoryItemDesc> m_grid{{1, kVisibleCount, 51, 34, 88}};
    int32_t m_priceMode = 0;
    float m_priceFactor = 1.0f;
    mutable GameModules::Inventory* m_inventory = nullptr;
    mutable GamePointer m_holder;
    mutable int32_t m_followsHolder = 0;
    InventoryStripProvider* m_provider = nullptr;
};

namespace station {

// Fits the module (one unit already taken out of the inventory) to the ship within the technology rules;
// refused or failed, it goes back into the inventory (a refused technology is shown). 1 when fitted.
int32_t FitTakenModule(GUIGameWindow* owner, ShipCarcass* ship, AbstractModule* module,
                       GameModules::Inventory* inventory);
// The first module array of the ship that takes the module; 0 when none does.
int32_t ShipAcceptsModule(ShipCarcass* ship, AbstractModule* module);

}  // namespace station
