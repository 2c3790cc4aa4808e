/*
 * Shows a trader's stock as a scrolling grid of item plates and starts purchases from it. Refresh
 * fills the grid from the inventory; the icon callbacks find the shop through the window and the
 * plate through the control. A click toggles the selection, which is announced to the window as an
 * event. A double click or a finished drag calls BuyItem, which puts a deal in the trade record
 * and hands it to the trade window; the deal itself is not carried out here.
 */
#include "gameui/station/ShopListComponent.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePlayer.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/QuantitySelector.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureManager.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "modules/ModuleManager.h"
#include "world/AbstractModule.h"
#include "world/BaseModule.h"
#include "world/Inventory.h"

namespace {

constexpr const char* kShopListLayout = "DATA\\GUI\\Dynamic\\ShopList.scr";
constexpr int32_t kTradeModuleKind = 12;

// The callbacks are plain functions that receive only a window pointer, so the shop is reached
// through the window's source. The result is null when the window has no source or the source no
// shop list, and callers must test it.
ShopListComponent* ShopOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryShopList() : nullptr;
}

// Without a player the balance counts as 0, so anything with a positive price is out of reach.
int64_t ShopListMoney() {
    GamePlayer* player = station::PlayerTeam();
    return player ? player->GetCredits() : 0;
}

void ShopIconClick(void* window, GUIComponent* control);
void ShopIconRightClick(void* window, GUIComponent* control);
void ShopIconDoubleClick(void* window, GUIComponent* control);
void ShopIconBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint point, GUIDragInfo* info);
void ShopIconAcceptDrop(void* window, GUIComponent* target, GUIComponent* source, int* accept);
void ShopIconEndDrag(void* window, GUIComponent* source, GUIComponent* target);
// The table is positional: click, right click, double click, begin drag, accept drop, end drag.
// The functions are declared above because their bodies come at the end of the file.
constexpr station::ItemPlate::IconHandlers kShopIconHandlers{&ShopIconClick,       &ShopIconRightClick,
                                                             &ShopIconDoubleClick, &ShopIconBeginDrag,
                                                             &ShopIconAcceptDrop,  &ShopIconEndDrag};

}  // namespace

ShopListComponent::ShopItemDesc::ShopItemDesc(ShopListComponent* owner_, int32_t index_)
    : index(index_), owner(owner_) {
    // The index makes the name distinct for each plate: index 3 gives InventoryItemDesc_3.
    instance.Format("InventoryItemDesc_%d", index_);
}

void ShopListComponent::ShopItemDesc::Build() {
    ItemPlate::Build(owner->GetMainPanel(), instance.Text(), kShopListLayout, "pInventoryItemImageShop");
    BindIcon(kShopIconHandlers);
    // A SetItem made before the panel existed stored the entry but displayed nothing, so it is
    // repeated now that there are controls to fill.
    SetItem(index, item);
    Restyle();
}

void ShopListComponent::ShopItemDesc::Ready() {
    // The panel is built on the first call only; later calls keep it.
    if (!panel) Build();
}

AbstractModule* ShopListComponent::ShopItemDesc::GetObject() const {
    return LiveObject(owner->GetTraderInventory(), item);
}

int32_t ShopListComponent::ShopItemDesc::GetPrice() const {
    return item ? station::TradePrice(GetObject(), owner->GetPriceFactor()) : 0;
}

void ShopListComponent::ShopItemDesc::SetItem(int32_t index_, GameModules::InventoryItem* item_) {
    // A negative index keeps the present one, so the entry can be replaced without moving the
    // plate.
    index = index_ >= 0 ? index_ : index;
    item = item_;
    if (!panel) return;
    AbstractModule* object = GetObject();
    ShowObject(object, object ? object->m_hint.Get() : String());
    // An object barred from trade passes false here, though its count is still given below.
    ShowCost(object && !object->m_disableTrade.Get(), object ? GetPrice() : 0);
    ShowCount(object ? item->GetCount() : 0);
    Restyle();
}

void ShopListComponent::ShopItemDesc::Restyle() {
    // Lack of money is tested before selection, so a selected plate priced at 500 keeps the
    // disabled style when the player has 300. A price equal to the balance counts as affordable.
    const char* money = ShopListMoney() < GetPrice() ? "MoneyTextDisabled"
                        : selected                   ? "ItemCountHilight"
                                                     : "MoneyText";
    Paint(GetObject(), selected, money);
}

int32_t ShopListComponent::ShopItemDesc::Save(OutputStream& stream) const {
    // The &= does not short-circuit: all five numbers are attempted even after one fails, and the
    // result still reports the failure.
    int32_t result = WriteInt32(stream, index);
    result &= WriteInt32(stream, selected);
    result &= WriteInt32(stream, shown);
    result &= WriteInt32(stream, left);
    return result & WriteInt32(stream, top);
}

int32_t ShopListComponent::ShopItemDesc::Load(InputStream& stream) {
    // The order must match Save. The inventory entry is not part of the record, so the plate keeps
    // the one it has.
    int32_t result = ReadInt32(stream, index);
    result &= ReadInt32(stream, selected);
    result &= ReadInt32(stream, shown);
    result &= ReadInt32(stream, left);
    return result & ReadInt32(stream, top);
}

ShopListComponent::ShopListComponent(GUIGameWindow* owner) : WindowComponent("pTabsPanel", owner) {}

ShopListComponent::~ShopListComponent() = default;

int32_t ShopListComponent::Load() {
    GUIWindow* window = GetOwner() ? GetOwner()->GetGUIWindow() : nullptr;
    // A panel already in the window is reused; the textures and the layout are read only when
    // there is none.
    m_grid.SetPanel(window ? window->FindComponent("pShopListMainPanel") : nullptr);
    if (!m_grid.GetPanel()) {
        GUIApplication* gui = Root::GetGUIApplication();
        if (!gui || !window) return 0;
        // Both texture files are read before the panel is created, and a failure in either ends
        // the load without one.
        if (!gui->GetTextureManager()->ReadTextureFile("DATA\\GUI\\Dynamic\\Hangars.def")) {
            LogWrite("ReadTextureFile ERROR: DATA\\GUI\\Dynamic\\Hangars.def\n");
            return 0;
        }
        if (!gui->GetTextureManager()->ReadTextureFile("DATA\\GUI\\Dynamic\\Inventory.def")) {
            LogWrite("ReadTextureFile ERROR: DATA\\GUI\\Dynamic\\Inventory.def\n");
            return 0;
        }
        GUIComponent* host = window->FindComponent(GetPanelName().Text());
        if (host)
            m_grid.SetPanel(GUIComponent::CreateComponent(kShopListLayout, "pShopListMainPanel", 0, host,
                                                          "pShopListMainPanel"));
    }
    m_grid.Bind(&ShopIconAcceptDrop, "btShopListLeftScroll", &OnScrollLeft, "btShopListRightScroll",
                &OnScrollRight);
    return 1;
}

void ShopListComponent::Unload() {
    m_grid.Unbind();
}

void ShopListComponent::SetVisible(int32_t visible) {
    station::SetShown(m_grid.GetPanel(), visible);
}

AbstractModule* ShopListComponent::GetSelectedObject() const {
    ShopItemDesc* item = GetItem(GetSelected());
    return item ? item->GetObject() : nullptr;
}

void ShopListComponent::Refresh() {
    // Without an inventory the grid is left as it stands, not emptied.
    if (!m_inventory) return;
    // The first function makes the plates and the second gives each its entry. The cast in the
    // second holds because the first makes nothing but ShopItemDesc.
    m_grid.Fill(
        m_inventory, [this](int32_t index) { return std::make_unique<ShopItemDesc>(this, index); },
        [](station::ItemPlate& plate, int32_t index, GameModules::InventoryItem* entry) {
            static_cast<ShopItemDesc&>(plate).SetItem(index, entry);
        });
}

void ShopListComponent::OnScrollLeft(void* window, GUIComponent*) {
    ShopListComponent* shop = ShopOf(window);
    // The layout is redone only when the grid reports that it scrolled.
    if (shop && shop->m_grid.ScrollBack()) shop->m_grid.Layout(shop->m_inventory);
}

void ShopListComponent::OnScrollRight(void* window, GUIComponent*) {
    ShopListComponent* shop = ShopOf(window);
    if (shop && shop->m_grid.ScrollOn(shop->m_inventory)) shop->m_grid.Layout(shop->m_inventory);
}

int32_t ShopListComponent::HandleEvent(GUIEvent* event) {
    if (!event) return 1;
    if (event->code == WCEVENT_CONTENTS_CHANGED) {
        ClearSelection();
    } else if (event->code == WCEVENT_CATEGORY_CHANGED) {
        // For this event code the sender must pass an Inventory in the extra pointer, since the
        // cast cannot check it. Its filter is copied before the Refresh below, which fills the
        // grid from the filtered inventory.
        auto* strip = static_cast<GameModules::Inventory*>(event->extra.pointer);
        if (m_inventory && strip) m_inventory->SetFilter(strip->GetFilter());
        // The old scroll position belongs to the previous category and could lie past the end of a
        // shorter one.
        m_grid.SetFirstColumn(0);
        Refresh();
        ClearSelection();
    }
    return 1;
}

void ShopListComponent::PostSelection() {
    GUIEvent event;
    event.code = WCEVENT_SHOP_SELECTED;
    event.extra.pointer = GetSelectedObject();
    // The event carries the selected object and, in reserved1, whether it can be bought, so a
    // receiver need not work that out again.
    event.reserved1 = GetSelected() >= 0 ? CanBuy(GetSelected()) : 0;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void ShopListComponent::Select(int32_t index) {
    // The old selection is dropped through the grid, without the event ClearSelection would post.
    // The order matters: the contents event can come back to HandleEvent, which clears the
    // selection. At this point there is none to clear; after the grid's Select it would wipe out
    // the new one.
    m_grid.Unselect();
    GUIEvent changed;
    changed.code = WCEVENT_CONTENTS_CHANGED;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&changed, 1);
    m_grid.Select(index, 1);
    PostSelection();
}

void ShopListComponent::ClearSelection() {
    // Nothing is posted when the grid had no selection, so repeated calls do not flood the window
    // with events.
    if (!m_grid.Unselect()) return;
    GUIEvent event;
    event.code = WCEVENT_SHOP_SELECTED;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void ShopListComponent::Toggle(int32_t index) {
    // An index without a plate is ignored, leaving the present selection alone.
    if (!GetItem(index)) return;
    if (index == GetSelected())
        ClearSelection();
    else
        Select(index);
}

int32_t ShopListComponent::CanBuy(int32_t index) {
    ShopItemDesc* item = GetItem(index);
    AbstractModule* object = item ? item->GetObject() : nullptr;
    if (!object || object->m_disableTrade.Get()) return 0;
    StationSource* source = StationSource::Of(GetOwner());
    // Where the window keeps no trade record, money is not considered and any tradable object
    // passes. Otherwise the price may use up the whole balance: 500 credits are enough for a price
    // of 500.
    if (!source || !source->QueryTradeRecord()) return 1;
    return item->GetPrice() <= ShopListMoney() ? 1 : 0;
}

void ShopListComponent::BuyItem(int32_t index) {
    // A negative index stands for the selected plate.
    if (index < 0) index = GetSelected();
    ShopItemDesc* item = GetItem(index);
    if (!item) return;
    StationSource* source = StationSource::Of(GetOwner());
    TradeRecord* record = source ? source->QueryTradeRecord() : nullptr;
    if (!record) return;
    // This replaces any deal still pending in the record. The new one starts at one piece, or at 0
    // when the credits do not cover the price.
    QuantitySelector* selector =
        QuantitySelector::CreateForBuy(item->item, m_inventory, item->GetPrice(), &record->holder);
    if (!selector) return;
    TradeSelectorTarget* target = TradeSelectorTarget::Of(station::OpenWindow(kTradeModuleKind));
    // If the opened window takes no selector, only the log tells of it; the deal stays in the
    // record's holder, which owns it.
    if (target)
        target->SetSelector(selector);
    else
        LogWrite("ShopListComponent::BuyItem(): activeWindow is not GW_TRADEMODULEWINDOW!\n");
}

int32_t ShopListComponent::SaveState(OutputStream& stream) const {
    int32_t result = 1;
    // Five numbers are written per plate and no plate count, so four plates make 20 numbers.
    // LoadState reads by its own grid's count, so the grid must hold as many plates as when it was
    // saved.
    for (int32_t k = 0; k < m_grid.Count(); ++k) result &= m_grid.At(k)->Save(stream);
    return result;
}

int32_t ShopListComponent::LoadState(InputStream& stream) {
    int32_t result = 1;
    for (int32_t k = 0; k < m_grid.Count(); ++k) result &= m_grid.At(k)->Load(stream);
    return result;
}

namespace {

// The item whose icon the control is, with its shop; null without either.
ShopListComponent::ShopItemDesc* ShopIconItem(void* window, const GUIComponent* control,
                                              ShopListComponent*& shop) {
    shop = ShopOf(window);
    return shop ? shop->FindItem(control) : nullptr;
}

void ShopIconClick(void* window, GUIComponent* control) {
    ShopListComponent* shop = nullptr;
    if (auto* item = ShopIconItem(window, control, shop)) shop->Toggle(item->index);
}

void ShopIconRightClick(void* window, GUIComponent* control) {
    ShopListComponent* shop = nullptr;
    if (auto* item = ShopIconItem(window, control, shop)) station::OpenObjectInfo(item->GetObject());
}

void ShopIconDoubleClick(void* window, GUIComponent* control) {
    ShopListComponent* shop = nullptr;
    if (auto* item = ShopIconItem(window, control, shop)) shop->BuyItem(item->index);
}

void ShopIconBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint, GUIDragInfo* info) {
    ShopListComponent* shop = nullptr;
    auto* item = ShopIconItem(window, control, shop);
    // Returning without setting start refuses the drag, here for an object that cannot be bought.
    if (!item || !shop->CanBuy(item->index)) return;
    shop->Select(item->index);
    // Select posts events to the window, and their handling may change the selection; the drag
    // goes on only if this plate is still the selected one.
    if (shop->GetSelected() != item->index) return;
    station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

void ShopIconAcceptDrop(void*, GUIComponent*, GUIComponent* source, int* accept) {
    // Only icons with this name are taken. The shop's own are built as pInventoryItemImageShop, so
    // a shop item dropped back on its list is refused.
    if (source && source->GetName().EqualsText("pInventoryItemImage")) *accept = 1;
}

// The plate is found from the source icon, and the target is not looked at: the purchase starts
// whichever control the drag ended on.
void ShopIconEndDrag(void* window, GUIComponent* source, GUIComponent*) {
    ShopListComponent* shop = nullptr;
    if (auto* item = ShopIconItem(window, source, shop)) shop->BuyItem(item->index);
}

}  // namespace
