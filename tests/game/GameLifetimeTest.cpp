// A game's life on the Game: what starting one makes, what a new game sets up, and that the clean-ups leave
// nothing of the old game behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveFixture.h"
#include "core/ScriptQuestList.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "gameui/hud/InterfaceMap.h"
#include "media/VideoPlayer.h"
#include "mission/MovieManager.h"
#include "mission/QuestManager2.h"
#include "modules/ModuleManager.h"
#include "render/CameraManager.h"
#include "render/SceneNode.h"
#include "render/World.h"
#include "support/LogCapture.h"

namespace {

// The fixture adds a start-up file, a quest database and a quest manager to the saved-game
// fixture. The tests then drive the Game through its starts and clean-ups and read the outcome
// from the Game, the managers in the Root, the console and the log. State is often planted first,
// so that a clean-up or a new start has something to remove and an empty result proves something.
// What the Root borrows must be taken out of its slot before it is destroyed.
class GameLifetimeTest : public testsupport::SaveFixture {
protected:
    // The base's files are written too. Names are in mixed case on purpose: the Game gives back
    // Alpha as alpha and First_Steps as first_steps, while the quest manager gives quest names in
    // upper case.
    void WriteFiles() override {
        SaveFixture::WriteFiles();
        files.Write("DATA/GAME/CustomInit.xml",
                    "<Init><CurrentSystem>Alpha</CurrentSystem><LastSystem>Beta</LastSystem>"
                    "<FirstMissionName>First_Steps</FirstMissionName></Init>");
        files.Write("DATA/GAME/Quests.xml",
                    "<Quests><Quest name='first_steps'><action name='go'><location>gamma</location></action>"
                    "</Quest><Quest name='Patrol'><action name='fly'/></Quest></Quests>");
    }
    void SetUp() override {
        SaveFixture::SetUp();
        EventList::SetEventCreator(&QuestManager2::CreateQuestAction);
        quests = std::make_unique<QuestManager2>();
        root.Set(&Root::g_QuestManager2, quests.get());
    }
    // The slot is emptied before the base is torn down, so nothing there reaches the quest manager
    // through the Root; the manager itself goes last.
    void TearDown() override {
        EventList::SetEventCreator(nullptr);
        root->g_QuestManager2 = nullptr;
        SaveFixture::TearDown();
        quests.reset();
    }

    // Keeps the lines that begin with the error mark and cuts off its 8 characters, so "(ERROR)
    // Game::X" becomes "Game::X". Calling rfind with position 0 tests only the start of the line.
    std::vector<std::string> Errors(const testsupport::LogCapture& log) {
        std::vector<std::string> errors;
        for (const std::string& line : testsupport::UnstampedLines(log.Text()))
            if (line.rfind("(ERROR) ", 0) == 0) errors.push_back(line.substr(8));
        return errors;
    }

    // Null without a world, so callers that use the result directly need one.
    SceneNode* Camera() { return g_World ? g_World->GetCamera() : nullptr; }

    std::unique_ptr<QuestManager2> quests;
};

TEST_F(GameLifetimeTest, StartingAGameMakesItsObjectsOnceAndSaysWhichDatabaseIsMissing) {
    // InitGame keeps a game that is already made and then reads nothing, so any earlier one is
    // cleared to make the loaders run.
    game->CleanupGameWorld();
    ModuleManager modules;
    PilotManager pilots;
    // Both managers are locals lent to the Root; the game is cleaned up while they still exist,
    // and then their slots are emptied.
    root.Set(&Root::g_ModuleManager, &modules);
    root.Set(&Root::g_PilotManager, &pilots);
    {
        testsupport::LogCapture log;
        ASSERT_EQ(1, game->InitGame());
        // The demo program has no databases here: each loader says so, and the game still starts.
        std::vector<std::string> expected = {"Game::InitGame(): error in LoadCarcassXML!",
                                             "Game::InitGame(): error in LoadModuleXML!",
                                             "Game::InitGame(): error in LoadRocketXML!",
                                             "Game::InitGame(): error in LoadShipDescriptionsXML!",
                                             "Game::InitGame(): error in GetPilotManager().LoadPilotXML!",
                                             "Game::InitGame(): error in GetPilotManager().LoadPerkXML!"};
        // Only InitGame's own lines are compared, as other code may log errors too. Comparing
        // whole vectors also fixes the order of the loaders.
        std::vector<std::string> found;
        for (const std::string& line : Errors(log))
            if (line.rfind("Game::InitGame()", 0) == 0) found.push_back(line);
        EXPECT_EQ(expected, found);
    }
    EXPECT_NE(nullptr, game->GetGameManager());
    EXPECT_NE(nullptr, game->GetMovieManager());
    EXPECT_NE(nullptr, game->GetQuestManager());
    EXPECT_NE(nullptr, game->GetInterfaceMap());
    // The selectors hold pointers of their own, which must match the new map and the world's
    // camera.
    EXPECT_EQ(game->GetInterfaceMap(), game->GetMapSelector().map);
    EXPECT_EQ(Camera(), game->GetGameSelector().camera);
    ASSERT_NE(nullptr, teams->GetPlayer());
    EXPECT_STREQ("alpha", game->currentSystem.Text());
    EXPECT_STREQ("beta", game->lastSystem.Text());
    EXPECT_STREQ("first_steps", game->firstMission.Text());
    {
        // Once made, a second start keeps everything and reads nothing.
        GameManager* manager = game->GetGameManager();
        // A fresh capture, so that the errors of the first start are not counted against the
        // second.
        testsupport::LogCapture log;
        EXPECT_EQ(1, game->InitGame());
        EXPECT_TRUE(Errors(log).empty());
        EXPECT_EQ(manager, game->GetGameManager());
    }
    game->CleanupGameWorld();
    root->g_ModuleManager = nullptr;
    root->g_PilotManager = nullptr;
}

TEST_F(GameLifetimeTest, TheEndOfAGameLeavesNothingOfItAndTheNextFlightSeesTheWorldAgain) {
    MakeWorld();
    // Without objects here, the empty dump after the clean-up would prove nothing.
    ASSERT_FALSE(Dump().empty());
    ASSERT_EQ(1, game->ShowMap(1));
    game->quitRequested = 1;
    game->levelToLoad = String("level_1");
    // The height of 6 is what the switch to the flight camera must bring back at the end.
    Camera()->SetPosition(Vec3{5.0f, 6.0f, 7.0f});

    game->CleanupGame();
    EXPECT_TRUE(Dump().empty());
    EXPECT_EQ(nullptr, teams->GetPlayer());
    EXPECT_EQ(nullptr, game->GetGameManager());
    EXPECT_EQ(nullptr, game->GetMovieManager());
    EXPECT_EQ(nullptr, game->GetQuestManager());
    EXPECT_EQ(nullptr, game->GetInterfaceMap());
    EXPECT_EQ(nullptr, game->GetMapSelector().map);
    EXPECT_EQ(0, gameInterface->GetCameraMode());
    EXPECT_EQ(0, diplomacy->GetGroupRecordCount());
    EXPECT_EQ(0, diplomacy->GetTeamRecordCount());
    EXPECT_EQ(nullptr, console->FindEntry("__team_dump"));
    EXPECT_TRUE(game->levelToLoad.IsEmpty());
    EXPECT_EQ(0, game->quitRequested);
    // The clean-up parks the camera far below the world, and it stays there until the flight
    // camera is switched on.
    EXPECT_FLOAT_EQ(-100000.0f, Camera()->GetLocal().position.y);
    // A second clean-up finds nothing to do.
    game->CleanupGame();

    // The mode itself switches only with a camera manager, which this world has none of.
    game->SwitchToFlightCamera(0.8f);
    // The height from before the first clean-up is back. The second clean-up ran with the camera
    // already at -100000, so it must not take that as the height to restore.
    EXPECT_FLOAT_EQ(6.0f, Camera()->GetLocal().position.y);
}

TEST_F(GameLifetimeTest, LeavingALocationKeepsTheQuestsTheTeamRelationsAndTheQuitRequest) {
    // Gives the diplomacy a team record, so that the count checked below can tell keeping from
    // clearing.
    diplomacy->SetTeamRelation(InternedString("Pirates"), InternedString("Player"), 0, 1, 1);
    game->quitRequested = 1;
    ScriptQuestList* questList = game->GetQuestManager();
    ASSERT_NE(nullptr, questList);
    game->CleanupGameLocation();
    EXPECT_EQ(questList, game->GetQuestManager());
    // CleanupGame sets this to 0; leaving a location must not, or a request to quit would be lost
    // on the way.
    EXPECT_EQ(1, game->quitRequested);
    EXPECT_NE(0, diplomacy->GetTeamRecordCount());
    EXPECT_EQ(nullptr, game->GetGameManager());
}

TEST_F(GameLifetimeTest, ANewGameStartsInTheStartSystemsWithItsFirstQuestAndTheOpeningVideo) {
    // Leftovers of an earlier game: this name and the label below must both be empty after the
    // start. The name is reached through a static, so it does not go with the fixture.
    GamePlayer::BaseAIName() = String("Old");
    quests->SetQuestLabel("_StartFromLoad", "Resume");
    game->StartNewGame();
    EXPECT_STREQ("alpha", locations->currentSystemName.Text());
    EXPECT_STREQ("beta", locations->lastSystemName.Text());
    // The first mission's name from the start-up file picks the quest of that name in the
    // database.
    EXPECT_STREQ("FIRST_STEPS", quests->GetCurrentQuestName().Text());
    EXPECT_TRUE(quests->GetQuestLabel("_StartFromLoad").IsEmpty());
    EXPECT_TRUE(GamePlayer::BaseAIName().IsEmpty());
    EXPECT_EQ(STATE_LOCATIONMOVIE, game->GetCurrentStateId());
    EXPECT_STREQ("test.ini", game->locationFile.Text());
    EXPECT_EQ(1, game->missionsPending);
    // Each flag waits at 1 for the step it belongs to; entering the trade, for one, uses its flag
    // up and sets it to 0.
    for (int32_t flag : game->newGameFlags) EXPECT_EQ(1, flag);
}

TEST_F(GameLifetimeTest, TheMapViewSwitchesOnlyWhenItChanges) {
    // A mode other than 0, so that getting 1 back after the map shows the earlier mode was
    // restored and not just reset.
    gameInterface->SetCameraMode(1);
    EXPECT_EQ(1, game->ShowMap(1));
    EXPECT_EQ(GameInterface::kMapCameraMode, gameInterface->GetCameraMode());
    // ShowMap answers 1 only when the view changes, so asking again for the view already shown
    // gives 0.
    EXPECT_EQ(0, game->ShowMap(1));
    EXPECT_EQ(1, game->ShowMap(0));
    EXPECT_EQ(1, gameInterface->GetCameraMode());
    EXPECT_EQ(0, game->ShowMap(0));
}

TEST_F(GameLifetimeTest, LevelsAndTheirTextsAreFoundThroughTheLevelOrTheMission) {
    // Without a level the texts are looked for through the mission tree, which is missing here; a
    // given level leads to its folder under Levels.
    const struct {
        const char* level;
        int32_t given;
        const char* error;
    } cases[] = {
        {"", 0, "Game::ReadCurrentLOC(): Mission tree not exists - cannot load locale file!"},
        {"level_9", 1, "Game::ReadCurrentLOC(): Error reading locale files from folder: 'Levels\\level_9'"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.level);
        game->levelToLoad = String(item.level);
        game->levelGiven = item.given;
        testsupport::LogCapture log;
        game->ReadCurrentLOC();
        std::vector<std::string> own;
        // Lines logged by other code are left out, so exactly one error of the Game is expected
        // for each case.
        for (const std::string& line : Errors(log))
            if (line.rfind("Game::", 0) == 0) own.push_back(line);
        EXPECT_EQ(std::vector<std::string>{item.error}, own);
        // No level has a script list here.
        EXPECT_EQ(0, game->LoadLevel());
    }
}

TEST_F(GameLifetimeTest, TheEndingPlaysTheVideoOfItsIndex) {
    game->endingIndex = 1;
    game->PlayEndingVideo();
    EXPECT_STREQ("end2.ini", game->endings.GetCurrent().Text());
    // An index past the list is reported, and the ending chosen before stays current.
    game->endingIndex = 3;
    testsupport::LogCapture log;
    game->PlayEndingVideo();
    EXPECT_STREQ("end2.ini", game->endings.GetCurrent().Text());
    EXPECT_EQ(std::vector<std::string>{"EndingVideoList: no ending 3"}, Errors(log));
}

}  // namespace

namespace {

TEST_F(GameLifetimeTest, TheDeveloperCanStartAQuestFromTheConsole) {
    // The quest is found by its name as the database writes it, and is then current under the
    // upper-case form.
    console->Execute(String("g_quest_start Patrol"), 0, 0);
    EXPECT_STREQ("PATROL", quests->GetCurrentQuestName().Text());
}

}  // namespace
