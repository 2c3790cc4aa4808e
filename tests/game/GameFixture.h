#pragma once
// A program folder and a Root with the managers the game's states and frame reach (console, main settings,
// time manager on a test clock, text tables, GUI, interface, layers, input), and the Game itself. The slots
// are emptied again before the Root goes.
#include <gtest/gtest.h>

#include <memory>

#include "core/ApplicationState.h"
#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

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
        console = std::make_unique<Console>();
        root.Set(&Root::g_Console, console.get());
        settings = std::make_unique<MainINI>();
        root.Set(&Root::g_MainINI, settings.get());
        time = std::make_unique<TimeManager>(TestClock);
        root.Set(&Root::g_TimeManager, time.get());
        time->Reset();
        localization = std::make_unique<LocalizationManager>();
        root.Set(&Root::g_LocalizationManager, localization.get());
        gui = std::make_unique<GUIApplication>();
        root.Set(&Root::g_GUIApplication, gui.get());
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
        layers = std::make_unique<LayerManager>();
        root.Set(&Root::g_LayerManager, layers.get());
        input = std::make_unique<Input>();
        root.Set(&Root::g_Input, input.get());
        game = std::make_unique<Game>();
        root.Set(&Root::g_Game, game.get());
    }

    void TearDown() override {
        game.reset();
        root->g_Game = nullptr;
        input.reset();
        // As the program does: the interface and the GUI (with the texts they drew) go before the layers
        // that hold the textures.
        gameInterface.reset();
        gui.reset();
        layers.reset();
        localization.reset();
        time.reset();
        settings.reset();
        console.reset();
        root.End();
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
    testsupport::TestRoot root;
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

// The same with a 3D engine in the Root (not started).
class EngineGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine = std::make_unique<Engine3D>();
        root.Set(&Root::g_Engine3D, engine.get());
    }
    void TearDown() override {
        root->g_Engine3D = nullptr;
        GameFixture::TearDown();
        engine.reset();
    }

    std::unique_ptr<Engine3D> engine;
};

// A full start-up over a program folder with a text table: the engine on a window without a desktop and the
// null graphics device, the input, the profiles.
class GameStartFixture : public EngineGameFixture {
protected:
    void WriteFiles() override {
        files.Write("DATA/LocData/English/standart.loc", "LOCALE_FILE\r\nFILETYPE STANDART\r\n#UI_A = a\r\n");
    }
    void SetUp() override {
        EngineGameFixture::SetUp();
        auto nullWindow = std::make_unique<platform::NullWindow>();
        window = nullWindow.get();
        engine->SetWindow(std::move(nullWindow));
        engine->SetKernelFactory([this]() -> RenderKernel* {
            auto system = std::make_unique<platform::gfx::NullSystem>(platform::gfx::NullProfile::Default());
            control = system->SharedControl();
            return new D3D9_RenderKernel(std::move(system));
        });
    }
    void TearDown() override {
        if (game) game->ReleaseApplication();
        g_ApplicationActive = 0;
        EngineGameFixture::TearDown();
    }

    platform::NullWindow* window = nullptr;
    std::shared_ptr<platform::gfx::NullControl> control;
};

}  // namespace testsupport
