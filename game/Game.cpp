#include "game/Game.h"

Game::Game() = default;

Game::~Game() = default;

bool Game::InitApplication(void* instance, const char* commandLine) {
    return false;
}

void Game::MainLoop() {}

void Game::SetTimeMode(int32_t mode) {
    if (mode == kPaused && m_timeMode != kPaused) m_modeBeforePause = m_timeMode;
    m_timeMode = mode;
}
