/*
 * Shows the mothership and the ships in its hangar bays as a column of items, and turns clicks and
 * drags on them into moves of ships, modules and pilots. Item 0 stands for the mothership and item
 * i for bay i - 1, so hangar calls subtract one. Control callbacks find the component through the
 * window, find the item by its control and pass its index to the component's action methods. Items
 * cache their ship until Refresh, which also drops the selection, so the actions change the game
 * state first, then call Refresh, then SelectItem. The owning window hears of changes through
 * PostEvent.
 */
#include "gameui/station/HangarComponent.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "modules/ModuleManager.h"
#include "modules/RocketModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kHangarLayout = "DATA\\GUI\\Dynamic\\Hangars.scr";
constexpr const char* kHangarTextures = "DATA\\GUI\\Dynamic\\Hangars.def";
constexpr const char* kMainPanel = "pHangarMainPanel";
// The drop handlers compare control names with these, so they must match what the item constructor
// builds from template name plus suffix: "pHangarItem" + "PilotImage" gives kPilotImage, and
// "pHangarItemMothership" + "PilotImage" gives kMothershipPilotImage.
constexpr const char* kShipImage = "pHangarItemImage";
constexpr const char* kPilotImage = "pHangarItemPilotImage";
constexpr const char* kMothershipPilotImage = "pHangarItemMothershipPilotImage";
constexpr int32_t kLevelUpKind = 9;
constexpr int32_t kPilotInfoKind = 17;

GamePlayer* HangarPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Null when there is no team manager, no player or no mothership, so callers test the result.
BigShip* Mothership() {
    GamePlayer* player = HangarPlayer();
    return player ? player->GetMothership() : nullptr;
}

GamePilot* PilotOf(ShipCarcass* ship) {
    return ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
}

int32_t HangarNamed(const GUIComponent* control, const char* name) {
    return control && control->GetName().EqualsText(name);
}

// Null when the window has no station source or the source offers no hangar; the callbacks then
// ignore the event.
HangarComponent* HangarOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryHangar() : nullptr;
}

// Without a pilot the texture, hint and hint flag are all cleared, so a seat that has been emptied
// does not keep the last pilot's face.
void ShowPortrait(GUIVisual* image, GamePilot* pilot) {
    if (!image) return;
    GUITextureRect* portrait = pilot ? GetPilotPortrait(1, pilot->face_texture.Get().Text()) : nullptr;
    image->SetTextureRect(portrait);
    image->hint = pilot ? String(pilot->callsign.Get().Text()) : String();
    image->showHint = pilot ? 1 : 0;
}

}  // namespace

// The panel is found by its instance name, but its parts are named after the template, so the same
// part names recur in the panels of all bays. That is why items are later told apart by control
// pointer and not by name.
HangarComponent::HangarItemDesc::HangarItemDesc(HangarComponent* owner_, const char* instance,
                                                const char* templateName_, int32_t index_)
    : index(index_), owner(owner_), templateName(templateName_) {
    panel = station::FindOrCreateItem(owner->GetMainPanel(), instance, templateName_, kHangarLayout);
    const auto part = [&](const char* suffix) {
        String name;
        name.Format("%s%s", templateName_, suffix);
        return station::FindVisual(panel, name.Text());
    };
    fon = part("Fon");
    image = part("Image");
    pilotImage = part("PilotImage");
    ramka = part("Ramka");
    pilotRamka = part("PilotRamka");
    // A part the layout lacks is skipped; the rest of the class tests its control pointers for the
    // same reason.
    for (GUIVisual* control : {image, pilotImage}) {
        if (!control) continue;
        control->clickCallback = &OnClick;
        control->rightClickCallback = &OnRightClick;
        // The mothership's own image neither starts drags nor takes drops.
        if (index == 0 && control == image) continue;
        control->beginDragCallback = &OnBeginDrag;
        control->acceptDropCallback = &OnItemDragDrop;
        control->endDragCallback = &OnItemEndDrag;
        control->cancelDragCallback = &OnCancelDrag;
    }
    GUIText* label =
        ramka && ramka->IsKindOf(GUICLSID_PANEL) ? static_cast<GUIPanel*>(ramka)->GetCaption() : nullptr;
    // The label shows the item index, so bays are numbered from one on screen: the item of bay 0
    // reads "1". The mothership gets no number.
    if (index > 0 && label) {
        label->caption.Format("%d", index);
        label->UpdateText(1);
    }
}

// Looks the ship up on first use and keeps the pointer until Update clears it. A null result is
// not kept, so an empty bay is asked again on the next call. Item 3 reads bay 2. After a ship is
// taken out or swapped, the cached pointer is out of date until Refresh.
ShipCarcass* HangarComponent::HangarItemDesc::GetShip() {
    if (!ship) {
        if (index == 0)
            ship = Mothership();
        else if (BigShipHangar* hangar = owner->GetHangar())
            ship = hangar->GetShip(index - 1);
    }
    return ship;
}

// The null test matters because image or pilotImage may itself be null, and a null control would
// then match this item.
int32_t HangarComponent::HangarItemDesc::Owns(const GUIComponent* control) const {
    return control && (control == image || control == pilotImage);
}

void HangarComponent::HangarItemDesc::Update() {
    // Must come first: GetShip below would otherwise return the ship cached before the change.
    ship = nullptr;
    BigShipHangar* hangar = owner->GetHangar();
    // With a hangar of 4 slots, indices 0 to 4 are valid and item 5 is hidden below. An empty bay
    // within the range stays visible, so that something can be dropped on it.
    valid = hangar && index >= 0 && index <= hangar->GetSlotCount() ? 1 : 0;
    // The mothership's item does not depend on the hangar: having a mothership is enough to make
    // it valid.
    if (index == 0) valid = Mothership() ? 1 : valid;
    ShipCarcass* shown = valid ? GetShip() : nullptr;
    if (image) {
        ModuleManager* modules = Root::GetModuleManager();
        GUITextureRect* icon =
            shown && modules ? modules->GetIconTexture(shown, index == 0 ? 2 : 1) : nullptr;
        image->SetTextureRect(icon);
        image->hint = shown ? shown->m_hint.Get() : String();
        image->showHint = shown ? 1 : 0;
    }
    ShowPortrait(pilotImage, PilotOf(shown));
    if (panel && panel->IsKindOf(GUICLSID_VISUAL)) static_cast<GUIVisual*>(panel)->SetVisible(valid);
    Recolour();
}

// The selected colour needs a ship as well as the flag, so an empty bay is drawn as unselected
// even while its flag is set.
void HangarComponent::HangarItemDesc::Recolour() {
    const int32_t full = GetShip() != nullptr;
    station::Recolour(fon, selected && full ? kFonSelected : kFonNormal);
    station::Recolour(ramka, full ? kRamkaShip : kRamkaEmpty);
    station::Recolour(pilotRamka, full ? kRamkaShip : kRamkaEmpty);
}

void HangarComponent::HangarItemDesc::Place() {
    if (!panel || !panel->IsKindOf(GUICLSID_VISUAL)) return;
    auto* visual = static_cast<GUIVisual*>(panel);
    int32_t x = 0;
    int32_t y = 0;
    ItemPosition(index, x, y);
    if (visual->GetLeft() != x) visual->SetLeft(x);
    if (visual->GetTop() != y) visual->SetTop(y);
}

// The mothership sits at the origin and the bays fill two columns below it, row by row: item 1
// goes to (0, 134), item 2 to (130, 134), item 3 to (0, 204) and item 4 to (130, 204).
void HangarComponent::ItemPosition(int32_t index, int32_t& x, int32_t& y) {
    static const int32_t kColumn = 130;
    static const int32_t kRow = 70;
    static const int32_t kFirstRow = 134;
    if (index <= 0) {
        x = 0;
        y = 0;
        return;
    }
    x = (index - 1) % 2 == 0 ? 0 : kColumn;
    y = kFirstRow + ((index - 1) / 2) * kRow;
}

// Being static, these outlive the component. ItemRightClick stores the item's index here and
// raises s_reselect once it has gone on to the pilot windows.
int32_t HangarComponent::s_returnIndex = -1;
int32_t HangarComponent::s_reselect = 0;
// While this is non-zero, a right click on the portrait of a pilot who is not a base pilot selects
// the ship but opens no window.
int32_t HangarComponent::s_levelUpLock = 0;
int32_t HangarComponent::s_levelUpOrigin = 0;
int32_t LevelUpOpening::fromPilotList = 0;
int32_t LevelUpOpening::fromHangar = 0;
int32_t LevelUpOpening::returnKind = 0;

HangarComponent::HangarComponent(GUIGameWindow* owner) : WindowComponent("pHangarPanel", owner) {}

HangarComponent::~HangarComponent() {
    m_items.DeleteAll();
}

// The result is the flag handed to LoadMainPanel, not a test of the panel pointer, so Refresh
// checks m_mainPanel for itself.
int32_t HangarComponent::Load() {
    int32_t usable = 1;
    m_mainPanel = station::LoadMainPanel(GetOwner(), GetPanelName().Text(), kMainPanel, kHangarLayout,
                                         kHangarTextures, &usable);
    return usable;
}

// The items hold pointers to controls of the panel, so they go together with it; the next Refresh
// after a Load builds them anew. No event is posted for the lost selection.
void HangarComponent::Unload() {
    m_mainPanel = nullptr;
    m_items.DeleteAll();
    m_selected = -1;
}

// Brings all items up to date with the game state and drops the selection without posting an
// event, so a caller that wants an item selected must call SelectItem afterwards.
void HangarComponent::Refresh() {
    m_selected = -1;
    if (!m_mainPanel) return;
    // Starting at the current count creates just the missing items, so repeated calls add nothing.
    // Items are made for all kItemCount places whatever the hangar's size; Update hides those
    // beyond its slots.
    for (int32_t i = m_items.Count(); i < kItemCount; ++i) {
        String instance;
        if (i == 0)
            instance = "HangarItemDesc_Mothership";
        else
            instance.Format("HangarItemDesc_%d", i - 1);
        m_items.Append(
            new HangarItemDesc(this, instance.Text(), i == 0 ? "pHangarItemMothership" : "pHangarItem", i));
    }
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        HangarItemDesc* item = m_items.GetAt(i);
        // Cleared before Update, because Update ends in Recolour, which reads this flag.
        item->selected = 0;
        item->Update();
        item->Place();
    }
}

HangarComponent::HangarItemDesc* HangarComponent::GetItem(int32_t index) {
    return index >= 0 && index < m_items.Count() ? m_items.GetAt(index) : nullptr;
}

HangarComponent::HangarItemDesc* HangarComponent::FindItem(const GUIComponent* control) {
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (m_items.GetAt(i)->Owns(control)) return m_items.GetAt(i);
    return nullptr;
}

void HangarComponent::PostEvent(int32_t code, void* object) {
    GUIEvent event;
    event.code = code;
    event.extra.pointer = object;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

// Selecting the current item again does nothing, and an invalid or empty item is refused with the
// old selection kept. An index without an item, such as -1, clears the selection.
void HangarComponent::SelectItem(int32_t index) {
    if (index == m_selected) return;
    HangarItemDesc* item = GetItem(index);
    if (item && (!item->valid || !item->GetShip())) return;
    PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
    ClearSelection();
    if (item) {
        // m_selected is still -1 while this event is handled, since it is set at the very end; a
        // handler has to take the ship from the event and not from GetSelectedShip.
        PostEvent(WCEVENT_OBJECT_SELECTED, item->GetShip());
        item->selected = 1;
        item->Recolour();
    }
    m_selected = index;
}

// The early return keeps the null selection event from being sent when nothing was selected.
// During that event m_selected still holds the old index.
void HangarComponent::ClearSelection() {
    if (m_selected == -1) return;
    if (HangarItemDesc* item = GetItem(m_selected)) {
        item->selected = 0;
        item->Recolour();
    }
    PostEvent(WCEVENT_OBJECT_SELECTED, nullptr);
    m_selected = -1;
}

ShipCarcass* HangarComponent::GetSelectedShip() {
    HangarItemDesc* item = GetItem(m_selected);
    return item ? item->GetShip() : nullptr;
}

// An index without an item gives 0, the same answer as for an occupied slot.
int32_t HangarComponent::IsSlotEmpty(int32_t index) {
    HangarItemDesc* item = GetItem(index);
    return item && !item->GetShip();
}

// Takes item indices, so 1 and 3 exchange bays 0 and 2, and the mothership's 0 is rejected. With
// one bay empty this is a plain move. The items keep their cached ships, so the caller must
// Refresh.
void HangarComponent::SwapShips(int32_t a, int32_t b) {
    if (!m_hangar || a == b) return;
    const int32_t count = m_hangar->GetSlotCount();
    if (a < 1 || b < 1 || a > count || b > count) return;
    // Both bays are emptied before either is filled, so neither ship is placed into a bay still
    // holding the other.
    ShipCarcass* first = m_hangar->TakeShip(a - 1);
    ShipCarcass* second = m_hangar->TakeShip(b - 1);
    if (second) m_hangar->PlaceShip(a - 1, second, 1);
    if (first) m_hangar->PlaceShip(b - 1, first, 1);
}

// Compares the first nine letters of the internal name without regard to case: "BasePilot_2"
// counts, a shorter name such as "Base" does not. The callsign plays no part.
int32_t HangarComponent::IsBasePilot(const GamePilot* pilot) {
    if (!pilot) return 0;
    const String name(pilot->GetNameText());
    return name.Length() >= 9 && String(name.Left(9)).MakeUpper().EqualsText("BASEPILOT");
}

// The rule lives in the script function, which gets the ship's level and then the pilot's object
// id. If the script cannot be run the answer is no, so the pilot is not seated.
int32_t HangarComponent::CanMountPilot(ShipCarcass* ship, GamePilot* pilot) {
    if (!ship || !pilot) return 0;
    ScriptParam call(1, "IsCanMountPilot", 2);
    call.PushNumber(static_cast<float>(Interceptor::GetInterLevel(ship)));
    call.PushObject(ScriptParam::kPilotClass, pilot->GetObjectUniqID());
    if (!call.Execute()) return 0;
    return call.GetInteger(1) != 0;
}

// Decides by what is selected elsewhere: an object in the inventory strip goes first, then a pilot
// in the pilots' list, and with neither the click simply selects the item. The strip is ignored
// for the mothership, item 0.
void HangarComponent::ItemClick(int32_t index) {
    GUIGameWindow* owner = GetOwner();
    StationSource* source = StationSource::Of(owner);
    InventoryStripComponent* strip = source ? source->QueryInventoryStrip() : nullptr;
    HangarItemDesc* item = GetItem(index);
    AbstractModule* object = strip ? strip->GetSelectedObject() : nullptr;
    if (index > 0 && object) {
        ShipCarcass* ship = item ? item->GetShip() : nullptr;
        if (RTTI_cast<Interceptor>(object)) {
            if (ship) {
                station::ShowMessage(owner, "#UI_HDialogErrorFull", "MBT_ERROR");
            } else if (auto* taken = RTTI_cast<ShipCarcass>(strip->TakeSelected())) {
                if (m_hangar && m_hangar->PlaceShip(index - 1, taken, 1)) {
                    // The strip and the items are refreshed before selecting, because SelectItem
                    // refuses an item whose ship is null and Refresh would wipe a selection made
                    // earlier.
                    strip->Refresh();
                    Refresh();
                    SelectItem(index);
                } else {
                    // A ship the bay refuses goes back to the cargo instead of being lost.
                    station::ShowMessage(owner, "#UI_HDialogErrorFull", "MBT_ERROR");
                    if (GameModules::Inventory* inventory = strip->GetInventory())
                        inventory->AddObject(taken, 1);
                    strip->Refresh();
                }
            }
            PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
            return;
        }
        if (ship && station::ShipAcceptsModule(ship, object)) {
            AbstractModule* taken = strip->TakeSelected();
            station::FitTakenModule(owner, ship, taken, strip->GetInventory());
        }
        // There is no return after fitting a module: the click goes on to the pilot part below,
        // and a pilot selected in the list is seated by the same click.
        strip->Refresh();
        if (owner) owner->Refresh();
        SelectItem(index);
    }
    PilotsComponent* pilots = source ? source->QueryPilots() : nullptr;
    GamePilot* pilot = pilots ? pilots->GetSelectedPilot() : nullptr;
    const int32_t state = pilot ? pilot->IsInBase() : kPilotInSpace;
    // A pilot in space or in a rescue pod cannot be seated from here, so the click counts as a
    // plain selection, just as with no pilot chosen.
    if (!pilot || state == kPilotInSpace || state == kPilotInRescuePod) {
        if (item && item->GetShip()) SelectItem(index);
        return;
    }
    ShipCarcass* ship = item ? item->GetShip() : nullptr;
    if (!ship) {
        station::ShowMessage(owner, "#UI_HDialogErrorFree", "MBT_ERROR");
        if (index > 0) PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
        return;
    }
    // Asked for bays only; the mothership's seat is given without the script's consent.
    if (index > 0 && !CanMountPilot(ship, pilot)) {
        station::ShowMessage(owner, "#UI_HDialogPilotCantMount", "MBT_CONFIRMATION");
        return;
    }
    // The chosen pilot is sitting in the mothership, whose seat has to be handed over before he
    // can take a bay ship.
    if (index > 0 && state == kPilotAboardBigShip) {
        PilotsComponent::MovePilotFromBase();
        pilots->Refresh();
        Refresh();
        // No base pilot took the seat: the mothership keeps its pilot.
        if (PilotOf(Mothership()) == pilot) return;
    }
    ShipFlight* flight = pilot->GetFlight();
    if (FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr) {
        // The old role is saved before it is overwritten; swapping these two lines would lose it.
        member->savedRole = member->role;
        member->role = kRoleToBase;
    }
    // The mothership's seat is changed through the player and a bay ship's directly on the ship.
    if (index > 0) {
        ship->SetPilot(pilot);
    } else if (GamePlayer* player = HangarPlayer()) {
        player->SetMothershipPilot(ship, pilot);
    }
    pilots->Refresh();
    Refresh();
    PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
    if (GetItem(index) && GetItem(index)->GetShip()) SelectItem(index);
}

// Selects the ship and opens a window that depends on the part clicked: object information for the
// ship's image, and for the portrait the pilot information window for a base pilot or the level-up
// window for another pilot. An empty bay does nothing.
void HangarComponent::ItemRightClick(int32_t index, const GUIComponent* control) {
    HangarItemDesc* item = GetItem(index);
    ShipCarcass* ship = item ? item->GetShip() : nullptr;
    if (!ship) return;
    s_returnIndex = index;
    if (m_selected != index) SelectItem(index);
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    GameWindowStack& stack = gameInterface->GetWindowStack();
    if (control == item->image) {
        station::OpenObjectInfo(ship);
        return;
    }
    GamePilot* pilot = PilotOf(ship);
    if (!pilot || station::PilotWindowLocked()) return;
    if (!IsBasePilot(pilot)) {
        if (s_levelUpLock) return;
        // The top window is read before Open puts another one on the stack, and both flags are
        // already set while the new window opens.
        if (stack.TopKind() == GAMEWINDOW_BASE) s_levelUpOrigin = 1;
        LevelUpOpening::fromHangar = 1;
        ItemSelectionTarget* target = ItemSelectionTarget::Of(stack.Open(kLevelUpKind, 0));
        if (target)
            target->SelectItem(pilot);
        else
            LogError("HangarComponent::ItemRClick: activeWindow is not GW_LEVELUP2!\n");
    } else if (PilotInfoTarget* info = PilotInfoTarget::Of(stack.Open(kPilotInfoKind, 0))) {
        info->SetPilot(pilot, pilot->GetShip());
    } else {
        LogError("HangarComponent::ItemRClick: activeWindow is not GW_PILOTINFO2!\n");
    }
    s_reselect = 1;
}

// Moves the pilot of the source item to the target ship, trading places when both ships have
// pilots and the script allows both moves. The target is selected afterwards even if the move was
// refused.
void HangarComponent::DropPilotOnShip(int32_t source, int32_t target) {
    HangarItemDesc* from = GetItem(source);
    HangarItemDesc* to = GetItem(target);
    ShipCarcass* s = from ? from->GetShip() : nullptr;
    ShipCarcass* t = to ? to->GetShip() : nullptr;
    if (!s || !t || s == t) return;
    GamePilot* ps = PilotOf(s);
    GamePilot* pt = PilotOf(t);
    if (ps && pt) {
        const int32_t ptOnS = CanMountPilot(s, pt);
        const int32_t psOnT = CanMountPilot(t, ps);
        if (ptOnS && psOnT) {
            // The source ship is emptied first, so ps has left it before he is seated in t and pt
            // can then take the free seat.
            s->SetPilot(nullptr);
            t->SetPilot(ps);
            s->SetPilot(pt);
        } else if (psOnT) {
            // Just one direction is allowed: ps takes over t, and the message tells the player
            // that the other pilot could not be seated in return.
            t->SetPilot(ps);
            station::ShowMessage(GetOwner(), "#UI_HDialogOtherPilotCantMount", "MBT_CONFIRMATION");
        } else if (ptOnS) {
            station::ShowMessage(GetOwner(), "#UI_HDialogPilotCantMount", "MBT_CONFIRMATION");
        }
    } else if (ps) {
        if (CanMountPilot(t, ps))
            t->SetPilot(ps);
        else
            station::ShowMessage(GetOwner(), "#UI_HDialogPilotCantMount", "MBT_CONFIRMATION");
    }
    Refresh();
    SelectItem(target);
}

// The index names the bay item in both directions. fromDrag is 0 when the mothership's pilot was
// dropped on a bay and 1 when a bay's pilot was dropped on the mothership.
void HangarComponent::ExchangePilots(int32_t index, int32_t fromDrag) {
    HangarItemDesc* item = GetItem(index);
    if (!item) return;
    ShipCarcass* ship = item->GetShip();
    if (!ship) {
        station::ShowMessage(GetOwner(), "#UI_HDialogErrorFree", "MBT_ERROR");
        return;
    }
    GamePlayer* player = HangarPlayer();
    BigShip* mothership = Mothership();
    GamePilot* p = PilotOf(mothership);
    GamePilot* q = PilotOf(ship);
    int32_t done = 0;
    if (player && mothership && p && q && ship != mothership) {
        const int32_t allowed = CanMountPilot(ship, p);
        if (IsBasePilot(p) || allowed || fromDrag) {
            // The placeholder is replaced by the ship's pilot; a real pilot trades places with it.
            done = player->SetMothershipPilot(mothership, q);
            // The mothership's seat is changed first, and the rest depends on its success. The
            // last test avoids seating p again if he already holds the ship.
            if (done && !IsBasePilot(p) && PilotOf(ship) != p) ship->SetPilot(p);
            if (done && !allowed && !IsBasePilot(p))
                station::ShowMessage(GetOwner(), "#UI_HDialogBasePilotCantMount", "MBT_CONFIRMATION");
        } else {
            station::ShowMessage(GetOwner(), "#UI_HDialogPilotCantMount", "MBT_CONFIRMATION");
        }
    } else if (player && mothership && IsBasePilot(p) && !q && ship != mothership) {
        // The base pilot flies the empty ship for the team, and a new base pilot takes the mothership.
        if (!CanMountPilot(ship, p)) {
            station::ShowMessage(GetOwner(), "#UI_HDialogPilotCantMount", "MBT_CONFIRMATION");
        } else if (GamePilot* freed = PilotsComponent::HandSeatToNewBasePilot()) {
            // The freed pilot joins the player's pilots before he takes the ship. If no pilot was
            // freed, done stays 0 and the ship remains empty.
            player->AddPilot(freed);
            ship->SetPilot(freed);
            done = 1;
        }
    }
    Refresh();
    StationSource* source = StationSource::Of(GetOwner());
    if (PilotsComponent* pilots = source ? source->QueryPilots() : nullptr) pilots->Refresh();
    // Selects the item the pilot was dropped on: the mothership for a drag from a bay, otherwise
    // the bay. After a refusal nothing is selected, since Refresh cleared it.
    if (done) SelectItem(fromDrag ? 0 : index);
}

// Empties the hangar into the inventory, splitting each ship into its modules and a carcass.
// Returns 1 also when there is no hangar or inventory. A module that cannot be detached stops it
// with 0; ships handled earlier stay converted, and the current one has already lost its pilot and
// the modules taken so far.
int32_t HangarComponent::MoveShipsToInventory(GameModules::Inventory* inventory) {
    GamePlayer* player = HangarPlayer();
    BigShipHangar* hangar = player ? player->GetMothershipHangar() : nullptr;
    if (!hangar || !inventory) return 1;
    for (int32_t slot = 0; slot < hangar->GetSlotCount(); ++slot) {
        ShipCarcass* ship = hangar->GetShip(slot);
        if (!ship) continue;
        // The ship object is deleted at the end of this pass, so the pilot is taken out of it
        // first.
        ship->SetPilot(nullptr);
        for (int32_t a = 0; a < ship->GetModuleArrayCount(); ++a) {
            ModuleArray* array = ship->GetModuleArrayAt(a);
            // Entry 0 is read every time because detaching shrinks the array. A failed detach has
            // to leave the method, or the loop would meet the same module forever.
            while (array && array->GetCount() > 0) {
                BaseModule* module = array->GetEntry(0)->GetModule();
                if (!module || !ShipCarcass::DetachModule(ship, module)) {
                    LogWrite("MoveShipsToInventory: can't detach Module: '%s'\n",
                             module ? module->GetNameText() : "NULL");
                    return 0;
                }
                auto* rockets = RTTI_cast<RocketModule>(module);
                // A rocket module with no rockets left is deleted, so no empty entry reaches the
                // inventory.
                if (rockets && rockets->GetRocketCount() == 0)
                    module->DeleteThis();
                else
                    inventory->AddObject(module, 1);
            }
        }
        // The carcass is stored by name, one piece, so the name must be read before the ship is
        // deleted. TakeShip comes before DeleteThis so that the bay does not keep a pointer to a
        // deleted ship.
        inventory->AddCarcassWithName(ship->GetNameText(), 1);
        hangar->TakeShip(slot);
        ship->DeleteThis();
    }
    return 1;
}

void HangarComponent::HangarItemDesc::OnClick(void* window, GUIComponent* control) {
    HangarComponent* hangar = HangarOf(window);
    if (HangarItemDesc* item = hangar ? hangar->FindItem(control) : nullptr) hangar->ItemClick(item->index);
}

void HangarComponent::HangarItemDesc::OnRightClick(void* window, GUIComponent* control) {
    HangarComponent* hangar = HangarOf(window);
    if (HangarItemDesc* item = hangar ? hangar->FindItem(control) : nullptr)
        hangar->ItemRightClick(item->index, control);
}

// Sets *start when a drag may begin and otherwise leaves it as it was. The item is selected even
// if the drag is then refused for the base pilot.
void HangarComponent::HangarItemDesc::OnBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint,
                                                  GUIDragInfo* info) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    HangarComponent* hangar = source ? source->QueryHangar() : nullptr;
    // A ship or pilot dragged has to land on the hangar or the pilots' list: without both nothing starts.
    if (!hangar || !source->QueryPilots()) return;
    HangarItemDesc* item = hangar->FindItem(control);
    if (!item || !item->GetShip()) return;
    hangar->SelectItem(item->index);
    // The base pilot stays with the mothership: its item is chosen but not carried.
    if (item->index == 0 && IsBasePilot(PilotOf(item->GetShip()))) return;
    if (hangar->GetSelected() >= 0) station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

// Judges by the name of the dragged control alone and leaves *accept untouched for others. Whether
// the pairing of source and target makes sense is settled in OnItemEndDrag.
void HangarComponent::HangarItemDesc::OnItemDragDrop(void*, GUIComponent*, GUIComponent* source,
                                                     int* accept) {
    for (const char* name :
         {"pInventoryItemImage", "pPilotItemImage", kPilotImage, kShipImage, kMothershipPilotImage})
        if (HangarNamed(source, name)) *accept = 1;
}

// Sorts the drop by control names. The source must belong to a hangar item; the target may lie in
// the inventory strip or the pilots' list, in which case "to" is null.
void HangarComponent::HangarItemDesc::OnItemEndDrag(void* window, GUIComponent* source,
                                                    GUIComponent* target) {
    HangarComponent* hangar = HangarOf(window);
    if (!hangar || !target) return;
    HangarItemDesc* from = hangar->FindItem(source);
    HangarItemDesc* to = hangar->FindItem(target);
    if (!from) return;
    StationSource* windowSource = StationSource::Of(station::WindowOf(window));
    if (HangarNamed(target, "pInventoryItemImage")) {
        InventoryStripComponent* strip = windowSource ? windowSource->QueryInventoryStrip() : nullptr;
        InventoryStripComponent::InventoryItemDesc* slot = strip ? strip->FindItem(target) : nullptr;
        if (slot && strip->GetProvider()) strip->GetProvider()->ItemAction(slot->position, 1);
    }
    if (HangarNamed(target, "pPilotItemImage")) {
        PilotsComponent* pilots = windowSource ? windowSource->QueryPilots() : nullptr;
        PilotsComponent::PilotItemDesc* slot = pilots ? pilots->FindItem(target) : nullptr;
        if (slot) {
            pilots->ItemAction(slot->index, 1);
            // Puts the selection back on the source item in case the pilots' action changed it.
            hangar->SelectItem(from->index);
        }
    }
    const int32_t onShipOrPilot = HangarNamed(target, kShipImage) || HangarNamed(target, kPilotImage);
    if (HangarNamed(source, kMothershipPilotImage) && onShipOrPilot && to) {
        hangar->ExchangePilots(to->index, 0);
        return;
    }
    if (HangarNamed(source, kPilotImage)) {
        if (onShipOrPilot && to)
            hangar->DropPilotOnShip(from->index, to->index);
        else if (HangarNamed(target, kMothershipPilotImage))
            hangar->ExchangePilots(from->index, 1);
        return;
    }
    // The mothership's image has another name, so it never gets here. A ship dragged from item 1
    // to item 4 exchanges bays 0 and 3, and item 1 is selected again with the ship it now holds;
    // if item 4 was empty, item 1 now is, and SelectItem leaves nothing selected.
    if (HangarNamed(source, kShipImage) && HangarNamed(target, kShipImage) && to) {
        const int32_t index = from->index;
        hangar->SwapShips(index, to->index);
        hangar->Refresh();
        hangar->SelectItem(index);
    }
}
