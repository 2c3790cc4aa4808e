// The team manager: team names, the player, role names, placing the player's team, the dump command and the
// saved section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrewFixture.h"
#include "core/Cp1251Literal.h"
#include "core/MemoryStream.h"
#include "core/Quaternion.h"
#include "core/Stream.h"
#include "core/Vec3.h"
#include "crew/CrewHooks.h"
#include "support/TestFileSystem.h"

namespace {

using TeamManagerTest = CrewFixture;

// Reads from the current position until ReadInt32 fails, which uses the stream up. A test that
// still wants to load the data has to write the words to another stream.
std::vector<int32_t> Words(MemoryStream& stream) {
    std::vector<int32_t> words;
    int32_t word = 0;
    while (ReadInt32(stream, word)) words.push_back(word);
    return words;
}

TEST_F(TeamManagerTest, TeamsByNameAndId) {
    // An empty or null name gets a made-up one. When the third team is made two exist, Team1 and
    // Team3, so numbering by the count would give the taken Team3; the free Team2 is expected.
    GameTeam* one = teams->CreateTeam("");
    teams->CreateTeam("Team3");
    EXPECT_STREQ("Team1", one->GetNameText());
    EXPECT_STREQ("Team2", teams->CreateTeam(nullptr)->GetNameText());
    // A name already in use returns the team that has it, so four calls of CreateTeam leave three
    // teams.
    EXPECT_EQ(one, teams->CreateTeam("Team1"));
    EXPECT_EQ(3, teams->GetTeamCount());
    EXPECT_EQ(one, teams->FindTeam(InternedString("Team1")));
    EXPECT_EQ(nullptr, teams->FindTeam(InternedString()));
    EXPECT_EQ(one, teams->FindTeamByUID(one->GetObjectUniqID()));
    EXPECT_EQ(nullptr, teams->FindTeamByUID(0));
    EXPECT_TRUE(teams->TeamExists("Team3"));

    ShipGroup* group = one->CreateGroup("G");
    ShipFlight* flight = group->CreateFlight("F");
    EXPECT_EQ(group, TeamManager::FindGroupByUID(group->GetObjectUniqID()));
    // Groups and flights draw their UIDs from one sequence, so a lookup must check the type of
    // what it finds: this UID is valid but belongs to a flight.
    EXPECT_EQ(nullptr, TeamManager::FindGroupByUID(flight->GetObjectUniqID())) << "not a group";
    EXPECT_EQ(flight, TeamManager::FindFlightByUID(flight->GetObjectUniqID()));
    EXPECT_EQ(one->GetName(), teams->GetGroupOwnerTeamName(InternedString("G")));
    EXPECT_TRUE(teams->GetGroupOwnerTeamName(InternedString("nowhere")).IsNull());

    one->DeleteThis();
    EXPECT_EQ(nullptr, teams->FindTeam(InternedString("Team1"))) << "lookups skip deleted teams";
    teams->Clear();
    EXPECT_EQ(0, teams->GetTeamCount());
}

TEST_F(TeamManagerTest, ThePlayerIsMadeOnceAndFoundAgain) {
    EXPECT_EQ(nullptr, teams->GetPlayer());
    // 1 means a player was made, 0 that the name was already taken and nothing changed.
    EXPECT_EQ(1, teams->CreatePlayer());
    EXPECT_EQ(0, teams->CreatePlayer());
    GamePlayer* player = teams->GetPlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_STREQ("Player", player->GetNameText());
    EXPECT_STREQ("PlayerGroup", player->GetGroup()->GetNameText());
    EXPECT_TRUE(player->Is_A(GameTeam::kClassID));

    // The deleted player still stands in the list under its name. GetPlayer comes upon it, returns
    // null and logs the complaint checked below; CreatePlayer then clears it away and makes a new
    // one.
    player->DeleteThis();
    EXPECT_EQ(nullptr, teams->GetPlayer());
    EXPECT_NE(std::string::npos, log.Text().find("Team with name 'Player' is not GamePlayer class!!!"))
        << "a deleted player is reported";
    EXPECT_EQ(1, teams->CreatePlayer()) << "the deleted player is dropped";

    // Here the name is held by a live team of the plain class. CreatePlayer neither replaces nor
    // converts it, so this manager stays without a player.
    TeamManager other;
    other.CreateTeam("Player");
    EXPECT_EQ(nullptr, other.GetPlayer()) << "a plain team of that name is no player";
    EXPECT_EQ(0, other.CreatePlayer());
}

TEST_F(TeamManagerTest, RoleNamesAndCaptions) {
    // Roles count from 1, the array from 0: role 4 is tasks[3], TaskToBase.
    const char* tasks[] = {"TaskLeader",  "TaskAttack",         "TaskDefence", "TaskToBase",
                           "TaskStealth", "TaskMissileDefence", "TaskRepair"};
    for (int32_t role = 1; role <= 7; ++role)
        EXPECT_STREQ(tasks[role - 1], TeamManager::GetRoleTaskName(role).Text());
    EXPECT_STREQ("##UI_PM_ToBase", TeamManager::GetRoleCaption(4).Text()) << "passed on as it stands";
    EXPECT_STREQ("#UI_PM_Cloacking", TeamManager::GetRoleCaption(5).Text());
    // The values just outside 1 to 7 and a negative one give empty strings, not a neighbour's
    // name.
    for (int32_t role : {0, 8, -1}) {
        EXPECT_TRUE(TeamManager::GetRoleTaskName(role).IsEmpty());
        EXPECT_TRUE(TeamManager::GetRoleCaption(role).IsEmpty());
    }
}

TEST_F(TeamManagerTest, TheDumpCommandPrintsEveryTeamGroupAndFlight) {
    teams->CreatePlayer();
    GameTeam* pirates = teams->CreateTeam("Pirates");
    pirates->CreateGroup("Raiders")->CreateFlight("")->AddPilot(MakePilot("r"));
    // A deleted team must leave no trace in the dump: the closing line counts 2 items, not 3.
    teams->CreateTeam("Gone")->DeleteThis();
    // Empties the recorder of what the setup printed, so that the later Take returns the dump
    // alone.
    recorder->Take();
    ASSERT_EQ(1, root->g_Console->Execute(String("__team_dump"), 1, 0));
    // The UIDs follow the order of creation, so a new object made earlier in this test shifts them
    // all. The flight has 5 and the pilot 6 because C++17 evaluates the object of a call before
    // its arguments. The flight made with an empty name shows up as Flight1, the unnamed ship as
    // (null).
    const std::vector<std::string> expected = {
        "</color:1 1 .1/>*** TeamManager: dump all teams ***",
        "@tab@</color: 1 1 .1/>* team '</color: 1 1 1/>Player</color: 1 1 .1/>' UID(1) *",
        "@tab@@tab@</color: 1 1 .1/>** group '</color: 1 1 1/>PlayerGroup</color: 1 1 .1/>' UID(2) **",
        "@tab@@tab@</color: 1 1 .1/>** group '</color: 1 1 1/>PlayerGroup</color: 1 1 .1/>' UID(2) finished "
        "(0 items) **\n",
        "@tab@</color: 1 1 .1/>* team '</color: 1 1 1/>Player</color: 1 1 .1/>' UID(1) finished (1 items) "
        "*||",
        "@tab@</color: 1 1 .1/>* team '</color: 1 1 1/>Pirates</color: 1 1 .1/>' UID(3) *",
        "@tab@@tab@</color: 1 1 .1/>** group '</color: 1 1 1/>Raiders</color: 1 1 .1/>' UID(4) **",
        "@tab@@tab@@tab@</color: 1 1 .1/>*** flight '</color: 1 1 1/>Flight1</color: 1 1 .1/>' UID(5) ***",
        "@tab@@tab@@tab@@tab@</color: 1 1 .1/>--- begin pilot_holder --->",
        "@tab@@tab@@tab@@tab@@tab@</color: 0 .8 0/><ship '</color: 1 1 1/>(null)</color: 0 .8 0/>' UID(7)>",
        "@tab@@tab@@tab@@tab@@tab@</color: .8 .8 .8/><pilot '</color: 1 1 1/>r</color: .8 .8 .8/>' UID(6)>",
        "@tab@@tab@@tab@@tab@</color: 1 1 .1/><--- end pilot_holder ---||",
        "@tab@@tab@@tab@</color: 1 1 .1/>*** flight '</color: 1 1 1/>Flight1</color: 1 1 .1/>' UID(5) "
        "finished "
        "(1 items) ***||",
        "@tab@@tab@</color: 1 1 .1/>** group '</color: 1 1 1/>Raiders</color: 1 1 .1/>' UID(4) finished (1 "
        "items) **\n",
        "@tab@</color: 1 1 .1/>* team '</color: 1 1 1/>Pirates</color: 1 1 .1/>' UID(3) finished (1 items) "
        "*||",
        "*** TeamManager: dump all teams end (2 items) ***",
    };
    EXPECT_EQ(expected, recorder->Take());
}

TEST_F(TeamManagerTest, TheSectionNamesTheLiveTeams) {
    teams->CreatePlayer();
    // Made before Kept, so that its deletion leaves a gap in the middle of the list and not at its
    // end.
    GameTeam* gone = teams->CreateTeam("Gone");
    GameTeam* kept = teams->CreateTeam("Kept");
    gone->DeleteThis();
    const auto player = static_cast<int32_t>(teams->GetPlayer()->GetObjectUniqID());
    MemoryStream stream;
    ASSERT_EQ(1, teams->SaveState(stream));
    EXPECT_EQ(2, teams->GetTeamCount());
    MemoryStream copy;
    {
        std::vector<int32_t> words = Words(stream);
        // The layout is the player's UID, the number of teams, then the UID of each live team in
        // list order. The player therefore appears twice.
        EXPECT_EQ((std::vector<int32_t>{player, 2, player, static_cast<int32_t>(kept->GetObjectUniqID())}),
                  words);
        for (int32_t word : words) WriteInt32(copy, word);
    }

    // The section holds UIDs, not objects. The table has to be started before LoadState, which
    // leaves its pointers pending, and ResolvePending has to run before the loaded manager is
    // asked for a team. The teams are still alive here, so the same objects are expected back.
    StartPendingTable();
    TeamManager loaded;
    ASSERT_EQ(1, loaded.LoadState(copy));
    GamePointer::ResolvePending();
    EXPECT_EQ(2, loaded.GetTeamCount());
    EXPECT_EQ(teams->GetPlayer(), loaded.GetPlayer());
    EXPECT_EQ(kept, loaded.FindTeam(InternedString("Kept")));

    // Damaged counts end the load.
    for (int32_t count : {-1, 1000000}) {
        // The section promises -1 or a million teams but holds a single UID. The load has to
        // report failure, and at most that one team may have been taken in.
        MemoryStream damaged;
        WriteInt32(damaged, 0);
        WriteInt32(damaged, count);
        WriteInt32(damaged, player);
        TeamManager reader;
        EXPECT_EQ(0, reader.LoadState(damaged));
        EXPECT_LE(reader.GetTeamCount(), 1);
    }
}

// Records what PlacePlayerTeam asks of the game and the scripts.
class FakeHooks : public CrewHooks {
public:
    int32_t IsNewStart() const override { return newStart; }
    String GetCurrentLevelName() const override { return String(level); }
    void ReadCurrentLOC() override { ++textsRead; }
    int32_t HasStoredTeam() const override { return stored; }
    int32_t RestoreStoredTeam() override { return restored; }
    // Keeps the path, so an empty `ran` afterwards means that no script was run.
    int32_t ExecuteScriptFile(const char* path) override {
        ran = path;
        return scriptResult;
    }
    const char* level = "level1";
    int32_t newStart = 0, stored = 0, restored = 0, scriptResult = 1, textsRead = 0;
    std::string ran;
};

TEST_F(TeamManagerTest, PlacingThePlayersTeam) {
    testsupport::TestFileSystem files;
    files.Write("DATA/Scripts/level1/player.script", "-- the player's ships\n");
    ASSERT_EQ(1, files.Mount());
    // On a new start the level's script decides: with a result of 1 the call returns 1 and the
    // texts are read once, with 0 both stay 0. Otherwise the script is left alone, though
    // scriptResult is 1 in those rows, and the stored team decides: it must exist and be restored.
    // In each row the texts are read only when the placing succeeds.
    struct Case {
        const char* what;
        const char* level;
        int32_t newStart, scriptResult, stored, restored;
        int32_t result, textsRead;
        bool ranScript;
    } cases[] = {
        {"new level", "level1", 1, 1, 0, 0, 1, 1, true},
        {"script fails", "level1", 1, 0, 0, 0, 0, 0, true},
        {"script missing", "level2", 1, 1, 0, 0, 0, 0, false},
        {"a level name that leaves the folder", "..\\level1", 1, 1, 0, 0, 0, 0, false},
        {"stored team", "level1", 0, 1, 1, 1, 1, 1, false},
        {"restore fails", "level1", 0, 1, 1, 0, 0, 0, false},
        {"nothing stored", "level1", 0, 1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New hooks for each case, so that the count of texts read and the path start empty.
        FakeHooks hooks;
        hooks.newStart = c.newStart;
        hooks.scriptResult = c.scriptResult;
        hooks.stored = c.stored;
        hooks.restored = c.restored;
        hooks.level = c.level;
        CrewHooks::Install(&hooks);
        EXPECT_EQ(c.result, teams->PlacePlayerTeam(Vec3{1, 2, 3}, Quaternion{0, 0, 0, 1}));
        EXPECT_EQ(c.textsRead, hooks.textsRead);
        // The path is built with backslashes, though the test wrote the file with forward slashes.
        EXPECT_EQ(c.ranScript ? "DATA\\Scripts\\level1\\player.script" : "", hooks.ran);
        // The hooks are local to this pass of the loop and must be uninstalled before they go, or
        // the installed pointer would dangle.
        CrewHooks::Install(nullptr);
    }
    // The log is searched byte by byte, so the Cyrillic text is converted to code page 1251 at
    // compile time to match. The log gathers the lines of all the cases, which is why both
    // refusals can be looked up after the loop.
    constexpr Cp1251Literal kMissing(
        "TeamManager::PlacePlayerTeam: файл 'DATA\\Scripts\\level2\\player.script' не найден!");
    EXPECT_NE(std::string::npos, log.Text().find(kMissing.Text()));
    EXPECT_NE(std::string::npos, log.Text().find("refused level name '..\\level1'"));
}

}  // namespace
