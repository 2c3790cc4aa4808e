// The states of a game's life: the loading states' steps and failure roads, the level flight's automatic save
// and the station's rules, on a started game with the world's managers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

#include "SaveFixture.h"
#include "core/MainINI.h"
#include "core/MemoryStream.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamStorage.h"
#include "game/states/LoadingStates.h"
#include "game/states/StateInterMission.h"
#include "game/states/StateLevel.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/windows/AftermathInfo.h"
#include "gui/GUIApplication.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/MissionList.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "modules/TradeSystem.h"
#include "platform/sound/NullSoundDevice.h"
#include "support/BareInFlightScreen.h"
#include "support/ConsoleRecorder.h"

namespace {

class LifetimeStatesTest : public testsupport::SaveFixture {
protected:
    void WriteFiles() override {
        SaveFixture::WriteFiles();
        // The scripts take a level's folder, as the menu's scene, by the list in it.
        files.Write("DATA/Scripts/MapInitialization.script",
                    "function LoadLevel(path) ExecuteScriptFile(path .. 'level.lst') return 1 end\n");
        files.Write("DATA/Scripts/Menu/level.lst",
                    "menuScenes = (menuScenes or 0) + 1\n"
                    "function OnStartGame() menuStarts = (menuStarts or 0) + 1 end\n");
        testsupport::WriteBareInFlightScreen(
            [this](const std::string& path, const std::string& text) { files.Write(path, text); });
        files.Write(
            "DATA/LocData/English/standart.loc",
            "LOCALE_FILE\r\nFILETYPE STANDART\r\n#UI_Autosave = Autosave\r\n#Convoy = The convoy\r\n");
    }
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) game->GetCurrentState()->OnProcessState(dt);
    }
    int32_t PresplashStep() {
        return static_cast<StatePresplashLocation*>(game->GetCurrentState())->GetStep();
    }
};

TEST_F(LifetimeStatesTest, ALocationLoadsOnlyAfterItsScreenShowedForLongEnough) {
    game->SwitchState(STATE_PRESPLASHLOCATION);
    EXPECT_EQ(1, g_EnteringLocation);
    EXPECT_EQ(ISTATE_NOINPUT, States().GetTopKind());
    Step(0.001f, 3);
    EXPECT_EQ(4, PresplashStep());
    // However short the frames, the wait is a fixed time.
    Step(0.001f, 200);
    EXPECT_EQ(4, PresplashStep());
    Step(0.25f);
    EXPECT_EQ(5, PresplashStep());
    Step(0.001f);
    EXPECT_EQ(STATE_LOCATION, game->GetCurrentStateId());
    EXPECT_EQ(0, g_EnteringLocation);
    EXPECT_NE(ISTATE_NOINPUT, States().GetTopKind());
    EXPECT_EQ(GAMEWINDOW_INFLIGHT, gameInterface->GetWindowStack().TopKind());
}

TEST_F(LifetimeStatesTest, ALevelThatCannotLoadGoesBackToTheMenuAndADeveloperStartFliesTheTestFlight) {
    const struct {
        int32_t startGame;
        int32_t state;
    } cases[] = {{1, STATE_RETURNTOMENU}, {0, STATE_TESTGAME}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.startGame);
        settings->StartGame = item.startGame;
        game->levelToLoad = String("no_such_level");
        game->levelGiven = 1;
        game->missionsPending = 1;
        game->loadRequested = 1;
        game->SwitchState(STATE_LOADLEVEL);
        Step(0.03f, 4);
        EXPECT_EQ(item.state, game->GetCurrentStateId());
        if (item.startGame) {
            EXPECT_EQ(0, game->missionsPending);
            EXPECT_EQ(0, game->loadRequested);
            // The menu that follows stays, rather than loading the missing level again and again.
            EXPECT_EQ(0, game->levelGiven);
            Step(0.03f);
            EXPECT_EQ(STATE_MENU, game->GetCurrentStateId());
        }
        game->levelGiven = 0;
        game->SwitchState(STATE_MENU);
        ASSERT_EQ(1, game->InitGame());
    }
}

// The menu makes the game its scene needs; "main.ini" ShowMovieInMenu has it run the menu's level and its
// start function.
TEST_F(LifetimeStatesTest, TheMenuMakesItsGameAndShowsItsSceneWhenMainIniAsks) {
    for (int32_t show : {1, 0}) {
        SCOPED_TRACE(show);
        settings->ShowMovieInMenu = show;
        game->CleanupGameWorld();
        ASSERT_EQ(nullptr, game->GetGameManager());
        ASSERT_EQ(1, scripts->ExecuteScriptString("menuScenes = 0 menuStarts = 0 return 1"));
        game->SwitchState(STATE_MENU);
        EXPECT_NE(nullptr, game->GetGameManager());
        EXPECT_NE(nullptr, teams->GetPlayer());
        EXPECT_EQ(show, scripts->ExecuteScriptString("return menuScenes == 1 and menuStarts == 1"));
        game->SwitchState(STATE_RETURNTOMENU);
        EXPECT_EQ(nullptr, game->GetGameManager());
    }
}

// A level named for the menu starts anew from it: the level is set to load, the new-start flag that has its
// player script make the player's team set; a mission's exit into its next level clears that flag, and the
// menu's tutorial starts its first level the same way as a named level.
TEST_F(LifetimeStatesTest, TheMenuStartsANamedLevelOrTheTutorialAnew) {
    GamePlayer* player = teams->GetPlayer();
    ASSERT_NE(nullptr, player);
    player->SetCredits(700);
    game->levelGiven = 1;
    game->levelToLoad = String("arena");
    game->missionsPending = 0;
    game->SwitchState(STATE_MENU);
    EXPECT_EQ(STATE_LOADLEVEL, game->GetCurrentStateId());
    EXPECT_STREQ("arena", game->GetCurrentLevelName().Text());
    EXPECT_EQ(1, game->missionsPending);
    EXPECT_EQ(1, game->levelChangePending);
    EXPECT_EQ(1, CrewHooks::Get().IsNewStart());
    CrewHooks::Get().SetLevelToLoad(String("arena_2"));
    EXPECT_EQ(0, CrewHooks::Get().IsNewStart());

    game->SwitchState(STATE_MENU);
    ASSERT_EQ(1, game->InitGame());
    teams->GetPlayer()->SetCredits(900);
    game->tutorialStep = 4;
    GameUIHost::Get()->StartTutorial();
    EXPECT_EQ(STATE_LOADLEVEL, game->GetCurrentStateId());
    EXPECT_STREQ("level_0_01", game->GetCurrentLevelName().Text());
    EXPECT_EQ(1, game->levelGiven);
    EXPECT_EQ(1, game->tutorialFlag);
    EXPECT_EQ(1, game->tutorialNumber);
    EXPECT_EQ(0, game->tutorialStep);
    EXPECT_EQ(1, CrewHooks::Get().IsNewStart());
    EXPECT_EQ(900, game->aftermath.block[AftermathInfo::kMoneyAtStart]);
}

// A mission that ends with no next one leaves its statistics final: no level follows it.
TEST_F(LifetimeStatesTest, AMissionWithoutANextOneFinalisesItsStatistics) {
    game->aftermath.nextLevel = 1;
    CrewHooks::Get().FinaliseStatistics();
    EXPECT_EQ(0, game->aftermath.nextLevel);
}

TEST_F(LifetimeStatesTest, TheLevelFlightSavesOnceWhenAMissionLedOnToIt) {
    const struct {
        int32_t nextLevel;
        bool saved;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.nextLevel);
        GamePlayer::s_lastMissionShortName = String("#Convoy");
        game->aftermath.nextLevel = item.nextLevel;
        game->SwitchState(STATE_LEVEL);
        // As the level's loading state does before it hands over.
        ASSERT_EQ(1, game->InitGame());
        Step(0.03f, 2);
        EXPECT_EQ(item.saved, files.Exists("Profiles/Pia/Save/Autosave - The convoy.sav"));
        EXPECT_EQ(item.nextLevel ? 0 : 1, static_cast<StateLevel*>(game->GetCurrentState())->autosavePending);
        game->SwitchState(STATE_MENU);
    }
}

TEST_F(LifetimeStatesTest, TheStationGoesOnToTheNextLevelBeforeItsSaveAndToTheMenuWhenAsked) {
    const struct {
        const char* what;
        int32_t levelChange;
        int32_t returnToMenu;
        int32_t state;
        bool saved;
    } cases[] = {
        {"a level named", 1, 0, STATE_LOADLEVEL, false},
        {"back to the menu", 0, 1, STATE_RETURNTOMENU, false},
        {"the owed save", 0, 0, STATE_INTERMISSION, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        std::filesystem::remove(files.Folder().File("Profiles/Pia/Save/Autosave - The convoy.sav"));
        GamePlayer::s_lastMissionShortName = String("#Convoy");
        g_CompletedMissionNumber = 3;
        game->SwitchState(STATE_INTERMISSION);
        ASSERT_EQ(1, game->InitGame());
        game->levelToLoad = String("no_such_level");
        game->levelChangePending = item.levelChange;
        game->returnToMenu = item.returnToMenu;
        Step(0.03f);
        EXPECT_EQ(item.state, game->GetCurrentStateId());
        EXPECT_EQ(item.saved, files.Exists("Profiles/Pia/Save/Autosave - The convoy.sav"));
        EXPECT_EQ(item.saved ? -1 : 3, g_CompletedMissionNumber);
        game->levelChangePending = 0;
        game->SwitchState(STATE_MENU);
    }
    g_CompletedMissionNumber = -1;
}

TEST_F(LifetimeStatesTest, AMissionThatNamesNoNextOneTakesTheStoredTeamToTheStationOnce) {
    const struct {
        const char* what;
        int32_t station;
        bool stored;
        int32_t loadRequested;
        int32_t state;
    } cases[] = {
        {"the mission's end", 1, true, 0, STATE_INTERMISSION},
        {"nothing stored", 1, false, 0, STATE_MENU},
        {"a plain return", 0, true, 0, STATE_MENU},
        {"a load asked for", 1, true, 1, STATE_LOADGAME},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        ASSERT_EQ(1, game->InitGame());
        TeamStorage* storage = game->GetTeamStorage();
        storage->Close();
        if (item.stored) {
            ASSERT_EQ(1, storage->StoreTeam());
        }
        game->stationAfterMission = item.station;
        game->loadRequested = item.loadRequested;
        game->SwitchState(STATE_RETURNTOMENU);
        Step(0.03f);
        EXPECT_EQ(item.state, game->GetCurrentStateId());
        EXPECT_EQ(0, game->stationAfterMission);
        if (item.state == STATE_INTERMISSION) {
            EXPECT_NE(nullptr, teams->GetPlayer());
        }
        game->loadRequested = 0;
        game->SwitchState(STATE_MENU);
    }
}

// The station's two shop ships are asked for with the highest mission level the player's mission ends
// reached.
TEST_F(LifetimeStatesTest, TheStationsTradersGetTheHighestMissionLevelReached) {
    ASSERT_EQ(1, game->InitGame());
    for (const auto& [level, value] : {std::pair<int32_t, int32_t>{4, 300}, {2, 50}})
        CrewHooks::Get().RecordMissionEnd(1, level, value);
    EXPECT_EQ(50, game->aftermath.block[AftermathInfo::kMissionValue]);
    game->SwitchState(STATE_INTERMISSION);
    ASSERT_EQ(1, game->InitGame());
    ASSERT_EQ(1,
              scripts->ExecuteScriptString("function NormalTraider(level) normalLevel = level return 0 end "
                                           "function BlackTraider(level) blackLevel = level return 0 end "
                                           "return 1"));
    static_cast<StateInterMission*>(game->GetCurrentState())->CreateShops();
    EXPECT_EQ(1, scripts->ExecuteScriptString(
                     "if normalLevel == 4 and blackLevel == 4 then return 1 end return 0"));
    game->SwitchState(STATE_MENU);
}

// The engine's screen text is drawn while the player flies in a location, and no longer once he left it.
TEST_F(LifetimeStatesTest, TheLocationFlightShowsTheEnginesScreenText) {
    ASSERT_EQ(1, game->InitGame());
    engine->m_showDebugText = 0;
    game->SwitchState(STATE_LOCATION);
    EXPECT_EQ(1, engine->m_showDebugText);
    game->SwitchState(STATE_MENU);
    EXPECT_EQ(0, engine->m_showDebugText);
}

// The console's mission shortcuts end the current mission of the player's list: a win with its code (the
// highest level raised), a failure with code 9, the team in the hangar and stored, and the menu next.
TEST_F(LifetimeStatesTest, TheConsoleWinsAndFailsTheCurrentMission) {
    files.Write(
        "DATA/GAME/Missions.xml",
        "<Missions><starting_news/><MissionDescription name='Watch'><mission_path>lvl</mission_path>"
        "<short_name>#Convoy</short_name><short_description/><description/><mission_icon/>"
        "<splash_screen/><starting_movie/><min_required>0</min_required><mission_cost>0</mission_cost>"
        "<next_mission/><mission_level>4</mission_level><next_episode/></MissionDescription>"
        "</Missions>");
    testsupport::ConsoleRecorder recorder(*console);
    ASSERT_EQ(1, game->InitGame());
    GamePlayer* player = teams->GetPlayer();
    ASSERT_NE(nullptr, player);
    const auto run = [&](const char* line) {
        recorder.Take();
        return console->Execute(String(line), 0, 0);
    };
    // Without a list, then without a current mission.
    EXPECT_EQ(0, run("g_win_mission 2"));
    EXPECT_EQ(std::vector<std::string>{"@tab@Error: mission tree is NULL!"}, recorder.Take());
    EXPECT_EQ(0, run("g_fail_mission"));
    EXPECT_EQ(std::vector<std::string>{"@tab@Error: mission tree is NULL or current mission is not set!"},
              recorder.Take());
    ASSERT_EQ(1, player->LoadMissionList("DATA\\GAME\\Missions.xml"));
    EXPECT_EQ(0, run("g_win_mission"));
    EXPECT_EQ(std::vector<std::string>{"@tab@Error: current mission is not set!"}, recorder.Take());

    auto* missions = static_cast<MissionList*>(player->GetMissionList());
    ASSERT_EQ(1, missions->SetCurrentMission("watch"));
    // A code of -1 leaves the level; the player without a mothership is sent to the menu.
    for (const auto& [line, code, highest] :
         {std::tuple<const char*, int32_t, int32_t>{"g_win_mission -1", -1, 0}, {"g_win_mission", 0, 4}}) {
        SCOPED_TRACE(line);
        game->returnToMenu = 0;
        EXPECT_EQ(1, run(line));
        EXPECT_EQ(code, missions->GetCurrentMission()->exitCode);
        EXPECT_EQ(highest, missions->GetHighestLevel());
        EXPECT_EQ(1, game->returnToMenu);
    }
    game->returnToMenu = 0;

    // The failed game's team is stored with its mission list: the flight is gone with the old world.
    game->SwitchState(STATE_LOCATION);
    TeamStorage* storage = game->GetTeamStorage();
    storage->Close();
    EXPECT_EQ(1, run("g_fail_mission"));
    EXPECT_EQ(STATE_RETURNTOMENU, game->GetCurrentStateId());
    ASSERT_TRUE(storage->IsOpen());
    ASSERT_EQ(1, game->InitGame());
    ASSERT_EQ(1, storage->RestoreTeam());
    const PlayerMissionList* stored = teams->GetPlayer()->GetMissionList();
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(9, stored->GetCurrentMission()->exitCode);
    EXPECT_EQ(4, static_cast<const MissionList*>(stored)->GetHighestLevel());
    game->returnToMenu = 0;
    game->SwitchState(STATE_MENU);
}

// Stands in for the loading screen and counts its reloads.
class ReloadCountingWindow final : public GUIGameWindow {
public:
    ReloadCountingWindow() : GUIGameWindow(GAMEWINDOW_LOADINGSCREEN) {}
    int32_t Reload() override {
        ++reloads;
        return 1;
    }
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }
    static inline int reloads = 0;
};

std::unique_ptr<GUIGameWindow> MakeReloadCountingWindow(int32_t kind) {
    if (kind == GAMEWINDOW_LOADINGSCREEN) return std::make_unique<ReloadCountingWindow>();
    return nullptr;
}

TEST_F(LifetimeStatesTest, TheOpenWindowsReloadWhenTheGameStartsAndWhenALocationLoads) {
    SetGameWindowCreator(&MakeReloadCountingWindow);
    game->CleanupGameWorld();
    ASSERT_NE(nullptr, gameInterface->GetWindowStack().Open(GAMEWINDOW_LOADINGSCREEN, 0));
    ReloadCountingWindow::reloads = 0;
    ASSERT_EQ(1, game->InitGame());
    EXPECT_EQ(1, ReloadCountingWindow::reloads) << "after the databases";
    game->SwitchState(STATE_PRESPLASHLOCATION);
    for (int i = 0; i < 100 && game->GetCurrentStateId() == STATE_PRESPLASHLOCATION; ++i) Step(0.05f);
    EXPECT_EQ(2, ReloadCountingWindow::reloads) << "after the location";
    SetGameWindowCreator(nullptr);
}

// A pilot's rank settles while a window may show it: the top window redraws.
TEST_F(LifetimeStatesTest, ARankChangeFlagsTheTopWindowForRedrawing) {
    SetGameWindowCreator(&MakeReloadCountingWindow);
    auto* pilot = new GamePilot("Ace");
    pilot->SetRankValue(2);  // no window: nothing to flag
    GUIGameWindow* top = gameInterface->GetWindowStack().Open(GAMEWINDOW_LOADINGSCREEN, 0);
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(0, top->TakeRedrawFlag());
    pilot->SetRankValue(2);
    EXPECT_EQ(1, top->TakeRedrawFlag());
    pilot->DeleteThis();
    gameInterface->GetWindowStack().CloseAll();
    SetGameWindowCreator(nullptr);
}

// What a manager keeps, as its saved bytes.
template <class Manager, class Save>
std::string Kept(Manager& manager, Save save) {
    MemoryStream stream;
    EXPECT_EQ(1, (manager.*save)(stream));
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Read(bytes.data(), stream.GetSize());
    return bytes;
}

// Once the game-end video is over (here one that cannot play, so at the first frame) the world's portal,
// quest, location, trade and recruit managers are empty, the return to the menu is asked for and state 11
// cleans up the rest.
TEST_F(LifetimeStatesTest, TheGameEndsVideoEmptiesTheWorldsManagersAndReturnsToTheMenu) {
    QuestManager2 quests;
    TradeSystem trade;
    RecruitManager recruits;
    root.Set(&Root::g_QuestManager2, &quests);
    root.Set(&Root::g_TradeSystem, &trade);
    root.Set(&Root::g_RecruitManager, &recruits);
    struct Unset {
        testsupport::TestRoot& root;
        ~Unset() {
            root->g_QuestManager2 = nullptr;
            root->g_TradeSystem = nullptr;
            root->g_RecruitManager = nullptr;
        }
    } unset{root};
    const std::string noPortals = Kept(*portals, &PortalManager::Save);
    const std::string noLocation = Kept(*locations, &LocationManager::Save);
    const std::string noQuests = Kept(quests, &QuestManager2::SaveState);
    const std::string noShops = Kept(trade, &TradeSystem::SaveState);
    portals->CreateManagedPortal("beta", "alpha", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, 1);
    locations->currentSystemName = "beta";
    quests.SetQuestLabel("Q1", "Find the convoy");
    ASSERT_EQ(1, trade.CreateShop("Harbour"));
    auto contract = std::make_unique<RecruitContract>();
    contract->name = "HARBOUR";
    contract->offered = contract->accepted = 1;
    ASSERT_EQ(1, recruits.Register(std::move(contract)));
    ASSERT_NE(noPortals, Kept(*portals, &PortalManager::Save));
    ASSERT_NE(noLocation, Kept(*locations, &LocationManager::Save));
    ASSERT_NE(noQuests, Kept(quests, &QuestManager2::SaveState));
    ASSERT_NE(noShops, Kept(trade, &TradeSystem::SaveState));
    ASSERT_EQ(1, recruits.GetContractCount());

    game->locationFile = "no_such_end.ini";
    game->returnToMenu = 0;
    game->SwitchState(STATE_ENDGAMEMOVIE);
    EXPECT_EQ(STATE_ENDGAMEMOVIE, game->GetCurrentStateId());
    Step(0.03f);
    EXPECT_EQ(STATE_RETURNTOMENU, game->GetCurrentStateId());
    EXPECT_EQ(1, game->returnToMenu);
    EXPECT_EQ(noPortals, Kept(*portals, &PortalManager::Save));
    EXPECT_EQ(noLocation, Kept(*locations, &LocationManager::Save));
    EXPECT_EQ(noQuests, Kept(quests, &QuestManager2::SaveState));
    EXPECT_EQ(noShops, Kept(trade, &TradeSystem::SaveState));
    EXPECT_EQ(0, recruits.GetContractCount());
    Step(0.03f);
    EXPECT_EQ(STATE_MENU, game->GetCurrentStateId());
}

// The menu's windows in a test: only their kind.
class StandInWindow final : public GUIGameWindow {
public:
    explicit StandInWindow(int32_t kind) : GUIGameWindow(kind) {}
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }
};

std::unique_ptr<GUIGameWindow> MakeStandInWindow(int32_t kind) {
    return std::make_unique<StandInWindow>(kind);
}

// A sound manager on the null device in the root while it lives: the menu's music.
class MenuSound {
public:
    explicit MenuSound(testsupport::TestRoot& root) : m_root(root) {
        m_sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        m_root.Set(&Root::g_SoundManager, &m_sound);
    }
    ~MenuSound() {
        m_root->g_SoundManager = nullptr;
        m_sound.Release();
    }
    MusicManager* Music() { return m_sound.GetMusicManager(); }

private:
    testsupport::TestRoot& m_root;
    SoundManager m_sound;
};

// The menu plays its own music, except right after the campaign's ending, when the credits open over it and
// no menu music starts.
TEST_F(LifetimeStatesTest, TheCreditsAfterTheEndingOpenWithoutTheMenuMusic) {
    SetGameWindowCreator(&MakeStandInWindow);
    MenuSound sound(root);
    MusicManager* music = sound.Music();
    ASSERT_NE(nullptr, music);
    const struct {
        int32_t ending;
        int32_t credits;
        const char* list;
        int32_t playLists;
    } cases[] = {{1, 1, "", 0}, {0, 0, "Menu_PlayList", 1}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.ending);
        game->SwitchState(STATE_RETURNTOMENU);
        game->endingFlag = item.ending;
        game->SwitchState(STATE_MENU);
        EXPECT_EQ(0, game->endingFlag);
        EXPECT_EQ(item.credits, gameInterface->GetWindowStack().TopKind() == GAMEWINDOW_CREDITS ? 1 : 0);
        EXPECT_STREQ(item.list, music->GetCurrentPlayListName().Text());
        EXPECT_EQ(item.playLists, music->GetPlayListCount());
        gameInterface->GetWindowStack().CloseAll();
    }
    game->SwitchState(STATE_RETURNTOMENU);
    SetGameWindowCreator(nullptr);
}

// The player's game end (the game lost) is no campaign's ending: straight away or after its video, the game
// is back in the main menu with the menu's music, no credits over it, and marked as ended.
TEST_F(LifetimeStatesTest, ThePlayersGameEndGoesBackToTheMenuAndItsMusicWithoutTheCredits) {
    SetGameWindowCreator(&MakeStandInWindow);
    MenuSound sound(root);
    MusicManager* music = sound.Music();
    ASSERT_NE(nullptr, music);
    music->CreatePlayList("Flight");
    for (const char* video : {static_cast<const char*>(nullptr), "no_such_end"}) {
        SCOPED_TRACE(video ? video : "no video");
        game->SwitchState(STATE_RETURNTOMENU);
        game->SwitchState(STATE_MENU);
        ASSERT_EQ(1, music->SetCurrentPlayList("Flight"));
        game->gameEnded = 0;
        GamePlayer* player = teams->GetPlayer();
        ASSERT_NE(nullptr, player);
        player->EndGame(video);
        player->EndGame(nullptr);
        // The video that cannot play ends at its first frame, and state 11 goes on to the menu.
        if (video) Step(0.03f, 2);
        EXPECT_EQ(STATE_MENU, game->GetCurrentStateId());
        EXPECT_EQ(1, game->gameEnded);
        EXPECT_EQ(0, game->endingFlag);
        EXPECT_EQ(GAMEWINDOW_MAINMENU, gameInterface->GetWindowStack().TopKind());
        EXPECT_STREQ("Menu_PlayList", music->GetCurrentPlayListName().Text());
        gameInterface->GetWindowStack().CloseAll();
    }
    game->SwitchState(STATE_RETURNTOMENU);
    SetGameWindowCreator(nullptr);
}

}  // namespace
