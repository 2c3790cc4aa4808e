#include "gameui/station/InventoryStripComponent.h"

#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/ModuleLooks.h"
#include "gameui/station/StationSource.h"
#include "gui/GUIEvent.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "modules/ModuleManager.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kInventoryStripLayout = "DATA\\GUI\\Dynamic\\Inventory.scr";
constexpr const char* kInventoryStripImage = "pInventoryItemImage";
constexpr int32_t kFirstX = 51;
constexpr int32_t kStepX = 88;
constexpr int32_t kRowY = 34;
constexpr int32_t kStationWindowKind = 6;

int32_t InventoryStripNamed(const GUIComponent* control, const char* name) {
    return control && control->GetName().EqualsText(name);
}

InventoryStripComponent* StripOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryInventoryStrip() : nullptr;
}

GamePlayer* InventoryStripPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

}  // namespace

namespace station {

int32_t ShipAcceptsModule(ShipCarcass* ship, AbstractModule* object) {
    auto* module = RTTI_cast<BaseModule>(object);
    if (!ship || !module) return 0;
    for (int32_t a = 0; a < ship->GetModuleArrayCount(); ++a)
        if (ModuleArray* array = ship->GetModuleArrayAt(a); array && array->CanAccept(module)) return 1;
    return 0;
}

int32_t FitTakenModule(GUIGameWindow* owner, ShipCarcass* ship, AbstractModule* object,
                       GameModules::Inventory* inventory) {
    if (!object) return 0;
    const char* key = nullptr;
    auto* module = RTTI_cast<BaseModule>(object);
    if (!TechnologyAllows(object, &key)) {
        ShowMessage(owner, key, "MBT_ERROR");
    } else if (module && ship && ShipCarcass::AttachModule(module, ship, nullptr, 1, 1)) {
        return 1;
    }
    // Refused, or the hull would not take it after all (logged): the unit goes back rather than being lost.
    if (inventory) inventory->AddObject(object, 1);
    return 0;
}

}  // namespace station

InventoryStripComponent::InventoryItemDesc::InventoryItemDesc(InventoryStripComponent* owner_,
                                                              const char* instance, int32_t position_)
    : name(instance), position(position_), owner(owner_) {
    Build(owner->GetMainPanel(), instance, kInventoryStripLayout, kInventoryStripImage);
    BindIcon<InventoryItemDesc>();
    visible = panel ? panel->GetVisibleFlag() : 0;
}

InventoryStripComponent::InventoryItemDesc::~InventoryItemDesc() {
    if (panel) panel->SetVisible(0);
}

AbstractModule* InventoryStripComponent::InventoryItemDesc::GetObject() const {
    return LiveObject(owner->GetInventory(), item);
}

int32_t InventoryStripComponent::InventoryItemDesc::GetPrice() const {
    return station::TradePrice(GetObject(), owner->GetPriceFactor());
}

void InventoryStripComponent::InventoryItemDesc::SetItem(GameModules::InventoryItem* item_, int32_t index_,
                                                         int32_t force) {
    if (!force && item_ == item && index_ == index) return;
    item = item_;
    index = index_;
    AbstractModule* object = GetObject();
    ShowObject(object, object ? String(object->m_hint.Get().IsEmpty() ? object->GetShortName().Text()
                                                                      : object->m_hint.Get().Text())
                              : String());
    ShowCount(object ? item->GetCount() : 0);
    UpdateCost();
    Recolour();
}

void InventoryStripComponent::InventoryItemDesc::UpdateCost() {
    AbstractModule* object = GetObject();
    const int32_t shown = showPrice && object && !object->m_disableTrade.Get();
    ShowCost(shown, shown ? GetPrice() : 0);
}

void InventoryStripComponent::InventoryItemDesc::Recolour() {
    AbstractModule* object = GetObject();
    InventoryStripProvider* provider = owner->GetProvider();
    GamePlayer* player = InventoryStripPlayer();
    const char* money = nullptr;
    if (object && provider && provider->ChargesForFitting() && player && player->GetCredits() < GetPrice())
        money = "MoneyTextDisabled";
    else if (showPrice)
        money = selected ? "ItemCountHilight" : "MoneyText";
    Paint(object, selected, money);
}

void InventoryStripComponent::InventoryItemDesc::SetVisible(int32_t flag) {
    visible = flag;
    if (panel) panel->SetVisible(flag);
}

void InventoryStripComponent::InventoryItemDesc::Place(int32_t x_, int32_t y_) {
    if (x_ == x && y_ == y) return;
    x = x_;
    y = y_;
    if (panel) {
        panel->SetLeft(x);
        panel->SetTop(y);
    }
}

InventoryStripComponent::InventoryStripComponent(const char* panelName, GUIGameWindow* owner)
    : WindowComponent(panelName, owner) {}

void InventoryStripComponent::SetInventory(GameModules::Inventory* inventory, GameObject* holder) {
    m_inventory = inventory;
    m_holder = holder;
    m_followsHolder = holder ? 1 : 0;
}

GameModules::Inventory* InventoryStripComponent::GetInventory() const {
    if (m_followsHolder && !m_holder.Read()) {
        m_inventory = nullptr;
        m_followsHolder = 0;
    }
    return m_inventory;
}

InventoryStripComponent::~InventoryStripComponent() {
    delete m_provider;
    m_items.DeleteAll();
}

void InventoryStripComponent::SetProvider(InventoryStripProvider* provider) {
    if (provider == m_provider) return;
    delete m_provider;
    m_provider = provider;
}

int32_t InventoryStripComponent::Load() {
    if (!m_provider || !m_provider->LoadPanel()) return 0;
    if (m_mainPanel && m_mainPanel->IsKindOf(GUICLSID_VISUAL))
        static_cast<GUIVisual*>(m_mainPanel)->acceptDropCallback = &InventoryItemDesc::OnAcceptDrop;
    m_left = station::BindScrollButton(m_mainPanel, "btInventoryLeftScroll", &OnScrollLeft);
    m_right = station::BindScrollButton(m_mainPanel, "btInventoryRightScroll", &OnScrollRight);
    return 1;
}

void InventoryStripComponent::Unload() {
    if (m_provider) m_provider->OnUnload();
    m_mainPanel = nullptr;
    m_left = nullptr;
    m_right = nullptr;
    m_items.DeleteAll();
}

int32_t InventoryStripComponent::HandleEvent(GUIEvent* event) {
    if (event && event->code == WCEVENT_CONTENTS_CHANGED) ClearSelection();
    return 1;
}

void InventoryStripComponent::Refresh() {
    if (GetInventory() && m_provider) m_provider->BeforeRefresh();
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        InventoryItemDesc* item = m_items.GetAt(i);
        item->showPrice = m_priceMode;
        item->SetItem(nullptr, -1, 1);
    }
    // Without an inventory (its ship gone) the slots stay empty.
    if (!GetInventory()) {
        m_selected = -1;
        Layout();
        return;
    }
    const auto fill = [this](int32_t position, GameModules::InventoryItem* entry) {
        if (position >= m_items.Count()) {
            String instance;
            instance.Format("InventoryItemDesc_%d", position);
            m_items.Append(new InventoryItemDesc(this, instance.Text(), position));
        }
        InventoryItemDesc* item = m_items.GetAt(position);
        if (item->visible) item->SetVisible(0);
        item->selected = 0;
        item->showPrice = m_priceMode;
        item->SetItem(entry, entry ? position : -1, 1);
    };
    int32_t position = 0;
    for (auto walk = GetInventory()->GetIterator(); !walk.AtEnd(); walk.Next())
        fill(position++, walk.GetItem());
    for (; position < kVisibleCount; ++position) fill(position, nullptr);
    Layout();
}

void InventoryStripComponent::Layout() {
    for (int32_t k = 0; k < m_items.Count(); ++k) {
        InventoryItemDesc* item = m_items.GetAt(k);
        if (k < m_first || k >= m_first + kVisibleCount) {
            item->SetVisible(0);
            continue;
        }
        item->SetVisible(1);
        item->Place(kFirstX + kStepX * (k - m_first), kRowY);
    }
    if (m_left) m_left->SetEnabled(m_first > 0);
    if (m_right)
        m_right->SetEnabled(GetInventory() && m_first + kVisibleCount < GetInventory()->GetItemCount());
}

InventoryStripComponent::InventoryItemDesc* InventoryStripComponent::GetItem(int32_t position) {
    return position >= 0 && position < m_items.Count() ? m_items.GetAt(position) : nullptr;
}

InventoryStripComponent::InventoryItemDesc* InventoryStripComponent::FindItem(const GUIComponent* control) {
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (control && m_items.GetAt(i)->image == control) return m_items.GetAt(i);
    return nullptr;
}

AbstractModule* InventoryStripComponent::GetObjectAt(int32_t position) {
    InventoryItemDesc* item = GetItem(position);
    return item ? item->GetObject() : nullptr;
}

AbstractModule* InventoryStripComponent::GetSelectedObject() {
    return GetObjectAt(m_selected);
}

int32_t InventoryStripComponent::GetSelectedPrice() {
    InventoryItemDesc* item = GetItem(m_selected);
    return item ? item->GetPrice() : 0;
}

void InventoryStripComponent::PostEvent(int32_t code, void* object) {
    GUIEvent event;
    event.code = code;
    event.extra.pointer = object;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void InventoryStripComponent::SelectItem(int32_t index) {
    PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
    InventoryItemDesc* item = GetItem(index);
    if (index >= m_first && index < m_first + kVisibleCount && item && item->GetObject()) {
        m_selected = index;
        item->selected = 1;
        item->Recolour();
    } else {
        m_selected = -1;
    }
    PostEvent(WCEVENT_INVENTORY_SELECTED, GetObjectAt(index));
}

void InventoryStripComponent::ClearSelection() {
    if (m_selected == -1) return;
    if (InventoryItemDesc* item = GetItem(m_selected)) {
        item->selected = 0;
        item->Recolour();
    }
    m_selected = -1;
    PostEvent(WCEVENT_INVENTORY_SELECTED, nullptr);
}

AbstractModule* InventoryStripComponent::TakeSelected() {
    InventoryItemDesc* item = GetItem(m_selected);
    if (!item || !item->GetObject() || !GetInventory()) return nullptr;
    AbstractModule* taken = GetInventory()->TakeObjectFromItem(item->item, 1);
    // The entry may be gone now: show the inventory again before anything reads the items.
    const int32_t selected = m_selected;
    Refresh();
    if (InventoryItemDesc* again = GetItem(selected); again && again->GetObject()) {
        again->selected = 1;
        again->Recolour();
    } else {
        m_selected = -1;
    }
    return taken;
}

void InventoryStripComponent::MoveSelectedHangarShip(HangarComponent* hangar) {
    if (!hangar || !GetInventory()) return;
    const int32_t index = hangar->GetSelected();
    ShipCarcass* ship = RTTI_cast<Interceptor>(hangar->GetSelectedShip());
    BigShipHangar* bays = hangar->GetHangar();
    if (!ship || !bays || index < 1) return;
    hangar->ClearSelection();
    if (bays->TakeShip(index - 1) != ship) return;
    GetInventory()->AddObject(ship, 1);
    hangar->Refresh();
    Refresh();
    PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
}

void InventoryStripComponent::QuickFit(int32_t position) {
    GUIGameWindow* owner = GetOwner();
    StationSource* source = StationSource::Of(owner);
    HangarComponent* hangar = source ? source->QueryHangar() : nullptr;
    AbstractModule* object = GetObjectAt(position);
    if (!hangar || !object) return;
    if (m_priceMode) {
        if (m_provider) m_provider->DropElsewhere(position);
        return;
    }
    ShipCarcass* ship = hangar->GetSelectedShip();
    if (ship && station::ShipAcceptsModule(ship, object)) {
        SelectItem(position);
        AbstractModule* taken = TakeSelected();
        GameWindowStack* stack = owner ? owner->GetStack() : nullptr;
        const int32_t refit = hangar->GetSelected() != 0 || (stack && stack->TopKind() == kStationWindowKind);
        if (taken && !refit) {
            station::ShowMessage(owner, "#UI_HDialogErrorMissionMotherShipMount", "MBT_ERROR");
            GetInventory()->AddObject(taken, 1);
        } else if (taken) {
            station::FitTakenModule(owner, ship, taken, GetInventory());
        }
    }
    Refresh();
    if (owner) owner->Refresh();
}

void InventoryStripComponent::OnScrollLeft(void* window, GUIComponent*) {
    InventoryStripComponent* strip = StripOf(window);
    if (!strip || strip->m_first - 1 < 0) return;
    --strip->m_first;
    strip->Refresh();
}

void InventoryStripComponent::OnScrollRight(void* window, GUIComponent*) {
    InventoryStripComponent* strip = StripOf(window);
    if (!strip) return;
    ++strip->m_first;
    strip->Refresh();
}

void InventoryStripComponent::InventoryItemDesc::OnClick(void* window, GUIComponent* control) {
    InventoryStripComponent* strip = StripOf(window);
    InventoryItemDesc* item = strip ? strip->FindItem(control) : nullptr;
    if (item && strip->GetProvider()) strip->GetProvider()->ItemAction(item->position, 0);
}

void InventoryStripComponent::InventoryItemDesc::OnRightClick(void* window, GUIComponent* control) {
    InventoryStripComponent* strip = StripOf(window);
    InventoryItemDesc* item = strip ? strip->FindItem(control) : nullptr;
    if (item && strip->GetProvider()) strip->GetProvider()->ItemInformation(item->position);
}

void InventoryStripComponent::InventoryItemDesc::OnDoubleClick(void* window, GUIComponent* control) {
    InventoryStripComponent* strip = StripOf(window);
    InventoryItemDesc* item = strip ? strip->FindItem(control) : nullptr;
    if (item) strip->QuickFit(item->position);
}

void InventoryStripComponent::InventoryItemDesc::OnBeginDrag(void* window, GUIComponent* control, int* start,
                                                             GUIPoint, GUIDragInfo* info) {
    InventoryStripComponent* strip = StripOf(window);
    InventoryItemDesc* item = strip ? strip->FindItem(control) : nullptr;
    if (!item || !item->GetObject()) return;
    strip->SelectItem(item->position);
    if (strip->GetSelected() < 0) return;
    station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

void InventoryStripComponent::InventoryItemDesc::OnAcceptDrop(void*, GUIComponent*, GUIComponent* source,
                                                              int* accept) {
    for (const char* name : {"pInventoryItemImageEq", "pHangarItemImage", "pInventoryItemImageShop"})
        if (InventoryStripNamed(source, name)) *accept = 1;
}

void InventoryStripComponent::InventoryItemDesc::OnEndDrag(void* window, GUIComponent* source,
                                                           GUIComponent* target) {
    InventoryStripComponent* strip = StripOf(window);
    InventoryItemDesc* item = strip ? strip->FindItem(source) : nullptr;
    if (!item || !target) return;
    const int32_t position = item->position;
    StationSource* windowSource = StationSource::Of(station::WindowOf(window));
    if (InventoryStripNamed(target, "pHangarItemImage")) {
        if (ShipCarcass* ship = RTTI_cast<ShipCarcass>(item->GetObject())) {
            ScriptParam alien(1, "IsAlienShip", 1);
            alien.PushObject(ScriptParam::kCarcassClass, ship->GetObjectUniqID());
            if (alien.Execute() && static_cast<int32_t>(alien.GetNumber(1)) != 0) return;
        }
    }
    if (InventoryStripNamed(target, "pInventoryItemImageEq")) {
        EquipmentComponent* equipment = windowSource ? windowSource->QueryEquipment() : nullptr;
        if (equipment) equipment->OnSlotClick(equipment->FindSlotIndex(target));
        return;
    }
    if (InventoryStripNamed(target, "pHangarItemImage") ||
        InventoryStripNamed(target, "pHangarItemPilotImage")) {
        HangarComponent* hangar = windowSource ? windowSource->QueryHangar() : nullptr;
        HangarComponent::HangarItemDesc* bay = hangar ? hangar->FindItem(target) : nullptr;
        if (bay) hangar->ItemClick(bay->index);
        return;
    }
    if (InventoryStripNamed(target, "pHangarItemMothershipPilotImage")) return;
    if (strip->GetProvider()) strip->GetProvider()->DropElsewhere(position);
}
