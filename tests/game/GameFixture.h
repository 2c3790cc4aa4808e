#pragma once
// A program folder and a Root with the managers the game's states and frame reach (console, main settings,
// time manager on a test clock, text tables, GUI, interface, layers, input), and the Game itself. The slots
// are emptied again before the Root goes.
#include <gtest/gtest.h>

#include <memory>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "render/LayerManager.h"
#include "support/TestFileSystem.h"

namespace testsupport {

// The clock the fixture's time manager reads; tests move it forward.
inline float g_testClock = 0.0f;
inline float TestClock() {
    return g_testClock;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFiles();
        ASSERT_EQ(1, files.Mount());
        g_testClock = 0.0f;
        g_Root = &root;
        console = std::make_unique<Console>();
        root.g_Console = console.get();
        settings = std::make_unique<MainINI>();
        root.g_MainINI = settings.get();
        time = std::make_unique<TimeManager>(TestClock);
        root.g_TimeManager = time.get();
        time->Reset();
        localization = std::make_unique<LocalizationManager>();
        root.g_LocalizationManager = localization.get();
        gui = std::make_unique<GUIApplication>();
        root.g_GUIApplication = gui.get();
        gameInterface = std::make_unique<GameInterface>();
        root.g_GameInterface = gameInterface.get();
        layers = std::make_unique<LayerManager>();
        root.g_LayerManager = layers.get();
        input = std::make_unique<Input>();
        root.g_Input = input.get();
        game = std::make_unique<Game>();
        root.g_Game = game.get();
    }

    void TearDown() override {
        game.reset();
        root.g_Game = nullptr;
        input.reset();
        layers.reset();
        gameInterface.reset();
        gui.reset();
        localization.reset();
        time.reset();
        settings.reset();
        console.reset();
        g_Root = nullptr;
    }

    // Files the test needs before the file system is mounted.
    virtual void WriteFiles() {}

    // Moves the clock one update step on and runs one pass of the frame.
    int Frame() {
        g_testClock += 1.0f / 30.0f + 0.0001f;
        return game->UpdateGame();
    }

    InterfaceStateStack& States() { return gameInterface->GetStateStack(); }

    TestFileSystem files;
    Root root;
    std::unique_ptr<Console> console;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<TimeManager> time;
    std::unique_ptr<LocalizationManager> localization;
    std::unique_ptr<GUIApplication> gui;
    std::unique_ptr<GameInterface> gameInterface;
    std::unique_ptr<LayerManager> layers;
    std::unique_ptr<Input> input;
    std::unique_ptr<Game> game;
};

}  // namespace testsupport
