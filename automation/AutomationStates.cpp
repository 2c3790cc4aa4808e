/*
 * Writes one log line that sums up where the game stands, gathered from the game object, the
 * interface and the world.
 */
#include "automation/AutomationStates.h"

#include "core/Log.h"
#include "core/Root.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "render/SceneNode.h"
#include "render/World.h"

namespace GameAutomation {

void LogState() {
    // Without a game nothing is logged; a missing interface, world or camera further down logs 0
    // instead, so the line keeps its shape.
    Game* game = Root::GetGame();
    if (!game) return;
    GameInterface* ui = Root::GetGameInterface();
    SceneNode* camera = g_World ? g_World->GetCamera() : nullptr;
    LogInfo(
        "Automation: state %d time mode %d window %d interface state %d world manager %d level '%s' camera "
        "height %.0f\n",
        game->GetCurrentStateId(), game->GetTimeMode(), ui ? ui->GetWindowStack().TopKind() : 0,
        ui ? ui->GetStateStack().GetTopKind() : 0, game->GetGameManager() ? 1 : 0,
        game->GetCurrentLevelName().Text(), camera ? camera->GetLocal().position.y : 0.0f);
}

}  // namespace GameAutomation
