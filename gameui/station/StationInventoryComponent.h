#pragma once
// The content of the base's and the station's inventory strip: the strip's panel with six category tabs
// (all, ships, guns, rocket launchers, system modules, the rest), clicks that take the equipment's selected
// module off into the inventory or else select an item, hangar ships dropped on the strip going into the
// inventory, a right click opening the object's information, and sales to the station's trader through the
// trade module window. Main thread only.
#include <cstdint>

#include "gameui/station/InventoryStripComponent.h"

class GUIButton;

class StationInventoryComponent : public InventoryStripProvider {
public:
    static constexpr int32_t kTabCount = 6;

    explicit StationInventoryComponent(InventoryStripComponent* strip) : m_strip(strip) {}

    void ItemAction(int32_t index, int32_t fromHangar) override;
    void ItemInformation(int32_t index) override;
    void SelectCategory(int32_t tab) override;
    // Prepares the sale of the item (below 0: the selected one) and opens the trade module window with it.
    void DropElsewhere(int32_t index) override { SellItem(index); }
    void SellItem(int32_t index);
    // "pInventoryMainPanel" with its tabs; 0 when its texture description cannot be read.
    int32_t LoadPanel() override;
    void BeforeRefresh() override {}
    void OnUnload() override {}
    int32_t AllowsAutomaticRemoval() override { return 1; }
    int32_t ChargesForFitting() override { return 0; }
    int32_t IsItemTradeable(int32_t index) override;

    int32_t GetCurrentTab() const { return m_currentTab; }
    GUIButton* GetTab(int32_t index) const {
        return index >= 0 && index < kTabCount ? m_tabs[index] : nullptr;
    }

    static void OnTabClick(void* window, GUIComponent* control);

private:
    // The tab's texture colours (current or not), with its caption colours when asked.
    void Colour(int32_t tab, int32_t withText);

    InventoryStripComponent* m_strip;
    int32_t m_currentTab = -1;
    GUIButton* m_tabs[kTabCount] = {};
};
