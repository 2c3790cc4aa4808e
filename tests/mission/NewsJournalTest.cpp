// The news journal and the mission list: news read from their database and received by name or by a
// mission's exit code, their notices and the new-mail flag, and both saved and read back, also from damaged
// streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "mission/MissionList.h"
#include "mission/NewsJournal.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

// The name and header go into the XML unescaped, so they must not contain markup characters. The
// text is derived from the name, and the image and sound stay empty but present, since a record
// lacking an element is refused.
std::string News(const std::string& name, const std::string& header = "h") {
    return "<NewsRecord><name>" + name + "</name><header>" + header + "</header><text>t " + name +
           "</text><image_name/><sound_name/></NewsRecord>";
}

// Keeps the notices and hints in the order they were given. The question whether the mail flag is
// saved is left to the base class; the test of old games overrides it.
class RecordingNewsHost final : public NewsHost {
public:
    void PostNotice(const char* text) override { notices.emplace_back(text); }
    void ShowHint(const char* key) override { hints.emplace_back(key); }
    std::vector<std::string> notices;
    std::vector<std::string> hints;
};

// Names in the journal's own order, in which the front is the entry received last.
std::vector<std::string> EntryNames(const NewsJournal& journal) {
    std::vector<std::string> names;
    for (NewsRecord* entry : journal.GetEntries()) names.emplace_back(entry->GetNameText().Text());
    return names;
}

class NewsJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name news_1 appears twice with different headers to show which record wins, Mail_2
        // differs from mail_1 in its capital letter, and the element Other is passed over: the
        // database ends up with five records.
        files.Write("DATA/GAME/News.xml", "<News>" + News("mail_1") + News("book_1") +
                                              News("news_1", "first") + News("Mail_2") +
                                              News("news_1", "second") + "<Other/></News>");
        ASSERT_EQ(1, files.Mount());
        NewsHost::Install(&host);
        // The flag is static and shared by all journals, so a value left by an earlier test would
        // leak into this one.
        NewsJournal::newMailFlag = 0;
        ASSERT_EQ(1, journal.LoadNews());
    }
    // The host is a member of the fixture and dies with it, so the global pointer must be cleared
    // first.
    void TearDown() override { NewsHost::Install(nullptr); }

    testsupport::TestFileSystem files;
    RecordingNewsHost host;
    NewsJournal journal;
};

TEST_F(NewsJournalTest, ItemsArriveAtTheFrontWithTheNoticeOfTheirKind) {
    const struct {
        const char* name;
        const char* notice;
        int32_t mail;
    } cases[] = {
        {"book_1", "#UI_NewJournalEntry", 0},
        {"Mail_2", "#UI_NewsNewHeader", 0},  // the prefixes are case-sensitive
        {"news_1", "#UI_NewsNewHeader", 0},
        {"mail_1", "#UI_NewsNewMail", 1},
    };
    // The order of the cases matters. Once raised, the flag stays up, so mail_1, the only one that
    // raises it, has to come last for the others to be checked against 0.
    for (const auto& c : cases) {
        EXPECT_EQ(1, journal.AddEntryByName(c.name)) << c.name;
        EXPECT_EQ(c.notice, host.notices.back()) << c.name;
        EXPECT_EQ(c.name, EntryNames(journal).front());
        EXPECT_EQ(c.mail, NewsJournal::newMailFlag) << c.name;
    }
    EXPECT_EQ((std::vector<std::string>{"#UI_HB_PostMail"}), host.hints);
    // The first record of a name is the one received.
    EXPECT_STREQ("first", journal.GetEntries()[1]->header.Get().Text());

    // Again: one entry, at the front, and the hint only once.
    EXPECT_EQ(1, journal.AddEntryByName("book_1"));
    // Adding a name that is already there moves its entry. From mail_1, news_1, Mail_2, book_1 the
    // two calls first bring book_1 forward and then mail_1, which leaves four entries and not six.
    EXPECT_EQ(1, journal.AddEntryByName("mail_1"));
    EXPECT_EQ((std::vector<std::string>{"mail_1", "book_1", "news_1", "Mail_2"}), EntryNames(journal));
    EXPECT_EQ(1u, host.hints.size());

    // Unknown names only remove, and are said; removed records can come back.
    {
        testsupport::LogCapture log;
        EXPECT_EQ(0, journal.AddEntryByName("nothing"));
        EXPECT_NE(std::string::npos,
                  log.Text().find(
                      "(ERROR) NewsJournal::AddEntryByName: the news database has no item 'nothing'\n"));
    }
    // Removing takes the entry out of the journal but leaves the record in the database, which is
    // why the same name can be added again below.
    EXPECT_EQ(1, journal.RemoveEntry("news_1"));
    EXPECT_EQ((std::vector<std::string>{"mail_1", "book_1", "Mail_2"}), EntryNames(journal));
    EXPECT_EQ(1, journal.AddEntryByName("news_1"));
    EXPECT_EQ("news_1", EntryNames(journal).front());
}

TEST_F(NewsJournalTest, AMissionsExitNewsNeverRaiseTheMailFlag) {
    // AddEntry takes the record itself and still posts the notice of its kind. The flag and the
    // hint belong to AddEntryByName alone.
    EXPECT_EQ(1, journal.AddEntry(journal.FindNews("mail_1")));
    EXPECT_EQ(0, NewsJournal::newMailFlag);
    EXPECT_TRUE(host.hints.empty());
    EXPECT_EQ("#UI_NewsNewMail", host.notices.back());
}

// A record without one of its elements ends the database there. A text longer than a saved game's string
// would make every later save fail: its record is left out and the others stay. Either is said.
TEST_F(NewsJournalTest, ABrokenRecordEndsTheDatabaseAndATooLongOneIsLeftOut) {
    // The first case lacks sound_name: loading returns 0 and keeps what came before it, so only
    // "a" is there. In the second the header has 100000 characters: loading returns 1 and goes on
    // to "c". Records are numbered from 0 in the messages, so the broken one after "a" is record
    // 1.
    const struct {
        std::string record;
        int32_t result;
        const char* kept;  // the record after the broken one, when the database goes on
        const char* line;
    } cases[] = {
        {"<NewsRecord><name>b</name><header/><text/><image_name/></NewsRecord>", 0, nullptr,
         "NewsRecord 1 lacks a member\n"},
        {News("b", std::string(100000, 'h')), 1, "c",
         "NewsRecord 1 has a header of 100000 characters, more than a saved game holds; it is left out\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        files.Write("DATA/GAME/News.xml", "<News>" + News("a") + c.record + News("c") + "</News>");
        testsupport::LogCapture log;
        EXPECT_EQ(c.result, journal.LoadNews());
        // SetUp had already loaded five records into this journal, so counts of 1 and 2 also show
        // that a load replaces the old database instead of adding to it.
        EXPECT_EQ(c.kept ? 2 : 1, journal.GetRecordCount());
        EXPECT_NE(nullptr, journal.FindNews("a"));
        EXPECT_EQ(nullptr, journal.FindNews("b"));
        EXPECT_EQ(c.kept != nullptr, journal.FindNews("c") != nullptr);
        EXPECT_NE(
            std::string::npos,
            log.Text().find(std::string("(ERROR) NewsJournal::LoadNews: DATA\\GAME\\News.xml: ") + c.line))
            << log.Text();
        MemoryStream stream;
        // Whatever was kept has to be storable, also after a load that returned 0.
        EXPECT_EQ(1, journal.Save(stream));
    }
}

TEST_F(NewsJournalTest, TheJournalComesBackWithItsOrderFlagsAndNewMail) {
    journal.AddEntryByName("news_1");
    journal.AddEntryByName("mail_1");
    journal.AddEntryByName("book_1");
    // Entries start as unread. Changing one of the three makes sure the flag is carried for each
    // record and not merely set to its default on loading.
    journal.FindNews("mail_1")->unread = 0;
    MemoryStream stream;
    ASSERT_EQ(1, journal.Save(stream));
    // Cleared between saving and loading, so that the 1 expected below can only come from the
    // stream.
    NewsJournal::newMailFlag = 0;

    NewsJournal back;
    ASSERT_EQ(1, back.Load(stream));
    EXPECT_EQ((std::vector<std::string>{"book_1", "mail_1", "news_1"}), EntryNames(back));
    EXPECT_EQ(0, back.FindNews("mail_1")->unread);
    EXPECT_EQ(1, back.FindNews("book_1")->unread);
    EXPECT_EQ(1, NewsJournal::newMailFlag);
    // The second journal never calls LoadNews. Its five records come from the save, which holds
    // the whole database and not just the three entries received.
    EXPECT_EQ(5, back.GetRecordCount());
}

TEST_F(NewsJournalTest, ASavedEntryWithoutItsRecordIsDropped) {
    MemoryStream stream;
    // The stream is written by hand in the order Load reads it: the record count, the records, the
    // entry count, the entries' names and the new-mail flag.
    WriteInt32(stream, 1);
    NewsRecord record;
    record.name.Set(String("kept"));
    record.Save(stream);
    WriteInt32(stream, 2);
    // An entry is saved by name alone, and no record in this stream is called "gone". Its name
    // must still be read to the end, or the following "kept" would be lost as well; the load as a
    // whole succeeds.
    String("gone").WriteToStream(stream);
    String("kept").WriteToStream(stream);
    WriteInt32(stream, 0);
    NewsJournal back;
    ASSERT_EQ(1, back.Load(stream));
    EXPECT_EQ((std::vector<std::string>{"kept"}), EntryNames(back));
}

TEST_F(NewsJournalTest, DamagedJournalsFailWithoutReadingPastTheirData) {
    // The first number is the record count, the one after the records is the entry count. A count
    // has to be measured against the data left in the stream before it is used: 100000000 records
    // cannot follow from two more numbers. The last case has valid counts but no flag, which this
    // host expects.
    const struct {
        const char* what;
        std::vector<int32_t> ints;
    } cases[] = {
        {"negative record count", {-1}},
        {"record count beyond the data", {100000000, 0, 0}},
        {"entry count beyond the data", {0, 50000000, 0}},
        {"stream ends before the flag", {0, 0}},
    };
    for (const auto& c : cases) {
        MemoryStream stream;
        for (int32_t value : c.ints) WriteInt32(stream, value);
        NewsJournal back;
        EXPECT_EQ(0, back.Load(stream)) << c.what;
        // A failed load leaves no half-read entries behind.
        EXPECT_TRUE(back.GetEntries().empty()) << c.what;
    }
}

// A journal without records stays without them; an old game without a stored team has no new-mail flag, which
// then keeps its value and is not read from what follows.
TEST_F(NewsJournalTest, TheNewMailFlagIsReadOnlyWhereTheGameCarriesIt) {
    struct OldGameHost final : NewsHost {
        int32_t IsMailFlagSaved() const override { return saved; }
        int32_t saved = 1;
    } old;
    NewsHost::Install(&old);
    for (int32_t saved : {1, 0}) {
        SCOPED_TRACE(saved);
        old.saved = saved;
        MemoryStream stream;
        // No records, no entries, then a 0 that is either the flag or already the next part of the
        // save, then 77. If the flag is saved, it becomes 0 and the next number is 77; if not, it
        // keeps its 1 and the next number read is that third 0.
        for (int32_t value : {0, 0, 0, 77}) WriteInt32(stream, value);
        NewsJournal::newMailFlag = 1;
        NewsJournal back;
        ASSERT_EQ(1, back.Load(stream));
        EXPECT_EQ(0, back.GetRecordCount());
        EXPECT_EQ(saved ? 0 : 1, NewsJournal::newMailFlag);
        int32_t next = 0;
        ASSERT_EQ(1, ReadInt32(stream, next));
        EXPECT_EQ(saved ? 77 : 0, next);
    }
}

// A complete mission; extra takes its records, such as required missions and exit news. Each
// mission made here names "Two" as its next one, so a list without such a mission logs an error,
// and the cost is written in hexadecimal to have both forms of numbers read.
std::string Mission(const std::string& name, const std::string& level, const std::string& extra) {
    return "<MissionDescription name='" + name +
           "'><mission_path>lvl</mission_path><short_name>s</short_name><short_description/>"
           "<description>d</description><mission_icon/><splash_screen/><starting_movie/><min_required>1"
           "</min_required><mission_cost>0x10</mission_cost><next_mission>Two</next_mission><mission_level>" +
           level + "</mission_level><next_episode/>" + extra + "</MissionDescription>";
}

std::string ExitNews(const std::string& element, const std::string& name, const std::string& code) {
    return "<" + element + "><name>" + name + "</name><exit_code>" + code + "</exit_code></" + element + ">";
}

class MissionListTest : public NewsJournalTest {
protected:
    void SetUp() override {
        // The base class mounts the files and loads the news first. Missions.xml is written after
        // the mount and is still found.
        NewsJournalTest::SetUp();
        // Mission ONE carries a record for each rule of the exit news: a code of 0, a numbered
        // code, a text that is no code, a name the news database lacks, a removal and a removal of
        // everything. Mission two has none, and its level of 7 is above the 3 of ONE.
        files.Write(
            "DATA/GAME/Missions.xml",
            "<Missions><starting_news><StartNewsAdd><name>news_1</name></StartNewsAdd>"
            "<StartNewsRemoveAll/></starting_news>" +
                Mission("ONE", "3",
                        "<RequiredMission><mission_name>zero</mission_name><exit_code>MISSION_EXITCODE2"
                        "</exit_code></RequiredMission>" +
                            ExitNews("ExitNewsAdd", "news_1", "MISSION_COMPLETED") +
                            ExitNews("ExitNewsAdd", "mail_1", "MISSION_EXITCODE3") +
                            ExitNews("ExitNewsAdd", "book_1", "whatever") +
                            ExitNews("ExitNewsAdd", "no_such", "") +
                            ExitNews("ExitNewsRemove", "Mail_2", "MISSION_EXITCODE3") +
                            "<ExitNewsRemoveAll><exit_code>MISSION_EXITCODE3</exit_code>"
                            "</ExitNewsRemoveAll>") +
                Mission("two", "7", "") + "</Missions>");
        ASSERT_EQ(1, list.ReadFromFile("DATA\\GAME\\Missions.xml"));
    }

    MissionList list;
};

TEST_F(MissionListTest, TheDatabaseGivesMissionsFoundWithoutRegardToCase) {
    EXPECT_EQ(1, list.IsFromFile("DATA\\GAME\\Missions.xml"));
    // Unlike mission names, the file name is compared with regard to case.
    EXPECT_EQ(0, list.IsFromFile("DATA\\GAME\\missions.xml"));
    ASSERT_EQ(2u, list.GetDescriptions().size());
    MissionDescription* one = list.FindMission("One");
    ASSERT_NE(nullptr, one);
    // The name is kept in lower case, although the file has it as ONE. Code that compares the
    // stored name directly has to use "one".
    EXPECT_STREQ("one", one->GetMissionName().Text());
    EXPECT_EQ(16, one->mission_cost.Get());
    // A mission that has not been played yet holds -1, the same value as MISSION_UNCOMPLETED.
    EXPECT_EQ(-1, one->exit_code.Get());
    EXPECT_EQ(2, one->Records(MissionRecord::kRequiredMission).front()->exitCode.Get());
    // The remove-all record reads no exit code.
    EXPECT_EQ(-1, one->Records(MissionRecord::kExitNewsRemoveAll).front()->exitCode.Get());
    EXPECT_EQ(nullptr, list.FindMission(""));
    EXPECT_EQ(nullptr, list.GetCurrentMission());
    EXPECT_EQ(1u, list.StartNews(MissionRecord::kStartNewsAdd).size());
}

TEST_F(MissionListTest, ExitCodesReadFromTheirTexts) {
    // Only one digit is accepted after MISSION_EXITCODE, and case matters. Any text not recognised
    // gives -2, the same as MISSION_EXISTS, while an empty text counts as 0.
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {{"", 0},
                 {"MISSION_COMPLETED", 0},
                 {"MISSION_UNCOMPLETED", -1},
                 {"MISSION_EXISTS", -2},
                 {"MISSION_EXITCODE9", 9},
                 {"mission_exitcode1", -2},
                 {"MISSION_EXITCODE10", -2}};
    for (const auto& c : cases) EXPECT_EQ(c.code, ExitCodeOfText(String(c.text))) << c.text;
}

TEST_F(MissionListTest, AMissionsEndAppliesTheNewsOfItsExitCode) {
    // With code 3, starting from Mail_2 alone: the removal for 3 takes Mail_2 out, news_1 is added
    // by its code 0, then mail_1 by its code 3, so mail_1 stands in front. With -1 the remove-all
    // record empties the journal and only the code 0 record adds news_1 again.
    const struct {
        int32_t code;
        std::vector<std::string> entries;
    } cases[] = {
        // Code 0 records apply whatever the code; "whatever" reads as -2.
        {1, {"news_1", "Mail_2"}},
        {-2, {"book_1", "news_1", "Mail_2"}},
        // The remove-all record keeps -1: it applies only to that code.
        {-1, {"news_1"}},
        // Removed first, then added: the last one added is first.
        {3, {"mail_1", "news_1"}},
    };
    for (const auto& c : cases) {
        journal.ClearPending();
        journal.AddEntryByName("Mail_2");
        // The result is 1 although the record for no_such, whose empty code reads as 0, applies
        // each time and finds no news of that name.
        EXPECT_EQ(1, list.ApplyExitNews(String("one"), c.code, &journal)) << c.code;
        EXPECT_EQ(c.entries, EntryNames(journal)) << c.code;
    }
    // This call does not fold the case as FindMission does: the name must be given as stored, in
    // lower case.
    EXPECT_EQ(0, list.ApplyExitNews(String("ONE"), 0, &journal));
}

TEST_F(MissionListTest, AnExitCodeRaisesTheHighestLevelAndEverythingComesBackFromASave) {
    // Without a current mission there is nothing the code could belong to, and the highest level
    // stays at 0.
    list.SetExitCode(5);
    EXPECT_EQ(0, list.GetHighestLevel());
    ASSERT_EQ(1, list.SetCurrentMission("TWO"));
    EXPECT_EQ(1, list.GetCurrentMission()->number);
    // A code of -1 does not count as reaching the mission's level. The 4 that follows does, raises
    // the highest level to 7 and replaces the -1 as the mission's stored code.
    list.SetExitCode(-1);
    EXPECT_EQ(0, list.GetHighestLevel());
    list.SetExitCode(4);
    EXPECT_EQ(7, list.GetHighestLevel());
    ASSERT_EQ(1, list.SetCurrentMission("one"));
    // Mission one has level 3, below the 7 already reached; the highest level never goes back.
    list.SetExitCode(2);
    EXPECT_EQ(7, list.GetHighestLevel());

    MemoryStream stream;
    ASSERT_EQ(1, list.Save(stream));
    MissionList back;
    ASSERT_EQ(1, back.Load(stream));
    // Load has to consume exactly what Save wrote. A remainder would be taken for the beginning of
    // whatever is stored after the list.
    EXPECT_EQ(0, stream.GetSize());
    ASSERT_NE(nullptr, back.GetCurrentMission());
    EXPECT_EQ(0, back.GetCurrentMission()->number);
    // The current mission carries its own number, exit code and next mission, apart from its
    // description, and both are restored: 2 here for one, and 4 below in the description of two.
    EXPECT_EQ(2, back.GetCurrentMission()->exitCode);
    EXPECT_STREQ("Two", back.GetCurrentMission()->nextMission.Text());
    EXPECT_EQ(7, back.GetHighestLevel());
    EXPECT_EQ(1, back.IsFromFile("DATA\\GAME\\Missions.xml"));
    EXPECT_EQ(4, back.FindMission("two")->exit_code.Get());
    EXPECT_EQ(4u, back.FindMission("one")->Records(MissionRecord::kExitNewsAdd).size());
    EXPECT_EQ(1u, back.StartNews(MissionRecord::kStartNewsRemoveAll).size());
}

TEST_F(MissionListTest, BrokenDatabasesAndSavesFail) {
    files.Write("bad1.xml", "<M>" + Mission("a", "1", "") + "</M>");  // no starting news
    files.Write("bad2.xml",
                "<M><starting_news/><MissionDescription name='x'><mission_path/></MissionDescription></M>");
    // The exit news has a name but no exit_code, so a record inside the mission is enough to make
    // the whole file fail.
    files.Write("bad3.xml", "<M><starting_news/>" +
                                Mission("a", "1", "<ExitNewsAdd><name>n</name></ExitNewsAdd>") + "</M>");
    std::string unnamed = "<M><starting_news/>" + Mission("a", "1", "") + "</M>";
    // Nine characters are the length of " name='a'" with its leading space, which leaves the tag
    // well formed and only the attribute missing.
    unnamed.erase(unnamed.find(" name='a'"), 9);
    files.Write("bad4.xml", unnamed);
    const std::string whole = "<M><starting_news/>" + Mission("a", "1", "") + "</M>";
    // Half of the text ends in the middle of an element, so this fails as XML, before any rule
    // about missions is applied.
    files.Write("cut.xml", whole.substr(0, whole.size() / 2));
    // A next mission the list lacks, and a number beyond 32 bits, are read as they stand and said.
    files.Write("unknown.xml", whole);
    std::string huge = whole;
    // The only "0x10" in the text is the mission's cost. The replacement exceeds 2147483647, the
    // largest 32-bit value, and is read as that limit.
    huge.replace(huge.find("0x10"), 4, "99999999999");
    files.Write("huge.xml", huge);
    const struct {
        const char* file;
        int32_t result;
        const char* line;
    } cases[] = {
        {"bad1.xml", 0,
         "MissionList::ReadFromFile: bad1.xml: no starting_news, or one of its records lacks a member\n"},
        {"bad2.xml", 0,
         "MissionList::ReadFromFile: bad2.xml: MissionDescription 0 lacks its name, a member or a "
         "record's\n"},
        {"bad3.xml", 0,
         "MissionList::ReadFromFile: bad3.xml: MissionDescription 0 lacks its name, a member or a "
         "record's\n"},
        {"bad4.xml", 0,
         "MissionList::ReadFromFile: bad4.xml: MissionDescription 0 lacks its name, a member or a "
         "record's\n"},
        {"missing.xml", 0, "MissionList::ReadFromFile: missing.xml cannot be read: "},
        {"cut.xml", 0, "MissionList::ReadFromFile: cut.xml cannot be read: "},
        {"unknown.xml", 1,
         "MissionList::ReadFromFile: unknown.xml: the next mission 'Two' of 'a' is none of the list's\n"},
        {"huge.xml", 1,
         "XML: the number '99999999999' of <mission_cost> is beyond the 32-bit range and is read as "
         "2147483647\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Created anew for each file, so a line logged for an earlier one cannot satisfy this
        // check.
        testsupport::LogCapture log;
        MissionList read;
        EXPECT_EQ(c.result, read.ReadFromFile(c.file));
        EXPECT_NE(std::string::npos, log.Text().find(std::string("(ERROR) ") + c.line)) << log.Text();
    }

    // An empty file name and level, then a description count far beyond the data.
    MemoryStream damaged;
    // The count of 1 << 28 is 268435456 descriptions, with only three more numbers behind it. The
    // load has to fail on that mismatch and leave the list empty, rather than make room for so
    // many.
    for (int32_t value : {0, 0, 0, 0, 0, 0, 1 << 28, 0, 0, 0}) WriteInt32(damaged, value);
    MissionList back;
    EXPECT_EQ(0, back.Load(damaged));
    EXPECT_TRUE(back.GetDescriptions().empty());
}

}  // namespace
