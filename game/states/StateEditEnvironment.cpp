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
    // Only the editor's own input state goes; one lying under another (the console's) stays until the stack
    // is emptied, which the editor's objects survive: they forget whatever the scene deleted first.
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(EditorInputState());
}

void StateEditClouds::OnEnter() {
    StateEditEnvironment::OnEnter();
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        gui->splashFadeTime = 1.0f;
        gui->splashFadeLeft = 1.0f;
    }
}
