#include "gameui/hud/GameInterface.h"

GameInterface::GameInterface() = default;

GameInterface::~GameInterface() = default;

void GameInterface::AddGameLogMessage(const char* text, float lifeTime) {}
