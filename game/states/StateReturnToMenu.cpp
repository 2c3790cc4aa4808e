#include "game/states/StateReturnToMenu.h"

#include "core/Root.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"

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
    // Either switch deletes this state.
    game->SwitchState(game->loadRequested ? STATE_LOADGAME : STATE_MENU);
}
