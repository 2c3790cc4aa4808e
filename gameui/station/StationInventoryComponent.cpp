/*
 * Gives an inventory strip its tabbed panel and carries out what the player does with the strip's
 * items. LoadPanel binds the tab buttons to OnTabClick, which gets back to this object through the
 * window's StationSource and the strip, then calls SelectCategory to set the inventory's filter,
 * refresh the strip and tell the owner window. ItemAction moves a hangar ship, takes off the
 * selected equipment module or changes the selection, while SellItem passes a quantity selector to
 * the trade module window. No tab is current until the first SelectCategory, as m_currentTab
 * starts at -1.
 */
#include "gameui/station/StationInventoryComponent.h"

#include "core/Log.h"
#include "core/Root.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/QuantitySelector.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIWindow.h"
#include "world/AbstractModule.h"
#include "world/BaseModule.h"
#include "world/Inventory.h"

namespace {

// Both tables are indexed by tab number, so they need kTabCount entries in tab order.
constexpr uint32_t kTabColours[] = {0xFF40E0E0, 0xFFFFFFFF, 0xFFFFC040, 0xFF80FF80, 0xFF40C0FF, 0xFF40E0E0};
constexpr uint32_t kCaptionColours[] = {0xFF40E0E0, 0xFFFFFFFF, 0xFFF0F020,
                                        0xFF80FF80, 0xFF40C0FF, 0xFF40E0E0};
constexpr uint32_t kOtherTab = 0xFF408080;
constexpr ColorValue kGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr int32_t kStationInventoryTradeModuleKind = 12;

void SetColour(GUITextureRect* texture, const ColorValue& colour) {
    if (texture) texture->SetColor(colour);
}

}  // namespace

// A missing panel or tab is no failure: its slot stays null and the result is still 1. When the
// load reports itself unusable, the strip's main panel is left as it was.
int32_t StationInventoryComponent::LoadPanel() {
    if (!m_strip) return 0;
    int32_t usable = 1;
    GUIComponent* panel = station::LoadMainPanel(m_strip->GetOwner(), m_strip->GetPanelName().Text(),
                                                 "pInventoryMainPanel", "DATA\\GUI\\Dynamic\\Inventory.scr",
                                                 "DATA\\GUI\\Dynamic\\inventory.def", &usable);
    if (!usable) return 0;
    m_strip->SetMainPanel(panel);
    for (int32_t i = 0; i < kTabCount; ++i) {
        String name;
        name.Format("btInventoryTab%d", i);
        GUIComponent* found = panel ? panel->FindComponent(name.Text()) : nullptr;
        // The kind is checked before the cast, and the slot is written even when nothing fits, so
        // no button of an earlier panel stays behind.
        m_tabs[i] = found && found->IsKindOf(GUICLSID_BUTTON) ? static_cast<GUIButton*>(found) : nullptr;
        if (!m_tabs[i]) continue;
        m_tabs[i]->clickCallback = &OnTabClick;
        // Captions are coloured only here, because their colour does not depend on which tab is
        // current.
        Colour(i, 1);
    }
    return 1;
}

// GetTab returns null for a tab out of range, which ends the call before the colour tables are
// indexed. SelectCategory relies on this when the old tab is still -1.
void StationInventoryComponent::Colour(int32_t tab, int32_t withText) {
    GUIButton* button = GetTab(tab);
    if (!button) return;
    const ColorValue colour = ColorFromARGB(tab == m_currentTab ? kTabColours[tab] : kOtherTab);
    for (GUITextureRect* texture :
         {button->GetTextureRect(), button->hiLightTexture, button->downTexture, button->checkTexture})
        SetColour(texture, colour);
    SetColour(button->grayTexture, kGrey);
    if (!withText) return;
    const ColorValue caption = ColorFromARGB(kCaptionColours[tab]);
    button->fontColor = caption;
    button->hiLightFColor = caption;
    button->downFColor = caption;
    button->checkFColor = caption;
    button->grayFColor = kGrey;
}

void StationInventoryComponent::SelectCategory(int32_t tab) {
    if (tab == m_currentTab || !m_strip) return;
    const int32_t old = m_currentTab;
    // Must change before the two Colour calls, which compare against it: going from tab 1 to tab
    // 3, tab 1 gets kOtherTab and tab 3 gets kTabColours[3].
    m_currentTab = tab;
    Colour(old, 0);
    Colour(tab, 0);
    // The selection is an index into the shown items, so under another filter it could stand for a
    // different item.
    m_strip->ClearSelection();
    m_strip->SetFirst(0);
    GameModules::Inventory* inventory = m_strip->GetInventory();
    // SetFilter counts the items again when next asked.
    if (inventory) inventory->SetFilter(tab);
    m_strip->Refresh();
    GUIEvent event;
    event.code = WCEVENT_CATEGORY_CHANGED;
    event.extra.pointer = inventory;
    if (GUIGameWindow* owner = m_strip->GetOwner()) owner->ProcessInput(&event, 1);
}

void StationInventoryComponent::OnTabClick(void* window, GUIComponent* control) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    InventoryStripComponent* strip = source ? source->QueryInventoryStrip() : nullptr;
    // A strip may have another kind of provider, in which case the click is ignored.
    auto* provider = strip ? dynamic_cast<StationInventoryComponent*>(strip->GetProvider()) : nullptr;
    if (!provider) return;
    for (int32_t i = 0; i < kTabCount; ++i)
        if (provider->m_tabs[i] == control) {
            // Done here as well because SelectCategory returns at once for the current tab;
            // clicking that tab still sets the strip's first position to 0.
            strip->SetFirst(0);
            provider->SelectCategory(i);
        }
}

void StationInventoryComponent::ItemAction(int32_t index, int32_t fromHangar) {
    if (!m_strip) return;
    StationSource* source = StationSource::Of(m_strip->GetOwner());
    if (fromHangar) {
        m_strip->MoveSelectedHangarShip(source ? source->QueryHangar() : nullptr);
        return;
    }
    EquipmentComponent* equipment = source ? source->QueryEquipment() : nullptr;
    // A module selected in the equipment takes precedence: the click then only serves to take it
    // off, and index is not used.
    if (equipment && equipment->GetSelectedModule()) {
        if (BaseModule* module = equipment->TakeSelectedModule()) {
            if (GameModules::Inventory* inventory = m_strip->GetInventory()) inventory->AddObject(module, 1);
        }
        equipment->Refresh();
        m_strip->Refresh();
        GUIEvent event;
        event.code = WCEVENT_CONTENTS_CHANGED;
        if (GUIGameWindow* owner = m_strip->GetOwner()) owner->ProcessInput(&event, 1);
        return;
    }
    // Works as a toggle: with item 4 selected, a click on 4 clears the selection and a click on 5
    // selects 5.
    if (index == m_strip->GetSelected())
        m_strip->ClearSelection();
    else
        m_strip->SelectItem(index);
}

void StationInventoryComponent::ItemInformation(int32_t index) {
    if (m_strip) station::OpenObjectInfo(m_strip->GetObjectAt(index));
}

void StationInventoryComponent::SellItem(int32_t index) {
    if (!m_strip) return;
    if (index < 0) index = m_strip->GetSelected();
    InventoryStripComponent::InventoryItemDesc* item = m_strip->GetItem(index);
    if (!item) return;
    StationSource* source = StationSource::Of(m_strip->GetOwner());
    TradeRecord* record = source ? source->QueryTradeRecord() : nullptr;
    // The selector is made with the record's holder, so nothing can be prepared without a trade
    // record.
    if (!record) return;
    QuantitySelector* selector = QuantitySelector::CreateForSell(item->item, m_strip->GetInventory(),
                                                                 item->GetPrice(), &record->holder);
    if (!selector) return;
    selector->FollowHolder(m_strip->GetHolder());
    AbstractModule* object = selector->GetObject();
    // Tested before the window is opened, so an object barred from trade never brings it up.
    if (object && object->m_disableTrade.Get()) return;
    if (TradeSelectorTarget* target =
            TradeSelectorTarget::Of(station::OpenWindow(kStationInventoryTradeModuleKind)))
        target->SetSelector(selector);
    else
        LogWrite("StationInventoryComponent::SellItem(): activeWindow is not GW_TRADEMODULEWINDOW!\n");
}

// An index without an object counts as not tradeable, as does a missing strip.
int32_t StationInventoryComponent::IsItemTradeable(int32_t index) {
    AbstractModule* object = m_strip ? m_strip->GetObjectAt(index) : nullptr;
    return object && !object->m_disableTrade.Get() ? 1 : 0;
}
