/*
 * Creates the game's states by id and swaps them in the slot that holds the current one. A switch
 * constructs the new state, lets the old one leave and deletes it, then stores the new one and
 * lets it enter. The remaining functions let states show or hide the cursor and take the keys and
 * mouse away from the windows; they reach the mouse control and the GUI through Root and do
 * nothing when these are null.
 */
#include "game/states/GameState.h"

#include "core/Root.h"
#include "game/states/LoadingStates.h"
#include "game/states/StateEditEnvironment.h"
#include "game/states/StateInterMission.h"
#include "game/states/StateIntro.h"
#include "game/states/StateLevel.h"
#include "game/states/StateLoadGame.h"
#include "game/states/StateLocation.h"
#include "game/states/StateMenu.h"
#include "game/states/StateMovies.h"
#include "game/states/StateQuit.h"
#include "game/states/StateReturnToMenu.h"
#include "game/states/StateStart.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/MouseControl.h"

// An id added to the enum needs a case here as well. Without one SetState still removes the
// current state and leaves the slot empty.
std::unique_ptr<GameState> GameState::CreateById(int32_t id) {
    switch (id) {
        case STATE_START:
            return std::make_unique<StateStart>();
        case STATE_QUIT:
            return std::make_unique<StateQuit>();
        case STATE_EDITENVIRONMENT:
            return std::make_unique<StateEditEnvironment>();
        case STATE_EDITCLOUDS:
            return std::make_unique<StateEditClouds>();
        case STATE_RETURNTOMENU:
            return std::make_unique<StateReturnToMenu>();
        case STATE_LEAVELOCATION:
            return std::make_unique<StateLeaveLocation>();
        case STATE_INTRO:
            return std::make_unique<StateIntro>();
        case STATE_LOADGAME:
            return std::make_unique<StateLoadGame>();
        case STATE_PRESPLASHLOCATION:
            return std::make_unique<StatePresplashLocation>();
        case STATE_LOCATION:
            return std::make_unique<StateLocation>();
        case STATE_MENU:
            return std::make_unique<StateMenu>();
        case STATE_ENDINGMOVIE:
            return std::make_unique<StateEndingMovie>();
        case STATE_ENDGAMEMOVIE:
            return std::make_unique<StateEndGameMovie>();
        case STATE_LOCATIONMOVIE:
            return std::make_unique<StateLocationMovie>();
        case STATE_TESTGAME:
            return std::make_unique<StateTestGame>();
        case STATE_LEVEL:
            return std::make_unique<StateLevel>();
        case STATE_INTERMISSION:
            return std::make_unique<StateInterMission>();
        case STATE_LOADLEVEL:
            return std::make_unique<StateLoadLevel>();
        default:
            return nullptr;
    }
}

// A state cannot be restarted this way: with state 3 in the slot, asking for 3 returns 1 without
// calling OnLeave or OnEnter.
int32_t SetState(int32_t id, std::unique_ptr<GameState>& slot) {
    if (slot && slot->GetId() == id) return 1;
    // The new state is constructed while the old one still exists, so a constructor must not count
    // on the old state's OnLeave having run.
    std::unique_ptr<GameState> next = id < STATE_ID_LIMIT ? GameState::CreateById(id) : nullptr;
    if (slot) {
        // The slot still holds the old state during OnLeave, so GetStateId gives the old id there.
        slot->OnLeave();
        slot.reset();
    }
    // Filled before OnEnter runs, so that code called from OnEnter already finds the new id in the
    // slot.
    slot = std::move(next);
    // A switch made inside OnEnter replaces the slot's state; nothing here touches it afterwards.
    if (slot) slot->OnEnter();
    return 1;
}

int32_t GetStateId(const std::unique_ptr<GameState>& slot) {
    return slot ? slot->GetId() : STATE_NONE;
}

void ShowCursorWhereItWas() {
    MouseControl* mouse = Root::GetMouseControl();
    if (!mouse) return;
    if (mouse->GetCursor()) mouse->GetCursor()->Show();
    if (MouseState* state = mouse->GetMouseState()) mouse->SetPosition(state->x, state->y);
}

void HideCursor() {
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->Hide();
}

void ClearGUIFocus() {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    gui->SetFocusWindow(nullptr);
    gui->SetMouseReceiver(nullptr);
    gui->SetCapturedButton(0);
}
