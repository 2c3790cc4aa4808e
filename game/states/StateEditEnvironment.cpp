#include "game/states/StateEditEnvironment.h"

#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/MouseControl.h"

void StateEditEnvironment::OnEnter() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) {
        gameInterface->SwitchCamera(1, 0.8f);
        gameInterface->GetStateStack().SwitchTo(EditorInputState());
    }
    // The cursor goes back where the mouse control last had it.
    if (MouseControl* mouse = Root::GetMouseControl()) {
        if (MouseState* state = mouse->GetMouseState()) mouse->SetPosition(state->x, state->y);
    }
}

void StateEditEnvironment::OnLeave() {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    // The editor leaves with the game state that pushed it, whatever lies above it (the console, a video):
    // left on the stack it would outlive the world whose scene holds its objects.
    gameInterface->GetStateStack().PopThrough(EditorInputState());
}

void StateEditClouds::OnEnter() {
    StateEditEnvironment::OnEnter();
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        gui->splashFadeTime = 1.0f;
        gui->splashFadeLeft = 1.0f;
    }
}
