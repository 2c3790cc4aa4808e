/*
 * Feeds localization tables to a LocalizationManager and checks the texts it gives back, the
 * result of each load and the lines written to the log. One fixture passes tables straight from
 * memory; a second, built on it, writes a small tree of language folders and lets Init pick one by
 * a console variable. Four kinds of table appear: STANDART, MODDING, SYSTEM and DYNAMIC, and they
 * differ in how they treat duplicates, bad lines and stored text. Both fixtures register the
 * console and the manager in the root before a test body runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "game/LocalizationManager.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Set(&Root::g_Console, &console);
        root.Set(&Root::g_LocalizationManager, &manager);
    }
    // The root only points at the manager, which the fixture owns, so the pointer is cleared here.
    // This has to precede End, as the line reaches through the root.
    void TearDown() override {
        root->g_LocalizationManager = nullptr;
        root.End();
    }

    // The name given here is the one the expected log messages quote, so changing it breaks those
    // checks. The size is passed explicitly.
    int Load(const std::string& text) {
        return manager.LoadLOCText("test.loc", text.data(), static_cast<int>(text.size()));
    }
    // The result is copied into a std::string before the temporary key dies, and comparisons then
    // look at contents instead of pointers.
    std::string Text(const char* key) const { return manager.GetString(String(key)).Text(); }

    // Declared first and so destroyed last, after the console and the manager it was given.
    testsupport::TestRoot root;
    Console console;
    LocalizationManager manager;
};

TEST_F(LocalizationTest, ParsesCommentsBlanksAndValues) {
    // The table mixes "\r\n", a bare "\n" and a last line with no ending, and all of them must
    // parse.
    ASSERT_EQ(1, Load("; a comment before the header\r\n"
                      "   \t \r\n"
                      "LOCALE_FILE\r\n"
                      "FILETYPE\tSTANDART   ; kind\r\n"
                      "\r\n"
                      "  #UI_Plain  =  Plain text \t\r\n"
                      "#UI_Equals = a=b=c\r\n"
                      "#UI_Semicolon = cut; here\r\n"
                      "   ; only a comment\r\n"
                      "= no key is ignored\r\n"
                      "#ui_lower = Lower\n"
                      "#UI_Last = no line end"));
    EXPECT_EQ("Plain text", Text("#UI_Plain"));
    // Only the first '=' separates key from value; later ones belong to the text.
    EXPECT_EQ("a=b=c", Text("#UI_Equals"));
    // A ';' starts a comment even inside a value, so the rest of the line is lost.
    EXPECT_EQ("cut", Text("#UI_Semicolon"));
    EXPECT_EQ("Lower", Text("#UI_LOWER"));
    EXPECT_EQ("Lower", Text("#ui_Lower"));
    EXPECT_EQ("no line end", Text("#UI_Last"));
    // Texts without '#' come back as they are, even when a key of that name exists.
    EXPECT_EQ("UI_Plain", Text("UI_Plain"));
    EXPECT_EQ("", Text(""));
    // A missing key is reported in its upper-case form, whatever case the caller used.
    EXPECT_EQ("Not found string: #UI_MISSING", Text("#ui_missing"));
}

TEST_F(LocalizationTest, RejectsBadHeadersAndKinds) {
    // The cases fail at successive points: no header at all, a wrong ID line (its case matters), a
    // missing or wrong type line, then an unknown kind. The 40-character kind must not pass for
    // the STANDART it begins with. In the binary case the five control bytes become '?', and the
    // excerpt stops after 40 characters, followed by three dots.
    struct Case {
        const char* text;
        const char* logged;  // empty: no line
    } cases[] = {
        {"", ""},
        {"; nothing but a comment\r\n", ""},
        {"locale_file\r\nFILETYPE STANDART\r\n", "invalid file format ID (locale_file)"},
        {"LOCALE_FILE\r\n", "Can't read string from file test.loc"},
        {"LOCALE_FILE\r\nTYPE STANDART\r\n", "Invalid type in Localization File test.loc"},
        {"LOCALE_FILE\r\nFILETYPE\r\n", "Invalid type in Localization File test.loc"},
        {"LOCALE_FILE\r\nFILETYPE standart\r\n", "is unknown file type standart"},
        {"LOCALE_FILE\r\nFILETYPE STANDARTSTANDARTSTANDARTSTANDARTSTANDART\r\n", "is unknown file type"},
        // Raw bytes of a broken table reach the log only as a short printable excerpt.
        {"\x89PNG\x1a\x01\x02\x03\x04 and a very long line of binary that goes on and on and on\r\n",
         "invalid file format ID (\x89PNG????? and a very long line of binary...)\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's lines from satisfying the next.
        testsupport::LogCapture log;
        EXPECT_EQ(0, Load(c.text)) << c.text;
        if (*c.logged) {
            EXPECT_NE(std::string::npos, log.Text().find(c.logged)) << log.Text();
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
        }
    }
}

TEST_F(LocalizationTest, SyntaxErrorsAreSkippedExceptInModdingTables) {
    testsupport::LogCapture log;
    EXPECT_EQ(1, Load("LOCALE_FILE\nFILETYPE STANDART\n#A = a\nno equals sign\n#B = b\n"));
    EXPECT_NE(std::string::npos,
              log.Text().find("LoadStandartLOCFile(test.loc): syntax error: 'no equals sign'"));
    EXPECT_EQ("b", Text("#B"));

    // A MODDING table stops at its first bad line and reports failure, but the entries read before
    // it stay: #C is found, #D is not.
    EXPECT_EQ(0, Load("LOCALE_FILE\nFILETYPE MODDING\n#C = c\nbroken\n#D = d\n"));
    EXPECT_NE(std::string::npos, log.Text().find("LoadModdingLOCFile(test.loc): syntax error: 'broken'"));
    EXPECT_EQ("c", Text("#C"));
    EXPECT_EQ("Not found string: #D", Text("#D"));
}

TEST_F(LocalizationTest, ModdingOverridesStandartAndDuplicatesStopAStandartTable) {
    ASSERT_EQ(1, Load("LOCALE_FILE\nFILETYPE STANDART\n#KEY = standard\n#OTHER = other\n"));
    ASSERT_EQ(1, Load("LOCALE_FILE\nFILETYPE MODDING\n#KEY = modded\n#KEY = modded again\n"));
    EXPECT_EQ("modded again", Text("#key"));

    testsupport::LogCapture log;
    // The duplicate is found although it is written in lower case, because keys are folded first.
    // Loading ends there, with #NEW already stored and #AFTER unread.
    EXPECT_EQ(0, Load("LOCALE_FILE\nFILETYPE STANDART\n#NEW = before\n#other = repeated\n#AFTER = after\n"));
    EXPECT_NE(std::string::npos, log.Text().find("duplicate key found: '#OTHER'"));
    EXPECT_EQ("before", Text("#NEW"));
    EXPECT_EQ("Not found string: #AFTER", Text("#AFTER"));

    // A STANDART key is also refused when a MODDING table has it.
    EXPECT_EQ(0, Load("LOCALE_FILE\nFILETYPE STANDART\n#KEY = again\n"));
    // With the MODDING entries gone the first STANDART value shows again, which proves that the
    // refused line did not overwrite it.
    manager.ClearLevelTables();
    EXPECT_EQ("standard", Text("#KEY"));
}

TEST_F(LocalizationTest, SystemSlotsTakeOnlyTheirNames) {
    // SYSTEM names carry no '#' and match in either case. The unknown name OTHER does not fail the
    // load.
    ASSERT_EQ(
        1, Load("LOCALE_FILE\nFILETYPE SYSTEM\nmbt_error = Error\nGAME_MONEY_FORMAT = %d cr\nOTHER = x\n"));
    EXPECT_EQ("Error", std::string(manager.GetSystemString(LocalizationManager::MBT_ERROR).Text()));
    EXPECT_EQ("%d cr", std::string(manager.GetSystemString(LocalizationManager::GAME_MONEY_FORMAT).Text()));
    EXPECT_EQ("", std::string(manager.GetSystemString(LocalizationManager::MBT_APPLY).Text()));
    // Plain numbers work as slots too; one with no text, even a negative one, reads as empty.
    EXPECT_EQ("", std::string(manager.GetSystemString(5).Text()));
    EXPECT_EQ("", std::string(manager.GetSystemString(-1).Text()));
}

TEST_F(LocalizationTest, CyrillicKeysFoldTheSameInEveryTable) {
    // The same Cyrillic key in upper and lower case (code page 1251 bytes).
    ASSERT_EQ(1, Load("LOCALE_FILE\nFILETYPE STANDART\n#\xCA\xCB\xDE\xD7 = key\n"));
    // Each byte is its upper-case partner plus 0x20, for example 0xCA and 0xEA, so folding has to
    // cover bytes beyond ASCII.
    EXPECT_EQ("key", Text("#\xEA\xEB\xFE\xF7"));
}

TEST_F(LocalizationTest, DynamicTextsAreUnscrambledAtLoadAndLookup) {
    // Layer 2 is applied first and layer 1 around it, so they must come off in the opposite order.
    const String stored =
        ScrambleLocText(1, ScrambleLocText(2, String("Mission text"), 0x12345678u), 0x9ABCDEF0u);
    std::string table = "LOCALE_FILE\nFILETYPE DYNAMIC\n#M_TEXT = ";
    table += stored.Text();
    table += "\n#M_BROKEN = 12345\nPLAIN = kept as it is\n";
    testsupport::LogCapture log;
    ASSERT_EQ(1, Load(table));
    EXPECT_EQ("Mission text", Text("#m_text"));
    // The bad text is logged before anyone looks it up, and only its own entry is dropped: the
    // load still returns 1.
    EXPECT_NE(std::string::npos, log.Text().find("cannot unscramble the text of '#M_BROKEN'"));
    EXPECT_EQ("Not found string: #M_BROKEN", Text("#M_BROKEN"));

    // A later DYNAMIC line replaces the text; the level tables go with ClearLevelTables.
    std::string again = "LOCALE_FILE\nFILETYPE DYNAMIC\n#M_TEXT = ";
    again += ScrambleLocText(1, ScrambleLocText(2, String("Second"), 7u), 9u).Text();
    ASSERT_EQ(1, Load(again));
    EXPECT_EQ("Second", Text("#M_TEXT"));
    manager.ClearLevelTables();
    EXPECT_EQ("Not found string: #M_TEXT", Text("#M_TEXT"));
}

TEST(LocScrambleTest, RoundTripsAndRefusesMalformedTexts) {
    String plain;
    const String scrambled = ScrambleLocText(2, String("abc"), 0xA1B2C3D4u);
    // Each character takes two places and eight more are added, so the three of "abc" give 14.
    EXPECT_EQ(6 + 8, scrambled.Length());
    ASSERT_TRUE(UnscrambleLocText(2, scrambled, plain));
    EXPECT_EQ("abc", std::string(plain.Text()));
    // The wrong layer reads, but not as the text.
    ASSERT_TRUE(UnscrambleLocText(1, scrambled, plain));
    EXPECT_NE("abc", std::string(plain.Text()));
    // These cover an empty text, one shorter than the eight extra places, an odd length and
    // letters that are not hex digits. The last has the right length for one character, (10 - 8) /
    // 2, and is still refused.
    for (const char* bad : {"", "1234567", "ABC12345678", "zz12345678", "ab12345678"})
        EXPECT_FALSE(UnscrambleLocText(2, String(bad), plain)) << bad;
    EXPECT_FALSE(UnscrambleLocText(3, scrambled, plain));
}

// Adds language folders on a mounted test file system, which must be in place before Init looks
// for tables. The Broken folder's first table repeats a key so that it fails; the mission's table
// lies in a subfolder, which Init alone does not read.
class LocalizationFolderTest : public LocalizationTest {
protected:
    void SetUp() override {
        files.Write("DATA/LocData/English/b_standart.loc",
                    "LOCALE_FILE\r\nFILETYPE STANDART\r\n#GREETING = Hello\r\n");
        files.Write("DATA/LocData/English/a_system.loc",
                    "LOCALE_FILE\r\nFILETYPE SYSTEM\r\nMBT_EXIT = Exit\r\n");
        files.Write("DATA/LocData/Deutsch/standart.loc",
                    "LOCALE_FILE\r\nFILETYPE STANDART\r\n#GREETING = Hallo\r\n");
        files.Write("DATA/LocData/Broken/a.loc",
                    "LOCALE_FILE\r\nFILETYPE STANDART\r\n#A = a\r\n#A = again\r\n");
        files.Write("DATA/LocData/Broken/b.loc", "LOCALE_FILE\r\nFILETYPE STANDART\r\n#B = b\r\n");
        files.Write("DATA/LocData/English/Missions/m1/texts.loc",
                    "LOCALE_FILE\r\nFILETYPE MODDING\r\n#GREETING = Hi\r\n");
        ASSERT_EQ(1, files.Mount());
        LocalizationTest::SetUp();
    }

    testsupport::TestFileSystem files;
};

TEST_F(LocalizationFolderTest, InitReadsTheFolderThatDefaultCfgNamed) {
    // The folder is named without a trailing backslash; the manager adds it, and the paths below
    // rely on it.
    console.Execute(String("__localization_folder \"Deutsch\""), 1, 0);
    ASSERT_EQ(1, manager.Init());
    EXPECT_EQ("Deutsch\\", std::string(manager.GetLanguageFolder().Text()));
    EXPECT_EQ("DATA\\LocData\\Deutsch\\", std::string(manager.MakeLocalizedPath().Text()));
    EXPECT_EQ("DATA\\LocData\\Deutsch\\Voice\\", std::string(manager.GetVoiceFolder().Text()));
    EXPECT_EQ("Hallo", Text("#GREETING"));
}

TEST_F(LocalizationFolderTest, AMissingOrEmptyFolderSelectsEnglish) {
    for (const char* value : {"\"Klingon\"", "\"\"", "\"English\""}) {
        console.Execute(String((std::string("__localization_folder ") + value).c_str()), 1, 0);
        manager.Init();
        EXPECT_EQ("English\\", std::string(manager.GetLanguageFolder().Text())) << value;
        // The fallback is also written back to the console variable, so the unusable name does not
        // remain there.
        EXPECT_EQ(
            "English\\",
            std::string(console.GetVariable("__localization_folder").values.GetAt(0)->AsString().Text()));
    }
    EXPECT_EQ("Hello", Text("#GREETING"));
    EXPECT_EQ("Exit", std::string(manager.GetSystemString(LocalizationManager::MBT_EXIT).Text()));
}

TEST_F(LocalizationFolderTest, AFailedTableStopsTheFolder) {
    // Here the name already ends in a backslash, and the logged path shows that no second one is
    // added.
    console.Execute(String("__localization_folder Broken\\"), 1, 0);
    testsupport::LogCapture log;
    EXPECT_EQ(0, manager.Init());
    EXPECT_NE(std::string::npos,
              log.Text().find("ReadLOCFiles('DATA\\LocData\\Broken\\'): cannot load LOC file"))
        << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("a.loc'")) << log.Text();
    // Entries read before the duplicate stay, while b.loc is never reached.
    EXPECT_EQ("a", Text("#A"));
    EXPECT_EQ("Not found string: #B", Text("#B"));
}

TEST_F(LocalizationFolderTest, SubFoldersAddTextsAndMissingOnesFail) {
    ASSERT_EQ(1, manager.Init());
    // The path is relative to the current language folder and needs no trailing backslash. The
    // mission's MODDING table then hides the English greeting.
    EXPECT_EQ(1, manager.ReadLOCFiles("Missions\\m1"));
    EXPECT_EQ("Hi", Text("#GREETING"));
    EXPECT_EQ(0, manager.ReadLOCFiles(nullptr));
    testsupport::LogCapture log;
    EXPECT_EQ(0, manager.ReadLOCFiles("Missions\\none\\"));
    EXPECT_NE(std::string::npos,
              log.Text().find("cant get *.loc files in path DATA\\LocData\\English\\Missions\\none\\"));
}

}  // namespace
