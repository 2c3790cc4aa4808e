#include "gameui/station/ShopListComponent.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePlayer.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/ModuleLooks.h"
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

ShopListComponent* ShopOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryShopList() : nullptr;
}

int64_t ShopListMoney() {
    GamePlayer* player = station::PlayerTeam();
    return player ? player->GetCredits() : 0;
}

}  // namespace

ShopListComponent::ShopItemDesc::ShopItemDesc(ShopListComponent* owner_, int32_t index_)
    : index(index_), owner(owner_) {
    instance.Format("InventoryItemDesc_%d", index_);
}

ShopListComponent::ShopItemDesc::~ShopItemDesc() {
    if (panel) panel->SetVisible(0);
}

void ShopListComponent::ShopItemDesc::Build() {
    ItemPlate::Build(owner->GetMainPanel(), instance.Text(), kShopListLayout, "pInventoryItemImageShop");
    BindIcon<ShopItemDesc>();
    SetItem(index, item);
    ApplyStyles();
}

AbstractModule* ShopListComponent::ShopItemDesc::GetObject() const {
    return LiveObject(owner->GetTraderInventory(), item);
}

int32_t ShopListComponent::ShopItemDesc::GetPrice() const {
    return item ? station::TradePrice(GetObject(), owner->GetPriceFactor()) : 0;
}

void ShopListComponent::ShopItemDesc::SetItem(int32_t index_, GameModules::InventoryItem* item_) {
    index = index_ >= 0 ? index_ : index;
    item = item_;
    if (!panel) return;
    AbstractModule* object = GetObject();
    ShowObject(object, object ? object->m_hint.Get() : String());
    ShowCost(object && !object->m_disableTrade.Get(), object ? GetPrice() : 0);
    ShowCount(object ? item->GetCount() : 0);
    ApplyStyles();
}

void ShopListComponent::ShopItemDesc::ApplyStyles() {
    const char* money = ShopListMoney() < GetPrice() ? "MoneyTextDisabled"
                        : selected                   ? "ItemCountHilight"
                                                     : "MoneyText";
    Paint(GetObject(), selected, money);
}

int32_t ShopListComponent::ShopItemDesc::Save(OutputStream& stream) const {
    int32_t result = WriteInt32(stream, index);
    result &= WriteInt32(stream, selected);
    result &= WriteInt32(stream, shown);
    result &= WriteInt32(stream, left);
    return result & WriteInt32(stream, top);
}

int32_t ShopListComponent::ShopItemDesc::Load(InputStream& stream) {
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
    m_mainPanel = window ? window->FindComponent("pShopListMainPanel") : nullptr;
    if (!m_mainPanel) {
        GUIApplication* gui = Root::GetGUIApplication(Root::kOptional);
        if (!gui || !window) return 0;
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
            m_mainPanel = GUIComponent::CreateComponent(kShopListLayout, "pShopListMainPanel", 0, host,
                                                        "pShopListMainPanel");
    }
    if (m_mainPanel && m_mainPanel->IsKindOf(GUICLSID_VISUAL))
        static_cast<GUIVisual*>(m_mainPanel)->acceptDropCallback = &ShopItemDesc::OnAcceptDrop;
    m_left = station::BindScrollButton(m_mainPanel, "btShopListLeftScroll", &OnScrollLeft);
    m_right = station::BindScrollButton(m_mainPanel, "btShopListRightScroll", &OnScrollRight);
    return 1;
}

void ShopListComponent::Unload() {
    m_mainPanel = nullptr;
    m_left = nullptr;
    m_right = nullptr;
    m_columns.clear();
    m_selected = -1;
}

void ShopListComponent::SetVisible(int32_t visible) {
    station::SetShown(m_mainPanel, visible);
}

ShopListComponent::ShopItemDesc* ShopListComponent::GetItem(int32_t index) const {
    if (index < 0) return nullptr;
    const size_t column = static_cast<size_t>(index / kRows);
    if (column >= m_columns.size()) return nullptr;
    const size_t row = static_cast<size_t>(index % kRows);
    return row < m_columns[column].size() ? m_columns[column][row].get() : nullptr;
}

ShopListComponent::ShopItemDesc* ShopListComponent::FindItem(const GUIComponent* control) const {
    if (!control) return nullptr;
    for (const Column& column : m_columns)
        for (const auto& item : column)
            if (item->image == control) return item.get();
    return nullptr;
}

AbstractModule* ShopListComponent::GetSelectedObject() const {
    ShopItemDesc* item = GetItem(m_selected);
    return item ? item->GetObject() : nullptr;
}

int32_t ShopListComponent::NeededColumns() {
    const int32_t count = m_inventory ? m_inventory->GetItemCount() : 0;
    return (count - 1) / kRows + 1;
}

void ShopListComponent::Refresh() {
    if (!m_inventory) return;
    for (Column& column : m_columns)
        for (auto& item : column) item->SetItem(-1, nullptr);
    const auto addColumn = [this]() {
        const int32_t column = static_cast<int32_t>(m_columns.size());
        Column made;
        for (int32_t k = 0; k < kRows; ++k)
            made.push_back(std::make_unique<ShopItemDesc>(this, column * kRows + k));
        m_columns.push_back(std::move(made));
    };
    const auto place = [this, &addColumn](int32_t n, GameModules::InventoryItem* entry) {
        while (static_cast<int32_t>(m_columns.size()) <= n / kRows) addColumn();
        ShopItemDesc* item = GetItem(n);
        item->shown = 0;
        item->selected = 0;
        if (item->panel) item->panel->SetVisible(0);
        item->SetItem(n, entry);
    };
    int32_t n = 0;
    for (auto walk = m_inventory->GetIterator(); !walk.AtEnd(); walk.Next()) place(n++, walk.GetItem());
    // The rest of the last column and at least five columns of empty items.
    while (n % kRows != 0 || n < kRows * kVisibleColumns) place(n++, nullptr);
    Layout();
}

void ShopListComponent::Layout() {
    int32_t x = 0;
    for (int32_t c = 0; c < static_cast<int32_t>(m_columns.size()); ++c) {
        const bool visible = c >= m_firstColumn && c < m_firstColumn + kVisibleColumns;
        int32_t y = 0;
        for (auto& item : m_columns[static_cast<size_t>(c)]) {
            if (!visible) {
                if (item->shown) {
                    item->shown = 0;
                    item->selected = 0;
                    if (item->panel) item->panel->SetVisible(0);
                }
                continue;
            }
            if (!item->shown) {
                item->shown = 1;
                if (!item->panel) item->Build();
                if (item->panel) item->panel->SetVisible(1);
            }
            if (item->panel && (item->left != x || item->top != y)) {
                item->left = x;
                item->top = y;
                item->panel->SetLeft(x);
                item->panel->SetTop(y);
            }
            y += kStep;
        }
        if (visible) x += kStep;
    }
    if (m_left) m_left->SetEnabled(m_firstColumn != 0);
    if (m_right) m_right->SetEnabled(m_firstColumn + kVisibleColumns < NeededColumns());
}

void ShopListComponent::OnScrollLeft(void* window, GUIComponent*) {
    ShopListComponent* shop = ShopOf(window);
    if (!shop || shop->m_firstColumn <= 0) return;
    --shop->m_firstColumn;
    shop->Layout();
}

void ShopListComponent::OnScrollRight(void* window, GUIComponent*) {
    ShopListComponent* shop = ShopOf(window);
    if (!shop || shop->m_firstColumn + kVisibleColumns >= shop->NeededColumns()) return;
    ++shop->m_firstColumn;
    shop->Layout();
}

int32_t ShopListComponent::HandleEvent(GUIEvent* event) {
    if (!event) return 1;
    if (event->code == WCEVENT_CONTENTS_CHANGED) {
        ClearSelection();
    } else if (event->code == WCEVENT_CATEGORY_CHANGED) {
        auto* strip = static_cast<GameModules::Inventory*>(event->extra.pointer);
        if (m_inventory && strip) m_inventory->SetFilter(strip->GetFilter());
        m_firstColumn = 0;
        Refresh();
        ClearSelection();
    }
    return 1;
}

void ShopListComponent::PostSelection() {
    GUIEvent event;
    event.code = WCEVENT_SHOP_SELECTED;
    event.extra.pointer = GetSelectedObject();
    event.reserved1 = m_selected >= 0 ? CanBuy(m_selected) : 0;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void ShopListComponent::Select(int32_t index) {
    if (ShopItemDesc* old = GetItem(m_selected)) {
        old->selected = 0;
        old->ApplyStyles();
    }
    m_selected = -1;
    GUIEvent changed;
    changed.code = WCEVENT_CONTENTS_CHANGED;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&changed, 1);
    const int32_t column = index / kRows;
    ShopItemDesc* item = GetItem(index);
    if (index >= 0 && item && column >= m_firstColumn && column < m_firstColumn + kVisibleColumns) {
        m_selected = index;
        item->selected = 1;
        item->ApplyStyles();
    }
    PostSelection();
}

void ShopListComponent::ClearSelection() {
    ShopItemDesc* item = GetItem(m_selected);
    if (m_selected < 0) return;
    if (item) {
        item->selected = 0;
        item->ApplyStyles();
    }
    m_selected = -1;
    GUIEvent event;
    event.code = WCEVENT_SHOP_SELECTED;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void ShopListComponent::Toggle(int32_t index) {
    if (!GetItem(index)) return;
    if (index == m_selected)
        ClearSelection();
    else
        Select(index);
}

int32_t ShopListComponent::CanBuy(int32_t index) {
    ShopItemDesc* item = GetItem(index);
    AbstractModule* object = item ? item->GetObject() : nullptr;
    if (!object || object->m_disableTrade.Get()) return 0;
    StationSource* source = StationSource::Of(GetOwner());
    if (!source || !source->QueryTradeRecord()) return 1;
    return item->GetPrice() <= ShopListMoney() ? 1 : 0;
}

void ShopListComponent::BuyItem(int32_t index) {
    if (index < 0) index = m_selected;
    ShopItemDesc* item = GetItem(index);
    if (!item) return;
    StationSource* source = StationSource::Of(GetOwner());
    TradeRecord* record = source ? source->QueryTradeRecord() : nullptr;
    if (!record) return;
    QuantitySelector* selector =
        QuantitySelector::CreateForBuy(item->item, m_inventory, item->GetPrice(), &record->holder);
    if (!selector) return;
    TradeSelectorTarget* target = TradeSelectorTarget::Of(station::OpenWindow(kTradeModuleKind));
    if (target)
        target->SetSelector(selector);
    else
        LogWrite("ShopListComponent::BuyItem(): activeWindow is not GW_TRADEMODULEWINDOW!\n");
}

int32_t ShopListComponent::SaveState(OutputStream& stream) const {
    int32_t result = 1;
    for (const Column& column : m_columns)
        for (const auto& item : column) result &= item->Save(stream);
    return result;
}

int32_t ShopListComponent::LoadState(InputStream& stream) {
    int32_t result = 1;
    for (Column& column : m_columns)
        for (auto& item : column) result &= item->Load(stream);
    return result;
}

void ShopListComponent::ShopItemDesc::OnClick(void* window, GUIComponent* control) {
    ShopListComponent* shop = ShopOf(window);
    ShopItemDesc* item = shop ? shop->FindItem(control) : nullptr;
    if (item) shop->Toggle(item->index);
}

void ShopListComponent::ShopItemDesc::OnRightClick(void* window, GUIComponent* control) {
    ShopListComponent* shop = ShopOf(window);
    ShopItemDesc* item = shop ? shop->FindItem(control) : nullptr;
    if (item) station::OpenObjectInfo(item->GetObject());
}

void ShopListComponent::ShopItemDesc::OnDoubleClick(void* window, GUIComponent* control) {
    ShopListComponent* shop = ShopOf(window);
    ShopItemDesc* item = shop ? shop->FindItem(control) : nullptr;
    if (item) shop->BuyItem(item->index);
}

void ShopListComponent::ShopItemDesc::OnBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint,
                                                  GUIDragInfo* info) {
    ShopListComponent* shop = ShopOf(window);
    ShopItemDesc* item = shop ? shop->FindItem(control) : nullptr;
    if (!item || !shop->CanBuy(item->index)) return;
    shop->Select(item->index);
    if (shop->GetSelected() != item->index) return;
    station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

void ShopListComponent::ShopItemDesc::OnAcceptDrop(void*, GUIComponent*, GUIComponent* source, int* accept) {
    if (source && source->GetName().EqualsText("pInventoryItemImage")) *accept = 1;
}

void ShopListComponent::ShopItemDesc::OnEndDrag(void* window, GUIComponent* source, GUIComponent*) {
    ShopListComponent* shop = ShopOf(window);
    ShopItemDesc* item = shop ? shop->FindItem(source) : nullptr;
    if (item) shop->BuyItem(item->index);
}
