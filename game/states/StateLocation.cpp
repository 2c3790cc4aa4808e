#include "game/states/StateLocation.h"

#include "core/Root.h"
#include "game/Game.h"
#include "mission/MovieManager.h"
#include "modules/TradeSystem.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

void StatePresplashLocation::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game) return;
    // Either switch deletes this state.
    if (!game->InitGame()) {
        game->SwitchState(STATE_RETURNTOMENU);
        return;
    }
    game->SetMovieModes(1);
    game->ReadLocationLOC();
    game->ReadTradeLOC();
    if (LocationManager* locations = g_Root ? g_Root->g_LocationManager : nullptr) {
        String name(locations->currentSystemName);
        locations->LoadLocation(name);
    }
    game->SwitchState(STATE_LOCATION);
}

void StateLocation::OnEnter() {
    if (Game* game = Root::GetGame()) {
        game->SetMovieModes(1);
        if (MovieManager* movies = game->GetMovieManager()) movies->SetPaused(0);
    }
    ShowCursorWhereItWas();
    // A loaded game is in play from here: the next location entered moves the shops' prices on again.
    if (Game* game = Root::GetGame()) game->loading = 0;
}

void StateLocation::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game || (!game->returnToMenu && !game->loadRequested)) return;
    if (LocationManager* locations = g_Root ? g_Root->g_LocationManager : nullptr) locations->Clear();
    if (PortalManager* portals = g_Root ? g_Root->g_PortalManager : nullptr) portals->Clear();
    if (TradeSystem* trade = g_Root ? g_Root->g_TradeSystem : nullptr) trade->Clear();
    game->quitRequested = 1;
    // Switching deletes this state.
    game->SwitchState(STATE_RETURNTOMENU);
}

void StateLocation::OnLeave() {
    HideCursor();
}
