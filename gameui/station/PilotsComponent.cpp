/*
 * Shows a team's pilots as a grid of portraits and turns clicks and drags on them into selection,
 * events and seat changes. Load gets the main panel; UpdateFromTeam then fills a fixed number of
 * items, which are reused when the pilots change. The static callbacks find the component through
 * the window's StationSource and the item through its portrait. Selection is announced by events
 * that may come back to HandleEvent, and SelectItem and SetSelectedPilot are ordered to stand
 * that. A drop on a hangar bay ends in the hangar's ItemClick, after the mothership's seat is
 * handed over where needed.
 */
#include "gameui/station/PilotsComponent.h"

#include "core/CheckedNumbers.h"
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
#include "gameui/station/HangarComponent.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "world/BigCarcass.h"
#include "world/ScriptParam.h"

namespace {

constexpr const char* kPilotsLayout = "DATA\\GUI\\Dynamic\\Pilots.scr";
constexpr const char* kPilotsTextures = "DATA\\GUI\\Dynamic\\Pilots.def";
constexpr const char* kPilotsImage = "pPilotItemImage";
constexpr int32_t kPilotsLevelUpKind = 9;
constexpr int32_t kPilotsStationKind = 6;
PilotsComponent::MissionPointsSource g_missionPoints = nullptr;

GamePlayer* PilotsPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Null when the window has no StationSource or the source no pilot list; the callbacks below then
// do nothing.
PilotsComponent* PilotsOf(void* window) {
    StationSource* source = StationSource::Of(station::WindowOf(window));
    return source ? source->QueryPilots() : nullptr;
}

HangarComponent* HangarOfWindow(GUIGameWindow* window) {
    StationSource* source = StationSource::Of(window);
    return source ? source->QueryHangar() : nullptr;
}

int32_t PilotsNamed(const GUIComponent* control, const char* name) {
    return control && control->GetName().EqualsText(name);
}

}  // namespace

PilotsComponent::PilotItemDesc::PilotItemDesc(PilotsComponent* owner_, const char* instance, int32_t index_)
    : owner(owner_), index(index_) {
    GUIComponent* made =
        station::FindOrCreateItem(owner->GetMainPanel(), instance, "pPilotItem", kPilotsLayout);
    panel = made && made->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(made) : nullptr;
    image = station::FindVisual(panel, kPilotsImage);
    stateImage = station::FindVisual(panel, "pPilotStateImage");
    rankImage = station::FindVisual(panel, "pPilotRankImage");
    GUIVisual* skills = station::FindVisual(panel, "pPilotAddSkills");
    addSkills = skills && skills->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(skills) : nullptr;
    GUIVisual* small = station::FindVisual(panel, "pPilotItemRamkaSmall");
    GUIVisual* large = station::FindVisual(panel, "pPilotItemRamka");
    fon = station::FindVisual(panel, "pPilotItemFon");
    const int32_t mode = owner->GetMode();
    // Small mode shrinks the panel and the portrait to 32 by 32, sets the portrait one unit inside
    // the small frame and the state mark 16 further in, over the portrait's lower right quarter.
    // With the frame at 0, 0 the portrait is at 1, 1 and the mark at 17, 17.
    if (mode == kSmallMode) {
        if (panel) {
            panel->SetWidth(32);
            panel->SetHeight(32);
        }
        if (image) {
            image->SetWidth(32);
            image->SetHeight(32);
            if (small) {
                image->SetLeft(small->GetLeft() + 1);
                image->SetTop(small->GetTop() + 1);
            }
            if (stateImage) {
                stateImage->SetLeft(image->GetLeft() + 16);
                stateImage->SetTop(image->GetTop() + 16);
            }
        }
        for (GUIVisual* gone : {large, fon})
            if (gone) GUIComponent::Destroy(gone);
        // The control was just destroyed, and Recolour paints fon in every mode, so the pointer
        // must not stay. The large frame needs no such step, as only ramka is kept.
        fon = nullptr;
        ramka = small;
        if (rankImage) rankImage->SetVisible(0);
    } else {
        if (small) GUIComponent::Destroy(small);
        ramka = large;
    }
    // The points figure is seen in modes 1 and 3 only, though Update fills it in the others as
    // well.
    if (addSkills) addSkills->SetVisible(mode == 1 || mode == 3);
    // All mouse callbacks sit on the portrait, which is why FindItem compares a control with
    // image.
    if (image) {
        image->clickCallback = &OnClick;
        image->rightClickCallback = &OnRightClick;
        image->beginDragCallback = &OnBeginDrag;
        image->cancelDragCallback = &OnCancelDrag;
        image->acceptDropCallback = &OnAcceptDrop;
        image->endDragCallback = &OnEndDrag;
    }
}

// The level comes from a script function that gets the pilot's unique id, or 0 for a null pilot;
// the answer is read from index 1 after Execute.
int32_t PilotsComponent::PilotItemDesc::GetPilotLevel(GamePilot* pilot) {
    ScriptParam call(1, "GetPilotLevel", 1);
    call.PushObject(ScriptParam::kPilotClass, pilot ? pilot->GetObjectUniqID() : 0);
    call.Execute();
    return call.GetInteger(1);
}

// The pilot may be null: an empty item stays visible with its frame, but its portrait, name,
// figure, state mark and rank are cleared or hidden.
void PilotsComponent::PilotItemDesc::Update() {
    visible = 1;
    GUIText* callsign =
        ramka && ramka->IsKindOf(GUICLSID_PANEL) ? static_cast<GUIPanel*>(ramka)->GetCaption() : nullptr;
    if (image) {
        image->SetTextureRect(pilot ? GetPilotPortrait(1, pilot->face_texture.Get().Text()) : nullptr);
        image->showHint = pilot ? 1 : 0;
        image->hint = String();
        if (pilot) {
            // Indexed by IsInBase, which yields a state and not a yes or no. The empty entries and
            // values outside 0 to 3 give no place, and the hint then holds just the callsign.
            static const char* const kStates[] = {"#UI_PilotInSpace", "", "#UI_PilotInRescue", ""};
            const int32_t state = pilot->IsInBase();
            const String where =
                state >= 0 && state <= 3 && *kStates[state] ? GUILocalize(String(kStates[state])) : String();
            image->hint.Format("%s %s ", GUILocalize(pilot->callsign.Get()).Text(), where.Text());
        }
    }
    if (callsign && owner->GetMode() != kSmallMode) {
        callsign->caption = pilot ? GUILocalize(pilot->callsign.Get()) : String();
        callsign->UpdateText(1);
    }
    if (addSkills) {
        // Mission points are used when the list asks for them and a source has been set, otherwise
        // the pilot's free points. A value of 3 is written as +3, and 0 as plain 0.
        const int32_t value = !pilot ? 0
                              : owner->showMissionPoints && g_missionPoints
                                  ? g_missionPoints(*pilot)
                                  : CheckedInt32(pilot->points.Get(), "PilotsComponent: points");
        if (pilot)
            addSkills->caption.Format(value != 0 ? "+%d" : "%d", value);
        else
            addSkills->caption = String();
        addSkills->UpdateText(1);
    }
    if (stateImage) stateImage->SetVisible(pilot && pilot->IsInBase() != kPilotAtBase);
    // The rank's picture is named by the pilot's corporation and rank ("None0").
    if (rankImage && owner->GetMode() != kSmallMode) {
        if (pilot)
            rankImage->SetTexture(pilot->GetRankKey().Text(), 0);
        else
            rankImage->SetTextureRect(nullptr);
    }
    if (panel) panel->SetVisible(1);
    Recolour();
}

// Kept apart from Update so that a change of selection repaints the colours without filling in
// texts and pictures again.
void PilotsComponent::PilotItemDesc::Recolour() {
    station::Paint(fon, ColorFromARGB(selected ? kFonSelected : kFonNormal));
    // An empty item is coloured like a pilot without a ship; the frame and the points figure share
    // the colour.
    const ColorValue colour = pilot && pilot->GetShip() ? GUIStandartColors::Instance().GetColor("IntStd")
                                                        : ColorFromARGB(kWithoutShip);
    station::Paint(ramka, colour);
    station::Paint(addSkills, colour);
}

void PilotsComponent::PilotItemDesc::Place(int32_t x, int32_t y) {
    if (!panel) return;
    if (panel->GetLeft() != x) panel->SetLeft(x);
    if (panel->GetTop() != y) panel->SetTop(y);
}

void PilotsComponent::ItemPosition(int32_t mode, int32_t index, int32_t& x, int32_t& y) {
    struct Grid {
        int32_t x, y, stepX, stepY, perRow;
    };
    static const Grid kGrids[] = {
        {24, 35, 75, 113, 8}, {24, 35, 75, 113, 6}, {20, 35, 48, 48, 2}, {20, 35, 75, 113, 3}};
    // A mode other than 0, 1 and kSmallMode takes the last grid.
    const Grid& grid = mode == 0            ? kGrids[0]
                       : mode == 1          ? kGrids[1]
                       : mode == kSmallMode ? kGrids[2]
                                            : kGrids[3];
    // Mode 0 fills from the first item, every other mode from the last.
    const int32_t order = mode == 0 ? index : kItemCount - 1 - index;
    // The remainder gives the column and the quotient the row. In mode 0, with 8 to a row, index 9
    // lands in column 1 of row 1: x = 24 + 75 = 99 and y = 35 + 113 = 148. In the other modes the
    // item with the highest index gets the first cell.
    x = grid.x + (order % grid.perRow) * grid.stepX;
    y = grid.y + (order / grid.perRow) * grid.stepY;
}

PilotsComponent::PilotsComponent(const char* panelName, GUIGameWindow* owner, const char* mainPanelName,
                                 int32_t mode)
    : WindowComponent(panelName, owner), m_mode(mode), m_mainPanelName(mainPanelName) {}

PilotsComponent::~PilotsComponent() {
    m_items.DeleteAll();
}

// Makes no items. UpdateFromTeam does that on its first run and puts them in m_mainPanel, so Load
// has to come before it.
int32_t PilotsComponent::Load() {
    int32_t usable = 1;
    m_mainPanel = station::LoadMainPanel(GetOwner(), GetPanelName().Text(), m_mainPanelName.Text(),
                                         kPilotsLayout, kPilotsTextures, &usable);
    return usable;
}

void PilotsComponent::Unload() {
    m_mainPanel = nullptr;
    m_items.DeleteAll();
}

void PilotsComponent::UpdateFromTeam() {
    EngineList pilots;
    // Without a team the list stays empty, and the items are shown with no pilot.
    if (m_team && !m_team->CollectPilots(pilots))
        LogError("PilotsComponent::UpdateFromTeam(): team(%s)->GetPilotList ERROR - cannot get pilot list!\n",
                 m_team->GetNameText());
    // Items are made once and then reused. With 3 pilots, items 0 to 2 get one and the rest are
    // set to null, so that no item keeps a pilot who has left the team; pilots beyond kItemCount
    // are not shown.
    for (int32_t i = 0; i < kItemCount; ++i) {
        if (i >= m_items.Count()) {
            String instance;
            // The index in the name gives each item a panel of its own.
            instance.Format("PilotItemDesc_%d", i);
            m_items.Append(new PilotItemDesc(this, instance.Text(), i));
        }
        m_items.GetAt(i)->pilot = i < pilots.Count() ? static_cast<GamePilot*>(pilots.GetAt(i)) : nullptr;
    }
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        PilotItemDesc* item = m_items.GetAt(i);
        int32_t x = 0;
        int32_t y = 0;
        ItemPosition(m_mode, i, x, y);
        item->Place(x, y);
        // The selection is kept by index and not by pilot: when the team's order changes, the mark
        // stays on the place and falls on whoever stands there now. OnEndDrag therefore selects
        // its pilot anew after a refresh.
        item->selected = i == m_selected ? 1 : 0;
        item->Update();
    }
}

int32_t PilotsComponent::HandleEvent(GUIEvent* event) {
    if (!event) return 1;
    // SelectItem posts this code itself before it selects, so the former item loses its highlight
    // here.
    if (event->code == WCEVENT_CONTENTS_CHANGED) ClearSelection();
    if (event->code == WCEVENT_SHOW_PILOT) SetSelectedPilot(static_cast<GamePilot*>(event->extra.pointer));
    return 1;
}

PilotsComponent::PilotItemDesc* PilotsComponent::GetItem(int32_t index) {
    return index >= 0 && index < m_items.Count() ? m_items.GetAt(index) : nullptr;
}

PilotsComponent::PilotItemDesc* PilotsComponent::FindItem(const GUIComponent* control) {
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (control && m_items.GetAt(i)->image == control) return m_items.GetAt(i);
    return nullptr;
}

void PilotsComponent::PostEvent(int32_t code, void* object) {
    GUIEvent event;
    event.code = code;
    event.extra.pointer = object;
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

void PilotsComponent::SelectItem(int32_t index) {
    // The order matters. This event clears the former selection when it comes back to HandleEvent,
    // so m_selected may be set only after it. It must be set before WCEVENT_SHOW_PILOT goes out,
    // because SetSelectedPilot then finds the pilot already selected and does not call SelectItem
    // again.
    PostEvent(WCEVENT_CONTENTS_CHANGED, nullptr);
    m_selected = index;
    if (PilotItemDesc* item = GetItem(index)) {
        item->selected = 1;
        item->Recolour();
        // An item without a pilot posts null, which makes SetSelectedPilot clear the selection, so
        // an empty item need not stay selected after this.
        PostEvent(WCEVENT_SHOW_PILOT, item->pilot);
    } else {
        // An index outside the list leaves nothing selected.
        m_selected = -1;
    }
}

void PilotsComponent::ClearSelection() {
    if (m_selected == -1) return;
    if (PilotItemDesc* item = GetItem(m_selected)) {
        item->selected = 0;
        item->Recolour();
    }
    m_selected = -1;
}

void PilotsComponent::SetSelectedPilot(GamePilot* pilot) {
    if (!pilot) {
        ClearSelection();
        return;
    }
    if (GetSelectedPilot() == pilot) return;
    // A pilot who is not in the list leaves the selection as it was.
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (m_items.GetAt(i)->pilot == pilot) {
            SelectItem(i);
            return;
        }
}

GamePilot* PilotsComponent::GetSelectedPilot() {
    PilotItemDesc* item = GetItem(m_selected);
    return item ? item->pilot : nullptr;
}

// The text holds until the item's next Update, which writes its own figure over it.
void PilotsComponent::SetPointsText(int32_t index, int32_t value) {
    PilotItemDesc* item = GetItem(index);
    if (!item || !item->addSkills) return;
    item->addSkills->caption.Format(value != 0 ? "+%d" : "%d", value);
    item->addSkills->UpdateText(1);
}

void PilotsComponent::ItemAction(int32_t index, int32_t fromHangar) {
    // Here the pilot is to leave the ship selected in the hangar. An interceptor simply loses its
    // pilot, while for another ship the mothership's seat is handed to a new base pilot. Both
    // lists are refreshed, as either may show where the pilot was.
    if (fromHangar) {
        HangarComponent* hangar = HangarOfWindow(GetOwner());
        if (ShipCarcass* ship = hangar ? hangar->GetSelectedShip() : nullptr) {
            if (RTTI_cast<Interceptor>(ship))
                ship->SetPilot(nullptr);
            else
                MovePilotFromBase();
        }
        Refresh();
        if (hangar) hangar->Refresh();
    }
    PilotItemDesc* item = GetItem(index);
    if (!item) return;
    // Sent for each click on an item, before the selection changes, so it goes out even when
    // clickSelectsNothing is set.
    PostEvent(WCEVENT_PILOT_CLICKED, item->pilot);
    // A second click on the selected item clears it only with deselectOnReclick; otherwise the
    // selection stays and is not announced again.
    if (index == m_selected) {
        if (deselectOnReclick) ClearSelection();
    } else if (!clickSelectsNothing) {
        SelectItem(index);
    }
}

void PilotsComponent::ItemRClick(int32_t index) {
    PilotItemDesc* item = GetItem(index);
    if (station::PilotWindowLocked() || !rightClickEnabled || HangarComponent::s_levelUpLock || !item ||
        !item->pilot)
        return;
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    GameWindowStack& stack = gameInterface->GetWindowStack();
    GUIGameWindow* owner = GetOwner();
    // Read before the list's window is hidden and closed, since the kind on top decides whether a
    // screen to return to is noted.
    const int32_t top = stack.TopKind();
    // Taken from the item now, so that nothing of the list is needed once CloseSelf has run.
    GamePilot* pilot = item->pilot;
    // The shared opening fields are set before the stack opens the level-up window, so that they
    // are in place when it starts.
    LevelUpOpening::fromPilotList = 1;
    // The level-up window takes the list's place; from the base or the station it opens that screen again
    // when it returns.
    if (top == GAMEWINDOW_BASE || top == kPilotsStationKind) {
        if (top == GAMEWINDOW_BASE) HangarComponent::s_levelUpOrigin = 1;
        LevelUpOpening::returnKind = owner ? owner->GetKind() : 0;
        GUIApplication* gui = Root::GetGUIApplication();
        if (gui && owner && owner->GetGUIWindow()) gui->HideWindow(owner->GetGUIWindow(), 0, 1);
    }
    if (owner) owner->CloseSelf();
    if (ItemSelectionTarget* target = ItemSelectionTarget::Of(stack.Open(kPilotsLevelUpKind, 0)))
        target->SelectItem(pilot);
    else
        LogError("PilotsComponent::ItemRClick(): activeWindow is not GW_LEVELUP2!\n");
}

void PilotsComponent::SetMissionPointsSource(MissionPointsSource source) {
    g_missionPoints = source;
}

// The pilot who gave up the seat goes to the player's list, unless he was a base pilot himself:
// those are made anew for each exchange, so the old one is deleted. The player needs no test here,
// because a pilot comes back only when there is a player.
void PilotsComponent::MovePilotFromBase() {
    GamePlayer* player = PilotsPlayer();
    GamePilot* current = HandSeatToNewBasePilot();
    if (!current) return;
    if (HangarComponent::IsBasePilot(current))
        current->DeleteThis();
    else
        player->AddPilot(current);
}

// Puts a newly made base pilot into the mothership's seat and returns the former pilot, who then
// belongs to neither the flight nor the ship; the caller has to place or delete him. Null means
// that nothing was changed.
GamePilot* PilotsComponent::HandSeatToNewBasePilot() {
    GamePlayer* player = PilotsPlayer();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    auto* current = mothership ? RTTI_cast<GamePilot>(mothership->GetPilot()) : nullptr;
    ShipFlight* flight = current ? current->GetFlight() : nullptr;
    PilotManager* pilots = Root::GetPilotManager();
    if (!flight || !pilots) return nullptr;
    String name;
    name.Format("BasePilot%s", GamePlayer::BaseAIName().Text());
    GamePilot* made = pilots->CreatePilot(name.Text());
    // Without a base pilot to take the seat the mothership keeps its pilot.
    if (!made) return nullptr;
    // Flight and ship are changed in step: the former pilot leaves both before the new one enters
    // either.
    flight->RemovePilot(current);
    mothership->SetPilot(nullptr);
    flight->AddPilot(made);
    mothership->SetPilot(made);
    return current;
}

void PilotsComponent::PilotItemDesc::OnClick(void* window, GUIComponent* control) {
    PilotsComponent* pilots = PilotsOf(window);
    if (PilotItemDesc* item = pilots ? pilots->FindItem(control) : nullptr)
        pilots->ItemAction(item->index, 0);
}

void PilotsComponent::PilotItemDesc::OnRightClick(void* window, GUIComponent* control) {
    PilotsComponent* pilots = PilotsOf(window);
    if (PilotItemDesc* item = pilots ? pilots->FindItem(control) : nullptr) pilots->ItemRClick(item->index);
}

void PilotsComponent::PilotItemDesc::OnBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint,
                                                 GUIDragInfo* info) {
    PilotsComponent* pilots = PilotsOf(window);
    PilotItemDesc* item = pilots ? pilots->FindItem(control) : nullptr;
    if (!item || !pilots->dragEnabled) return;
    // Selected first, because OnEndDrag takes the dragged pilot from the selection and not from
    // the drag itself.
    pilots->SelectItem(item->index);
    // The events of SelectItem may have cleared the selection again, as they can for an empty
    // item; then there is no one to drag.
    if (pilots->GetSelected() < 0 || !item->pilot) return;
    const int32_t state = item->pilot->IsInBase();
    // A pilot in another state is selected by the attempt but not dragged.
    if (state != kPilotAtBase && state != kPilotAboardBigShip) return;
    station::FillDragInfo(static_cast<GUIVisual*>(control), info);
    *start = 1;
}

void PilotsComponent::PilotItemDesc::OnCancelDrag(void* window, GUIComponent*) {
    // Takes back the selection that OnBeginDrag made.
    if (PilotsComponent* pilots = PilotsOf(window)) pilots->ClearSelection();
}

// The name of the control the drag came from decides: a pilot or a ship from the hangar is
// accepted, and for other sources the flag stays as the caller set it.
void PilotsComponent::PilotItemDesc::OnAcceptDrop(void*, GUIComponent*, GUIComponent* source, int* accept) {
    for (const char* name : {"pHangarItemImage", "pHangarItemPilotImage", "pHangarItemMothershipPilotImage"})
        if (PilotsNamed(source, name)) *accept = 1;
}

// A drop on the mothership's pilot image, or of a pilot who is not aboard the big ship, goes
// straight to the hangar's ItemClick. A pilot aboard must first give up his seat, so that case
// goes through MovePilotFromBase.
void PilotsComponent::PilotItemDesc::OnEndDrag(void* window, GUIComponent*, GUIComponent* target) {
    PilotsComponent* pilots = PilotsOf(window);
    HangarComponent* hangar = HangarOfWindow(station::WindowOf(window));
    HangarComponent::HangarItemDesc* bay = hangar ? hangar->FindItem(target) : nullptr;
    GamePilot* pilot = pilots ? pilots->GetSelectedPilot() : nullptr;
    if (!pilot || !bay) return;
    if (PilotsNamed(target, "pHangarItemMothershipPilotImage")) {
        hangar->ItemClick(bay->index);
        return;
    }
    if (!PilotsNamed(target, "pHangarItemImage") && !PilotsNamed(target, "pHangarItemPilotImage")) return;
    if (pilot->IsInBase() != kPilotAboardBigShip) {
        hangar->ItemClick(bay->index);
        return;
    }
    // Tested before the seat is handed over, so that a drop on an empty bay shows the message and
    // leaves the mothership's pilot in place.
    if (!bay->GetShip()) {
        station::ShowMessage(pilots->GetOwner(), "#UI_HDialogErrorFree", "MBT_ERROR");
        return;
    }
    MovePilotFromBase();
    pilots->Refresh();
    hangar->Refresh();
    // The list changed order: the dragged pilot is the selected one again before the bay takes it.
    pilots->SetSelectedPilot(pilot);
    hangar->ItemClick(bay->index);
}
