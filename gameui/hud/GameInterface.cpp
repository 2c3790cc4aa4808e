/*
 * Connects the console, the GUI's named actions and the frame loop to the one GameInterface
 * object. The free functions are plain callbacks that look their target up through Root when
 * called, so a value or action that comes while the target is absent is dropped. Init registers
 * them, and Release takes the variables back before it empties the states, the windows and the
 * world references. Update carries a frame from the mouse through the input states, cursor and key
 * map to the overlays and the top window. Messages and flight numbers reach the screens through
 * the same window stack.
 */
#include "gameui/hud/GameInterface.h"

#include "core/ApplicationState.h"
#include "core/Console.h"
#include "core/INIFile.h"
#include "core/Root.h"
#include "core/UniqID.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/InterfaceMap.h"
#include "gui/GUIApplication.h"
#include "gui/controls/GUIConsole.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MediaHost.h"
#include "media/MouseControl.h"

namespace {

// In the order Release unregisters them.
const char* const kVariables[] = {"mouse_scrolling",  "mouse_sensitivity",   "wheel_sensitivity",
                                  "invert_mouse",     "_ui_selection_range", "_ui_focus_range",
                                  "_ui_attack_range", "_ui_move_range_h",    "_ui_move_range_v"};

// Looked up on each call instead of being kept at registration; the result may be null, so the
// callbacks test it before use.
GameInterface* CurrentInterface() {
    return Root::GetGameInterface();
}

// The variable's first value when one was assigned.
ConsoleValue* Assigned(ConsoleVariable& variable) {
    // A missing slot and a slot still marked CONSOLE_UNASSIGNED count alike as no value, which
    // lets the setters leave their targets untouched.
    ConsoleValue* value = variable.values.GetAt(0);
    return value && value->type != CONSOLE_UNASSIGNED ? value : nullptr;
}

// A sensitivity between 0.01 and 10, written back into the variable.
bool Sensitivity(ConsoleVariable& variable, float& out) {
    ConsoleValue* value = Assigned(variable);
    // On false, out has not been written, so a caller must not read it.
    if (!value) return false;
    const float number = value->AsFloat();
    // For example 0.001 becomes 0.01, 25 becomes 10 and 2.5 passes unchanged.
    out = number < 0.01f ? 0.01f : (number > 10.0f ? 10.0f : number);
    // Written back only when the limit changed the number, so the variable shows the value in
    // force.
    if (out != number) value->SetFloat(out);
    return true;
}

// Sensitivity stands first in the condition, so an out-of-range value is corrected in the variable
// even while there is no Input to receive it.
int32_t SetMouseSensitivity(Console&, ConsoleVariable& variable) {
    float sensitivity;
    Input* input = Root::GetInput();
    if (Sensitivity(variable, sensitivity) && input) input->SetMouseSensitivity(sensitivity);
    return 1;
}

int32_t SetWheelSensitivity(Console&, ConsoleVariable& variable) {
    float sensitivity;
    Input* input = Root::GetInput();
    if (Sensitivity(variable, sensitivity) && input) input->SetWheelScale(sensitivity);
    return 1;
}

// The target is a global, so this setting is taken even while no GameInterface exists; an
// unassigned variable leaves it as it was.
int32_t SetInvertMouse(Console&, ConsoleVariable& variable) {
    ConsoleValue* value = Assigned(variable);
    if (value) g_InvertMouse = value->AsBool() ? 1 : 0;
    return 1;
}

int32_t SetMouseScrolling(Console&, ConsoleVariable& variable) {
    ConsoleValue* value = Assigned(variable);
    if (value && CurrentInterface()) CurrentInterface()->edgeScrolling = value->AsBool() ? 1 : 0;
    return 1;
}

// A range: negative values as 0, or (with a fallback) values of 0 or less as the fallback.
float Range(ConsoleValue& value, float fallback) {
    // With a fallback of 300, both -5 and 0 give 300 while 120 stays 120; with a fallback of 0, -5
    // gives 0 and 120 stays.
    const float number = value.AsFloat();
    if (fallback > 0.0f) return number <= 0.0f ? fallback : number;
    return number < 0.0f ? 0.0f : number;
}

// The field is a template argument, so each range variable gets its own plain function and needs
// no user data to know where to store. Fallback is an int, converted at the call, because float
// template arguments need C++20.
template <float GameInterface::*Field, int Fallback>
int32_t SetRange(Console&, ConsoleVariable& variable) {
    ConsoleValue* value = Assigned(variable);
    if (value && CurrentInterface()) CurrentInterface()->*Field = Range(*value, static_cast<float>(Fallback));
    return 1;
}

void OnReturnAction(void*, GUIComponent*) {
    if (GameInterface* gameInterface = CurrentInterface()) gameInterface->CloseTopWindow();
}

void OnQuitAction(void*, GUIComponent*) {
    if (GameInterface* gameInterface = CurrentInterface()) gameInterface->OnQuit();
}

void OnGameQuitAction(void*, GUIComponent*) {
    if (GameInterface* gameInterface = CurrentInterface()) gameInterface->OnGameQuit();
}

void OnGoToHangarAllAction(void*, GUIComponent*) {
    if (GameInterface* gameInterface = CurrentInterface()) gameInterface->OnGoToHangarAll();
}

// Gives an action name a handler without effect; Init and BindGlobalActions bind several names to
// it.
void NoAction(void*, GUIComponent*) {}

// A question box with two buttons under the "MBT_EXIT" caption.
void AskExit(const char* question, GUIMessageBoxCallback answer) {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    GameUIHost* host = GameUIHost::Get();
    // The caption is kept in a local so that its text outlives the MessageBox call; without a host
    // it is empty and the question is still asked.
    const String caption = host ? host->GetSystemText("MBT_EXIT") : String();
    gui->MessageBox(caption.Text(), question, 2, answer, nullptr);
}

}  // namespace

int32_t g_InvertMouse = 0;

// Gives `unset` in three cases: no console, no variable of that name, or no assigned value. A
// caller that passes something other than 0 or 1, such as -1, can therefore tell "not set" from
// "off".
int32_t ReadConsoleFlag(const char* name, int32_t unset) {
    Console* console = Root::GetConsole();
    if (!console || !console->Exists(name)) return unset;
    const ConsoleValue* value = console->GetVariable(name).values.GetAt(0);
    if (!value || value->type == CONSOLE_UNASSIGNED) return unset;
    return value->AsBool() ? 1 : 0;
}

GameInterface::GameInterface() {
    m_states.SetOwner(this);
    INIFile settings;
    // If the file does not load, both diameters keep the 0 from their declarations, the same value
    // a missing key gives.
    if (settings.Load("DATA\\AI\\AI.ini")) {
        diameterVisibleMin = settings.GetFloat("Global parameters", "diameterVisibleMin", 0.0f);
        diameterVisibleMax = settings.GetFloat("Global parameters", "diameterVisibleMax", 0.0f);
    }
}

GameInterface::~GameInterface() {
    Release();
}

int32_t GameInterface::Init() {
    // The GUI and the console are each optional here: a missing one skips its registrations, and
    // Init still returns 1.
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        gui->RegisterAction("A_RETURN", &OnReturnAction);
        gui->RegisterAction("A_GOTOHANGAR", &NoAction);
        gui->RegisterAction("A_GOTOHANGAR_ALL", &OnGoToHangarAllAction);
        gui->RegisterAction("A_RETURN_TO_BASE", &NoAction);
    }
    if (Console* console = Root::GetConsole()) {
        const ConsoleArgList sensitivity = ConsoleArgList().Add(CONSOLE_FLOAT, "sensitivity", 1);
        const ConsoleArgList flag = ConsoleArgList().Add(CONSOLE_BOOL, "flag", 1);
        const ConsoleArgList range = ConsoleArgList().Add(CONSOLE_FLOAT, "max_range", 1);
        console->RegisterVariable("mouse_sensitivity", &SetMouseSensitivity, sensitivity, 1);
        console->RegisterVariable("wheel_sensitivity", &SetWheelSensitivity, sensitivity, 1);
        console->RegisterVariable("invert_mouse", &SetInvertMouse, flag, 1);
        console->RegisterVariable("mouse_scrolling", &SetMouseScrolling, flag, 1);
        // The second template argument is the fallback: 0 for the first three ranges, where 0 is a
        // valid setting, but 300 and 150 for the move ranges, where 0 or less is replaced.
        console->RegisterVariable("_ui_selection_range", &SetRange<&GameInterface::selectionRange, 0>, range,
                                  1);
        console->RegisterVariable("_ui_focus_range", &SetRange<&GameInterface::focusRange, 0>, range, 1);
        console->RegisterVariable("_ui_attack_range", &SetRange<&GameInterface::attackRange, 0>, range, 1);
        console->RegisterVariable("_ui_move_range_h", &SetRange<&GameInterface::moveRangeH, 300>, range, 1);
        console->RegisterVariable("_ui_move_range_v", &SetRange<&GameInterface::moveRangeV, 150>, range, 1);
        // Set only after the registrations, so Release does not try to unregister names when Init
        // found no console.
        m_variablesRegistered = 1;
    }
    interfaceDisabled = 0;
    m_initialised = 1;
    return 1;
}

void GameInterface::BindGlobalActions() {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    gui->RegisterAction("A_CREATECLIENT", &NoAction);
    gui->RegisterAction("A_QUIT", &OnQuitAction);
    gui->RegisterAction("A_GAMEQUIT", &OnGameQuitAction);
    gui->RegisterAction("A_PM_MOVE", &NoAction);
    gui->RegisterAction("A_PM_ATTACK", &NoAction);
    gui->RegisterAction("A_PM_STOP", &NoAction);
}

void GameInterface::Release() {
    // Release can run twice, once as shutdown and again from the destructor; the flag makes the
    // second pass skip the console.
    if (m_variablesRegistered) {
        if (Console* console = Root::GetConsole())
            for (const char* name : kVariables) console->Unregister(name);
        m_variablesRegistered = 0;
    }
    m_states.Clear();
    // Windows close before ReleaseWorld, which calls Init on the windows still in the stack; in
    // the other order they would be reset just before closing.
    m_windows.CloseAll();
    ReleaseWorld();
}

void GameInterface::Update(float dt) {
    // Skips the whole frame, the key map and the top window included, not just the mouse.
    if (!g_ApplicationActive || interfaceDisabled) return;
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->Update(dt);
    // A cursor request lasts one frame. If kind 4 was asked for last frame and nobody repeats it
    // now, -1 differs from 4 below and the cursor goes back to the arrow.
    m_hover.requestedCursorKind = -1;
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (keyMap) keyMap->RaiseScope(KEYMAP_SCOPE_GLOBAL);
    m_states.Update(dt);
    if (m_hover.requestedCursorKind != m_hover.cursorKind) {
        m_hover.cursorKind = m_hover.requestedCursorKind;
        MouseControl* mouse = Root::GetMouseControl();
        if (mouse && mouse->GetCursor()) mouse->GetCursor()->SetCursorKind(m_hover.cursorKind);
    }
    // Runs after the input states, which have had their turn with this frame's input by now.
    if (keyMap) keyMap->Update();
    GUIApplication* gui = Root::GetGUIApplication();
    Input* input = Root::GetInput();
    // With the console open, the 256 key states are zeroed after the key map's update and before
    // the top window's, so typed text does not act as held keys in what follows.
    if (gui && gui->GetConsole() && gui->GetConsole()->IsOpen() && input) {
        int32_t* keys = input->GetKeyStates();
        for (int32_t code = 0; code < 256; ++code) keys[code] = 0;
    }
    if (GetObjSelector() && GetGameInterfaceMap()) UpdateHudOverlays();
    // Fetched only now because the steps above may have opened or closed windows. Windows below
    // the top get no update here, and a pending redraw comes before the update.
    if (GUIGameWindow* top = m_windows.Top()) {
        if (top->TakeRedrawFlag()) top->Refresh();
        top->Update(dt);
    }
}

void GameInterface::CloseTopWindow() {
    if (GUIGameWindow* top = m_windows.Top()) m_windows.Close(top);
}

void GameInterface::OnGoToHangarAll() {
    TeamManager* teams = Root::GetTeamManager();
    if (GamePlayer* player = teams ? teams->GetPlayer() : nullptr) player->SendFlightsToMothership();
}

void GameInterface::OnQuit() {
    AskExit("#UI_DialogRetToWindows", &GameInterface::OnQuitAnswer);
}

void GameInterface::OnGameQuit() {
    AskExit("#UI_DialogRetToMainMenu", &GameInterface::OnGameQuitAnswer);
}

void GameInterface::OnQuitAnswer(void*, int32_t result) {
    // Result 1 is the first button; another result leaves the program running.
    if (result != 1) return;
    if (Console* console = Root::GetConsole()) console->ExecuteF("quit");
}

void GameInterface::OnGameQuitAnswer(void*, int32_t result) {
    if (result != 1) return;
    GameUIHost* host = GameUIHost::Get();
    // The state is compared first so that an answer given while the return to the menu is already
    // current does not start it again.
    if (host && host->GetCurrentStateId() != kReturnToMenuState) host->SwitchState(kReturnToMenuState);
}

int32_t IsMouseDragging() {
    const Input* input = Root::GetInput();
    if (!input) return 0;
    const MouseState& mouse = input->GetMouseState();
    // Squared lengths are compared, which spares the root: a movement of (2, 0) gives 4 and is no
    // drag, (2, 1) gives 5 and is one.
    return mouse.dx * mouse.dx + mouse.dy * mouse.dy > 4.0f;
}

int32_t IsMouseDraggingWith(int32_t button) {
    const Input* input = Root::GetInput();
    return input && input->GetMouseButtonState(button) == KEY_HELD && IsMouseDragging();
}

namespace {

// Seconds an incoming message stays when no life is given.
constexpr float kDefaultMessageLife = 5.0f;
constexpr int32_t kVideoWindowKind = 19;
constexpr int32_t kInFlightScreenKind = 22;

}  // namespace

void GameInterface::ShowIncomingMessage(const char* text, float life) {
    // Replaced before the display is chosen, so the video window and the game log get the same 5
    // seconds; a life of 0 is passed on as 0.
    if (life < 0.0f) life = kDefaultMessageLife;
    GUIGameWindow* video = m_windows.FindWindowOfKind(kVideoWindowKind);
    if (VideoTitleWindow* titles = video ? video->QueryVideoTitleWindow() : nullptr)
        titles->ShowText(String(text), life);
    else if (m_windows.FindWindowOfKind(kInFlightScreenKind))
        AddGameLogMessage(text, life);
}

void GameInterface::ShowPilotMessage(uint32_t pilotId, const char* text, float seconds,
                                     const char* function) {
    // A video window that has no title window counts as absent, and the message goes on to the
    // in-flight screen.
    GUIGameWindow* video = m_windows.FindWindowOfKind(kVideoWindowKind);
    if (VideoTitleWindow* titles = video ? video->QueryVideoTitleWindow() : nullptr) {
        UniqID pilot;
        pilot.InitFromExistUniqID(pilotId);
        // The voice first: the message's time follows its length.
        titles->PlayVoice(String(text));
        titles->AddMessage(pilot, String(text), seconds, String(function));
    } else if (auto* screen = dynamic_cast<GameWindow2*>(m_windows.FindWindowOfKind(kInFlightScreenKind))) {
        screen->ShowIncomingMessage(text, pilotId, seconds, function);
    }
}

void GameInterface::AddGameLogMessage(const char* text, float lifeTime) {
    if (auto* screen = dynamic_cast<GameWindow2*>(m_windows.FindWindowOfKind(kInFlightScreenKind)))
        screen->AddLogMessage(text, lifeTime);
}

void GameInterface::SelectFlightByNumber(int32_t number, int32_t add) {
    // The top window is asked, not the in-flight screen wherever it lies, so the number keys do
    // nothing while another window covers it.
    auto* screen = dynamic_cast<GameWindow2*>(m_windows.Top());
    FlightsPanelComponent* panel = screen ? screen->GetFlightsPanel() : nullptr;
    FlightPanelEntry* entry = panel ? panel->FindEntry(number) : nullptr;
    ShipFlight* flight = entry ? entry->GetFlight() : nullptr;
    if (!flight) return;
    // Tested before the selection changes. After the Clear and AddFlight below it would hold on
    // the first press too, and the camera would jump at once instead of on the second press.
    if (m_selection.IsOnlySelected(flight)) {
        EngineList ships;
        flight->GetShips(ships);
        m_camera.FocusOnList(ships, 0.8f);
        return;
    }
    if (!add) m_selection.Clear();
    m_selection.AddFlight(flight);
}
