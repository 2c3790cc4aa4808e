#include "game/states/StateLocation.h"

#include "core/Root.h"
#include "game/Game.h"
#include "world/LocationManager.h"

void StatePresplashLocation::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game) return;
    // Either switch deletes this state.
    if (!game->InitGame()) {
        game->SwitchState(STATE_RETURNTOMENU);
        return;
    }
    game->ReadLocationLOC();
    game->ReadTradeLOC();
    game->SwitchState(STATE_LOCATION);
}

void StateLocation::OnEnter() {
    ShowCursorWhereItWas();
}

void StateLocation::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game || (!game->returnToMenu && !game->loadRequested)) return;
    if (LocationManager* locations = g_Root ? g_Root->g_LocationManager : nullptr) locations->Clear();
    game->quitRequested = 1;
    // Switching deletes this state.
    game->SwitchState(STATE_RETURNTOMENU);
}

void StateLocation::OnLeave() {
    HideCursor();
}
