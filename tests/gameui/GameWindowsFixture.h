#pragma once
// What every test of the game windows sets up beside its own fixture: the recording game host and the window
// answers installed, and a game interface in Root on whose window stack the test opens its windows. Call
// StartWindows in SetUp and StopWindows in TearDown.
#include <memory>

#include "RecordingGameHost.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/WindowAnswers.h"
#include "support/TestRoot.h"

class GameWindowsFixture {
protected:
    void StartWindows(testsupport::TestRoot& root) {
        GameUIHost::Install(&game);
        InstallWindowAnswers();
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
    }
    void StopWindows(testsupport::TestRoot& root) {
        gameInterface.reset();
        root->g_GameInterface = nullptr;
        RemoveWindowAnswers();
        GameUIHost::Install(nullptr);
    }
    GameWindowStack& Stack() { return gameInterface->GetWindowStack(); }

    RecordingGameHost game;
    std::unique_ptr<GameInterface> gameInterface;
};
