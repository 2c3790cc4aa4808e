/*
 * Shows the modules of one ship as item panels, one per slot, and lets the player select, use,
 * fit, swap and drag them. Refresh rebuilds the whole item list from the ship's slot mapping, so
 * an item's index is its slot's place there and item pointers do not survive a rebuild. The static
 * control callbacks receive only window and control; they reach the component through the window's
 * StationSource and the item through its image. Changes are announced through the owner window.
 * Mission mode 0 shows prices and allows selection and dragging; mode 1 shows use labels and
 * activates modules instead.
 */
#include "gameui/station/EquipmentComponent.h"

#include <cmath>

#include "core/ClassRegistry.h"
#include "core/Format.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/ModuleTechnology.h"
#include "gameui/station/StationSource.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "modules/ModuleManager.h"
#include "modules/RocketModule.h"
#include "modules/ShipDescription.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"

namespace {

constexpr const char* kLayout = "DATA\\GUI\\Dynamic\\Equipment.scr";
constexpr const char* kTextures = "DATA\\GUI\\Dynamic\\inventory.def";
constexpr const char* kImage = "pInventoryItemImageEq";

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

BigShip* PlayerMothership() {
    GamePlayer* player = Player();
    return player ? player->GetMothership() : nullptr;
}

// Leads from a callback's user data back to the component; null when the window is no
// StationSource or offers no equipment, which the callbacks test for.
EquipmentComponent* EquipmentOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryEquipment() : nullptr;
}

int32_t Named(const GUIComponent* control, const char* name) {
    return control && control->GetName().EqualsText(name);
}

GUIText* TextOf(GUIVisual* visual) {
    return visual && visual->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(visual) : nullptr;
}

GUIText* CaptionOf(GUIVisual* visual) {
    // Kinds other than a panel give null, which SetText ignores, so callers may pass a control
    // straight through.
    return visual && visual->IsKindOf(GUICLSID_PANEL) ? static_cast<GUIPanel*>(visual)->GetCaption()
                                                      : nullptr;
}

void SetText(GUIText* text, const String& value) {
    if (!text) return;
    text->caption = value;
    text->UpdateText(1);
}

// Whether the mothership's cargo can take the module in.
int32_t CargoTakes(BaseModule* module) {
    BigShip* mothership = PlayerMothership();
    GameModules::Inventory* cargo = mothership ? mothership->GetCargo() : nullptr;
    // An exact fit counts: with a capacity of 100 and 90 in use, a mass of 10 goes in and 11 does
    // not. Without a mothership or cargo the answer is 0.
    return cargo && module && cargo->GetCargoInUse() + module->GetMass() <= cargo->GetCapacity();
}

}  // namespace

// Binds one slot to its controls. The owner's main panel must be loaded by now: without it the
// lookups all give null, and the item still exists but shows nothing.
EquipmentComponent::EquipmentItemDesc::EquipmentItemDesc(EquipmentComponent* owner_, ShipSlot* slot_,
                                                         int32_t index_)
    : slot(slot_), index(index_), owner(owner_), missionMode(owner_->GetMissionMode()) {
    // The index makes the name unique per slot and the same after a rebuild, so the panel that an
    // earlier item of this index left hidden is found and shown again.
    instanceName.Format("EquipmentItemDesc_%d", index);
    GUIComponent* made =
        station::FindOrCreateItem(owner->GetMainPanel(), instanceName.Text(), "pInventoryItem", kLayout);
    panel = made && made->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(made) : nullptr;
    if (panel) panel->SetVisible(1);
    fon = station::FindVisual(panel, "pInventoryItemFon");
    image = station::FindVisual(panel, kImage);
    ramka = station::FindVisual(panel, "pInventoryItemRamka");
    name = TextOf(station::FindVisual(panel, "lbInventoryItemName"));
    type = TextOf(station::FindVisual(panel, "lbInventoryItemType"));
    GUIVisual* costControl = station::FindVisual(panel, "pInventoryItemCost");
    cost = TextOf(costControl);
    creditSign = station::FindVisual(costControl, "pCreditSign");
    if (image) {
        // The callbacks sit on the image alone, which is why FindSlotIndex compares a control with
        // the items' images and not with their panels.
        image->clickCallback = &OnClick;
        image->rightClickCallback = &OnRightClick;
        image->beginDragCallback = &OnBeginDrag;
        image->acceptDropCallback = &OnAcceptDrop;
        image->endDragCallback = &OnEndDrag;
        image->cancelDragCallback = &OnCancelDrag;
    }
    SetItem();
}

EquipmentComponent::EquipmentItemDesc::~EquipmentItemDesc() {
    // The panel is hidden, not destroyed; it stays in the main panel for the next item with the
    // same index.
    if (panel) panel->SetVisible(0);
}

BaseModule* EquipmentComponent::EquipmentItemDesc::GetModule() const {
    return slot ? slot->GetModule() : nullptr;
}

// Fills the controls from the slot's present module. An empty slot keeps its frame and type text,
// while icon, name and hint are cleared.
void EquipmentComponent::EquipmentItemDesc::SetItem() {
    BaseModule* module = GetModule();
    const int32_t big = owner->GetShip() && owner->GetShip()->Is_A(BigCarcass::kClassID);
    if (ramka) ramka->SetTexture(GetModuleFrameName(big, slot ? slot->type : -1).Text(), 0);
    if (image) {
        ModuleManager* modules = Root::GetModuleManager();
        image->SetTextureRect(module && modules ? modules->GetIconTexture(module, 2) : nullptr);
        image->hint = module ? module->m_hint.Get() : String();
        image->showHint = module ? 1 : 0;
    }
    SetText(name, module ? GUILocalize(module->GetShortName()) : String());
    SetText(type, GUILocalize(GetModuleTypeText(slot ? slot->type : -1)));
    String count;
    // Only a rocket launcher shows a count, as in "7/12" for 7 rockets of at most 12; for other
    // modules the empty string clears the frame's caption.
    if (auto* launcher = RTTI_cast<RocketModule>(module))
        count.Format("%d/%d", launcher->GetRocketCount(), launcher->max_rocket_count.Get());
    SetText(CaptionOf(ramka), count);
    SetText(CaptionOf(image), String());
    UpdateUseLabel();
    ApplyStyles();
}

// The cost label serves two purposes: here, outside mission mode 0, it carries the use text, and
// in ShowPrice, outside mode 1, the price. The opposite mode checks keep the two from overwriting
// each other.
void EquipmentComponent::EquipmentItemDesc::UpdateUseLabel() {
    if (!cost || missionMode == 0) return;
    BaseModule* module = GetModule();
    LimitedUse* use = module ? module->GetLimitedUseInterface() : nullptr;
    cost->SetVisible(use ? 1 : 0);
    if (!use) return;
    if (use->IsActive()) {
        const float total = use->GetDuration();
        // Percentage already used: a duration of 20 with 5 remaining gives (20 - 5) * 100 / 20 =
        // 75. A duration of zero gives 0 instead of a division by zero.
        const int32_t done =
            total > 0.0f
                ? static_cast<int32_t>(std::trunc((total - use->GetRemainingTime()) * 100.0f / total))
                : 0;
        char text[128];
        // The localised text is itself the format and receives one integer, the percentage.
        FormatChecked(text, sizeof(text), GUILocalize(String("#UI_UseSystemProgress")).Text(), done);
        SetText(cost, String(text));
    } else {
        SetText(cost, GUILocalize(String("#UI_UseSystem")));
    }
}

void EquipmentComponent::EquipmentItemDesc::ShowPrice() {
    if (!cost || missionMode == 1) return;
    BaseModule* module = GetModule();
    // An empty slot, a module barred from trade and a cleared showPrice flag each hide the label.
    const int32_t shown = showPrice && module && !module->m_disableTrade.Get();
    cost->SetVisible(shown);
    if (!shown) return;
    // The fraction is dropped: a cost of 1001 with a factor of 0.5 is 500.5 and shows 500.
    cost->caption.Format(
        "%d", static_cast<int32_t>(static_cast<float>(module->m_cost.Get()) * owner->GetPriceFactor()));
    cost->UpdateText(1);
    // Placed once the new text is in, since the offset depends on its width: a text 40 wide puts
    // the sign at -61.
    if (creditSign) creditSign->SetLeft(-cost->GetTextWidth() - 21);
}

// Sets positions and colours again from the slot, the selected flag and the use state. Whoever
// changes one of these must call it afterwards, as Select, Unselect and OnSlotClick do.
void EquipmentComponent::EquipmentItemDesc::ApplyStyles() {
    BaseModule* module = GetModule();
    const ColorValue& classColour = GetModuleColorName(slot ? slot->type : -1);
    station::Paint(ramka, classColour);
    if (panel && slot) {
        panel->SetLeft(slot->imagePosition.x);
        panel->SetTop(slot->imagePosition.y);
    }
    const int32_t width = panel ? panel->GetWidth() : 0;
    const int32_t height = panel ? panel->GetHeight() : 0;
    if (name) {
        // Both labels start at the panel's width, the name ending 2 above its height and the type
        // starting 2 below it. With a height of 64 and a line height of 14 their tops are 48 and
        // 66.
        name->SetLeft(width);
        name->SetTop(height - name->GetLineHeight() - 2);
    }
    if (type) {
        type->SetLeft(width);
        type->SetTop(height + 2);
    }
    for (GUIText* text : {name, type}) {
        if (!text) continue;
        text->SetAlign((slot ? slot->textAlignment : 0) | 16);
        station::Paint(text, classColour);
    }
    LimitedUse* use = module ? module->GetLimitedUseInterface() : nullptr;
    if (module) {
        const char* money = selected ? "ItemCountHilight" : "MoneyText";
        // In mission mode 1 the label holds the use text, so the money colour is kept off it.
        if (missionMode == 0) station::PaintStyle(cost, money);
        station::PaintStyle(creditSign, money);
        // The launcher test comes first, so a rocket count keeps its own colour even while the
        // item is selected.
        station::PaintStyle(CaptionOf(ramka), RTTI_cast<RocketModule>(module) ? "RocketCount"
                                              : selected                      ? "ItemCountHilight"
                                                                              : "ItemCount");
    }
    // The highlight means selection in mode 0 and a running use in mode 1; an empty slot keeps the
    // plain background in both.
    const char* background = "StdFon";
    if (missionMode == 0 && module && selected) background = "StdFonHilight";
    if (missionMode == 1 && use && use->IsActive()) background = "StdFonHilight";
    station::PaintStyle(fon, background);
    ShowPrice();
}

EquipmentComponent::EquipmentComponent(const char* panelName, GUIGameWindow* owner, int32_t missionMode)
    : WindowComponent(panelName, owner), m_missionMode(missionMode) {}

EquipmentComponent::~EquipmentComponent() {
    m_items.DeleteAll();
}

int32_t EquipmentComponent::Load() {
    int32_t usable = 1;
    m_mainPanel = station::LoadMainPanel(GetOwner(), GetPanelName().Text(), "pEquipmentMainPanel", kLayout,
                                         kTextures, &usable);
    // Only an unreadable texture description fails the load. A missing main panel still gives 1,
    // because Refresh and the items work with a null panel.
    if (!usable) return 0;
    if (m_mainPanel && m_mainPanel->IsKindOf(GUICLSID_VISUAL)) {
        static_cast<GUIVisual*>(m_mainPanel)->SetLeft(5);
        static_cast<GUIVisual*>(m_mainPanel)->SetTop(110);
    }
    return 1;
}

void EquipmentComponent::Unload() {
    // Clearing this first does no harm to the items, as their destructors hide panels through
    // their own pointers. The ship is kept, so a later Load and Refresh show it again.
    m_mainPanel = nullptr;
    m_items.DeleteAll();
    m_selected = -1;
}

void EquipmentComponent::Refresh() {
    auto* main = m_mainPanel && m_mainPanel->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(m_mainPanel)
                                                                       : nullptr;
    if (m_ship) {
        // The mapping is created the first time a ship is shown and handed to the ship, so later
        // refreshes find it there.
        auto* mapping = static_cast<ShipSlotMapping*>(m_ship->GetSlotMapping());
        if (!mapping) {
            ModuleManager* modules = Root::GetModuleManager();
            mapping = modules ? modules->CreateSlotMapping(m_ship) : nullptr;
            if (mapping) m_ship->SetSlotMapping(mapping);
        }
        if (!mapping) {
            // Dropping the ship makes the second call take the branch without a ship, which
            // empties the list and hides the panel. The recursion therefore ends after one step.
            m_ship = nullptr;
            Refresh();
            return;
        }
        mapping->ResetSlots();
        if (main) {
            main->SetVisible(1);
            main->SetTextureRect(mapping->LoadImage());
        }
        // The old items must go before new ones are made: both use the same panels by name, and an
        // old destructor running later would hide what a new item has just shown.
        m_items.DeleteAll();
        m_selected = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(mapping->slots.size()); ++i) {
            auto* item = new EquipmentItemDesc(this, mapping->slots[static_cast<size_t>(i)], i);
            item->selected = 0;
            item->showPrice = m_showPrices;
            // The constructor already went through ShowPrice, but before showPrice was given here,
            // so the price label has to be settled again.
            item->ShowPrice();
            m_items.Append(item);
        }
        return;
    }
    m_items.DeleteAll();
    m_selected = -1;
    if (main) {
        main->SetTextureRect(nullptr);
        main->SetVisible(0);
    }
}

int32_t EquipmentComponent::HandleEvent(GUIEvent* event) {
    if (!event) return 1;
    // Select relies on this: the event it posts comes back here and clears the previous selection.
    if (event->code == WCEVENT_CONTENTS_CHANGED) Unselect();
    if (event->code == WCEVENT_OBJECT_SELECTED) {
        // The cast is unchecked, so whoever posts this code must put a ShipCarcass pointer into
        // the event. Null or the ship already shown changes nothing.
        auto* ship = static_cast<ShipCarcass*>(event->extra.pointer);
        if (ship && ship != m_ship) {
            m_ship = ship;
            Refresh();
        }
    }
    return 1;
}

void EquipmentComponent::SetShip(ShipCarcass* ship) {
    if (ship == m_ship) return;
    m_ship = ship;
    Refresh();
}

EquipmentComponent::EquipmentItemDesc* EquipmentComponent::GetItem(int32_t index) {
    return index >= 0 && index < m_items.Count() ? m_items.GetAt(index) : nullptr;
}

// Gives -1 for null and for a control that is no item's image; GetItem turns that into null, so
// callbacks can pass the result on untested.
int32_t EquipmentComponent::FindSlotIndex(const GUIComponent* control) {
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (control && m_items.GetAt(i)->image == control) return i;
    return -1;
}

void EquipmentComponent::PostEvent(int32_t code) {
    // The event lives on the stack and ends with this call, so a receiver must not keep its
    // address.
    GUIEvent event;
    event.code = code;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void EquipmentComponent::Select(int32_t index) {
    // Posted before the new index is stored, because the event returns to this component's
    // Unselect. In the reverse order the new selection would be cleared at once.
    PostEvent(WCEVENT_CONTENTS_CHANGED);
    m_selected = index;
    if (EquipmentItemDesc* item = GetItem(index)) {
        item->selected = 1;
        item->ApplyStyles();
    }
}

void EquipmentComponent::Unselect() {
    // The event can arrive when nothing is selected; this makes repeated calls do nothing.
    if (m_selected == -1) return;
    if (EquipmentItemDesc* item = GetItem(m_selected)) {
        item->selected = 0;
        item->ApplyStyles();
    }
    m_selected = -1;
}

BaseModule* EquipmentComponent::GetSelectedModule() {
    EquipmentItemDesc* item = GetItem(m_selected);
    return item ? item->GetModule() : nullptr;
}

// Detaches the selected module and returns it, or null when nothing was detached. The items are
// not rebuilt here, so the caller has to see to a Refresh.
BaseModule* EquipmentComponent::TakeSelectedModule() {
    BaseModule* module = GetSelectedModule();
    if (!m_ship || !module) return nullptr;
    // During a mission the mothership's modules stay where they are; the player gets a message and
    // the selection remains.
    if (m_ship == PlayerMothership() && m_missionMode == 1) {
        station::ShowMessage(GetOwner(), "#UI_HDialogErrorMissionMotherShipUnMount", "MBT_ERROR");
        return nullptr;
    }
    return ShipCarcass::DetachModule(m_ship, module) ? module : nullptr;
}

void EquipmentComponent::HidePrices() {
    // Stored on the component as well as on the present items, so that items made by a later
    // Refresh start without a price too.
    m_showPrices = 0;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        m_items.GetAt(i)->showPrice = 0;
        m_items.GetAt(i)->ShowPrice();
    }
}

// A click has three meanings, tried in order: fit the module selected in the inventory strip,
// activate a limited-use module in mission mode 1, or toggle the selection.
void EquipmentComponent::OnSlotClick(int32_t index) {
    StationSource* source = StationSource::Of(GetOwner());
    InventoryStripComponent* strip = source ? source->QueryInventoryStrip() : nullptr;
    if (strip && RTTI_cast<BaseModule>(strip->GetSelectedObject())) {
        Fit(index);
        return;
    }
    EquipmentItemDesc* item = GetItem(index);
    BaseModule* module = item ? item->GetModule() : nullptr;
    if (!module) return;
    if (m_missionMode == 1) {
        LimitedUse* use = module->GetLimitedUseInterface();
        // A use that is already running is left alone, so further clicks do not restart it.
        if (use && !use->IsActive()) {
            use->Activate();
            item->UpdateUseLabel();
            item->ApplyStyles();
        }
        return;
    }
    if (index == m_selected)
        Unselect();
    else
        Select(index);
}

// Moves the strip's selected module into the slot. The checks on class, technology, replacement
// and attachment run while the module is still in the strip; it is taken out only when they have
// passed, and payment follows a successful attach.
void EquipmentComponent::Fit(int32_t index) {
    StationSource* source = StationSource::Of(GetOwner());
    InventoryStripComponent* strip = source ? source->QueryInventoryStrip() : nullptr;
    EquipmentItemDesc* item = GetItem(index);
    auto* module = strip ? RTTI_cast<BaseModule>(strip->GetSelectedObject()) : nullptr;
    if (!strip || !item || !module || !m_ship) return;
    GameModules::Inventory* inventory = strip->GetInventory();
    InventoryStripProvider* provider = strip->GetProvider();
    // Read while the selection still exists, since TakeSelected below removes the object it
    // belongs to.
    const int32_t price = strip->GetSelectedPrice();
    const char* key = "#UI_HDialogErrorAttach";
    const int32_t onMothership = m_ship == PlayerMothership();
    BaseModule* taken = nullptr;
    // Captures by reference, so it shows the key and returns the module that are current when it
    // is called. Before TakeSelected, taken is null and nothing goes back to the inventory.
    const auto refusal = [&]() {
        if (m_missionMode == 1 && onMothership) key = "#UI_HDialogErrorMotherShipMountInSpace";
        station::ShowMessage(GetOwner(), key, "MBT_ERROR");
        if (taken && inventory) inventory->AddObject(taken, 1);
        strip->Refresh();
        Refresh();
        PostEvent(WCEVENT_CONTENTS_CHANGED);
    };
    // The module's class must be the slot's type or derive from it.
    if (!item->slot || !ClassRegistry::IsKindOf(station::ClassOf(module), item->slot->type)) return refusal();
    // Receives the address of the key, so the refusal shows whatever message the check leaves
    // there.
    if (!station::TechnologyAllows(module, &key)) return refusal();
    if (BaseModule* old = item->GetModule(); old && m_missionMode == 0) {
        // A full cargo ends the fit without a word.
        if (!CargoTakes(old)) return;
        // Replacing an occupied slot needs the provider's consent; without it the player is told
        // and both modules stay in place.
        if (!provider || !provider->AllowsAutomaticRemoval()) {
            station::ShowMessage(GetOwner(), "#UI_HDialogErrorAutoDetach", "MBT_ERROR");
            return;
        }
        if (ShipCarcass::DetachModule(m_ship, old) && inventory) inventory->AddObject(old, 1);
        item->slot->ResetModule();
    }
    if (m_missionMode == 1) key = "#UI_HDialogErrorMotherShipMountInSpace";
    if (!ShipCarcass::CanAttachModule(module, *m_ship)) return refusal();
    // Nothing has left the strip at this point, so the message is enough and no refresh is needed.
    if (onMothership && m_missionMode == 1) {
        station::ShowMessage(GetOwner(), key, "MBT_ERROR");
        return;
    }
    taken = RTTI_cast<BaseModule>(strip->TakeSelected());
    // If attaching fails, the refusal puts the module just taken into the inventory.
    if (!taken || !ShipCarcass::AttachModule(taken, m_ship, item->slot->refpointName.Text(), 1, 1))
        return refusal();
    if (provider && provider->ChargesForFitting()) {
        // Charged after the attach has succeeded: 5000 credits and a price of 1200 leave 3800. The
        // event follows, so its receivers read the new sum.
        if (GamePlayer* player = Player()) player->SetCredits(player->GetCredits() - price);
        PostEvent(WCEVENT_MONEY_CHANGED);
    }
    strip->Refresh();
    Refresh();
    PostEvent(WCEVENT_CONTENTS_CHANGED);
}

// Moves a module to another slot of the same type, or swaps the two when the target is occupied.
// With A in slot 2 and B in slot 5, a move from 2 to 5 ends with B in 2 and A in 5.
void EquipmentComponent::MoveModule(int32_t source, int32_t target) {
    EquipmentItemDesc* from = GetItem(source);
    EquipmentItemDesc* to = GetItem(target);
    BaseModule* moving = from ? from->GetModule() : nullptr;
    // The order of the tests matters: a non-null moving module proves that from and its slot exist
    // before the slot types are read.
    if (!moving || !to || source == target || !m_ship || from->slot->type != to->slot->type) return;
    BaseModule* other = to->GetModule();
    // Both modules come off before either goes on, so each finds its new mounting point vacant.
    ShipCarcass::DetachModule(m_ship, moving);
    if (other) ShipCarcass::DetachModule(m_ship, other);
    ShipCarcass::AttachModule(moving, m_ship, to->slot->refpointName.Text(), 1, 1);
    if (other) ShipCarcass::AttachModule(other, m_ship, from->slot->refpointName.Text(), 1, 1);
    Refresh();
}

void EquipmentComponent::EquipmentItemDesc::OnClick(void* window, GUIComponent* control) {
    if (EquipmentComponent* equipment = EquipmentOf(window))
        equipment->OnSlotClick(equipment->FindSlotIndex(control));
}

void EquipmentComponent::EquipmentItemDesc::OnRightClick(void* window, GUIComponent* control) {
    EquipmentComponent* equipment = EquipmentOf(window);
    EquipmentItemDesc* item = equipment ? equipment->GetItem(equipment->FindSlotIndex(control)) : nullptr;
    if (item) station::OpenObjectInfo(item->GetModule());
}

void EquipmentComponent::EquipmentItemDesc::OnBeginDrag(void* window, GUIComponent* control, int* start,
                                                        GUIPoint, GUIDragInfo* info) {
    EquipmentComponent* equipment = EquipmentOf(window);
    const int32_t index = equipment ? equipment->FindSlotIndex(control) : -1;
    // Dragging is refused in mission mode 1 and for an unknown control; start then keeps the
    // caller's value.
    if (index < 0 || equipment->GetMissionMode() == 1) return;
    equipment->Select(index);
    if (equipment->GetSelected() != index) return;
    station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

void EquipmentComponent::EquipmentItemDesc::OnAcceptDrop(void*, GUIComponent*, GUIComponent* source,
                                                         int* accept) {
    // Accepts images of the inventory strip as well as the equipment's own, which are told apart
    // by name.
    if (Named(source, "pInventoryItemImage") || Named(source, kImage)) *accept = 1;
}

void EquipmentComponent::EquipmentItemDesc::OnEndDrag(void* window, GUIComponent* source,
                                                      GUIComponent* target) {
    EquipmentComponent* equipment = EquipmentOf(window);
    if (!equipment || !target) return;
    // The target's name decides the outcome: a strip image passes that item's position to the
    // strip's provider, while an equipment image moves or swaps modules within the ship.
    if (Named(target, "pInventoryItemImage")) {
        StationSource* windowSource = StationSource::Of(station::WindowOf(window));
        InventoryStripComponent* strip = windowSource ? windowSource->QueryInventoryStrip() : nullptr;
        InventoryStripComponent::InventoryItemDesc* slot = strip ? strip->FindItem(target) : nullptr;
        if (slot && strip->GetProvider()) strip->GetProvider()->ItemAction(slot->position, 0);
        return;
    }
    if (Named(target, kImage))
        equipment->MoveModule(equipment->FindSlotIndex(source), equipment->FindSlotIndex(target));
}

void EquipmentComponent::EquipmentItemDesc::OnCancelDrag(void* window, GUIComponent*) {
    // Undoes the selection that OnBeginDrag made when the drag started.
    if (EquipmentComponent* equipment = EquipmentOf(window)) equipment->Unselect();
}
