#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventList.h"
#include "core/MemoryStream.h"
#include "core/ScriptQuestList.h"
#include "core/Stream.h"
#include "support/LogCapture.h"

namespace {

// What the recording events did, in order.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class RecordingEvent : public QuestEvent {
public:
    ~RecordingEvent() override { Journal().push_back("delete " + action); }
    void SetNames(const char* quest, const char* location, const char* action) override {
        this->action = std::string(quest) + "/" + location + "/" + action;
    }
    int Finish() override {
        Journal().push_back("finish " + action);
        return 1;
    }
    int Start() override {
        Journal().push_back("start " + action);
        return 1;
    }
    int SaveState(OutputStream& stream) override { return String(action.c_str()).WriteToStream(stream); }
    int LoadState(InputStream& stream) override {
        String text;
        if (!text.ReadFromStream(stream)) return 0;
        action = text.Text();
        return 1;
    }

    std::string action;
};

QuestEvent* CreateRecordingEvent() {
    return new RecordingEvent;
}

class EventListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        EventList::SetEventCreator(CreateRecordingEvent);
    }
    void TearDown() override { EventList::SetEventCreator(nullptr); }
};

TEST_F(EventListTest, SavedEventsRunInTheSameOrderAfterLoading) {
    EventList saved(String("QUEST"));
    saved.Add("q", "base", "one");
    saved.Add("q", "base", "two");
    saved.Add("q", "space", "three");
    MemoryStream stream;
    ASSERT_EQ(1, saved.SaveState(stream));

    EventList loaded;
    ASSERT_EQ(1, loaded.LoadState(stream));
    EXPECT_STREQ("QUEST", loaded.GetName().Text());
    Journal().clear();
    loaded.CallFront();
    while (loaded.GetCount() > 0) loaded.PopFront();
    loaded.PopFront();  // nothing on an empty list
    EXPECT_EQ((std::vector<std::string>{"start q/base/one", "finish q/base/one", "delete q/base/one",
                                        "finish q/base/two", "delete q/base/two", "finish q/space/three",
                                        "delete q/space/three"}),
              Journal());
}

TEST_F(EventListTest, LoadStopsOnlyAtAForeignKind) {
    EventList saved(String("Q"));
    saved.Add("q", "l", "a");
    saved.Add("q", "l", "b");
    MemoryStream good;
    saved.SaveState(good);

    // An event of kind 1 ends the load; the event before it stays.
    MemoryStream kinds;
    String("Q").WriteToStream(kinds);
    WriteInt32(kinds, 2);
    WriteInt32(kinds, 0);
    String("first").WriteToStream(kinds);
    WriteInt32(kinds, 1);
    EventList list;
    EXPECT_EQ(0, list.LoadState(kinds));
    EXPECT_EQ(1, list.GetCount());

    // The reads' own results do not count: a damaged count ends at the end of the stream, and the events
    // read are appended to what the list held.
    MemoryStream huge;
    String("Q").WriteToStream(huge);
    WriteInt32(huge, 0x7fffffff);
    WriteInt32(huge, 0);
    String("only").WriteToStream(huge);
    EXPECT_EQ(1, list.LoadState(huge));
    EXPECT_EQ(2, list.GetCount());

    MemoryStream negative;
    String("Q").WriteToStream(negative);
    WriteInt32(negative, -1);
    EXPECT_EQ(1, list.LoadState(negative));
    EXPECT_EQ(2, list.GetCount());

    MemoryStream cut;
    EXPECT_EQ(1, list.LoadState(cut));
    EXPECT_EQ(1, list.LoadState(good));
    EXPECT_EQ(4, list.GetCount());

    // An event that does not read is kept, and the events after it are read.
    MemoryStream brokenEvent;
    String("Q").WriteToStream(brokenEvent);
    WriteInt32(brokenEvent, 2);
    WriteInt32(brokenEvent, 0);
    WriteInt32(brokenEvent, -1);  // a text of no length
    WriteInt32(brokenEvent, 0);
    String("after").WriteToStream(brokenEvent);
    EventList readOn;
    EXPECT_EQ(1, readOn.LoadState(brokenEvent));
    EXPECT_EQ(2, readOn.GetCount());

    // Without a creator no event can be made, and each failure says why.
    EventList::SetEventCreator(nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(0, list.Add("q", "l", "c"));
    MemoryStream again;
    saved.SaveState(again);
    EXPECT_EQ(1, list.LoadState(again));
    EXPECT_EQ(4, list.GetCount());
    const std::string missing =
        "(ERROR) EventList: no quest action can be made: no event creator is installed";
    EXPECT_EQ((std::vector<std::string>{missing, missing}), testsupport::UnstampedLines(log.Text()));
}

TEST_F(EventListTest, EmptyListLoadsAtOnce) {
    EventList empty(String("E"));
    MemoryStream stream;
    EXPECT_EQ(1, empty.SaveState(stream));
    EventList loaded;
    EXPECT_EQ(1, loaded.LoadState(stream));
    EXPECT_EQ(0, loaded.GetCount());
}

// The current quest's name as the game's quest manager would give it.
String g_currentQuest;

class ScriptQuestListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptQuestList::SetCurrentQuestNameSource([] { return g_currentQuest; });
    }
    void TearDown() override { ScriptQuestList::SetCurrentQuestNameSource(nullptr); }

    struct {
        void SetCurrentQuestName(const String& name) { g_currentQuest = name; }
    } quests;
};

std::string Names(EngineListOf<ScriptQuestEntry>& list) {
    std::string names;
    for (int i = 0; i < list.Count(); ++i) names += std::string(list.GetAt(i)->name.Text()) + ";";
    return names;
}

TEST_F(ScriptQuestListTest, AddStampsTheCurrentQuestAndRefusesDuplicates) {
    ScriptQuestList list;
    quests.SetCurrentQuestName(String("MAIN"));
    EXPECT_EQ(1, list.Add("find", "T_FIND", "D_FIND", 3));
    EXPECT_EQ(0, list.Add("find", "other", "other", 0));
    ScriptQuestEntry* entry = list.Find("find");
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("T_FIND", entry->title.Text());
    EXPECT_STREQ("MAIN", entry->owner.Text());
    EXPECT_EQ(3, entry->state);
    EXPECT_EQ(0, list.Contains("FIND"));
    EXPECT_EQ(0, list.Contains(nullptr));
}

TEST_F(ScriptQuestListTest, RemoveForeignKeepsNewAndOwnEntries) {
    ScriptQuestList list;
    quests.SetCurrentQuestName(String("OLD"));
    list.Add("oldNew", "t", "d", ScriptQuestEntry::kNew);
    list.Add("oldDone", "t", "d", ScriptQuestEntry::kCompleted);
    quests.SetCurrentQuestName(String());
    list.Add("freeOpen", "t", "d", 5);
    list.Add("freeFailed", "t", "d", ScriptQuestEntry::kFailed);
    list.RemoveForeign();
    EXPECT_EQ("oldNew;freeOpen;freeFailed;", Names(list.GetOpenList()));
}

TEST_F(ScriptQuestListTest, RoundTripAndRepeatedLoads) {
    ScriptQuestList saved;
    saved.Add("a", "ta", "da", 0);
    saved.Add("b", "tb", "db", 1);
    auto* second = new ScriptQuestEntry;
    second->name = "archived";
    saved.GetSecondList().Append(second);
    MemoryStream stream;
    ASSERT_EQ(1, saved.SaveState(stream));
    MemoryStream copy;
    saved.SaveState(copy);

    ScriptQuestList loaded;
    ASSERT_EQ(1, loaded.LoadState(stream));
    ASSERT_EQ(1, loaded.LoadState(copy));
    // The open list is emptied before each load; the second is not.
    EXPECT_EQ("a;b;", Names(loaded.GetOpenList()));
    EXPECT_EQ("archived;archived;", Names(loaded.GetSecondList()));
    EXPECT_STREQ("db", loaded.Find("b")->description.Text());
}

TEST_F(ScriptQuestListTest, DamagedStreamsKeepWhatWasRead) {
    MemoryStream huge;
    WriteInt32(huge, 1000000);
    ScriptQuestEntry entry;
    entry.name = "only";
    entry.SaveState(huge);
    ScriptQuestList list;
    // The entry read stays; the count ends with the stream, and the second list's count cannot be read.
    EXPECT_EQ(0, list.LoadState(huge));
    EXPECT_EQ("only;", Names(list.GetOpenList()));

    // A broken entry does not stop the reads: the entry after it and the second list are read too.
    MemoryStream broken;
    WriteInt32(broken, 2);
    WriteInt32(broken, 0);   // its state
    WriteInt32(broken, -1);  // a title of no length
    ScriptQuestEntry next;
    next.name = "next";
    next.SaveState(broken);
    WriteInt32(broken, 1);
    next.SaveState(broken);
    ScriptQuestList damaged;
    EXPECT_EQ(0, damaged.LoadState(broken));
    EXPECT_EQ(";next;", Names(damaged.GetOpenList()));
    EXPECT_EQ("next;", Names(damaged.GetSecondList()));

    MemoryStream missingSecond;
    WriteInt32(missingSecond, 0);
    EXPECT_EQ(0, list.LoadState(missingSecond));
    EXPECT_EQ(0, list.GetOpenList().Count());
}

}  // namespace
