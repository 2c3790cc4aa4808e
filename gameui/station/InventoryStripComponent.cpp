/*
 * Runs a scrollable row of inventory items and turns clicks, double clicks and drags on their
 * icons into selections, fittings and ship moves. Control enters through the free icon handlers,
 * which find the strip from the window and the item from the control, then hand over to the
 * provider, the hangar or the equipment slots. Fitting works on the strip's current selection, so
 * an item is selected before a unit of it is taken. Items keep raw pointers to inventory entries,
 * so Refresh has to follow a change to the inventory before they are read again. Selection changes
 * are announced as events sent through the owner window.
 */
#include "gameui/station/InventoryStripComponent.h"

#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/ModuleTechnology.h"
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
constexpr int32_t kStationWindowKind = 6;

int32_t InventoryStripNamed(const GUIComponent* control, const char* name) {
    return control && control->GetName().EqualsText(name);
}

// Callbacks receive only an opaque window pointer, so the strip is reached through the window's
// StationSource. The result is null when the window has none, and callers must check for that.
InventoryStripComponent* StripOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryInventoryStrip() : nullptr;
}

GamePlayer* InventoryStripPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Declared ahead of their bodies because the constant table below needs their addresses. The table
// is positional: its entries must keep the order of the IconHandlers fields.
void StripIconClick(void* window, GUIComponent* control);
void StripIconRightClick(void* window, GUIComponent* control);
void StripIconDoubleClick(void* window, GUIComponent* control);
void StripIconBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint point, GUIDragInfo* info);
void StripIconAcceptDrop(void* window, GUIComponent* target, GUIComponent* source, int* accept);
void StripIconEndDrag(void* window, GUIComponent* source, GUIComponent* target);
constexpr station::ItemPlate::IconHandlers kStripIconHandlers{&StripIconClick,       &StripIconRightClick,
                                                              &StripIconDoubleClick, &StripIconBeginDrag,
                                                              &StripIconAcceptDrop,  &StripIconEndDrag};

}  // namespace

namespace station {

int32_t ShipAcceptsModule(ShipCarcass* ship, AbstractModule* object) {
    auto* module = RTTI_cast<BaseModule>(object);
    if (!ship || !module) return 0;
    // Gives 1 as soon as one array accepts the module, not that array or its index; null arrays
    // are skipped.
    for (int32_t a = 0; a < ship->GetModuleArrayCount(); ++a)
        if (ModuleArray* array = ship->GetModuleArrayAt(a); array && array->CanAccept(module)) return 1;
    return 0;
}

int32_t FitTakenModule(GUIGameWindow* owner, ShipCarcass* ship, AbstractModule* object,
                       GameModules::Inventory* inventory) {
    if (!object) return 0;
    const char* key = nullptr;
    auto* module = RTTI_cast<BaseModule>(object);
    // The technology check comes first, so a forbidden module never reaches AttachModule. An
    // object that is no BaseModule, or a null ship, falls through to the return into the
    // inventory.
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
    BindIcon(kStripIconHandlers);
    // Starts from the panel's real visibility, because the grid compares this flag to decide
    // whether a plate still has to be hidden or made ready and shown.
    shown = panel ? panel->GetVisibleFlag() : 0;
}

AbstractModule* InventoryStripComponent::InventoryItemDesc::GetObject() const {
    // The entry pointer is looked up against the current inventory rather than followed directly,
    // and GetInventory first drops the hold of a ship that is gone.
    return LiveObject(owner->GetInventory(), item);
}

int32_t InventoryStripComponent::InventoryItemDesc::GetPrice() const {
    return station::TradePrice(GetObject(), owner->GetPriceFactor());
}

void InventoryStripComponent::InventoryItemDesc::SetItem(GameModules::InventoryItem* item_, int32_t index_,
                                                         int32_t force) {
    // The same entry at the same index can still have a new count, price mode or selection mark,
    // so Refresh forces the update past this test.
    if (!force && item_ == item && index_ == index) return;
    item = item_;
    index = index_;
    AbstractModule* object = GetObject();
    ShowObject(object, object ? String(object->m_hint.Get().IsEmpty() ? object->GetShortName().Text()
                                                                      : object->m_hint.Get().Text())
                              : String());
    ShowCount(object ? item->GetCount() : 0);
    UpdateCost();
    Restyle();
}

void InventoryStripComponent::InventoryItemDesc::UpdateCost() {
    AbstractModule* object = GetObject();
    // A price needs all three: price mode, a live object and an object that may be traded.
    // Otherwise the cost is hidden and no price is worked out.
    const int32_t shown = showPrice && object && !object->m_disableTrade.Get();
    ShowCost(shown, shown ? GetPrice() : 0);
}

void InventoryStripComponent::InventoryItemDesc::Restyle() {
    AbstractModule* object = GetObject();
    InventoryStripProvider* provider = owner->GetProvider();
    GamePlayer* player = InventoryStripPlayer();
    const char* money = nullptr;
    // Being unable to pay outranks selection: with 400 credits and a price of 500, a charging
    // provider gives the disabled style even on the selected item. Without a player the item falls
    // back to the normal styles.
    if (object && provider && provider->ChargesForFitting() && player && player->GetCredits() < GetPrice())
        money = "MoneyTextDisabled";
    else if (showPrice)
        money = selected ? "ItemCountHilight" : "MoneyText";
    Paint(object, selected, money);
}

InventoryStripComponent::InventoryStripComponent(const char* panelName, GUIGameWindow* owner)
    : WindowComponent(panelName, owner) {}

void InventoryStripComponent::SetInventory(GameModules::Inventory* inventory, GameObject* holder) {
    m_inventory = inventory;
    m_holder = holder;
    m_followsHolder = holder ? 1 : 0;
}

GameModules::Inventory* InventoryStripComponent::GetInventory() const {
    // Checked on each read, since the holder can vanish between two calls. Clearing both fields
    // makes the loss permanent until SetInventory is called again. An inventory set without a
    // holder is returned unchecked, so whoever set it must replace it before it goes.
    if (m_followsHolder && !m_holder.Read()) {
        m_inventory = nullptr;
        m_followsHolder = 0;
    }
    return m_inventory;
}

InventoryStripComponent::~InventoryStripComponent() {
    delete m_provider;
    m_grid.Unbind();
}

void InventoryStripComponent::SetProvider(InventoryStripProvider* provider) {
    // Without this test, setting the current provider again would delete it and keep a dangling
    // pointer.
    if (provider == m_provider) return;
    delete m_provider;
    m_provider = provider;
}

int32_t InventoryStripComponent::Load() {
    // LoadPanel must run before Bind: it hands the strip its main panel, and Bind looks for the
    // scroll buttons in that panel.
    if (!m_provider || !m_provider->LoadPanel()) return 0;
    m_grid.Bind(&StripIconAcceptDrop, "btInventoryLeftScroll", &OnScrollLeft, "btInventoryRightScroll",
                &OnScrollRight);
    return 1;
}

void InventoryStripComponent::Unload() {
    // The provider is told first, while the panel, buttons and items are still bound.
    if (m_provider) m_provider->OnUnload();
    m_grid.Unbind();
}

int32_t InventoryStripComponent::HandleEvent(GUIEvent* event) {
    if (event && event->code == WCEVENT_CONTENTS_CHANGED) ClearSelection();
    return 1;
}

void InventoryStripComponent::Refresh() {
    // The hook runs before the inventory is read again for Fill, so whatever it changes already
    // appears in this refresh.
    if (GetInventory() && m_provider) m_provider->BeforeRefresh();
    const auto make = [this](int32_t position) {
        String instance;
        instance.Format("InventoryItemDesc_%d", position);
        return std::make_unique<InventoryItemDesc>(this, instance.Text(), position);
    };
    // Without an inventory (its ship gone) the slots stay empty.
    m_grid.Fill(GetInventory(), make,
                [this](station::ItemPlate& plate, int32_t position, GameModules::InventoryItem* entry) {
                    // The cast holds because the grid's plates come only from make above, which
                    // builds InventoryItemDesc objects. Empty slots get index -1 but keep their
                    // position.
                    auto& item = static_cast<InventoryItemDesc&>(plate);
                    item.showPrice = m_priceMode;
                    item.SetItem(entry, entry ? position : -1, 1);
                });
}

AbstractModule* InventoryStripComponent::GetObjectAt(int32_t position) {
    InventoryItemDesc* item = GetItem(position);
    return item ? item->GetObject() : nullptr;
}

AbstractModule* InventoryStripComponent::GetSelectedObject() {
    return GetObjectAt(GetSelected());
}

int32_t InventoryStripComponent::GetSelectedPrice() {
    InventoryItemDesc* item = GetItem(GetSelected());
    return item ? item->GetPrice() : 0;
}

void InventoryStripComponent::PostEvent(int32_t code, void* object) {
    // The event lives on the stack, so a receiver must not keep its address after ProcessInput
    // returns.
    GUIEvent event;
    event.code = code;
    event.extra.pointer = object;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void InventoryStripComponent::SelectItem(int32_t index) {
    // Goes out before the new selection because HandleEvent answers it with ClearSelection, which
    // takes the mark off the old item; Select itself only marks the new one. Posting it afterwards
    // would clear the selection just made.
    PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
    m_grid.Select(index, GetObjectAt(index) != nullptr);
    PostEvent(WCEVENT_INVENTORY_SELECTED, GetObjectAt(index));
}

void InventoryStripComponent::ClearSelection() {
    // Posts only when something was really selected, so repeated clears stay silent.
    if (!m_grid.Unselect()) return;
    PostEvent(WCEVENT_INVENTORY_SELECTED, nullptr);
}

AbstractModule* InventoryStripComponent::TakeSelected() {
    InventoryItemDesc* item = GetItem(GetSelected());
    if (!item || !item->GetObject() || !GetInventory()) return nullptr;
    AbstractModule* taken = GetInventory()->TakeObjectFromItem(item->item, 1);
    // The entry may be gone now: show the inventory again before anything reads the items.
    const int32_t selected = GetSelected();
    Refresh();
    // Refresh wipes the selection marks of the plates, so the position is selected again. If
    // another entry has moved there, that one becomes selected; if the slot is now empty, the
    // selection is dropped.
    m_grid.Select(selected, GetObjectAt(selected) != nullptr);
    return taken;
}

void InventoryStripComponent::MoveSelectedHangarShip(HangarComponent* hangar) {
    if (!hangar || !GetInventory()) return;
    const int32_t index = hangar->GetSelected();
    ShipCarcass* ship = RTTI_cast<Interceptor>(hangar->GetSelectedShip());
    BigShipHangar* bays = hangar->GetHangar();
    // Item 0 is the mothership, which cannot be stored, and -1 means no selection. Bays count from
    // 0, so item 3 is bay 2 in the call below.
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
    // In price mode a double click means the same as dropping the item elsewhere, so the provider
    // handles it and nothing is fitted.
    if (m_priceMode) {
        if (m_provider) m_provider->DropElsewhere(position);
        return;
    }
    ShipCarcass* ship = hangar->GetSelectedShip();
    if (ship && station::ShipAcceptsModule(ship, object)) {
        // TakeSelected works only on the selection, so the item is selected first. If that fails,
        // for instance because the slot is scrolled out of view, taken is null and neither branch
        // below runs.
        SelectItem(position);
        AbstractModule* taken = TakeSelected();
        GameWindowStack* stack = owner ? owner->GetStack() : nullptr;
        // A docked ship (index 1 and up) can be refitted anywhere, but the mothership (index 0)
        // only while the top window is of the station kind. Otherwise the unit just taken goes
        // back with an error message.
        const int32_t refit = hangar->GetSelected() != 0 || (stack && stack->TopKind() == kStationWindowKind);
        if (taken && !refit) {
            station::ShowMessage(owner, "#UI_HDialogErrorMissionMotherShipMount", "MBT_ERROR");
            GetInventory()->AddObject(taken, 1);
        } else if (taken) {
            station::FitTakenModule(owner, ship, taken, GetInventory());
        }
    }
    // Reached even when nothing was fitted. The unit may have moved to the ship or back into the
    // inventory, so both the strip and the window are redrawn.
    Refresh();
    if (owner) owner->Refresh();
}

void InventoryStripComponent::OnScrollLeft(void* window, GUIComponent*) {
    InventoryStripComponent* strip = StripOf(window);
    if (strip && strip->m_grid.ScrollBack()) strip->Refresh();
}

void InventoryStripComponent::OnScrollRight(void* window, GUIComponent*) {
    InventoryStripComponent* strip = StripOf(window);
    if (strip && strip->m_grid.ScrollOn(strip->GetInventory())) strip->Refresh();
}

namespace {

// The item whose icon the control is, with its strip; null without either.
InventoryStripComponent::InventoryItemDesc* StripIconItem(void* window, const GUIComponent* control,
                                                          InventoryStripComponent*& strip) {
    strip = StripOf(window);
    return strip ? strip->FindItem(control) : nullptr;
}

void StripIconClick(void* window, GUIComponent* control) {
    InventoryStripComponent* strip = nullptr;
    auto* item = StripIconItem(window, control, strip);
    // The strip does not select anything on a click; what happens is left to the provider. The 0
    // marks a plain click rather than a dropped hangar ship.
    if (item && strip->GetProvider()) strip->GetProvider()->ItemAction(item->position, 0);
}

void StripIconRightClick(void* window, GUIComponent* control) {
    InventoryStripComponent* strip = nullptr;
    auto* item = StripIconItem(window, control, strip);
    if (item && strip->GetProvider()) strip->GetProvider()->ItemInformation(item->position);
}

void StripIconDoubleClick(void* window, GUIComponent* control) {
    InventoryStripComponent* strip = nullptr;
    auto* item = StripIconItem(window, control, strip);
    if (item) strip->QuickFit(item->position);
}

void StripIconBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint, GUIDragInfo* info) {
    InventoryStripComponent* strip = nullptr;
    auto* item = StripIconItem(window, control, strip);
    if (!item || !item->GetObject()) return;
    // The drop is carried out later by the equipment slot or hangar item from the strip's
    // selection, so the dragged item must be selected now. If selecting fails, start stays
    // untouched and no drag is begun here.
    strip->SelectItem(item->position);
    if (strip->GetSelected() < 0) return;
    station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

void StripIconAcceptDrop(void*, GUIComponent*, GUIComponent* source, int* accept) {
    // Serves both the item icons and the strip's panel, so a drop between icons is accepted too.
    // It only ever sets accept to 1; for other sources the caller's value stands.
    for (const char* name : {"pInventoryItemImageEq", "pHangarItemImage", "pInventoryItemImageShop"})
        if (InventoryStripNamed(source, name)) *accept = 1;
}

void StripIconEndDrag(void* window, GUIComponent* source, GUIComponent* target) {
    InventoryStripComponent* strip = nullptr;
    auto* item = StripIconItem(window, source, strip);
    if (!item || !target) return;
    const int32_t position = item->position;
    StationSource* windowSource = StationSource::Of(station::WindowOf(window));
    // A ship that the script reports as alien may not enter a hangar slot, and the drop ends
    // without effect. Modules skip the question, and a script that does not run does not block the
    // drop.
    if (InventoryStripNamed(target, "pHangarItemImage")) {
        if (ShipCarcass* ship = RTTI_cast<ShipCarcass>(item->GetObject())) {
            ScriptParam alien(1, "IsAlienShip", 1);
            alien.PushObject(ScriptParam::kCarcassClass, ship->GetObjectUniqID());
            if (alien.Execute() && alien.GetInteger(1) != 0) return;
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
    // A drop on the mothership pilot's portrait is swallowed here; otherwise it would reach
    // DropElsewhere below.
    if (InventoryStripNamed(target, "pHangarItemMothershipPilotImage")) return;
    if (strip->GetProvider()) strip->GetProvider()->DropElsewhere(position);
}

}  // namespace
