/*
 * Lets the player spend a pilot's perk points: one base class builds the pilot list, the perk tree
 * and the buttons, and three windows add their own navigation. Clicks arrive in static callbacks,
 * which go on only with the window that StillOpen returns. Changes in the tree come back as events
 * to HandleEvent, which switches Apply and Cancel and notes that something is pending. Leaving
 * then asks first: the caller stores where to go, AskApply puts the question, OnAnswer sends the
 * apply or cancel event, and Update or LeaveAfterAnswer finishes the leave.
 */
#include "gameui/windows/LevelUpWindows.h"

#include "core/CheckedNumbers.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/PilotPropertiesComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/RightPanel.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gameui/windows/StationPages.h"
#include "gameui/windows/StationWindow.h"
#include "gameui/windows/StillOpen.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "world/BigCarcass.h"
#include "world/ShipCarcass.h"

namespace {

// Compared with the host's current state id; the pages whose IsReadOnly asks InFlight turn
// read-only in it.
constexpr int32_t kFlightState = 5;
constexpr int32_t kStationKind = 6;
constexpr int32_t kWorkKind = 10;
constexpr int32_t kLevelUpNewsKind = 16;
constexpr int32_t kAftermathKind = 23;
// The pilot list of the level-up windows: item panel and look.
constexpr int32_t kLevelUpListMode = 3;

// LevelUpWindow keeps a reference to its Member, not a copy, so these need static storage. Only
// LevelUp2 sets shipPage to 1: its right panel has the ship at index 0 and the perks at 1, while
// the other two have the perks alone at 0.
const LevelUpWindow::Member kCharacterLevelUp{
    CharacterLevelUp::kKind, "CharacterLevelUp", "CharacterLevelUp.def", 0, "PerkSelect", "LevelUp2"};
const LevelUpWindow::Member kLevelUp2{LevelUp2::kKind, "LevelUp2", "levelup2.def", 1, "IntStd", "LevelUp2"};
const LevelUpWindow::Member kStationTeam{
    StationTeamWindow::kKind, "StationTeamWindow", "StationTeamWindow.def", 0, "IntStd", "StationTeamWindow"};

GamePlayer* LevelUpPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Without a host the answer is 0, which is not kFlightState, so the pages then count as editable.
int32_t CurrentState() {
    GameUIHost* host = GameUIHost::Get();
    return host ? host->GetCurrentStateId() : 0;
}

// Takes what FindControl returns: null or a component that is no visual is passed over, so a
// layout may lack the control.
void SetShown(GUIComponent* control, int32_t visible) {
    if (control && control->IsKindOf(GUICLSID_VISUAL)) static_cast<GUIVisual*>(control)->SetVisible(visible);
}

void SetUsable(GUIVisual* control, int32_t enabled) {
    if (control) control->SetEnabled(enabled);
}

}  // namespace

LevelUpWindow::LevelUpWindow(const Member& member) : GUIGameWindow(member.kind), m_member(member) {}

// Ends the pause here as well as in Hide, for a window destroyed while it is still shown.
LevelUpWindow::~LevelUpWindow() {
    m_pause.End();
    LevelUpWindow::Reset();
}

// Forgets the pointers without deleting anything itself; the list and the right panel were handed
// to AddComponent. Create builds those two only when their pointers are null, so clearing them
// here makes the next Create build them afresh.
void LevelUpWindow::Reset() {
    m_apply = m_cancel = nullptr;
    m_pilots = nullptr;
    m_rightPanel = nullptr;
    m_shipPage = nullptr;
    m_perkPage = nullptr;
    m_shipTab = m_perkTab = nullptr;
    m_help.Forget();
    GUIGameWindow::Reset();
}

// Null until Create has built the perk page and again after Reset, so callers test the result.
PilotPropertiesComponent* LevelUpWindow::GetPerkTree() const {
    return m_perkPage ? m_perkPage->GetProperties() : nullptr;
}

EquipmentComponent* LevelUpWindow::QueryEquipment() {
    return m_shipPage ? m_shipPage->GetEquipment() : nullptr;
}

// A name the layout does not have is ignored. A null click takes the callback away, as LevelUp2
// does for its team button.
void LevelUpWindow::Bind(const char* name, void (*click)(void*, GUIComponent*)) {
    if (auto* control = FindControlAs<GUIVisual>(name)) control->clickCallback = click;
}

int32_t LevelUpWindow::Create() {
    if (!CreateGUIWindow(m_member.name, m_member.name,
                         {"common.def", "panels.def", "Dynamic\\Inventory.def", "Dynamic\\Pilots.def",
                          m_member.fourthTextures},
                         1, 1))
        return 0;
    m_help.Bind(m_guiWindow);
    m_apply = FindControlAs<GUIButton>("btApply");
    m_cancel = FindControlAs<GUIButton>("btCancel");
    Bind("btApply", &OnApply);
    Bind("btCancel", &OnCancel);
    Bind("btInGameMenu", &OnInGameMenu);

    // Built once and kept until Reset; Load and SetTeam below run on every Create, so a kept list
    // still gets the present player's team.
    if (!m_pilots) {
        m_pilots = static_cast<PilotsComponent*>(AddComponent(
            new PilotsComponent("pLeftPanel", this, "pPilotsMainPanelLevelUp", kLevelUpListMode)));
        // The list only selects here: pilots are not moved, and a right click would reopen this window.
        m_pilots->deselectOnReclick = 0;
        m_pilots->dragEnabled = 0;
        m_pilots->rightClickEnabled = 0;
        m_pilots->showMissionPoints = 0;
    }
    if (!m_pilots->Load()) return 0;
    m_pilots->SetTeam(LevelUpPlayer());

    if (!m_rightPanel) {
        m_rightPanel = static_cast<RightPanelBaseComponent*>(AddComponent(new RightPanelBaseComponent(this)));
        // The order of AddPage fixes the indices: the ship page, if there is one, is 0 and the
        // perk page is the last. SelectPage below and OnTab rely on this.
        if (m_member.shipPage) {
            m_shipTab = FindControlAs<GUIButton>("btTabShip");
            m_shipPage =
                new ShipInfoTabComponent(m_rightPanel, m_shipTab, FindControlAs<GUIVisual>("tabShipInfo"));
            m_rightPanel->AddPage(m_shipPage);
        }
        m_perkTab = FindControlAs<GUIButton>("btTabPerks");
        m_perkPage =
            new PilotPropertiesTabComponent(m_rightPanel, m_perkTab, FindControlAs<GUIVisual>("tabPerkInfo"));
        m_rightPanel->AddPage(m_perkPage);
        if (m_shipTab) m_shipTab->clickCallback = &OnTab;
        if (m_perkTab) m_perkTab->clickCallback = &OnTab;
    }
    if (!m_rightPanel->Load()) return 0;
    GameUIHost* host = GameUIHost::Get();
    const int32_t training = host ? host->IsTutorial() : 0;
    // In LevelUp2 with its two pages this opens page 1, the perks, but page 0, the ship, during
    // the tutorial. The windows with one page get 0 either way.
    m_rightPanel->SelectPage(m_member.shipPage && training ? 0 : m_rightPanel->GetPageCount() - 1);
    SetUsable(m_perkTab, training ? 0 : 1);
    return 1;
}

int32_t LevelUpWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] %s::Show - cannot load level up window!!!\n", m_member.name);
        return 0;
    }
    // Begun only once the base has shown the window, so a failed Show does not stop the time. The
    // leave state is cleared too, or the first Update could carry out a leave left over from an
    // earlier showing.
    m_pause.Begin();
    m_closeState = 0;
    m_goTo = 0;
    m_goToKind = 0;
    return 1;
}

void LevelUpWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    HideSkipping(closeForGood, SkipsHideMovement());
}

// Mode 0 of the tree edits, mode 1 only shows. The tree is marked dirty before RebuildIfDirty so
// that the rebuild happens even when nothing else has changed.
void LevelUpWindow::SetEditable(int32_t editable) {
    if (PilotPropertiesComponent* tree = GetPerkTree()) {
        tree->SetMode(editable ? 0 : 1);
        tree->MarkDirty();
        tree->RebuildIfDirty();
        tree->UpdatePoints();
    }
    SetShown(m_apply, editable);
    SetShown(m_cancel, editable);
}

void LevelUpWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    if (!m_guiWindow) return;
    RunHintCountdown(m_member.hintClass);
    // State 2 means the question is settled and the window may go. Nothing of the window is
    // touched after CloseSelf, hence the return.
    if (m_closeState == 2) {
        CloseSelf();
        return;
    }
    m_help.Tick(dt);
    // Both halves are needed: GoTo notes the kind, and the apply or cancel event sets m_goTo.
    // Pressing Apply with no destination noted sets m_goTo alone, and the window stays open.
    if (m_goTo && m_goToKind) {
        m_goTo = 0;
        CloseAndOpen(m_goToKind);
    }
}

int32_t LevelUpWindow::InFlight() {
    return CurrentState() == kFlightState;
}

void LevelUpWindow::RefreshEditable() {
    m_help.Restart();
    SetEditable(!IsReadOnly());
    // Named with its class on purpose: a plain Refresh would dispatch to LevelUp2 or
    // StationTeamWindow, whose Refresh calls this method, and never end.
    WindowComponentHolder::Refresh();
}

void LevelUpWindow::CloseAndOpen(int32_t kind) {
    // Fetched before CloseSelf, because the window is gone afterwards and can no longer be asked
    // for its stack.
    GameWindowStack* stack = GetStack();
    CloseSelf();
    if (stack) stack->Open(kind, 0);
}

// Does the window's own part of an event, then passes it on to the components whatever the code
// was. A null event counts as handled.
int32_t LevelUpWindow::HandleEvent(GUIEvent* event) {
    if (!event) return 1;
    switch (event->code) {
        case WCEVENT_PERK_POINTS: {
            // Compared with the points the pilot had when selected. Selected with 5, an event with
            // 3 enables Apply and Cancel, and one with 5 again greys them.
            const int32_t points = event->extra.value;
            SetUsable(m_apply, points != m_pointsAtSelection);
            SetUsable(m_cancel, points != m_pointsAtSelection);
            SetItemPoints(points);
            m_changesPending = 1;
            break;
        }
        case WCEVENT_SHOW_PILOT:
            SelectItem(static_cast<GamePilot*>(event->extra.pointer));
            break;
        case WCEVENT_PILOT_CLICKED: {
            PilotPropertiesComponent* tree = GetPerkTree();
            // An enabled Apply stands for unsettled perks. The clicked pilot is then only
            // remembered and the question put; OnAnswer selects him later and clears
            // clickSelectsNothing again.
            if (m_apply && m_apply->IsKeyInputEnabled() && m_apply->IsMouseInputEnabled() && tree &&
                tree->GetPilot() && CurrentState() != kFlightState) {
                m_pilotAskedFor = static_cast<GamePilot*>(event->extra.pointer);
                if (m_pilots) m_pilots->clickSelectsNothing = 1;
                AskApply();
            }
            break;
        }
        // Either event settles the changes, so both buttons go grey. m_goTo releases the move to
        // the kind GoTo may have noted, which the next Update makes.
        case WCEVENT_APPLY_PERKS:
        case WCEVENT_CANCEL_PERKS:
            m_changesPending = 0;
            SetUsable(m_apply, 0);
            SetUsable(m_cancel, 0);
            m_goTo = 1;
            break;
        case WCEVENT_PERK_ENTERED:
            if (event->extra.pointer)
                m_help.ShowHelp(*static_cast<const PerkEntered*>(event->extra.pointer), m_member.helpColour);
            break;
        case WCEVENT_PERK_LEFT:
            m_help.Left(event->extra.pointer);
            break;
        default:
            break;
    }
    return WindowComponentHolder::HandleEvent(event);
}

// With null, m_pilot, the list's selection and the tree keep the pilot they had; the points to
// compare with become 0, the window is refreshed and the buttons go grey.
void LevelUpWindow::SelectItem(GamePilot* pilot) {
    m_pointsAtSelection = 0;
    if (pilot) {
        m_pilot = pilot;
        m_help.SetDescription(pilot->background.Get());
        m_pointsAtSelection = CheckedInt32(pilot->points.Get(), "LevelUpWindow: points");
        if (m_pilots) m_pilots->SetSelectedPilot(pilot);
        if (PilotPropertiesComponent* tree = GetPerkTree()) tree->SetPilot(pilot);
    }
    Refresh();
    // Comes after Refresh, which may show the buttons again through SetEditable: a pilot just
    // selected has nothing to apply or cancel yet.
    SetUsable(m_apply, 0);
    SetUsable(m_cancel, 0);
}

void LevelUpWindow::SetItemPoints(int32_t points) {
    // A negative index means that no pilot is selected, and then there is no entry to write to.
    if (m_pilots && m_pilots->GetSelected() >= 0) m_pilots->SetPointsText(m_pilots->GetSelected(), points);
}

// Only puts the question; the result comes to OnAnswer. Callers therefore set m_closeState,
// m_goToKind or m_pilotAskedFor before the call, since these decide what follows the answer.
void LevelUpWindow::AskApply() {
    PilotPropertiesComponent* tree = GetPerkTree();
    GamePilot* edited = tree ? tree->GetPilot() : nullptr;
    if (!edited) {
        // With no pilot in the tree there is nothing to ask, so a leave that was waiting moves
        // from 1 to 2 and Update closes the window.
        if (m_closeState == 1) m_closeState = 2;
        return;
    }
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    char text[512];
    // The localized text is itself the format, and the localized callsign is its only argument.
    FormatChecked(text, sizeof(text), GUILocalize(String("#UI_LU_ApplyChanges")).Text(),
                  GUILocalize(edited->callsign.Get()).Text());
    GameUIHost* host = GameUIHost::Get();
    const String caption = host ? host->GetSystemText("MBT_CONFIRMATION") : String();
    gui->MessageBox(caption.Text(), text, 2, &OnAnswer, this);
}

LevelUpWindow* LevelUpWindow::StillOpen(void* window) {
    // The leading :: picks the free template; without it the name would find this member function.
    return ::StillOpen<LevelUpWindow>(window);
}

void LevelUpWindow::Broadcast(int32_t code) {
    GUIEvent event;
    event.code = code;
    ProcessInput(&event, 1);
    // The list is refreshed after the event has been handled, so that it shows the pilots as the
    // apply or cancel left them.
    if (m_pilots) m_pilots->Refresh();
}

// Result 1 applies, 2 cancels, and another value sends neither event. The event goes out before
// another pilot is selected, while the tree still holds the edited one.
void LevelUpWindow::OnAnswer(void* window, int32_t result) {
    LevelUpWindow* self = StillOpen(window);
    if (!self) return;
    if (result == 1)
        self->Broadcast(WCEVENT_APPLY_PERKS);
    else if (result == 2)
        self->Broadcast(WCEVENT_CANCEL_PERKS);
    if (self->m_pilots) self->m_pilots->clickSelectsNothing = 0;
    if (self->m_closeState) {
        // May close the window at once, as CharacterLevelUp does through Return, so nothing of it
        // is used afterwards.
        self->LeaveAfterAnswer();
        return;
    }
    GamePilot* next = self->m_pilotAskedFor;
    // Cleared before the selection, so that a later answer with no pilot clicked does not select
    // this one again.
    self->m_pilotAskedFor = nullptr;
    if (next) self->SelectItem(next);
}

void LevelUpWindow::OnApply(void* window, GUIComponent*) {
    if (LevelUpWindow* self = StillOpen(window)) self->AskApply();
}

void LevelUpWindow::OnCancel(void* window, GUIComponent*) {
    if (LevelUpWindow* self = StillOpen(window)) self->Broadcast(WCEVENT_CANCEL_PERKS);
}

void LevelUpWindow::OnTab(void* window, GUIComponent* button) {
    LevelUpWindow* self = StillOpen(window);
    if (!self || !self->m_rightPanel) return;
    // Any button but the ship tab leads to the last page, the perks. In a window with one page
    // that is index 0.
    self->m_rightPanel->SelectPage(button == self->m_shipTab ? 0 : self->m_rightPanel->GetPageCount() - 1);
}

void LevelUpWindow::OnInGameMenu(void* window, GUIComponent*) {
    if (LevelUpWindow* self = StillOpen(window); self && self->GetStack()) self->GetStack()->OpenInGameMenu();
}

// Static, so it outlives the window: Return sets it for the way back, and SelectItem clears it for
// a fresh opening.
int32_t CharacterLevelUp::s_slideFlag = 0;

CharacterLevelUp::CharacterLevelUp() : LevelUpWindow(kCharacterLevelUp) {}

CharacterLevelUp::~CharacterLevelUp() = default;

int32_t CharacterLevelUp::Create() {
    if (!LevelUpWindow::Create()) return 0;
    SetShown(FindControl("pWinBut"), 1);
    SetShown(FindControl("bWinPrev"), 0);
    if (auto* next = FindControlAs<GUIVisual>("bWinNext")) {
        next->SetVisible(1);
        next->clickCallback = &OnNext;
    }
    return 1;
}

void CharacterLevelUp::Refresh() {
    m_help.Restart();
    if (!LevelUpOpening::fromPilotList && !LevelUpOpening::fromHangar) {
        SetEditable(1);
    } else {
        // Opened from a list the perks are bought all the same, and kept or dropped when leaving.
        if (PilotPropertiesComponent* tree = GetPerkTree(); tree && tree->GetMode() != 0) SetEditable(1);
        // Has to follow SetEditable, which shows both buttons. They still exist while hidden, and
        // HandleEvent goes on enabling them, which is how Return knows that it must ask.
        SetShown(m_apply, 0);
        SetShown(m_cancel, 0);
        ShowFirstRunHint();
    }
    WindowComponentHolder::Refresh();
}

void CharacterLevelUp::ShowFirstRunHint() {
    GameUIHost* host = GameUIHost::Get();
    ProfileOptions options;
    String name;
    // When the profile cannot be read, the pending flag stays set and a later Refresh tries again.
    // Once it is read the flag is cleared, even if no_hints kept the box away.
    if (!GamePlayer::s_perkHintPending || !host || !host->GetProfileOptions(options, name)) return;
    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && !options.no_hints) gui->MessageBox("", "#UI_FirstRunPerkWindowInfo", 1, nullptr, this);
    GamePlayer::s_perkHintPending = 0;
}

int32_t CharacterLevelUp::Show() {
    ApplyFirstShowRule(m_guiWindow, s_slideFlag);
    return LevelUpWindow::Show();
}

void CharacterLevelUp::SelectItem(GamePilot* pilot) {
    s_slideFlag = 0;
    LevelUpWindow::SelectItem(pilot);
}

// Runs twice when perks are pending. The first call sets m_closeState to 1 and asks; the answer's
// event greys Apply, and LeaveAfterAnswer calls this again, which now gets past the test and
// closes.
void CharacterLevelUp::Return() {
    if (m_apply && m_apply->IsKeyInputEnabled() && m_apply->IsMouseInputEnabled()) {
        m_closeState = 1;
        AskApply();
        return;
    }
    // Copied and cleared before closing, so that the next opening does not inherit where this one
    // came from.
    const int32_t kind = LevelUpOpening::returnKind;
    LevelUpOpening::returnKind = 0;
    LevelUpOpening::fromPilotList = 0;
    LevelUpOpening::fromHangar = 0;
    // Going back to the window it came from, this one leaves and that one comes back without movement.
    s_slideFlag = kind ? 1 : 0;
    GameWindowStack* stack = GetStack();
    CloseSelf();
    // Opens the kind only if closing has not already brought it to the top, which avoids a second
    // window of it. With kind 0 nothing is opened.
    GUIGameWindow* back = stack && kind && stack->TopKind() != kind ? stack->Open(kind, 0) : nullptr;
    if (GUIWindow* shown = back ? back->GetGUIWindow() : nullptr) shown->SetAnimations(0, 0);
}

void CharacterLevelUp::OnNext(void* window, GUIComponent*) {
    // StillOpen gives the base type; the cast yields null for null or another member of the
    // family, and the click is then ignored.
    if (auto* self = dynamic_cast<CharacterLevelUp*>(StillOpen(window))) self->Return();
}

LevelUp2::LevelUp2() : LevelUpWindow(kLevelUp2) {}

int32_t LevelUp2::Show() {
    if (!LevelUpWindow::Show()) return 0;
    // Only after a successful Show, so that a failed one does not leave the flight silent; Hide
    // turns the sounds back on.
    SetFlightSoundsSilenced(1);
    return 1;
}

void LevelUp2::Hide(int32_t closeForGood) {
    LevelUpWindow::Hide(closeForGood);
    SetFlightSoundsSilenced(0);
}

LevelUp2::~LevelUp2() = default;

int32_t LevelUp2::Create() {
    if (!LevelUpWindow::Create()) return 0;
    const int32_t inFlight = IsReadOnly();
    for (const char* name : {"pWinBut", "bWinNext", "bWinPrev"}) SetShown(FindControl(name), !inFlight);
    Bind("bWinNext", &OnNext);
    Bind("pWinButBase", &OnNext);
    Bind("bWinPrev", &OnPrev);
    Bind("pWinButNews", &OnNews);
    Bind("pWinButTeam", nullptr);
    const int32_t escape = KeyNameToCode("DIK_ESCAPE");
    if (auto* back = FindControlAs<GUIButton>("btReturn")) {
        back->SetVisible(inFlight);
        back->clickCallback = &OnReturn;
        // Escape belongs to one button at a time: in flight to Return, otherwise to the menu, and
        // the other gets -1.
        back->key = inFlight ? escape : -1;
    }
    if (auto* menu = FindControlAs<GUIButton>("btInGameMenu")) menu->key = inFlight ? -1 : escape;
    return 1;
}

void LevelUp2::Refresh() {
    RefreshEditable();
}

void LevelUp2::SelectItem(GamePilot* pilot) {
    ShipCarcass* ship = pilot ? pilot->GetShip() : nullptr;
    // A deleted ship is also taken out of the pilot's reference, so that later readers do not meet
    // it.
    if (ship && ship->IsDeleted()) {
        pilot->ship.Set(nullptr);
        ship = nullptr;
    }
    GamePlayer* player = LevelUpPlayer();
    // A pilot aboard the player's mothership counts as having no ship here: the tab goes grey and
    // the page is given null.
    if (ship && player && static_cast<ShipCarcass*>(player->GetMothership()) == ship) ship = nullptr;
    SetUsable(m_shipTab, ship ? 1 : 0);
    if (m_shipPage) {
        m_shipPage->SetShip(ship);
        if (EquipmentComponent* equipment = m_shipPage->GetEquipment()) equipment->SetShip(ship);
        m_shipPage->Refresh();
    }
    if (!ship && m_rightPanel) m_rightPanel->ShowCurrentPage();
    LevelUpWindow::SelectItem(pilot);
}

// Without pending perks the window closes at once. Otherwise the kind is noted, and Update goes
// there after an apply or cancel event.
void LevelUpWindow::GoTo(int32_t kind) {
    if (m_changesPending) {
        m_goToKind = kind;
        // An earlier Apply may have left this at 1; without clearing it Update would leave before
        // the question is answered.
        m_goTo = 0;
        AskApply();
        return;
    }
    CloseAndOpen(kind);
}

void LevelUp2::OnNext(void* window, GUIComponent*) {
    if (auto* self = dynamic_cast<LevelUp2*>(StillOpen(window))) self->GoTo(kStationKind);
}

void LevelUp2::OnPrev(void* window, GUIComponent*) {
    if (auto* self = dynamic_cast<LevelUp2*>(StillOpen(window))) self->GoTo(kAftermathKind);
}

void LevelUp2::OnNews(void* window, GUIComponent*) {
    if (auto* self = dynamic_cast<LevelUp2*>(StillOpen(window))) self->GoTo(kLevelUpNewsKind);
}

void LevelUp2::OnReturn(void* window, GUIComponent*) {
    // Asks nothing, since Create shows this button only in flight, where the tree is read-only.
    if (LevelUpWindow* self = StillOpen(window)) self->CloseSelf();
}

StationTeamWindow::StationTeamWindow() : LevelUpWindow(kStationTeam) {}

StationTeamWindow::~StationTeamWindow() = default;

int32_t StationTeamWindow::Create() {
    if (!LevelUpWindow::Create()) return 0;
    SetShown(FindControl("pWinBut"), 1);
    Bind("bWinNext", &OnNext);
    if (auto* previous = FindControlAs<GUIVisual>("bWinPrev")) {
        previous->SetVisible(1);
        previous->SetEnabled(0);
        previous->clickCallback = nullptr;
    }
    Bind("pWinButBase", &OnStation);
    Bind("pWinButNews", &OnWork);
    if (auto* back = FindControlAs<GUIButton>("btReturn")) {
        back->SetVisible(1);
        back->clickCallback = &OnReturn;
        back->key = KeyNameToCode("DIK_ESCAPE");
    }
    // Replaces the callback the base Create has set, so it must come after that call. Escape goes
    // to Return here, and the menu button loses its key.
    Bind("btInGameMenu", &OnMenu);
    if (auto* menu = FindControlAs<GUIButton>("btInGameMenu")) menu->key = -1;
    return 1;
}

int32_t StationTeamWindow::Show() {
    // The flag is the station window's own, so the station pages share one state of having slid
    // in.
    ApplyFirstShowRule(m_guiWindow, StationWindow::s_slideFlag);
    return LevelUpWindow::Show();
}

int32_t StationTeamWindow::SkipsHideMovement() const {
    return StationWindow::s_slideFlag;
}

void StationTeamWindow::OnNext(void* window, GUIComponent*) {
    if (auto* self = dynamic_cast<StationTeamWindow*>(StillOpen(window))) GoToPage(*self, kStationKind);
}

void StationTeamWindow::OnStation(void* window, GUIComponent*) {
    // Goes through GoTo, so pending perks bring up the question before the station window opens.
    if (LevelUpWindow* self = StillOpen(window)) self->GoTo(kStationKind);
}

void StationTeamWindow::OnWork(void* window, GUIComponent*) {
    if (auto* self = dynamic_cast<StationTeamWindow*>(StillOpen(window))) GoToPage(*self, kWorkKind);
}

void StationTeamWindow::OnReturn(void* window, GUIComponent*) {
    if (LevelUpWindow* self = StillOpen(window)) LeavePage(*self, StationWindow::s_slideFlag);
}

void StationTeamWindow::OnMenu(void* window, GUIComponent*) {
    LevelUpWindow* self = StillOpen(window);
    if (!self || !self->GetStack()) return;
    // Back from the menu, the page slides in again.
    StationWindow::s_slideFlag = 0;
    self->GetStack()->OpenInGameMenu();
}
