#include "game/states/StateQuit.h"

#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"

namespace {

// The interface state that passes no input to the states below it.
constexpr int32_t kStateQuitNoInputState = 4;

}  // namespace

void StateQuit::OnEnter() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(kStateQuitNoInputState);
}

void StateQuit::OnProcessState(float dt) {
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->SetQuitRequested(1);
}

void StateQuit::OnLeave() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetStateStack().Pop();
}
