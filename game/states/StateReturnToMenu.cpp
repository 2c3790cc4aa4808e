#include "game/states/StateReturnToMenu.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"

namespace {

// The team the mission exit stored is rebuilt in a fresh game, as a game saved between missions is loaded;
// false (the game cleaned up again) when that fails.
bool RebuildStoredTeam(Game& game) {
    TeamStorage* storage = game.GetTeamStorage();
    if (!storage || !storage->IsOpen()) return false;
    if (game.InitGame() && storage->RestoreTeam()) return true;
    LogError("StateReturnToMenu: the team of the mission just ended could not be taken to the station\n");
    game.CleanupGame();
    return false;
}

}  // namespace

void StateReturnToMenu::OnEnter() {
    if (LocalizationManager* localization = Root::GetLocalizationManager()) localization->ClearLevelTables();
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->DeleteSplashScreen();
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->interfaceDisabled = 1;
}

void StateReturnToMenu::OnLeave() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->interfaceDisabled = 0;
}

void StateReturnToMenu::OnProcessState(float dt) {
    Game* game = Root::GetGame();
    if (!game) return;
    game->CleanupGame();
    const bool station = game->stationAfterMission && !game->loadRequested && GetId() == STATE_RETURNTOMENU;
    game->stationAfterMission = 0;
    // Either switch deletes this state.
    if (station && RebuildStoredTeam(*game)) {
        game->SwitchState(STATE_INTERMISSION);
        return;
    }
    game->SwitchState(game->loadRequested ? STATE_LOADGAME : STATE_MENU);
}
