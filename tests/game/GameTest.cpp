/*
 * Drives the game object through its fixtures and checks what a frame, a console line, a start-up
 * or a window message leaves behind. The frame tests use a bare game, where setting a game manager
 * is what puts it "in a game", and step it with Frame() or call one method directly. The console
 * tests run InitApplication without text tables, so it stops early but its entries are there to
 * execute. The start tests supply enough files for a full start-up, then feed window messages,
 * device failures or the message loop. State lives in the fixture's objects and in globals such as
 * g_steps and g_ApplicationActive, so tests set or clear what they depend on first. Local objects
 * handed to the game or the root must be unhooked before they go out of scope where something
 * could still reach them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "core/ApplicationState.h"
#include "core/ScreenLog.h"
#include "game/GameConsole.h"
#include "game/GameManager.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/DrawPointer.h"
#include "mission/Trigger.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/CameraManager.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/MeshObject.h"
#include "render/RenderKernel.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/World.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"
#include "world/WorldHooks.h"

namespace {

using testsupport::GameFixture;

class GameFrameTest : public GameFixture {};

// What the game's steps of a due update did, in order.
std::vector<std::string> g_steps;

// The recorders share g_steps, so the order of its strings is the order in which the game called
// them. Their dt is ignored because only the trigger's time step is under test.
class RecordingGameManager : public GameManager {
public:
    void Update(float) override { g_steps.push_back("game manager"); }
};

class RecordingSelector : public ObjSelector {
public:
    void Update(float) override { g_steps.push_back("selector"); }
};

class RecordingLayerObject : public LayerObject {
public:
    explicit RecordingLayerObject(int32_t layer) : LayerObject(layer) {}
    void Update(float) override { g_steps.push_back("layers"); }
};

class RecordingTrigger : public Trigger {
public:
    int32_t UpdateTriggerState(float dt) override {
        // std::to_string writes a float with six decimals, so a step of 0.5 is recorded as
        // "trigger 0.500000", the exact text the order test compares.
        g_steps.push_back("trigger " + std::to_string(dt));
        return 1;
    }
};

TEST_F(GameFrameTest, ADueUpdateRunsTheGameManagerSelectorLayersAndHalfSecondTickInOrder) {
    // g_steps is a global and may still hold strings from a test that ran earlier in the same
    // process.
    g_steps.clear();
    new RecordingTrigger();  // owned by its layer
    new RecordingLayerObject(LAYER_OBJECTS);
    // Outside a game the layers update and nothing ticks.
    Frame();
    EXPECT_EQ((std::vector<std::string>{"layers"}), g_steps);

    RecordingSelector selector;
    game->SetCurrentSelector(&selector);
    game->SetGameManager(std::make_unique<RecordingGameManager>());
    int frames = 0;
    // A frame without a tick records three strings: game manager, selector and layers. The loop
    // goes on while that holds and stops at the first frame with a fourth, the trigger's. Clearing
    // at the top leaves just the last frame's steps for the comparison below, and the limit of 30
    // ends the loop if the tick does not come.
    do {
        g_steps.clear();
        Frame();
        ++frames;
    } while (g_steps.size() == 3 && frames < 30);
    // Half a second of game time: fifteen updates of 1/30 s.
    EXPECT_EQ(15, frames);
    EXPECT_EQ((std::vector<std::string>{"game manager", "selector", "layers", "trigger 0.500000"}), g_steps);
    // The selector is a local and the game belongs to the fixture, which outlives it, so the game
    // must let go of the pointer here.
    game->SetCurrentSelector(nullptr);
}

// The tick's sum starts again from 0 at each tick: the excess over half a second is dropped.
// Only the two tutorial levels' exact names start a tutorial; another level ends one.
TEST_F(GameFrameTest, ALevelSetToLoadIsATutorialOnlyByItsExactName) {
    // The rows depend on their order. A name that is no tutorial clears the flag but leaves the
    // number alone, so the last two rows still expect the 2 set by "level_0_02". "Level_0_02"
    // differs from it by one capital letter, which shows that case counts.
    const struct {
        const char* name;
        int32_t flag;
        int32_t number;
    } cases[] = {
        {"level_0_01", 1, 1},
        {"level_0_02", 1, 2},
        {"Level_0_02", 0, 2},
        {"level_1", 0, 2},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // A value other than 0, so that the check below sees SetLevelToLoad reset the step for
        // tutorial and ordinary levels alike.
        game->tutorialStep = 3;
        game->SetLevelToLoad(String(item.name), 1);
        EXPECT_STREQ(item.name, game->levelToLoad.Text());
        EXPECT_EQ(item.flag, game->tutorialFlag);
        EXPECT_EQ(item.number, game->tutorialNumber);
        EXPECT_EQ(0, game->tutorialStep);
        EXPECT_EQ(1, game->levelChangePending);
    }
}

TEST_F(GameFrameTest, TheHalfSecondTickDropsTheExcess) {
    new RecordingTrigger();
    // Worked through: 0.3 is too little; 0.3 + 0.32 = 0.62 ticks and the sum goes back to 0; 0.45
    // is too little, though with the 0.12 left over it would have made 0.57 and ticked; 0.45 +
    // 0.05 reaches half a second and ticks; 0.5 ticks by itself; 0 adds nothing to an empty sum.
    const struct {
        float gameTime;
        bool ticks;
    } steps[] = {{0.3f, false}, {0.32f, true}, {0.45f, false}, {0.05f, true}, {0.5f, true}, {0.0f, false}};
    for (const auto& step : steps) {
        g_steps.clear();
        // SlowTick is called directly, so the time steps are the ones in the table and not the
        // fixed 1/30 s of a frame.
        game->SlowTick(step.gameTime);
        EXPECT_EQ(step.ticks ? 1u : 0u, g_steps.size()) << step.gameTime;
    }
}

// A deleted object nothing refers to is destroyed on updates 1, 31, 61, ...; one still referred to waits.
TEST_F(GameFrameTest, ThePurgeDestroysUnreferencedDeletedObjectsEveryThirtiethUpdate) {
    Layer* trash = layers->CreateLayer(LAYER_GAMETRASH, nullptr, nullptr, 0, 0, 0);
    // A single GamePointer, so it can hold one discarded object at a time. It stands for whatever
    // else in the game might still refer to a deleted object.
    GamePointer holder;
    // A deleted object, held by the holder when asked.
    auto discard = [&](bool held) {
        auto* object = new GameObject();
        if (held) holder = object;
        object->DeleteThis();
        return object;
    };
    GameObject* live = new GameObject();
    trash->AddObject(live);  // not marked deleted: never purged

    discard(false);
    // No purge happens without a game manager, yet the update is counted. If counting began with
    // the game, the next frame would be a first update and purge at once, and the count of 3
    // expected from update 2 on would fail.
    Frame();  // update 1, but outside a game
    EXPECT_EQ(2, trash->GetObjectCount());

    game->SetGameManager(std::make_unique<GameManager>());
    discard(true);
    // The trash starts with three objects: the live one, the unreferenced one and the held one.
    // Update 31 takes the unreferenced one, leaving 2. The holder lets go at update 40, but the
    // object stays until the next purge at 61, leaving 1.
    for (int update = 2; update <= 61; ++update) {
        if (update == 40) holder.Release();
        Frame();
        const int32_t expected = update < 31 ? 3 : update < 61 ? 2 : 1;
        // An ASSERT, so the loop stops at the first wrong update instead of repeating the failure
        // for the rest.
        ASSERT_EQ(expected, trash->GetObjectCount()) << "after update " << update;
    }
    EXPECT_EQ(live, trash->GetObjectAt(0));
}

TEST_F(GameFrameTest, TeleportAndGameEndShareOneCountdown) {
    game->RequestTeleport();
    // The request sets the countdown to 10 and a frame takes one off, so ten frames bring it to 0
    // with the teleport still pending. The frame that finds it at 0 carries the teleport out.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(1, game->teleportPending);
    Frame();  // the eleventh frame after the request runs it
    EXPECT_EQ(0, game->teleportPending);

    game->RequestTeleport();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(5, game->actionCountdown);
    game->RequestTeleport();  // a second request does not restart the countdown
    EXPECT_EQ(5, game->actionCountdown);
    game->RequestGameEnd();  // the game end's first request does
    EXPECT_EQ(10, game->actionCountdown);
    Frame();  // with both pending the countdown drops by two in one frame
    EXPECT_EQ(8, game->actionCountdown);
    // Two per frame from 8: 6, 4, 2, 0. Both requests are still pending at 0, since acting on them
    // takes one more frame.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(0, game->actionCountdown);
    EXPECT_EQ(1, game->teleportPending);
    EXPECT_EQ(1, game->gameEndPending);
    // The teleport's turn finds the countdown run out; the game end's turn, which the teleport's step took
    // below it, runs in the same frame instead of never.
    Frame();
    EXPECT_EQ(0, game->teleportPending);
    EXPECT_EQ(0, game->gameEndPending);
}

TEST_F(GameFrameTest, TheGUIQuitFlagEndsTheLoop) {
    // A result of 1 asks the caller to go on and 0 to stop, which is what the message loop's end
    // rests on.
    EXPECT_EQ(1, Frame());
    gui->SetQuitRequested(1);
    EXPECT_EQ(0, Frame());
}

TEST_F(GameFrameTest, TheStateRunsOnlyOnDueUpdates) {
    game->SwitchState(STATE_START);
    EXPECT_EQ(1, Frame());
    ASSERT_EQ(STATE_MENU, game->GetCurrentStateId());
    // The first frame showed that the start state moves on to the menu in a single update. Going
    // back to it makes the next check telling: had the state run in the pass below, the menu would
    // be current again.
    game->SwitchState(STATE_START);
    // A pass with no update due renders only.
    ASSERT_EQ(1, game->UpdateGame());
    EXPECT_EQ(STATE_START, game->GetCurrentStateId());
}

class GameConsoleTest : public testsupport::EngineGameFixture {
protected:
    // Gives a reference to the console's own value list, so a list fetched once shows the values
    // as they are at the time of reading.
    ConsoleValueList& Values(const char* name) { return console->GetVariable(name).values; }
};

TEST_F(GameConsoleTest, StartUpRegistersTheEntriesAndShutdownRemovesThem) {
    // No text tables: the start-up stops after "default.cfg" and still writes the configuration back.
    files.Write("default.cfg",
                "gr_init_resolution \"0\" \"0\" \"24\" \"1\"\r\ng_cheats \"1\" \"2\"\r\nkept \"x\"\r\n");
    // The result is 0 because the start-up did not complete. The entries are registered before the
    // point where it stops, so the variables can still be checked.
    EXPECT_EQ(0, game->InitApplication(&root, ""));
    ConsoleValueList& resolution = Values("gr_init_resolution");
    // The configuration asked for "0 0 24 1". The zero size becomes 800x600 and the 24 becomes 16,
    // so the list holds what is used and not what was written.
    EXPECT_EQ(800, resolution.GetAt(0)->GetInt());
    EXPECT_EQ(600, resolution.GetAt(1)->GetInt());
    EXPECT_EQ(16, resolution.GetAt(2)->GetInt());
    EXPECT_TRUE(resolution.GetAt(3)->AsBool());
    EXPECT_EQ(1, console->Exists("quit"));
    EXPECT_EQ(1, console->Exists("__localization_folder"));

    // Destroying the game is what removes its entries. The root still holds the old address
    // afterwards, so it is cleared before other code can follow it.
    game.reset();
    root->g_Game = nullptr;
    for (const char* gone : {"quit", "gr_init_resolution", "__pstr_dump", "g_cheats", "ai_togglepointers"})
        EXPECT_EQ(0, console->Exists(gone)) << gone;
    for (const char* kept : {"texture_anisotropy", "fsaa", "camera_rocking"})
        EXPECT_EQ(1, console->Exists(kept)) << kept;
    const std::string saved = files.Read("default.cfg");
    // The file is written with the values in use, and the last value comes back as the word TRUE
    // although it was read as 1. A name the game does not know, "kept", passes through unchanged,
    // while g_cheats is left out.
    EXPECT_NE(std::string::npos, saved.find("gr_init_resolution \"800\" \"600\" \"16\" \"TRUE\"\r\n"))
        << saved;
    EXPECT_NE(std::string::npos, saved.find("kept \"x\"\r\n"));
    EXPECT_EQ(std::string::npos, saved.find("g_cheats"));
}

TEST_F(GameConsoleTest, EntriesChangeWhatTheyName) {
    game->InitApplication(&root, "");
    // With two values the command leaves the cheats off. The single value that follows turns them
    // on, so the number of arguments matters here.
    console->Execute(String("g_cheats 1 2"), 0, 0);
    EXPECT_EQ(0, game->cheats);
    console->Execute(String("g_cheats 1"), 0, 0);
    EXPECT_EQ(1, game->cheats);

    EXPECT_EQ(1, g_AIShowPointers);
    console->Execute(String("ai_togglepointers"), 0, 0);
    EXPECT_EQ(0, g_AIShowPointers);
    console->Execute(String("mip_mapping 1"), 0, 0);
    EXPECT_EQ(-1, settings->TextureMipLevels);
    // The detail level reaches the texture manager too, which read the main settings only when made.
    TextureManager textures;
    root.Set(&Root::g_TextureManager, &textures);
    // One line can carry several commands separated by semicolons. The three values differ, so a
    // command that wrote to another's setting would show.
    console->Execute(String("fsaa 2; texture_anisotropy 3; texture_detail 1"), 0, 0);
    EXPECT_EQ(2, settings->FSAA);
    EXPECT_EQ(3, settings->TextureAnisotropy);
    EXPECT_EQ(1, settings->TextureDetail);
    EXPECT_EQ(1, textures.GetQualityIndex());
}

TEST_F(GameConsoleTest, GraphicsLevelsStayInTheirRangeAndAreSavedAsUsed) {
    game->InitApplication(&root, "");
    // Starting from 1, a value none of the first rows expects, makes a command that did nothing
    // visible.
    settings->TextureDetail = settings->TextureAnisotropy = settings->FSAA = 1;
    TextureManager textures;  // the detail level reaches it
    root.Set(&Root::g_TextureManager, &textures);
    // The rows run in order and share their settings. 7 is cut to the upper end 3 and -2 to 0.
    // 2147483647 still fits an int32_t and is cut to 4, while 99999999999 does not fit, is refused
    // as a word and leaves that 4 in place. "fsaa 3" lies in range, so six rows log five lines.
    const struct {
        const char* line;
        int32_t MainINI::*field;
        int32_t expected;  // also the value the variable keeps
    } cases[] = {
        {"texture_detail 7", &MainINI::TextureDetail, 3},
        {"texture_detail -2", &MainINI::TextureDetail, 0},
        {"texture_anisotropy 2147483647", &MainINI::TextureAnisotropy, 4},
        {"texture_anisotropy 99999999999", &MainINI::TextureAnisotropy, 4},  // refused: the 4 stays
        {"fsaa -1", &MainINI::FSAA, 0},
        {"fsaa 3", &MainINI::FSAA, 3},
    };
    // Begun after the start-up, so that its messages do not get into the exact list compared
    // below.
    testsupport::LogCapture log;
    for (const auto& c : cases) {
        console->Execute(String(c.line), 0, 0);
        EXPECT_EQ(c.expected, (*settings).*c.field) << c.line;
        // Takes the characters before the first space: for "texture_detail 7" that is the first
        // 14, "texture_detail".
        const std::string name(c.line, std::string(c.line).find(' '));
        EXPECT_EQ(c.expected, Values(name.c_str()).GetAt(0)->GetInt()) << c.line;
    }
    // Each value taken in place of another is said; the refused word has the console's own line.
    EXPECT_EQ(
        (std::vector<std::string>{
            "(ERROR) Console: 7 is outside 0..3 for 'texture_detail'; 3 is used",
            "(ERROR) Console: -2 is outside 0..3 for 'texture_detail'; 0 is used",
            "(ERROR) Console: 2147483647 is outside 0..4 for 'texture_anisotropy'; 4 is used",
            "(ERROR) Console: '99999999999' is not a value of type INT for 'texture_anisotropy'; refused",
            "(ERROR) Console: -1 is outside 0..4 for 'fsaa'; 0 is used",
        }),
        testsupport::UnstampedLines(log.Text()));
}

TEST_F(GameConsoleTest, AWindowSizeNoWindowCanHaveGivesTheScreensSize) {
    game->InitApplication(&root, "");
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    // Without an engine or kernel there is no screen to ask, and the 800x600 fallback applies.
    const int32_t screenWidth = kernel ? kernel->GetPrimaryWidth() : 800;
    const int32_t screenHeight = kernel ? kernel->GetPrimaryHeight() : 600;
    // One bad side replaces both: "319 600" does not keep its 600. The rows with 319 and 16385 sit
    // one step outside sizes that are accepted, 320 and 16384. "0 0" also gives the screen's size,
    // but as a normal request, so nothing is logged for it.
    const struct {
        const char* size;
        int32_t width, height;
        bool refused;
    } cases[] = {
        {"-800 99999999", screenWidth, screenHeight, true},
        {"319 600", screenWidth, screenHeight, true},
        {"1024 16385", screenWidth, screenHeight, true},
        {"320 200", 320, 200, false},
        {"16384 16384", 16384, 16384, false},
        {"0 0", screenWidth, screenHeight, false},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so the count below belongs to this command alone.
        testsupport::LogCapture log;
        console->Execute(String((std::string("gr_init_resolution ") + c.size + " 32 0").c_str()), 0, 0);
        ConsoleValueList& values = Values("gr_init_resolution");
        EXPECT_EQ(c.width, values.GetAt(0)->GetInt()) << c.size;
        EXPECT_EQ(c.height, values.GetAt(1)->GetInt()) << c.size;
        const std::vector<std::string> lines = testsupport::UnstampedLines(log.Text());
        // An ASSERT because lines[0] is read below and must exist for the refused rows.
        ASSERT_EQ(c.refused ? 1u : 0u, lines.size()) << c.size;
        // The line names the size taken instead.
        const std::string used = "; " + std::to_string(c.width) + "x" + std::to_string(c.height) + " is used";
        if (c.refused) {
            // Compares the end of the line with the expected text: "; 800x600 is used" has 17
            // characters, so the last 17 are taken. The min keeps the unsigned subtraction from
            // wrapping round when the line is shorter than that.
            EXPECT_EQ(used, lines[0].substr(lines[0].size() - std::min(lines[0].size(), used.size())))
                << lines[0];
        }
    }
}

TEST_F(GameConsoleTest, LevelsOnTheCommandLineNeedDebugMode) {
    // The same text is applied twice, and DebugMode is the one thing changed in between, so the
    // different outcome can come from nothing else. The level's name is what stands between the
    // colon and the next space.
    game->ApplyStartOptions("-LoadLevel:map1 -other");
    EXPECT_EQ("", std::string(game->levelToLoad.Text()));
    EXPECT_EQ(0, game->levelGiven);
    settings->DebugMode = 1;
    game->ApplyStartOptions("-LoadLevel:map1 -other");
    EXPECT_EQ("map1", std::string(game->levelToLoad.Text()));
    EXPECT_EQ(1, game->levelGiven);
    EXPECT_EQ(1, game->GetOptions().Has("-other"));
}

class GameStartTest : public testsupport::GameStartFixture {
protected:
    void WriteFiles() override {
        // The base files come first, so a file of the same path written below replaces the base's.
        // default.cfg names the profile, the profile's own folder supplies its script, and
        // controls.cfg sets a variable that proves it was run.
        GameStartFixture::WriteFiles();
        files.Write("Profiles/Pia/profile.info", "[PROFILE]\r\nUSER_NAME=Pia\r\n");
        files.Write("Profiles/Pia/Pia.cfg", "gr_showfps \"0\"\r\n");
        files.Write("default.cfg", "g_current_profile \"Pia\"\r\n");
        files.Write("DATA/GUI/controls.cfg", "controls_ran \"1\"\r\n");
    }
};

TEST_F(GameStartTest, StartsIntoTheIntroWithTheProfileOfTheLastRun) {
    testsupport::LogCapture log;
    // Put into the root before the start-up, because InitApplication is where the manager gets the
    // world's camera.
    CameraManager cameras;
    root.Set(&Root::g_CameraManager, &cameras);
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    // The camera manager moves the camera the world is seen through.
    ASSERT_NE(nullptr, g_World);
    EXPECT_EQ(g_World->GetCamera(), cameras.GetCameraNode());
    // The camera manager is a local that goes before the fixture is torn down, so the root must
    // not keep its address.
    root->g_CameraManager = nullptr;
    EXPECT_NE(std::string::npos, log.Text().find("Game::InitApplication()\n"));
    EXPECT_NE(std::string::npos, log.Text().find("Game::InitApplication() OK\n"));
    EXPECT_EQ(STATE_INTRO, game->GetCurrentStateId());
    EXPECT_TRUE(window->Exists());
    EXPECT_EQ(1, console->GetVariable("controls_ran").values.GetAt(0)->GetInt());
    ASSERT_NE(nullptr, game->GetProfiles()->GetCurrentProfile());
    EXPECT_STREQ("Pia", game->GetProfiles()->GetCurrentProfile()->GetName().Text());
    EXPECT_EQ(0, engine->m_showFps);  // the profile's script ran
    console->Execute(String("gr_togglefps"), 0, 0);
    EXPECT_EQ(1, engine->m_showFps);
    console->Execute(String("gr_togglefps"), 0, 0);
    EXPECT_EQ(0, engine->m_showFps);
    EXPECT_FALSE(console->GetVariable("gr_showfps").values.GetAt(0)->AsBool());
    // The meshes read the bounds switch the world's console variable sets.
    console->Execute(String("gr_showmissbound 1"), 0, 0);
    EXPECT_EQ(1, MeshObject::s_showBounds);
    console->Execute(String("gr_showmissbound 0"), 0, 0);
    EXPECT_EQ(0, MeshObject::s_showBounds);
    EXPECT_NE(nullptr, layers->GetLayer(LAYER_TRIGGERS));
    ASSERT_NE(nullptr, layers->GetLayer(LAYER_MAPMANAGER));
    EXPECT_EQ(&SceneRoot::EffectsBegin, layers->GetLayer(LAYER_MAPMANAGER)->m_begin);
    EXPECT_EQ(&SceneRoot::EffectsEnd, layers->GetLayer(LAYER_MAPMANAGER)->m_end);
    EXPECT_EQ("a", std::string(localization->GetString(String("#ui_a")).Text()));
}

// The player's lost ship and the end of an order to destroy each pause the game by their own setting.
TEST_F(GameStartTest, ALostShipOrADestroyedEnemyPausesTheGameWhenTheProfileAsksForIt) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    UserProfile* profile = game->GetProfiles()->GetCurrentProfile();
    ASSERT_NE(nullptr, profile);
    // Pointers to members let one loop cover both events: two events by three cases give six runs.
    // The master switch and the event's own setting must both be 1 for a pause.
    const struct {
        int32_t UserProfile::*setting;
        void (WorldHooks::*event)();
    } events[] = {{&UserProfile::player_ship_destroyed_pause, &WorldHooks::OnPlayerShipDestroyed},
                  {&UserProfile::enemy_destroyed_pause, &WorldHooks::OnEnemyDestroyed}};
    const struct { int32_t master, setting, paused; } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& e : events)
        for (const auto& c : cases) {
            // Back to normal speed first, since a pause from the previous case would otherwise
            // count as this one's.
            game->SetTimeMode(1);
            // Both settings are cleared before the one under test is set. An event that read the
            // other event's setting would then fail the first case.
            profile->player_ship_destroyed_pause = 0;
            profile->enemy_destroyed_pause = 0;
            profile->pauseMaster = c.master;
            // The dot binds tighter than the ->* operator, so this reads as profile->*(e.setting).
            profile->*e.setting = c.setting;
            (WorldHooks::Get().*e.event)();
            EXPECT_EQ(c.paused, game->GetTimeMode() == Game::kPaused ? 1 : 0) << c.master << c.setting;
        }
}

TEST_F(GameStartTest, ALostDeviceIsRestoredAfterAWait) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    platform::WindowMessage deactivate;
    deactivate.kind = platform::WindowMessageKind::ActivateApp;
    deactivate.state = 0;
    // Handing the message straight to WindowProc skips the queue and the loop, so its effect can
    // be checked before a frame runs. Losing the focus also marks the device as lost.
    game->WindowProc(*window, deactivate);
    EXPECT_EQ(0, g_ApplicationActive);
    EXPECT_EQ(1, engine->IsDeviceLost());

    testsupport::LogCapture log;
    EXPECT_EQ(1, Frame());
    EXPECT_EQ(0, engine->IsDeviceLost());
    EXPECT_NE(std::string::npos, log.Text().find("Game::UpdateGame: handle Lost device ok\n"));
}

TEST_F(GameStartTest, TheGameEndsAfterMoreThanAHundredFailedRestores) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    // Static so that the lambda below can use it without a capture. It keeps its value between
    // runs, hence the reset on the next line.
    static int s_waits;
    s_waits = 0;
    // Replaces the real sleep, so the test does not take the 101 waits of 100 ms, about ten
    // seconds. A wait of another length adds 1000 and spoils the total.
    game->SetSleep([](uint32_t milliseconds) { s_waits += milliseconds == 100 ? 1 : 1000; });
    // More failures than the game will try, so it is the game's own limit that ends the loop.
    control->FailCalls(platform::gfx::NullCall::Reset, platform::gfx::kFail, 1000);
    engine->SetDeviceLost(1);
    testsupport::LogCapture log;
    int passes = 0;
    while (Frame()) ASSERT_LT(++passes, 200);
    // 101 frames go on, with one wait apiece, and the 102nd returns 0 without waiting.
    EXPECT_EQ(101, passes);
    EXPECT_EQ(101, s_waits);
    EXPECT_NE(std::string::npos, log.Text().find("Game: cannot reset render device\n"));
}

TEST_F(GameStartTest, WindowMessagesSetTheActiveFlag) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    // The order gives the rows their force: the flag goes 1, 0, 1, 0, 1, so these rows have to
    // change what the one before left. The last finds it at 1 already and must keep it.
    struct Case {
        platform::WindowMessageKind kind;
        int32_t state;
        int active;
    } cases[] = {
        {platform::WindowMessageKind::Activate, int32_t(platform::ActivateState::Active), 1},
        {platform::WindowMessageKind::Size, int32_t(platform::SizeKind::Minimized), 0},
        {platform::WindowMessageKind::Size, int32_t(platform::SizeKind::Restored), 1},
        {platform::WindowMessageKind::Activate, int32_t(platform::ActivateState::Inactive), 0},
        {platform::WindowMessageKind::Activate, int32_t(platform::ActivateState::ClickActive), 1},
        {platform::WindowMessageKind::ActivateApp, 1, 1},
    };
    for (const Case& c : cases) {
        platform::WindowMessage message;
        message.kind = c.kind;
        message.state = c.state;
        EXPECT_EQ(0, game->WindowProc(*window, message));
        EXPECT_EQ(c.active, g_ApplicationActive.load()) << int(c.kind) << " " << c.state;
    }
}

// A window that is never activated still gets its first frame, and its first exposure, which comes before it,
// is not drawn as a frame of its own; then the loop waits (the null window's wait fails, which closes the
// program).
TEST_F(GameStartTest, AnInactiveWindowGetsItsFirstFrameOnce) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    platform::WindowMessage queued;
    // Empties the queue of what the start-up left, so that the paint message posted below is the
    // one the loop meets.
    while (window->PeekMessage(queued, true)) {
    }
    g_ApplicationActive = 0;
    platform::WindowMessage paint;
    paint.kind = platform::WindowMessageKind::Paint;
    window->Post(paint);
    // Forgets the device calls made so far, so that the counts cover the message loop alone.
    control->Log().Clear();
    game->RunMessageLoop();
    EXPECT_EQ(1u, control->Log().Matching("BeginScene").size());
    EXPECT_EQ(1u, control->Log().Matching("Present").size());
    EXPECT_FALSE(window->Exists());
}

// Once a frame has drawn the scene, an exposed window is drawn again rather than only presented.
TEST_F(GameStartTest, AnExposedWindowIsDrawnAgainOnceAFrameHasDrawnTheScene) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    platform::WindowMessage paint;
    paint.kind = platform::WindowMessageKind::Paint;
    control->Log().Clear();
    game->WindowProc(*window, paint);
    EXPECT_EQ(0u, control->Log().Matching("BeginScene").size());
    ASSERT_EQ(1, game->UpdateGame());
    // Drops the calls of the frame just drawn, which would otherwise be counted with those of the
    // second paint message.
    control->Log().Clear();
    game->WindowProc(*window, paint);
    EXPECT_EQ(1u, control->Log().Matching("BeginScene").size());
    EXPECT_EQ(1u, control->Log().Matching("Present").size());
}

TEST_F(GameStartTest, ClosingTheWindowLeavesTheStateAndEndsTheLoop) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    platform::WindowMessage close;
    close.kind = platform::WindowMessageKind::Close;
    window->Post(close);
    game->RunMessageLoop();
    // A state id of 0 means that no state is current: closing left the intro without moving on to
    // another.
    EXPECT_EQ(0, game->GetCurrentStateId());
    EXPECT_EQ(1, game->IsWindowClosing());
    EXPECT_FALSE(window->Exists());
    EXPECT_EQ(0, game->quitRequested);  // cleared by the clean-up
}

TEST_F(GameStartTest, QuitEndsTheLoopThroughTheQuitState) {
    // The loop's updates come with the real clock.
    TimeManager realTime;
    // Must be in place before the start-up. With the fixture's own time manager nothing would move
    // the time on inside RunMessageLoop, and the quit state would not get its update.
    root.Set(&Root::g_TimeManager, &realTime);
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    console->Execute(String("quit"), 0, 0);
    // The loop waits for messages while the program is inactive, so the flag is set to have it run
    // frames.
    g_ApplicationActive = 1;
    game->RunMessageLoop();
    EXPECT_EQ(1, gui->IsQuitRequested());
    EXPECT_FALSE(window->Exists());
    EXPECT_EQ(0, game->GetCurrentStateId());
    // Hands the root back the fixture's time manager before the local one goes out of scope.
    root.Set(&Root::g_TimeManager, time.get());
}

}  // namespace
