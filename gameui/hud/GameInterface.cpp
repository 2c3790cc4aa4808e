#include "gameui/hud/GameInterface.h"

#include "core/ApplicationState.h"
#include "core/Root.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"

GameInterface::GameInterface() = default;

GameInterface::~GameInterface() = default;

void GameInterface::Release() {
    m_windows.CloseAll();
    m_states.Clear();
}

void GameInterface::AddGameLogMessage(const char* text, float lifeTime) {}

void GameInterface::Update(float dt) {
    if (!g_ApplicationActive || interfaceDisabled) return;
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->Update(dt);
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (keyMap) keyMap->RaiseScope(KEYMAP_SCOPE_GLOBAL);
    m_states.Update(dt);
    if (keyMap) keyMap->Update();
}

void GameInterface::SwitchCamera(int32_t mode, float transition) {
    m_cameraMode = mode;
}

int32_t IsMouseDragging() {
    const Input* input = g_Root ? g_Root->g_Input : nullptr;
    if (!input) return 0;
    const MouseState& mouse = input->GetMouseState();
    return mouse.dx * mouse.dx + mouse.dy * mouse.dy > 4.0f;
}
