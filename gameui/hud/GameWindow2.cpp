/*
 * Builds the in-flight screen and keeps its controls in step with the game. Create loads the GUI
 * window, hooks up the click handlers from one table and makes the panel components. Clicks then
 * go out to services reached through Root and GameUIHost, and Update and the Show methods carry
 * the resulting state back to the controls. Handlers receive the screen as an untyped pointer,
 * which Of turns back into a GameWindow2. Reset forgets the cached controls and CreateScreenWindow
 * finds them again; between the two the screen runs without them.
 */
#include "gameui/hud/GameWindow2.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/FlightBar.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITime.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "mission/NewsJournal.h"
#include "render/Engine3D.h"
#include "world/ScriptParam.h"

namespace {

constexpr int32_t kInFlightKind = 22;
// Measured against RealTime(). Update tests it only on every sixth call and with a strict
// greater-than, so a blink phase lasts longer than this value, up to the next such call.
constexpr float kBlinkPeriod = 0.3f;
constexpr float kCameraBlend = 0.8f;

// Indexed by time mode, 0 to 4, in step with kTimeHints: mode 2 is btTimeSpeed2x with the 2X hint.
// A new mode needs an entry in both arrays and wider range checks in ShowTimeModeHint and Update.
const char* const kTimeButtons[] = {"btPause", "btReal", "btTimeSpeed2x", "btTimeSpeed4x", "btTimeSpeed8x"};
const char* const kTimeHints[] = {"#UI_HintGamePaused", "", "#UI_HintGame2X", "#UI_HintGame4X",
                                  "#UI_HintGame8X"};

// Set when the mail button was clicked; the next update unchecks it.
int32_t g_mailButtonClicked = 0;

GameInterface* GameWindow2Interface() {
    return Root::GetGameInterface();
}

GamePlayer* GameWindow2Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

float RealTime() {
    TimeManager* time = Root::GetTimeManager();
    return time ? time->GetRealTotal() : 0.0f;
}

// Without a host the answer is 1, the mode btReal sets, so the screen then behaves as running and
// the pause button does not blink.
int32_t TimeMode() {
    GameUIHost* host = GameUIHost::Get();
    return host ? host->GetTimeMode() : 1;
}

void SetTimeMode(int32_t mode) {
    if (GameUIHost* host = GameUIHost::Get()) host->SetTimeMode(mode);
}

void OpenWindow(int32_t kind) {
    if (GameInterface* gameInterface = GameWindow2Interface()) gameInterface->GetWindowStack().Open(kind, 0);
}

// A state that is not built is refused before the state stack is touched, so its order button
// simply does nothing.
void SwitchState(int32_t kind) {
    GameInterface* gameInterface = GameWindow2Interface();
    if (gameInterface && IsInterfaceStateBuilt(kind)) gameInterface->GetStateStack().SwitchTo(kind);
}

ShipSelection* Selection() {
    GameInterface* gameInterface = GameWindow2Interface();
    return gameInterface ? &gameInterface->GetSelection() : nullptr;
}

// The kind test is what makes the static_cast valid. Null and components of another kind both give
// null, so callers need a single test for a missing control and a control of the wrong type.
GUIButton* GameWindow2AsButton(GUIComponent* component) {
    return component && component->IsKindOf(GUICLSID_BUTTON) ? static_cast<GUIButton*>(component) : nullptr;
}

// The fixed buttons of the screen and what their clicks do.
struct ButtonBinding {
    const char* name;
    GUIClickCallback click;
    int32_t checked;
};

// BindButtons copies each row to the control of that name. The handlers capture nothing, so they
// convert to plain function pointers; what they need comes from the global services or from the
// user data. The last column is only a starting value, which Update can overwrite for the time,
// mail and Caps Lock buttons.
const ButtonBinding kButtons[] = {
    {"btPause",
     [](void*, GUIComponent*) {
         // Besides choosing mode 0 this sets the host's user pause, which the handlers of the
         // other four time buttons do not touch.
         SetTimeMode(0);
         if (GameUIHost* host = GameUIHost::Get()) host->SetUserPause(1);
     },
     0},
    {"btReal", [](void*, GUIComponent*) { SetTimeMode(1); }, 0},
    {"btTimeSpeed2x", [](void*, GUIComponent*) { SetTimeMode(2); }, 0},
    {"btTimeSpeed4x", [](void*, GUIComponent*) { SetTimeMode(3); }, 1},
    {"btTimeSpeed8x", [](void*, GUIComponent*) { SetTimeMode(4); }, 1},
    {"btToBase",
     [](void*, GUIComponent*) {
         if (ShipSelection* selection = Selection()) selection->ReturnToBase();
     },
     0},
    {"btAttack", [](void*, GUIComponent*) { SwitchState(ISTATE_ATTACK); }, 0},
    {"btMissileAttack", [](void*, GUIComponent*) { SwitchState(ISTATE_MISSILEATTACK); }, 0},
    {"btMove", [](void*, GUIComponent*) { SwitchState(ISTATE_MOVEPLANE); }, 0},
    {"btHold",
     [](void*, GUIComponent*) {
         if (ShipSelection* selection = Selection()) selection->Stop(0);
     },
     0},
    {"btStop",
     [](void*, GUIComponent*) {
         if (ShipSelection* selection = Selection()) selection->Stop(1);
     },
     0},
    {"btEscort", [](void*, GUIComponent*) { SwitchState(ISTATE_ESCORT); }, 0},
    {"btTalk",
     [](void* userData, GUIComponent*) {
         GameWindow2* screen = GameWindow2::Of(userData);
         GameLogComponent::Toggle(screen ? screen->GetGameLog() : nullptr);
     },
     0},
    {"btSelectAll",
     [](void*, GUIComponent*) {
         if (GameInterface* gameInterface = GameWindow2Interface()) gameInterface->SelectPlayerGroup();
     },
     0},
    {"btShowSpecial",
     [](void* userData, GUIComponent*) {
         // Each link can be null: the user data may belong to another window, and the panel exists
         // only after Create or Reload has made it and until Init deletes it.
         GameWindow2* screen = GameWindow2::Of(userData);
         FlightsPanelAccess* access = screen ? screen->QueryFlightsPanel() : nullptr;
         if (FlightsPanelComponent* panel = access ? access->GetFlightsPanel() : nullptr)
             panel->ShowSpecials(!panel->GetShowSpecials());
     },
     0},
    {"btQuestLog", [](void*, GUIComponent*) { OpenWindow(4); }, 0},
    {"btRadar",
     [](void*, GUIComponent*) {
         if (GameInterface* gameInterface = GameWindow2Interface())
             gameInterface->ShowMap(!gameInterface->IsMapShown());
     },
     0},
    {"btInGameMenu",
     [](void*, GUIComponent*) {
         // Not OpenWindow(1), which would push a second menu: OpenInGameMenu goes back to one that
         // is already open.
         if (GameInterface* gameInterface = GameWindow2Interface())
             gameInterface->GetWindowStack().OpenInGameMenu();
     },
     0},
    {"btPostMail",
     [](void*, GUIComponent*) {
         // Set before the mothership test, so the next Update clears the checked state whether or
         // not a window opens.
         g_mailButtonClicked = 1;
         GamePlayer* player = GameWindow2Player();
         if (player && player->GetMothership()) OpenWindow(11);
     },
     0},
    {"btGlobalMap", [](void*, GUIComponent*) { OpenWindow(35); }, 0},
    {"btWeightPointers",
     [](void*, GUIComponent*) {
         // The button's checked state is left alone here; Update reads the lock back from the key
         // states.
         if (Input* input = Root::GetInput()) input->ToggleCapsLock();
     },
     0},
};

}  // namespace

// Static with a nullable first argument, so callers can pass m_controls.get() untested while the
// screen has no GUI window. A component of that name that is not a button also gives 0.
int32_t GameWindow2Controls::SetButtonChecked(GameWindow2Controls* controls, const char* name,
                                              int32_t value) {
    GUIWindow* window = controls ? controls->m_window : nullptr;
    GUIButton* button = GameWindow2AsButton(window ? window->FindComponent(name) : nullptr);
    if (!button) return 0;
    button->checked = value;
    return 1;
}

GameWindow2::GameWindow2() : GUIGameWindow(kInFlightKind) {
    GameWindow2::Reset();
    m_pauseBlinkTime = 0.0f;
}

GameWindow2::~GameWindow2() {
    // The panels go with Reset; the game log with the component list.
    GameWindow2::Reset();
}

// The pointer must have been stored as a GUIGameWindow*. This class has several bases, so a void*
// has to go back to the type it came from before the dynamic_cast may move to GameWindow2. Another
// kind of window, or null, gives null.
GameWindow2* GameWindow2::Of(void* userData) {
    return dynamic_cast<GameWindow2*>(static_cast<GUIGameWindow*>(userData));
}

GameWindow2* GameWindow2::Find() {
    GameInterface* gameInterface = GameWindow2Interface();
    return gameInterface
               ? dynamic_cast<GameWindow2*>(gameInterface->GetWindowStack().FindWindowOfKind(kInFlightKind))
               : nullptr;
}

// Null as soon as another window lies above the screen, even though Find would still return it.
GameWindow2* GameWindow2::FindTop() {
    GameInterface* gameInterface = GameWindow2Interface();
    return gameInterface ? dynamic_cast<GameWindow2*>(gameInterface->GetWindowStack().Top()) : nullptr;
}

// The order matters: ResetPause comes before the base Show and ReleasePause after it. When the
// base Show fails, ReleasePause is not reached.
int32_t GameWindow2::Show() {
    if (GameUIHost* host = GameUIHost::Get()) host->ResetPause();
    if (!GUIGameWindow::Show()) {
        LogWrite("GameWindow2::Show - cannot load game interface!!!\n");
        return 0;
    }
    ReleasePause();
    return 1;
}

void GameWindow2::Hide(int32_t closeForGood) {
    GUIGameWindow::Hide(closeForGood);
}

// The cached pointers refer to controls of the GUI window and are not owned here. Every use tests
// for null, so clearing them turns those uses into no-ops instead of leaving them dangling. The
// panel and game log pointers are not cleared here.
void GameWindow2::Reset() {
    m_controls.reset();
    m_timeView = nullptr;
    m_cameraImage = nullptr;
    m_cameraMenu = nullptr;
    m_informationLog = nullptr;
    m_mailButton = nullptr;
    m_pauseButton = nullptr;
    m_capsButton = nullptr;
    GUIGameWindow::Reset();
}

void GameWindow2::Init() {
    // The game log stays: its log-open state and message outlive a rebuild of the panels.
    if (m_flightBar) DeleteComponent(m_flightBar);
    if (m_flightsPanel) DeleteComponent(m_flightsPanel);
    // Create and Reload take null as the sign to make a new panel, so the pointers must not
    // outlive the deleted components.
    m_flightBar = nullptr;
    m_flightsPanel = nullptr;
}

// Without a GUI window there is nothing to reload, which counts as success. Otherwise both panels
// are loaded and Refresh runs even if the first load fails; the result is 1 only when both loads
// returned exactly 1.
int32_t GameWindow2::Reload() {
    if (!m_guiWindow) return 1;
    if (!m_flightsPanel)
        m_flightsPanel = static_cast<FlightsPanelComponent*>(AddComponent(new FlightsPanelComponent(this)));
    const int32_t panelLoaded = m_flightsPanel->Load();
    if (!m_flightBar)
        m_flightBar = static_cast<FlightBarComponent*>(AddComponent(new FlightBarComponent(this)));
    const int32_t barLoaded = m_flightBar->Load();
    Refresh();
    return panelLoaded == 1 && barLoaded == 1;
}

void GameWindow2::AcceptPilotPanelDrop(void*, GUIComponent*, GUIComponent* dragged, int* accept) {
    *accept = IsPilotPanelDrag(dragged) ? 1 : 0;
}

// A name the layout lacks, or one that is not a button, is skipped, so a reduced layout still
// works with the buttons it has.
void GameWindow2::BindButtons() {
    for (const ButtonBinding& binding : kButtons) {
        GUIButton* button = GameWindow2AsButton(FindControl(binding.name));
        if (!button) continue;
        button->clickCallback = binding.click;
        button->checked = binding.checked;
    }
    m_mailButton = FindControlAs<GUIVisual>("btPostMail");
    m_pauseButton = FindControlAs<GUIVisual>("btPause");
    m_capsButton = GameWindow2AsButton(FindControl("btWeightPointers"));
    m_informationLog = FindControlAs<GUIScreenLog>("logMainInfo");
}

int32_t GameWindow2::Create() {
    // Without a working GUI (the program's tools and the tests of the game's rules) the screen runs without
    // controls.
    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && gui->GetTextureManager() && !CreateScreenWindow()) return 0;
    // The panels are added after the window step, and also when that step was skipped for lack of
    // a GUI. One that already exists is kept without another Load.
    if (!m_flightsPanel) {
        m_flightsPanel = static_cast<FlightsPanelComponent*>(AddComponent(new FlightsPanelComponent(this)));
        if (!m_flightsPanel->Load()) return 0;
    }
    if (!m_flightBar) {
        m_flightBar = static_cast<FlightBarComponent*>(AddComponent(new FlightBarComponent(this)));
        if (!m_flightBar->Load()) return 0;
    }
    // Unlike the panels, the game log is loaded on every Create: it survives Init, so an existing
    // one has to be loaded again for the rebuilt screen.
    if (!m_gameLog) {
        m_gameLog = static_cast<GameLogComponent*>(AddComponent(new GameLogComponent(this)));
        if (!m_gameLog->Load()) return 0;
    } else if (!m_gameLog->Load()) {
        return 0;
    }
    // The controls may have just been made, so the current time hint and camera mode are written
    // to them now instead of at the next change of mode.
    ShowTimeModeHint(TimeMode());
    GameInterface* gameInterface = GameWindow2Interface();
    ShowCameraMode(gameInterface ? gameInterface->GetCameraMode() : 0);
    return 1;
}

// Requires a GUI application, which Create has tested. The definition files are read only while
// the GUI does not yet know a window of this name, so later calls go straight to creating it.
int32_t GameWindow2::CreateScreenWindow() {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui->FindWindow("GameWindow2")) {
        GUITextureManager* textures = gui->GetTextureManager();
        if (!textures || !textures->ReadTextureFile("DATA\\GUI\\common.def")) {
            LogWrite("ReadTextureFile ERROR: DATA\\GUI\\common.def\n");
            return 0;
        }
        if (!textures->ReadTextureFile("DATA\\GUI\\GameWindow2.def") ||
            !textures->ReadTextureFile("DATA\\GUI\\InGameMenu.def")) {
            LogWrite("ReadTextureFile ERROR: DATA\\GUI\\GameWindow2.def\n");
            return 0;
        }
    }
    if (!CreateGUIWindow("GameWindow2", "GameWindow2", {}, 1)) return 0;
    m_guiWindow->acceptDropCallback = &AcceptPilotPanelDrop;
    // Holds the raw window pointer, so it is replaced each time a window is created and dropped by
    // Reset.
    m_controls = std::make_unique<GameWindow2Controls>(m_guiWindow);
    BindButtons();
    m_timeView = FindControlAs<GUIText>("lbTimeView");
    m_cameraImage = FindControlAs<GUIVisual>("pCameraImage");
    if (m_cameraImage) m_cameraImage->clickCallback = &OpenCameraMenu;
    m_cameraMenu = FindControlAs<GUIPopupMenu>("pmCameraMenu");
    // The limit of four matches kModes in OnCameraItem; further menu items get no handler.
    if (m_cameraMenu)
        for (int i = 0; i < m_cameraMenu->GetItemCount() && i < 4; ++i)
            m_cameraMenu->GetItem(i)->clickCallback = &OnCameraItem;
    if (GUIVisual* nextStep = FindControlAs<GUIVisual>("btNextStep")) {
        nextStep->clickCallback = &OnNextStep;
        GameUIHost* host = GameUIHost::Get();
        nextStep->SetVisible(host && host->IsTutorialLevel());
    }
    return 1;
}

// Works as a toggle: a click while the menu is visible closes it. Before opening, the caption that
// ShowCameraMode gave the camera image is copied to the menu, so both name the same mode.
void GameWindow2::OpenCameraMenu(void* userData, GUIComponent*) {
    GameWindow2* screen = Of(userData);
    if (!screen || !screen->m_cameraMenu) return;
    GUIPopupMenu* menu = screen->m_cameraMenu;
    menu->BringToFront();
    if (GUIVisual::IsVisible(menu)) {
        GUIPopupMenu::Close(menu);
        return;
    }
    auto* image = dynamic_cast<GUIPanel*>(screen->m_cameraImage);
    if (image && image->GetCaption() && menu->GetCaption()) {
        menu->GetCaption()->caption = image->GetCaption()->caption;
        menu->GetCaption()->UpdateText(1);
    }
    GUIPopupMenu::Popup(GUIPoint{0, 48}, menu);
}

// The position of the clicked item picks the camera, so kModes must keep the order of the menu:
// the third item, index 2, switches to kChase.
void GameWindow2::OnCameraItem(void* userData, GUIComponent* component) {
    GameWindow2* screen = Of(userData);
    GameInterface* gameInterface = GameWindow2Interface();
    if (!screen || !screen->m_cameraMenu || !gameInterface) return;
    static const int32_t kModes[] = {CameraSwitch::kFree, CameraSwitch::kView, CameraSwitch::kChase,
                                     CameraSwitch::kFollow};
    for (int i = 0; i < screen->m_cameraMenu->GetItemCount() && i < 4; ++i)
        if (screen->m_cameraMenu->GetItem(i) == component)
            gameInterface->SwitchCamera(kModes[i], kCameraBlend);
}

// Tutorial 1 runs NextTutorialStep and tutorial 2 NextTutorialStep2; with any other number, or
// without a host, the click does nothing. The button stays visible while the script answers 0 and
// is hidden by any other result.
void GameWindow2::OnNextStep(void*, GUIComponent* component) {
    GameUIHost* host = GameUIHost::Get();
    const int32_t tutorial = host ? host->GetTutorialNumber() : 0;
    const char* function = tutorial == 1 ? "NextTutorialStep" : tutorial == 2 ? "NextTutorialStep2" : nullptr;
    if (!function) return;
    ScriptParam call(0, function, 1);
    call.Execute();
    const int32_t result = call.GetInteger(1);
    if (component && component->IsKindOf(GUICLSID_VISUAL))
        static_cast<GUIVisual*>(component)->SetVisible(result == 0);
}

// The hint is stored before the control is tested, so GetHintText is right even without a time
// view.
void GameWindow2::SetHintText(const String& text) {
    m_hint = text;
    if (!m_timeView) return;
    m_timeView->caption = text;
    m_timeView->UpdateText(1);
}

// Keeps the index inside kTimeHints; a mode outside 0 to 4 leaves the previous hint standing.
void GameWindow2::ShowTimeModeHint(int32_t mode) {
    if (mode < 0 || mode > 4) return;
    SetHintText(String(kTimeHints[mode]));
}

void GameWindow2::ShowCameraMode(int32_t mode) {
    if (!m_cameraImage) return;
    static const char* const kPictures[] = {nullptr,       "CameraFree",    "CameraFollow",
                                            "CameraChase", "CameraToEnemy", "CameraView"};
    // Mode 3 shows CameraChase. Mode 0, which Create passes when there is no game interface, and
    // modes above 5 have no picture: the old one stays, while the caption is still set.
    if (mode >= 1 && mode <= 5) m_cameraImage->SetTexture(kPictures[mode], 0);
    if (auto* image = dynamic_cast<GUIPanel*>(m_cameraImage); image && image->GetCaption()) {
        image->GetCaption()->caption = CameraModeCaption(mode);
        image->GetCaption()->UpdateText(1);
    }
}

// All five buttons are written, so the old choice is cleared in the same pass. With btTimeSpeed2x
// only the third is checked; a name outside the list would uncheck them all.
void GameWindow2::SetTimeSpeedButtons(const char* name) {
    for (const char* button : kTimeButtons)
        GameWindow2Controls::SetButtonChecked(m_controls.get(), button, String(button).EqualsText(name));
}

// Without an information log the method returns at once, and the player's history gets no line
// either.
void GameWindow2::AddLogMessage(const char* text, float lifeTime) {
    if (!m_informationLog) return;
    m_informationLog->AddMessage(String(text), lifeTime);
    // Only the history copy gets brackets and colour marks; the information log receives the plain
    // text.
    String line;
    line.Format("</color:1 1 0, font:int01/>[%s]</color:0.55 0.67 0.67/>", text);
    if (GamePlayer* player = GameWindow2Player()) player->GetMessageLog().AddMessage(line.Text());
}

// Messages that arrive before Create has made the game log are dropped.
void GameWindow2::ShowIncomingMessage(const char* key, uint32_t pilotId, float seconds,
                                      const char* function) {
    if (m_gameLog) m_gameLog->ShowMessage(key, pilotId, seconds, function);
}

void GameWindow2::Update(float dt) {
    GUITime::Scope timed;
    WindowComponentHolder::Update(dt);
    RunHintCountdown("GameWindow2");
    // The counter is compared before it is incremented: five updates see 0 to 4, the sixth sees 5,
    // does the work and starts over. Blinking and the time buttons are therefore handled on one
    // update in six.
    if (m_frameCounter++ == 5) {
        m_frameCounter = 0;
        const float now = RealTime();
        // With the last change at 10.0, a check at 10.25 does nothing and one at 10.35 flips the
        // button and stores 10.35 as the new start.
        if (NewsJournal::newMailFlag && now - m_mailBlinkTime > kBlinkPeriod) {
            m_mailBlinkTime = now;
            if (GUIButton* mail = GameWindow2AsButton(m_mailButton)) mail->checked = !mail->checked;
        }
        const int32_t mode = TimeMode();
        // In mode 0 only the pause button is touched, flipping to blink. The other modes rewrite
        // all five time buttons, which also unchecks btPause in whatever phase the blink stopped.
        if (mode == 0) {
            if (now - m_pauseBlinkTime > kBlinkPeriod && m_pauseButton) {
                m_pauseBlinkTime = now;
                if (GUIButton* pause = GameWindow2AsButton(m_pauseButton)) pause->checked = !pause->checked;
            }
        } else if (mode >= 1 && mode <= 4) {
            SetTimeSpeedButtons(kTimeButtons[mode]);
        }
    }
    GamePlayer* player = GameWindow2Player();
    if (m_mailButton) m_mailButton->SetEnabled(player && player->GetMothership());
    // Comes after the blink code, so a click wins over a flip made in the same update.
    if (g_mailButtonClicked) {
        if (GUIButton* mail = GameWindow2AsButton(m_mailButton)) mail->checked = 0;
        g_mailButtonClicked = 0;
    }
    // The button mirrors the lock however it was switched (its own click, the key, another program).
    Input* input = Root::GetInput();
    if (GUIButton* lock = m_controls && input ? m_capsButton : nullptr)
        lock->checked = Input::IsStateDown(input->GetKeyStates()[platform::KEY_CAPITAL]) ? 1 : 0;
}

int32_t GameWindow2::SaveTellingThePlayer(const String& started, const String& done, float dt,
                                          int32_t alwaysDraw, const std::function<int32_t()>& save) {
    constexpr float kSavingLineSeconds = 2.0f;
    constexpr float kSaveErrorSeconds = 10.0f;
    GameWindow2* screen = FindTop();
    if (screen) screen->AddLogMessage(started.Text(), kSavingLineSeconds);
    // Drawn before the save because save() runs on this thread and no other frame is drawn here
    // until it returns.
    if (screen || alwaysDraw)
        if (Engine3D* engine = Root::GetEngine3D()) engine->RenderFrame(dt);
    const int32_t saved = save();
    // save() may change the window stack, even delete the screen. The old pointer is only compared
    // with the current top and used when they match; otherwise no closing line is written and the
    // caller just gets the result.
    if (screen && FindTop() == screen) {
        if (saved)
            screen->AddLogMessage(done.Text(), kSavingLineSeconds);
        else
            screen->AddLogMessage(SaveErrorText(GameUIHost::Get()).Text(), kSaveErrorSeconds);
    }
    return saved;
}
