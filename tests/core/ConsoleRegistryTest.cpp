/*
 * Checks how a Console registers commands and settings, how values convert, and how the settings
 * are written to configuration files. A value may arrive before its setting is registered: it is
 * stored as text, fitted to the declared types at registration, and then the change handler runs.
 * The handlers add to the global g_changes, which the fixture clears before a test. The saving
 * tests build on the same fixture and mount a temporary file system, then compare whole files line
 * by line, so the order of the settings counts too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <string>
#include <vector>

#include "core/Console.h"
#include "support/ConsoleRecorder.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::ConsoleRecorder;

// Change handler calls, with the first value as an integer.
std::vector<int32_t> g_changes;
int32_t RecordChange(Console&, ConsoleVariable& variable) {
    // -999 marks a handler called without any value, which keeps it apart from a real 0.
    g_changes.push_back(variable.values.IsEmpty() ? -999 : variable.values.GetAt(0)->GetInt());
    return 1;
}
int32_t Nothing(Console&, ConsoleValueList&) {
    return 7;
}

class ConsoleRegistryTest : public ::testing::Test {
protected:
    ConsoleRegistryTest() { g_changes.clear(); }
    Console console;
    ConsoleRecorder window{console};
};

// Success returns 0 and a refusal -1, so the result must not be read as true or false. Refused are
// a name already taken, also by an entry of the other kind, a command without a function, and a
// setting that declares no values.
TEST_F(ConsoleRegistryTest, NamesIgnoreCaseAndRegistrationRefusesRepeatsAndEmptyDeclarations) {
    EXPECT_EQ(0, console.RegisterCommand("Do_It", Nothing, ConsoleArgList()));
    EXPECT_EQ(1, console.Exists("do_it"));
    EXPECT_EQ(1, console.Exists("DO_IT"));
    // Names are kept in small letters, whatever case they were registered or looked up in.
    EXPECT_STREQ("do_it", console.FindEntry("DO_it")->name.Text());
    EXPECT_EQ(-1, console.RegisterCommand("DO_IT", Nothing, ConsoleArgList()));
    EXPECT_EQ(-1, console.RegisterCommand("other", nullptr, ConsoleArgList()));
    EXPECT_EQ(-1, console.RegisterVariable("var", RecordChange, ConsoleArgList(), 0));
    EXPECT_EQ(-1,
              console.RegisterVariable("do_it", RecordChange, ConsoleArgList().Add(CONSOLE_INT, "v", 1), 0));
    EXPECT_EQ(1, console.EntryCount());
    // The refused repeats must leave the first registration as it was.
    EXPECT_EQ(Nothing, console.FindEntry("do_it")->command);
    EXPECT_EQ(1, console.Unregister("Do_It"));
    EXPECT_EQ(0, console.Unregister("do_it"));
}

TEST_F(ConsoleRegistryTest, ArgumentListsGrowInSixteensAndCountLeadingRequiredArguments) {
    ConsoleArgList list;
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(16, list.Capacity());
    list.Add(CONSOLE_INT, "a", 1)
        .Add(CONSOLE_FLOAT, "", 1)
        .Add(CONSOLE_BOOL, "c", 0)
        .Add(CONSOLE_STRING, "d", 1);
    EXPECT_EQ(4, list.Count());
    // Counting stops at the first optional argument: a and b count, c ends the run, and d is left
    // out although it is marked as required.
    EXPECT_EQ(2, list.RequiredCount());
    for (int i = 4; i < 16; ++i) list.Add(CONSOLE_INT, "x", 0);
    // The loop brings the list to 16 arguments, which fills the first block, and the room has
    // already grown to 32. The list grows on becoming full, not on the next addition.
    EXPECT_EQ(32, list.Capacity());
    const ConsoleArgList copy(list);
    EXPECT_EQ(16, copy.Count());
    EXPECT_EQ(2, copy.RequiredCount());
    EXPECT_EQ("c", std::string(copy[2].name.Text()));
    EXPECT_STREQ("String", ConsoleTypeName(CONSOLE_STRING));
    // A type number outside the known ones gives null, so a caller has to check before printing
    // the name.
    EXPECT_EQ(nullptr, ConsoleTypeName(5));
}

TEST(ConsoleValueTest, ConversionsFollowTheTable) {
    ConsoleValue value;
    EXPECT_EQ(0, value.GetInt());
    EXPECT_EQ("", std::string(value.AsString().Text()));
    EXPECT_FALSE(value.AsBool());

    value.SetFloat(-2.75f);
    // Truncated toward zero, not rounded down to -3.
    EXPECT_EQ(-2, value.GetInt());
    EXPECT_TRUE(value.AsBool());
    EXPECT_EQ("-2.7500", std::string(value.AsString().Text()));
    // A flag is reduced to 0 or 1, so the 5 does not come back.
    value.SetBool(5);
    EXPECT_EQ(1, value.GetInt());
    EXPECT_EQ("TRUE", std::string(value.AsString().Text()));

    struct Case {
        const char* text;
        int32_t integer;
        float real;
        bool flag;
    };
    // The same text reads differently by type. "017" is octal as an integer, 15, but 17 as a
    // float, and "0x10" is 16 as an integer and 0 as a float. A text is not a true flag just
    // because its number is not zero: "2.5" is false, and "True" in mixed case is false as well.
    for (const Case& c :
         {Case{"0x10", 16, 0.0f, false}, Case{"017", 15, 17.0f, false}, Case{"2.5", 2, 2.5f, false},
          Case{"t", 0, 0.0f, true}, Case{"TRUE", 0, 0.0f, true}, Case{"True", 0, 0.0f, false},
          Case{"1", 1, 1.0f, true}, Case{"abc", 0, 0.0f, false}}) {
        value.SetString(c.text);
        EXPECT_EQ(c.integer, value.GetInt()) << c.text;
        EXPECT_EQ(c.real, value.AsFloat()) << c.text;
        EXPECT_EQ(c.flag, value.AsBool()) << c.text;
    }

    value.SetString("abc");
    EXPECT_EQ(0, value.CanConvert(CONSOLE_INT));
    // Any text can be read as a flag, so this succeeds where the integer fails.
    EXPECT_EQ(1, value.CanConvert(CONSOLE_BOOL));
    EXPECT_EQ(1, value.CanConvert(CONSOLE_STRING));
    EXPECT_EQ(0, value.CanConvert(CONSOLE_UNASSIGNED));
    // A text that really says zero has to be told from one that merely converts to 0, such as
    // "abc" above.
    value.SetString("0");
    EXPECT_EQ(1, value.CanConvert(CONSOLE_INT));
    value.SetString(".0");
    EXPECT_EQ(1, value.CanConvert(CONSOLE_FLOAT));
    value.SetString("");
    EXPECT_EQ(0, value.CanConvert(CONSOLE_FLOAT));

    value.SetFloat(0.123456f);
    ConsoleValue copy(value);
    EXPECT_EQ(CONSOLE_FLOAT, copy.type);
    EXPECT_EQ(0.123456f, copy.AsFloat());
    // Text shows four decimals, but the copy holds the full value, so a float that goes through
    // text loses precision.
    EXPECT_EQ("0.1235", std::string(copy.AsString().Text()));
    value.SetInt(5);
    copy.Assign(value);
    EXPECT_EQ(CONSOLE_INT, copy.type);
    EXPECT_EQ(5, copy.GetInt());
    copy.Reset(CONSOLE_STRING);
    EXPECT_EQ(CONSOLE_STRING, copy.type);
    // An unknown type number leaves the value unassigned instead of storing the number.
    copy.Reset(9);
    EXPECT_EQ(CONSOLE_UNASSIGNED, copy.type);
}

TEST_F(ConsoleRegistryTest, AValueSetBeforeRegistrationIsKeptAndTheHandlerRunsOnce) {
    // A program's line for a name that does not exist yet. The value waits as text, marked to be
    // stored, and no handler can run.
    console.Execute(String("CAMERA_ROCKING 2"), 1, 0);
    ASSERT_EQ(1, console.VariableCount());
    ConsoleVariable* stored = console.GetVariableAt(0);
    EXPECT_EQ(CONSOLE_STRING, stored->values.GetAt(0)->type);
    EXPECT_EQ(1, stored->store);
    EXPECT_TRUE(g_changes.empty());

    EXPECT_EQ(0, console.RegisterVariable("camera_rocking", RecordChange,
                                          ConsoleArgList().Add(CONSOLE_INT, "camera_rocking", 1), 0));
    EXPECT_EQ((std::vector<int32_t>{2}), g_changes);
    // Registration takes over the stored variable in place, so a pointer obtained earlier still
    // leads to it.
    EXPECT_EQ(stored, &console.GetVariable("Camera_Rocking"));
    EXPECT_EQ("camera_rocking \"2\"", std::string(stored->ToConfigLine().Text()));

    // Unregistering keeps the values; a second registration binds them again.
    EXPECT_EQ(1, console.Unregister("camera_rocking"));
    EXPECT_EQ(1, console.VariableCount());
    console.RegisterVariable("camera_rocking", RecordChange, ConsoleArgList().Add(CONSOLE_INT, "v", 1), 0);
    EXPECT_EQ((std::vector<int32_t>{2, 2}), g_changes);
}

TEST_F(ConsoleRegistryTest, BindingFitsStoredValuesToTheDeclaration) {
    // Three values for a setting that will declare two: the first does not read as an integer, the
    // second fits, and the third is dropped.
    console.Execute(String("numbers abc 5 surplus"), 1, 0);
    console.Execute(String("flags abc"), 1, 0);
    console.Execute(String("short 3"), 1, 0);
    console.RegisterVariable("numbers", RecordChange,
                             ConsoleArgList().Add(CONSOLE_INT, "a", 1).Add(CONSOLE_FLOAT, "b", 1), 0);
    ConsoleVariable& numbers = console.GetVariable("numbers");
    ASSERT_EQ(2, numbers.values.Count());
    EXPECT_EQ(CONSOLE_INT, numbers.values.GetAt(0)->type);  // letters: reset to 0
    EXPECT_EQ(0, numbers.values.GetAt(0)->GetInt());
    EXPECT_EQ(5.0f, numbers.values.GetAt(1)->AsFloat());

    console.RegisterVariable("flags", RecordChange, ConsoleArgList().Add(CONSOLE_BOOL, "f", 1), 0);
    // Since any text reads as a flag, this one is kept as it was written and not replaced by a
    // default.
    EXPECT_EQ("abc", std::string(console.GetVariable("flags").values.GetAt(0)->AsString().Text()));

    // Fewer stored values than declared: the missing ones take their defaults, so handlers can read them all.
    console.RegisterVariable("short", RecordChange,
                             ConsoleArgList()
                                 .Add(CONSOLE_INT, "x", 1)
                                 .Add(CONSOLE_INT, "y", 1)
                                 .Add(CONSOLE_BOOL, "full", 0)
                                 .Add(CONSOLE_STRING, "name", 0),
                             0);
    ConsoleVariable& shortOne = console.GetVariable("short");
    ASSERT_EQ(4, shortOne.values.Count());
    EXPECT_EQ(3, shortOne.values.GetAt(0)->GetInt());
    EXPECT_EQ(CONSOLE_INT, shortOne.values.GetAt(1)->type);
    EXPECT_EQ(CONSOLE_BOOL, shortOne.values.GetAt(2)->type);
    EXPECT_EQ(CONSOLE_STRING, shortOne.values.GetAt(3)->type);
    EXPECT_EQ("short \"3\" \"0\" \"FALSE\" \"\"", std::string(shortOne.ToConfigLine().Text()));
}

TEST_F(ConsoleRegistryTest, StoredValuesThatDoNotReadAsTheirTypeAreResetToTheTypesDefault) {
    const struct {
        const char* text;
        int32_t type;
        int32_t boundType;  // String: kept as it was; otherwise reset to the declared type's default
        bool logged;
        const char* saved;
    } cases[] = {
        {"2147483647", CONSOLE_INT, CONSOLE_STRING, false, "\"2147483647\""},
        {"017", CONSOLE_INT, CONSOLE_STRING, false, "\"017\""},
        {"99999999999", CONSOLE_INT, CONSOLE_INT, true, "\"0\""},  // beyond 32 bits: never wrapped
        {"0x1FFFFFFFF", CONSOLE_INT, CONSOLE_INT, true, "\"0\""},
        {"abc", CONSOLE_INT, CONSOLE_INT, true, "\"0\""},
        {"-0.5", CONSOLE_FLOAT, CONSOLE_STRING, false, "\"-0.5\""},
        {"nan", CONSOLE_FLOAT, CONSOLE_FLOAT, true, "\"0.0000\""},
        {"1e999", CONSOLE_FLOAT, CONSOLE_FLOAT, true, "\"0.0000\""},
        {"abc", CONSOLE_BOOL, CONSOLE_STRING, false, "\"abc\""},  // every text reads as a flag
        {"", CONSOLE_INT, CONSOLE_INT, false, "\"0\""},           // an empty text takes the default quietly
        {"", CONSOLE_STRING, CONSOLE_STRING, false, "\"\""},
    };
    // A new console for each row, as they all use the same setting name. The line is put together
    // with quotes so that the empty text also arrives as a value.
    for (const auto& c : cases) {
        Console fresh;
        testsupport::LogCapture log;
        String line("setting \"");
        String(c.text).AppendTo(line);
        String("\"").AppendTo(line);
        fresh.Execute(line, 1, 0);
        // Cleared so that the count below holds only what this registration caused.
        g_changes.clear();
        fresh.RegisterVariable("setting", RecordChange, ConsoleArgList().Add(c.type, "v", 1), 0);
        ConsoleVariable& setting = fresh.GetVariable("setting");
        EXPECT_EQ(c.boundType, setting.values.GetAt(0)->type) << c.text;
        // The handler runs once in every row, also when the value was unreadable and has been
        // reset.
        EXPECT_EQ(1u, g_changes.size()) << c.text;
        EXPECT_EQ(c.logged, log.Text().find("is not a value of type") != std::string::npos) << c.text;
        EXPECT_EQ("setting " + std::string(c.saved), setting.ToConfigLine().Text()) << c.text;
    }

    // Every value is written as it stands.
    console.RegisterVariable("level", RecordChange, ConsoleArgList().Add(CONSOLE_FLOAT, "v", 1), 0);
    // Set directly on the value, which passes by the check that refuses such text in a line. It is
    // then written out as it is.
    console.GetVariable("level").values.GetAt(0)->SetFloat(std::numeric_limits<float>::infinity());
    EXPECT_STREQ("level \"inf\"", console.GetVariable("level").ToConfigLine().Text());
}

// The three names cover a stored value that cannot be read, one that can, and none at all. Only
// the readable 0.25 survives the start value of 1.
TEST_F(ConsoleRegistryTest, StartValuesReplaceMissingAndUnreadableStoredValues) {
    testsupport::LogCapture log;
    const ConsoleArgList args = ConsoleArgList().Add(CONSOLE_FLOAT, "volume", 1);
    const float full = 1.0f;
    console.Execute(String("loud nan"), 1, 0);
    console.Execute(String("quiet 0.25"), 1, 0);
    for (const char* name : {"loud", "quiet", "unset"}) {
        // The start value goes in before the registration, so the setting is already complete when
        // it is bound to its handler.
        console.SeedVariable(name, args, &full, 1);
        console.RegisterVariable(name, RecordChange, args, 0);
    }
    EXPECT_EQ(1.0f, console.GetVariable("loud").values.GetAt(0)->AsFloat());
    EXPECT_EQ(0.25f, console.GetVariable("quiet").values.GetAt(0)->AsFloat());
    EXPECT_EQ(1.0f, console.GetVariable("unset").values.GetAt(0)->AsFloat());
    EXPECT_NE(std::string::npos, log.Text().find("Console: 'nan' is not a value of type FLOAT for 'loud'"));
    // Only the unreadable value is worth a message; filling in a missing one is not.
    EXPECT_EQ(1u, log.Lines().size());
}

TEST_F(ConsoleRegistryTest, ConfigurationLinesQuoteEveryValue) {
    console.RegisterVariable("gr_showfps", RecordChange, ConsoleArgList().Add(CONSOLE_BOOL, "", 1), 1);
    console.RegisterVariable("Mixed", RecordChange,
                             ConsoleArgList().Add(CONSOLE_FLOAT, "f", 1).Add(CONSOLE_STRING, "s", 1), 1);
    console.Execute(String("gr_showfps 1"), 0, 0);
    // Inside the quotes the semicolon does not end the statement and the percent sign has no
    // meaning.
    console.Execute(String("mixed 0.123456 \"50% of a;b\""), 0, 0);
    EXPECT_EQ("gr_showfps \"TRUE\"", std::string(console.GetVariable("gr_showfps").ToConfigLine().Text()));
    EXPECT_EQ("mixed \"0.1235\" \"50% of a;b\"",
              std::string(console.GetVariable("mixed").ToConfigLine().Text()));
    // The line above was written with four decimals, while the setting itself keeps the precision
    // it was given.
    EXPECT_EQ(0.123456f, console.GetVariable("mixed").values.GetAt(0)->AsFloat());

    ConsoleVariable unnamed(console);
    // Without a name there is nothing to read the line back by, so it is empty.
    EXPECT_TRUE(unnamed.ToConfigLine().IsEmpty());

    String quoted;
    EXPECT_TRUE(Console::QuoteArgument("a b;c", quoted));
    EXPECT_EQ("\"a b;c\"", std::string(quoted.Text()));
    // A quote inside the text would end the argument early and a line break would end the line, so
    // both are refused and the caller has to look at the result.
    EXPECT_FALSE(Console::QuoteArgument("say \"hi\"", quoted));
    EXPECT_FALSE(Console::QuoteArgument("two\nlines", quoted));
}

// Hands the console whatever name the test has put in, which is null until then. The console is
// given a pointer to it, so a test changes the profile by setting the field.
class StubProfile : public CurrentProfileSource {
public:
    const char* CurrentProfileName() override { return name; }
    const char* name = nullptr;
};

class SaveConfigTest : public ConsoleRegistryTest {
protected:
    void SetUp() override { ASSERT_EQ(1, files.Mount()); }
    // Splits a file at its line ends. The last line end adds no empty line after it, so
    // "a\r\nb\r\n" gives two lines; text after the last line end is still returned as a line.
    std::vector<std::string> Lines(const std::string& file) {
        std::vector<std::string> lines;
        const std::string text = files.Read(file);
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 2;
        }
        return lines;
    }

    testsupport::TestFileSystem files;
};

const std::vector<std::string> kHeader = {
    ";************************************************************",
    ";",
    "; machine-generated config file",
    ";",
    "; modify it as you own risk",
    ";",
    ";************************************************************",
};

// Takes its lines by value, so the header can be put in front of them without touching the
// caller's list.
std::vector<std::string> WithHeader(std::vector<std::string> lines) {
    lines.insert(lines.begin(), kHeader.begin(), kHeader.end());
    return lines;
}

TEST_F(SaveConfigTest, DefaultAndProfileFilesGetTheirVariables) {
    // The last argument of the registration marks a setting as belonging to the profile, 1, or to
    // the machine, 0. This one is registered but expected in neither file.
    console.RegisterVariable("g_cheats", RecordChange, ConsoleArgList().Add(CONSOLE_BOOL, "on", 1), 1);
    console.RegisterVariable("in_profile", RecordChange, ConsoleArgList().Add(CONSOLE_INT, "v", 1), 1);
    console.RegisterVariable("machine_only", RecordChange, ConsoleArgList().Add(CONSOLE_INT, "v", 1), 0);
    console.Execute(String("__localization_folder eng"), 1, 0);
    console.Execute(String("later_name a b"), 1, 0);
    console.Execute(String("in_profile 4"), 0, 0);
    // A per-profile setting whose owner went before the files are written.
    console.RegisterVariable("gone", RecordChange, ConsoleArgList().Add(CONSOLE_INT, "v", 1), 1);
    console.Execute(String("gone 2"), 0, 0);
    console.Unregister("gone");

    EXPECT_EQ(1, console.SaveConfig());
    // Without a profile everything goes into the one file. The registered settings come first,
    // then the names that nothing has registered at the moment.
    EXPECT_EQ(WithHeader({"in_profile \"4\"", "machine_only \"0\"", "__localization_folder \"eng\"",
                          "later_name \"a\" \"b\"", "gone \"2\""}),
              Lines("default.cfg"));
    EXPECT_FALSE(files.Exists("Profiles"));

    StubProfile profile;
    profile.name = "Pilot";
    console.SetProfileSource(&profile);
    // Writing a file there makes sure the profile's folder exists before the save.
    files.Write("Profiles/Pilot/keep.txt", "");
    testsupport::LogCapture log;
    EXPECT_EQ(1, console.SaveConfig());
    // A name no part of the program registered is kept for a later registration in both files, since it may
    // have come from the profile's, and the log says so; the localisation folder stays the machine's.
    EXPECT_EQ(WithHeader({"in_profile \"4\"", "later_name \"a\" \"b\"", "gone \"2\""}),
              Lines("Profiles/Pilot/Pilot.cfg"));
    EXPECT_EQ(WithHeader({"in_profile \"4\"", "machine_only \"0\"", "__localization_folder \"eng\"",
                          "later_name \"a\" \"b\"", "gone \"2\""}),
              Lines("default.cfg"));
    // There are two warnings for three unregistered names. "gone" had been registered before, so
    // its line is known to be a setting. "later_name" goes into both files but is reported once.
    EXPECT_EQ(
        (std::vector<std::string>{"(WARN) Console::SaveConfig: '__localization_folder \"eng\"' names no "
                                  "registered setting; kept for a later registration",
                                  "(WARN) Console::SaveConfig: 'later_name \"a\" \"b\"' names no "
                                  "registered setting; kept for a later registration"}),
        testsupport::UnstampedLines(log.Text()));
}

// A line longer than a written line can hold is cut, as every written line is, and the log says which.
TEST_F(SaveConfigTest, ALineTooLongToWriteIsCutAndLogged) {
    console.RegisterVariable("title", RecordChange, ConsoleArgList().Add(CONSOLE_STRING, "s", 1), 1);
    // 4 << 20 is 4194304 characters. With the name, a space and the two quotes the line holds
    // 4194312, the number in the message.
    console.GetVariable("title").values.GetAt(0)->SetString(std::string(4 << 20, 'x').c_str());
    testsupport::LogCapture log;
    EXPECT_EQ(1, console.SaveConfig());
    const std::vector<std::string> lines = Lines("default.cfg");
    ASSERT_EQ(kHeader.size() + 1, lines.size());
    // Of the 1023 characters written, 7 are the name, the space and the opening quote, which
    // leaves 1016 of the value and no closing quote.
    EXPECT_EQ("title \"" + std::string(1016, 'x'), lines.back());
    EXPECT_EQ((std::vector<std::string>{"(ERROR) Console::SaveConfig: default.cfg: the line 'title \"" +
                                        std::string(33, 'x') +
                                        "...' holds 4194312 characters; only its first "
                                        "1023 are written"}),
              testsupport::UnstampedLines(log.Text()));
}

TEST_F(SaveConfigTest, UnsafeValuesAndProfileNamesAreRefusedAndLogged) {
    testsupport::LogCapture log;
    console.RegisterVariable("title", RecordChange, ConsoleArgList().Add(CONSOLE_STRING, "s", 1), 1);
    console.RegisterVariable("percent", RecordChange, ConsoleArgList().Add(CONSOLE_STRING, "s", 1), 1);
    // Written as it stands, the quote in the value would end the argument, and the next load would
    // run "quit" as a statement. The line is left out as a whole.
    console.GetVariable("title").values.GetAt(0)->SetString("x\";quit;\"");
    console.GetVariable("percent").values.GetAt(0)->SetString("100%s");
    StubProfile profile;
    // As a folder name this would lead out of the profiles folder.
    profile.name = "..";
    console.SetProfileSource(&profile);

    // The save still succeeds and writes the default file with the settings that can be written;
    // the refusals appear only in the log.
    EXPECT_EQ(1, console.SaveConfig());
    EXPECT_EQ(WithHeader({"percent \"100%s\""}), Lines("default.cfg"));
    EXPECT_NE(std::string::npos, log.Text().find("'title' holds a value that cannot be written back"));
    EXPECT_NE(std::string::npos, log.Text().find("refused profile name '..'"));
}

// Every value is written, an unassigned one as "". A seed gives a setting's start value to a name nothing
// has stored, typed as declared.
TEST_F(SaveConfigTest, UnassignedValuesAreWrittenEmptyAndSeedsFillOnlyWhatNothingStored) {
    testsupport::LogCapture log;
    const ConsoleArgList flag = ConsoleArgList().Add(CONSOLE_BOOL, "on", 1);
    console.RegisterVariable("never_set", RecordChange, flag, 0);
    console.RegisterVariable("pair", RecordChange,
                             ConsoleArgList().Add(CONSOLE_INT, "a", 1).Add(CONSOLE_BOOL, "b", 0), 0);
    // Only the first of the two values is set, so the second is expected as an empty text in
    // quotes.
    console.GetVariable("pair").values.GetAt(0)->SetInt(7);

    const ConsoleArgList kinds = ConsoleArgList()
                                     .Add(CONSOLE_INT, "i", 1)
                                     .Add(CONSOLE_FLOAT, "f", 1)
                                     .Add(CONSOLE_BOOL, "b", 1)
                                     .Add(CONSOLE_STRING, "s", 1);
    // Start values are floats whatever the declared type, and each is converted: 2.9 becomes 2,
    // 0.5 stays a float and 1.0 becomes TRUE. The 3.0 meant for the string is not used, and that
    // value starts empty.
    const float start[] = {2.9f, 0.5f, 1.0f, 3.0f};
    console.SeedVariable("seeded", kinds, start, 4);
    console.RegisterVariable("seeded", RecordChange, kinds, 0);
    console.Execute(String("stored off"), 1, 0);
    // start + 2 points at the 1.0, so the seed would switch the flag on. The stored "off" has to
    // win.
    console.SeedVariable("stored", flag, start + 2, 1);
    console.RegisterVariable("stored", RecordChange, flag, 0);
    console.SeedVariable("never_set", flag, start + 2, 1);  // registered and unassigned: seeded too

    EXPECT_EQ(1, console.SaveConfig());
    EXPECT_EQ(WithHeader({"never_set \"TRUE\"", "pair \"7\" \"\"", "seeded \"2\" \"0.5000\" \"TRUE\" \"\"",
                          "stored \"off\""}),
              Lines("default.cfg"));
    // Seeding and saving these settings must not log anything, not even for the value that is
    // still unassigned.
    EXPECT_EQ("", log.Text());
}

TEST_F(SaveConfigTest, AReadOnlyDefaultConfigIsReplaced) {
    files.Write("default.cfg", "old\r\n");
    // Takes away the write permission, so that the save has to replace a file marked read-only.
    // The test stops here if the permission cannot be changed, as the rest would then prove
    // nothing.
    ASSERT_EQ(0, chmod(files.Folder().File("default.cfg").c_str(), 0444));
    console.Execute(String("name 1"), 1, 0);
    EXPECT_EQ(1, console.SaveConfig());
    EXPECT_EQ(WithHeader({"name \"1\""}), Lines("default.cfg"));
}

}  // namespace
