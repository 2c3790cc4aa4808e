/*
 * Maps each kind to its priority and its state class, and holds the per-frame work of the states
 * for the GUI, system keys, console, menu, windows and GUI drags. InterfaceStateStack::CreateState
 * builds states here when the installed creator gives none. Most Update methods test a bit of the
 * free scopes, feed the key map or the GUI, then clear the bits that the states further down must
 * not see. GUI input runs through ProcessGUIInput, except in the console, which feeds the GUI
 * itself.
 */
#include "gameui/hud/InterfaceStates.h"

#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/IState_FrameOrder.h"
#include "gameui/hud/IState_Game.h"
#include "gameui/hud/IState_MoveOrder.h"
#include "gameui/hud/IState_Video.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"

namespace {

// Priorities by kind, from kind 1.
constexpr int32_t kPriorities[] = {3, 3, 3, 0, 2, 3, 0, 1, 1, 1, 1, 1, 1, 1,
                                   1, 1, 2, 2, 3, 2, 2, 3, 3, 1, 1, 3, 0, 1};
// A new kind needs both a higher kLastKind and its own entry at the matching place in the table.
static_assert(sizeof(kPriorities) / sizeof(kPriorities[0]) == InterfaceStateStack::kLastKind);

constexpr int32_t kInterfaceStatesScopeSystem = KEYMAP_SCOPE_SYSTEM;
constexpr int32_t kInterfaceStatesScopeGUI = KEYMAP_SCOPE_GUI;
constexpr int32_t kInterfaceStatesScopeGame = KEYMAP_SCOPE_GAME;

int32_t BaseKeyReleased() {
    Input* input = Root::GetInput();
    return input && input->IsKeyReleased(platform::KEY_B);
}

BigShip* PlayerMothership() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    return player ? player->GetMothership() : nullptr;
}

}  // namespace

// Kinds start at 1 and the table at 0: kind 5 reads entry 4, which is 2. A kind out of range gets
// 0, the lowest priority in the table.
int32_t InterfaceStatePriority(int32_t kind) {
    if (kind < InterfaceStateStack::kFirstKind || kind > InterfaceStateStack::kLastKind) return 0;
    return kPriorities[kind - 1];
}

bool IsInterfaceStateBuilt(int32_t kind) {
    // The editors' states (22, 23) come from the game above this library.
    return kind >= InterfaceStateStack::kFirstKind && kind <= InterfaceStateStack::kLastKind && kind != 22 &&
           kind != 23;
}

// Classes that serve several kinds are given the kind, since they cannot tell it otherwise. A kind
// in range without a case becomes an IState_Plain, so a push of it still succeeds when no creator
// supplies a state.
std::unique_ptr<IState> CreateInterfaceState(int32_t kind) {
    switch (kind) {
        case ISTATE_GAME:
            return std::make_unique<IState_Game>();
        case ISTATE_SELECT:
        case ISTATE_FOCUS:
        case ISTATE_CTRLATTACK:
        case ISTATE_ATTACK:
        case ISTATE_MISSILEATTACK:
        case ISTATE_ESCORT:
        case ISTATE_SPECIALTARGET:
            return std::make_unique<FrameOrderState>(kind);
        case ISTATE_QUERY:
            return std::make_unique<IState_Query>();
        case ISTATE_RIGHTCLICKORDER:
            return std::make_unique<IState_RightClickOrder>();
        case ISTATE_MOVEWITHHEIGHT:
            return std::make_unique<IState_MoveWithHeight>();
        case ISTATE_MOVEPLANE:
            return std::make_unique<IState_MovePlane>();
        case ISTATE_MOVEHEIGHT:
            return std::make_unique<IState_MoveHeight>();
        case ISTATE_GUIDRAG:
            return std::make_unique<IState_GUIDrag>();
        case ISTATE_CAMERADRAG:
        case ISTATE_CAMERADRAGMIDDLE:
            return std::make_unique<IState_CameraDrag>(kind);
        case ISTATE_GUI:
            return std::make_unique<IState_GUI>();
        case ISTATE_SYSTEM:
            return std::make_unique<IState_System>();
        case ISTATE_NOINPUT:
            return std::make_unique<IState_NoInput>();
        case ISTATE_CONSOLE:
            return std::make_unique<IState_Console>();
        case ISTATE_MAINMENU:
            return std::make_unique<IState_MainMenu>();
        case ISTATE_WINDOW:
            return std::make_unique<IState_Window>();
        case ISTATE_MODAL:
            return std::make_unique<IState_Modal>();
        case ISTATE_VIDEO:
            return std::make_unique<IState_Video>();
        case ISTATE_MOVIE:
            return std::make_unique<IState_Movie>();
        default:
            if (kind < InterfaceStateStack::kFirstKind || kind > InterfaceStateStack::kLastKind)
                return nullptr;
            return std::make_unique<IState_Plain>(kind);
    }
}

// The GUI scope is raised before the GUI handles its input, and also when there is no GUI
// application.
void ProcessGUIInput() {
    if (KeyMapTable* keyMap = Root::GetKeyMapTable()) keyMap->RaiseScope(kInterfaceStatesScopeGUI);
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    gui->ProcessKeyboard();
    gui->ProcessMouse();
}

// Leaves the scopes as they are, so a state further down still finds the GUI bit; IState_Modal
// takes it away.
void IState_GUI::Update(float, int32_t* scopes) {
    if (*scopes & kInterfaceStatesScopeGUI) ProcessGUIInput();
}

void IState_System::Update(float, int32_t* scopes) {
    if (!(*scopes & kInterfaceStatesScopeSystem)) return;
    if (KeyMapTable* keyMap = Root::GetKeyMapTable()) keyMap->RaiseScope(kInterfaceStatesScopeSystem);
}

// Ignores which scopes are free and always leaves 0, which ends the stack's walk: no state below
// is updated while the console is reached, not even the system one.
void IState_Console::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    GUIApplication* gui = Root::GetGUIApplication();
    // The release of the key counts, with either shift held at that moment, so holding the key
    // down does not toggle repeatedly.
    if (input && gui && input->IsKeyReleased(platform::KEY_GRAVE) &&
        (input->IsKeyDown(platform::KEY_LSHIFT, 0) || input->IsKeyDown(platform::KEY_RSHIFT, 0))) {
        // Toggling pops this state; it is freed at the next walk.
        gui->ToggleConsole(0);
    }
    if (gui) {
        gui->ProcessMouse();
        gui->ProcessKeyboard();
    }
    *scopes = 0;
}

// Without the GUI bit nothing is done and GAME stays as it came. Otherwise GAME is cleared: 14
// becomes 6, leaving SYSTEM and GUI.
void IState_MainMenu::Update(float, int32_t* scopes) {
    if (!(*scopes & kInterfaceStatesScopeGUI)) return;
    // Returns before GAME is cleared, so on this frame the states below keep it, and Quit is not
    // looked at.
    if (IsUIAction("GlobalMap")) return;
    if (IsUIAction("Quit"))
        if (GameInterface* gameInterface = GetOwner()) gameInterface->OnQuit();
    *scopes &= ~kInterfaceStatesScopeGame;
}

// GAME is taken away whether or not the GUI bit is free, and GUI input is left to the states
// below.
void IState_Window::Update(float, int32_t* scopes) {
    *scopes &= ~kInterfaceStatesScopeGame;
    GameInterface* gameInterface = GetOwner();
    // The key closes only a base window on top of the window stack, and only while the player has
    // a mothership; other windows ignore it.
    if (gameInterface && BaseKeyReleased() && PlayerMothership() &&
        gameInterface->GetWindowStack().TopKind() == GAMEWINDOW_BASE)
        gameInterface->GetWindowStack().CloseTop(0);
    MouseControl* mouse = Root::GetMouseControl();
    MouseCursor* cursor = mouse ? mouse->GetCursor() : nullptr;
    // Only a cursor of negative kind with a direction of 0 or more is set back to -1, so the call
    // is not repeated once the direction is negative.
    if (cursor && cursor->GetKind() < 0 && cursor->GetScrollDirection() >= 0) cursor->SetScrollCursor(-1);
}

// The GUI bit must be tested before it is cleared. From 14 only SYSTEM, 2, is left; from 12
// nothing is, and the walk ends here.
void IState_Modal::Update(float, int32_t* scopes) {
    if (*scopes & kInterfaceStatesScopeGUI) ProcessGUIInput();
    *scopes &= ~(kInterfaceStatesScopeGUI | kInterfaceStatesScopeGame);
}

void IState_GUIDrag::Update(float, int32_t* scopes) {
    if (!(*scopes & kInterfaceStatesScopeGUI)) return;
    // Input comes before the test below because it may end the drag, which then pops this state in
    // the same frame.
    ProcessGUIInput();
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui || !gui->IsDragging()) {
        // The input just handled may have put another state on top, and PopIfKind leaves that one
        // alone; this state then tries again on a later frame. A popped state lives until the next
        // walk, so returning from here is still valid. The scopes stay uncleared on this path.
        if (GameInterface* gameInterface = GetOwner())
            gameInterface->GetStateStack().PopIfKind(ISTATE_GUIDRAG);
        return;
    }
    *scopes &= ~(kInterfaceStatesScopeGUI | kInterfaceStatesScopeGame);
}
