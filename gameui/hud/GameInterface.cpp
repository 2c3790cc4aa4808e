#include "gameui/hud/GameInterface.h"

#include "core/ApplicationState.h"
#include "core/Root.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"

GameInterface::GameInterface() = default;

GameInterface::~GameInterface() = default;

void GameInterface::AddGameLogMessage(const char* text, float lifeTime) {}

void GameInterface::Update(float dt) {
    if (!g_ApplicationActive) return;
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->Update(dt);
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap) return;
    keyMap->RaiseScope(KEYMAP_SCOPE_GLOBAL);
    keyMap->Update();
}
