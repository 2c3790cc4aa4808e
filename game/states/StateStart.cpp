/*
 * Pushes the base interface states, picks the next game state from the settings and switches to
 * it.
 */
#include "game/states/StateStart.h"

#include "core/MainINI.h"
#include "core/Root.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"

void StateStart::OnProcessState(float dt) {
    if (GameInterface* gameInterface = Root::GetGameInterface()) {
        InterfaceStateStack& states = gameInterface->GetStateStack();
        states.Push(1);
        states.Push(2);
        states.Push(3);
    }
    Game* game = Root::GetGame();
    if (!game) return;
    // Stays the target when there are no settings or none of the three options is set; StartGame
    // wins over EditEnv, and EditEnv over EditClouds.
    int32_t target = STATE_LOADLEVEL;
    if (MainINI* settings = Root::GetMainINI()) {
        if (settings->StartGame) {
            target = STATE_MENU;
        } else if (settings->EditEnv) {
            target = STATE_EDITENVIRONMENT;
        } else if (settings->EditClouds) {
            target = STATE_EDITCLOUDS;
        }
    }
    game->SwitchState(target);
}
