// Quests through their scripts: Quests.xml declares the actions, each action's script answers ACTION_INIT,
// ACTION_FINI and ACTION_LEAVELOCATION and reports itself done with QuestActionDone; the quest manager starts
// the current action where the player is, keeps choices and labels, and saves and restores all of it. The
// quest log's entries go through AddQuest and its neighbours.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptWorldFixture.h"
#include "core/MemoryStream.h"
#include "core/ScriptQuestList.h"
#include "gameui/RecordingGameHost.h"
#include "mission/MissionAnswers.h"
#include "script/ScriptAnswers.h"
#include "support/LogCapture.h"
#include "world/LocationManager.h"

namespace {

bool Has(const testsupport::LogCapture& log, const std::string& text) {
    return log.Text().find(text) != std::string::npos;
}

class LocationQuestHost final : public QuestHost {
public:
    int32_t GetGameStateId() const override { return stateId; }
    void ReadLOCFiles(const char* subFolder) override { textFolders += std::string(subFolder) + ";"; }
    ScriptQuestList* GetQuestList() override { return list; }
    int32_t stateId = QuestManager2::kLocationState;
    std::string textFolders;
    ScriptQuestList* list = nullptr;
};

class QuestListHost final : public RecordingGameHost {
public:
    ScriptQuestList* GetQuestList() const override { return list; }
    ScriptQuestList* list = nullptr;
};

// An action script that appends "<name>:<function>" to the global trail for each of its functions.
std::string ActionScript(const std::string& name) {
    return "function ACTION_INIT() trail = (trail or '') .. '" + name +
           ":init;' return 1 end\n"
           "function ACTION_FINI() trail = (trail or '') .. '" +
           name +
           ":fini;' return 1 end\n"
           "function ACTION_LEAVELOCATION() trail = (trail or '') .. '" +
           name + ":leave;' return 1 end\n";
}

class ScriptQuestsTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        InstallScriptAnswers();
        InstallMissionAnswers();
        QuestHost::Install(&host);
        WriteFile("data/game/Quests.xml",
                  "<Quests>"
                  "<Patrol name='Patrol'><note/><action name='meet'><location>Alpha</location></action>"
                  "<step name='report'><location>beta</location></step><step/></Patrol>"
                  "<Quest name='Second'><action name='wait'><location>alpha</location></action></Quest>"
                  "<Quest name='Empty'/>"
                  "</Quests>");
        WriteFile("data/scripts/quests/patrol/meet.script", ActionScript("meet"));
        WriteFile("data/scripts/quests/patrol/report.script", ActionScript("report"));
        WriteFile("data/scripts/quests/second/wait.script", ActionScript("wait"));
        quests = &root.Make(&Root::g_QuestManager2);
        locations = &root.Make(&Root::g_LocationManager);
        locations->currentSystemName = "alpha";
        Quest::questActionRunning = 0;
    }
    void TearDown() override {
        QuestHost::Install(nullptr);
        GameUIHost::Install(nullptr);
        RemoveMissionAnswers();
        RemoveScriptAnswers();
        ScriptWorldFixture::TearDown();
    }

    std::string Trail() { return Text("trail or ''"); }
    // The quest names in order, each with its actions' names.
    std::string Running() {
        std::string text;
        for (int32_t i = 0; i < quests->GetQuestCount(); ++i) {
            EventList* quest = quests->GetQuest(i);
            text += std::string(quest->GetName().Text()) + "(";
            for (int32_t a = 0; a < quest->GetCount(); ++a)
                text += std::string(static_cast<Quest*>(quest->GetAt(a))->GetActionName().Text()) + " ";
            text += ")";
        }
        return text;
    }

    LocationQuestHost host;
    LocationManager* locations = nullptr;
};

TEST_F(ScriptQuestsTest, ActionsStartWhereThePlayerIsAndQuestsFollowInTurn) {
    // The name is found whatever its case; its actions (the first "action" and every element after it) are
    // taken in order, and the only quest starts its first action here at once.
    Run("QuestStart('patrol') QuestStart('second') QuestStart('nowhere') QuestStart('empty')");
    EXPECT_EQ("PATROL(MEET REPORT )SECOND(WAIT )", Running());
    EXPECT_EQ("meet:init;", Trail());
    EXPECT_EQ(1, Number("GetPlayerQuestState()"));
    EXPECT_EQ("Quests\\PATROL;", host.textFolders);

    // The next action belongs to another location: nothing starts until the player is there.
    Run("QuestActionDone()");
    EXPECT_EQ("meet:init;meet:fini;", Trail());
    EXPECT_EQ(0, Number("GetPlayerQuestState() or 0"));
    locations->currentSystemName = "beta";
    quests->OnEnterLocation("Beta");
    EXPECT_EQ("meet:init;meet:fini;report:init;", Trail());

    // Leaving keeps the action current; it starts again on the next entry.
    EXPECT_EQ(1, quests->LeaveLocation());
    EXPECT_EQ(0, Number("GetPlayerQuestState() or 0"));
    quests->OnEnterLocation("beta");
    EXPECT_EQ("meet:init;meet:fini;report:init;report:leave;report:init;", Trail());

    // The last action done ends the quest; the next one is current but belongs to alpha.
    Run("trail = '' QuestActionDone()");
    EXPECT_EQ("report:fini;", Trail());
    EXPECT_EQ("SECOND(WAIT )", Running());
    EXPECT_STREQ("SECOND", quests->GetCurrentQuestName().Text());
    locations->currentSystemName = "alpha";
    quests->OnEnterLocation("alpha");
    EXPECT_EQ("report:fini;wait:init;", Trail());
    Run("QuestActionDone()");
    EXPECT_EQ("", Running());

    // Without a current quest the report is logged.
    testsupport::LogCapture log;
    Run("QuestActionDone()");
    EXPECT_TRUE(Has(log, "QuestManager2::DoneCurrentAction() : "));
}

TEST_F(ScriptQuestsTest, ChoicesStartOnEntryAndLabelsOutliveClearQuests) {
    host.stateId = 0;
    Run("QuestChoice('second', 'gamma') QuestChoice('patrol', 'alpha')");
    EXPECT_EQ("GAMMA>SECOND;", [&] {
        std::string text;
        quests->OnEnterLocation("nowhere");
        for (const auto& [location, quest] : quests->GetPendingStarts()) {
            if (location == "GAMMA") text += location + ">" + quest + ";";
        }
        return text;
    }());
    quests->OnEnterLocation("ALPHA");
    EXPECT_EQ("PATROL(MEET REPORT )", Running());
    EXPECT_TRUE(quests->GetPendingStarts().empty());
    EXPECT_EQ("meet:init;", Trail());

    Run("SetQuestLabel('door', 'open') QuestChoice('second', 'gamma')");
    EXPECT_EQ("", Text("GetQuestLabel('never')"));
    testsupport::LogCapture log;
    Run("ClearQuests(1)");
    EXPECT_TRUE(Has(log, "ClearQuests function does not take 1 arguments!"));
    EXPECT_EQ(1, quests->GetQuestCount());
    Run("ClearQuests()");
    EXPECT_EQ(0, quests->GetQuestCount());
    EXPECT_TRUE(quests->GetPendingStarts().empty());
    EXPECT_EQ("open", Text("GetQuestLabel('door')"));
    quests->Clear();
    EXPECT_EQ("", Text("GetQuestLabel('door')"));
}

TEST_F(ScriptQuestsTest, ASavedGameRestoresTheActionWithItsScriptButNoSecondInit) {
    Run("QuestStart('Patrol') QuestStart('Second') SetQuestLabel('door', 'open') QuestChoice('x', 'gamma')");
    MemoryStream out;
    ASSERT_EQ(1, quests->SaveState(out));
    std::string saved(out.GetSize(), '\0');
    ASSERT_EQ(1, out.Read(saved.data(), static_cast<int>(saved.size())));
    const auto streamOf = [](const std::string& bytes) {
        auto stream = std::make_unique<MemoryStream>();
        stream->Write(bytes.data(), static_cast<int>(bytes.size()));
        return stream;
    };

    // A fresh script state: the functions come back with the reloaded script, ACTION_INIT does not run.
    Run("trail = nil ACTION_FINI = nil");
    Quest::questActionRunning = 0;
    ASSERT_EQ(1, quests->LoadState(*streamOf(saved)));
    EXPECT_EQ(1, Quest::questActionRunning);
    EXPECT_EQ("PATROL(MEET REPORT )SECOND(WAIT )", Running());
    EXPECT_EQ("open", Text("GetQuestLabel('door')"));
    EXPECT_EQ("X", quests->GetPendingStarts().at("GAMMA"));
    EXPECT_EQ(1, quests->OnAfterLoad());
    EXPECT_EQ("", Trail());
    Run("QuestActionDone()");
    EXPECT_EQ("meet:fini;", Trail());

    // An action of a kind other than 0 fails the load; so does a name that would leave the quest's script
    // folder. A name Quests.xml does not declare loads.
    struct Case {
        const char* what;
        size_t offset;  // of the replaced bytes
        std::string replacement;
        int loads;
    };
    const size_t firstKind = 4 + 4 + 6 + 4;  // quest count, name, action count
    const size_t action = saved.find("MEET");
    const Case cases[] = {{"kind 1", firstKind, std::string("\x01\0\0\0", 4), 0},
                          {"undeclared", action, "MEAT", 1},
                          {"path", action, "..\\x", 0}};
    for (const Case& c : cases) {
        std::string damaged = saved;
        damaged.replace(c.offset, c.replacement.size(), c.replacement);
        testsupport::LogCapture log;
        EXPECT_EQ(c.loads, quests->LoadState(*streamOf(damaged))) << c.what;
    }
}

// Entering a location and loading a game keep, of the quest log, the entries of the current quest and the new
// ones (state 2); the rest go, those of no quest among them.
TEST_F(ScriptQuestsTest, EnteringALocationAndLoadingDropTheEntriesOfOtherQuests) {
    ScriptQuestList list;
    host.list = &list;
    Run("QuestStart('Patrol')");
    const struct {
        const char* name;
        const char* owner;
        int32_t state;
        bool kept;
    } entries[] = {
        {"own", "PATROL", 0, true},      {"nobodys", "", 1, false},      {"new", "SECOND", 2, true},
        {"foreign", "SECOND", 0, false}, {"failed", "SECOND", 1, false},
    };
    const auto fill = [&] {
        for (const auto& e : entries) {
            list.Add(e.name, "t", "d", e.state);
            list.Find(e.name)->owner = String(e.owner);
        }
    };
    for (const char* when : {"entry", "load"}) {
        SCOPED_TRACE(when);
        fill();
        if (when[0] == 'e')
            quests->OnEnterLocation("alpha");
        else
            EXPECT_EQ(1, quests->OnAfterLoad());
        for (const auto& e : entries) EXPECT_EQ(e.kept, list.Contains(e.name) == 1) << e.name;
        list.ClearOpen();
    }
    host.list = nullptr;
}

TEST_F(ScriptQuestsTest, QuestLogEntriesAreAddedAndTheirStatesSet) {
    ScriptQuestList list;
    QuestListHost screens;
    screens.list = &list;
    GameUIHost::Install(&screens);
    Run("QuestStart('Patrol')");
    Run("AddQuest('find', '#T_Find', '#D_Find', 2) AddQuest('find', 'other', 'x', 0)");
    ASSERT_EQ(1, list.GetOpenList().Count());
    ScriptQuestEntry* entry = list.Find("find");
    EXPECT_STREQ("#T_Find", entry->title.Text());
    EXPECT_STREQ("PATROL", entry->owner.Text());
    EXPECT_EQ(2, Number("GetQuestState('find')"));
    EXPECT_EQ(3, Number("GetQuestState('lost')"));
    Run("SetQuestState('find', 0)");
    EXPECT_EQ(0, entry->state);
    testsupport::LogCapture log;
    Run("AddQuest('a', 'b')");
    EXPECT_TRUE(Has(log, "[ScriptSystem] AddQuest Error!! wrong number of args!"));
    Run("RemoveQuest('find') RemoveQuest('lost')");
    EXPECT_EQ(0, list.GetOpenList().Count());
}

}  // namespace
