/*
 * Feeds lines of text to a Console and checks what it runs, prints, stores, writes to files and
 * logs. The test commands leave their arguments in the global g_calls, while the recorder attached
 * to the console collects the printed lines, so a test can tell a command that ran from one that
 * was only reported. Taking the recorder's lines also empties it, and many checks depend on that
 * having been done after the step before. Tests that look at the log create their LogCapture just
 * ahead of the lines that should reach it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Console.h"
#include "support/ConsoleRecorder.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::ConsoleRecorder;
using Lines = std::vector<std::string>;

// Every call of the test command: its arguments as text.
std::vector<Lines> g_calls;
// Returns 5, where the other test handlers return 1, so a result shows which statement it came
// from.
int32_t RecordCall(Console&, ConsoleValueList& args) {
    Lines words;
    // The arguments are turned back into text after conversion, so a number shows how it was read:
    // 0x10 is recorded as "16" and 2.5 as "2.5000".
    for (int i = 0; i < args.Count(); ++i) words.emplace_back(args.GetAt(i)->AsString().Text());
    g_calls.push_back(words);
    return 5;
}
int32_t PrintTwoLines(Console& console, ConsoleValueList&) {
    // Holds a colour tag and tab marks, and the next line a real tab, so the redirection test can
    // see what becomes of each in a file.
    console.Print("</color:1 1 .1/>first@tab@line");
    console.Print("second\tline");
    return 1;
}
// Runs a statement of its own, as a command that loads a script does, and prints after it.
int32_t RunsAnother(Console& console, ConsoleValueList&) {
    console.Print("before");
    // The inner statement has a redirection of its own. The line after it must still go where the
    // outer statement was sent.
    console.Execute(String("two_lines >>> inner.txt"), 1, 1);
    console.Print("after");
    return 1;
}
int32_t Changed(Console&, ConsoleVariable&) {
    return 1;
}

const std::string kNotFound = "@tab@</color:1 .2 .2/>command not found: </color:1 1 .1/>'";

// The exact text printed for a wrong number of words. The required figure takes in the optional
// arguments as well: "number" declares one required and one optional argument and is reported as
// requiring 2.
std::string ArgumentCount(const std::string& name, int required, int passed) {
    return "@tab@</color:1 1 .1/>'" + name +
           "'</color:1 .2 .2/>: illegal number of arguments: required </color:1 1 .1/>" +
           std::to_string(required) + "</color:1 .2 .2/>, but passed </color:1 1 .1/>" +
           std::to_string(passed) + "</color:1 .2 .2/>";
}

class ConsoleProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorded calls are global and would otherwise carry over from the test before.
        g_calls.clear();
        ASSERT_EQ(1, files.Mount());
        // The built-in commands go in first. The name stepping and completion tests expect this
        // order, with "exec" as the first name and "size" as the last.
        console.RegisterBuiltins();
        console.RegisterCommand("one", RecordCall, ConsoleArgList().Add(CONSOLE_STRING, "word", 1));
        console.RegisterCommand("number", RecordCall,
                                ConsoleArgList().Add(CONSOLE_INT, "n", 1).Add(CONSOLE_FLOAT, "f", 0));
        console.RegisterCommand("any", RecordCall,
                                ConsoleArgList().Add(CONSOLE_STRING, "", 0).Add(CONSOLE_STRING, "", 0));
        console.RegisterCommand("two_lines", PrintTwoLines, ConsoleArgList());
        console.RegisterVariable(
            "size", Changed,
            ConsoleArgList().Add(CONSOLE_INT, "x", 1).Add(CONSOLE_INT, "y", 1).Add(CONSOLE_BOOL, "on", 0), 0);
    }
    // The second argument of Execute tells a typed line, 0, from a program's line, 1. Only the
    // latter may leave values under a name nobody registered. With 0 as the third argument a typed
    // line enters the history.
    int32_t Typed(const char* line) { return console.Execute(String(line), 0, 0); }
    int32_t Program(const char* line) { return console.Execute(String(line), 1, 0); }
    // The echo file's records: 32-bit little-endian length, then that many bytes.
    Lines Records(const std::string& file) {
        Lines records;
        const std::string bytes = files.Read(file);
        size_t pos = 0;
        // Stops when fewer than four bytes are left for a length. "first line\r\n" is 12 bytes, so
        // its record starts with 0C 00 00 00 and the next one begins 16 bytes further on.
        while (pos + 4 <= bytes.size()) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
            // The top byte is widened before the shift, since a value of 0x80 or more moved up by
            // 24 bits would not fit in a signed int.
            const size_t length = p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24;
            records.push_back(bytes.substr(pos + 4, length));
            pos += 4 + length;
        }
        return records;
    }

    testsupport::TestFileSystem files;
    Console console;
    // Declared after the console because it is built on it; members are destroyed in reverse
    // order, so it also goes first.
    ConsoleRecorder window{console};
};

TEST_F(ConsoleProcessorTest, BlankLinesRunNothingAndOnlyNonEmptyTypedLinesEnterTheHistory) {
    EXPECT_EQ(0, Typed("   "));
    EXPECT_EQ(0, Typed(""));
    EXPECT_EQ(5, Program("one x"));
    // A typed line, but with the third argument set, which keeps it out of the history.
    EXPECT_EQ(5, console.Execute(String("one y"), 0, 1));
    // Of the four lines only the three spaces are kept: they are typed and not empty, even though
    // they run nothing.
    EXPECT_EQ(1, console.History().Count());
    EXPECT_EQ("   ", std::string(console.History().Older().Text()));
    EXPECT_TRUE(window.lines.empty());
    EXPECT_EQ(2u, g_calls.size());
}

// A row lists the calls one line should produce. Quotes protect spaces, semicolons and the
// redirection sign, and an opening quote also starts a new word, so a"b c" gives two. A quote that
// is never closed loses its word. A blank statement ends the line: in "one a; ; one b" only the
// first command runs, and a line that starts with a semicolon runs nothing.
TEST_F(ConsoleProcessorTest, WordsQuotesAndStatements) {
    struct Case {
        const char* line;
        std::vector<Lines> calls;
    };
    const Case cases[] = {
        {"one \"a b;c\"", {{"a b;c"}}},
        {"any \"\" x", {{"", "x"}}},
        {"any \">>\" file", {{">>", "file"}}},
        {"  ONE\tword  ", {{"word"}}},
        {"one a;one b", {{"a"}, {"b"}}},
        {"one a; ; one b", {{"a"}}},
        {"any x \"unterminated y", {{"x"}}},
        {"any a\"b c\"", {{"a", "b c"}}},
        {"; one a; one b", {}},
        {"number 0x10 2.5", {{"16", "2.5000"}}},
        {"number 0 .5", {{"0", "0.5000"}}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        Typed(c.line);
        EXPECT_EQ(c.calls, g_calls) << c.line;
    }
}

TEST_F(ConsoleProcessorTest, ResultsComeFromTheLastStatement) {
    EXPECT_EQ(5, Typed("one a"));
    EXPECT_EQ(1, Typed("one a; size 1 2"));
    // A trailing semicolon adds no statement, so the result of the command before it stands.
    EXPECT_EQ(5, Typed("one a;"));
    EXPECT_EQ(0, Typed("nothing_here"));
}

// The word that fails is reported first, then the line is treated as having passed no arguments,
// which is why the count reads 0. The second statement, though valid, must not run.
TEST_F(ConsoleProcessorTest, UnconvertibleWordsAbortTheWholeLine) {
    Typed("number abc; one x");
    EXPECT_TRUE(g_calls.empty());
    const Lines printed = window.Take();
    ASSERT_EQ(4u, printed.size());
    EXPECT_EQ(
        "@tab@cmd </color:1 1 .1/>'number' arg </color:1 1 .1/>#1</color:1 .2 .2/>; cannot convert from "
        "</color:1 1 .1/>'abc'</color:1 .2 .2/> to type </color:1 1 .1/><INT></color:1 .2 .2/>",
        printed[0]);
    EXPECT_EQ(ArgumentCount("number", 2, 0), printed[1]);
    EXPECT_EQ("</color:1 1 .1/>usage:", printed[2]);
    EXPECT_EQ("@tab@number <INT 'n'> [FLOAT 'f']", printed[3]);

    // An empty word does not read as a number either and is refused, not taken as 0.
    Typed("number \"\"");
    EXPECT_NE(std::string::npos, window.Take()[0].find("cannot convert from </color:1 1 .1/>''"));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConsoleProcessorTest, SurplusWordsAreCountedAndAThirdAbandonsTheLine) {
    Typed("one a b");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ((Lines{ArgumentCount("one", 1, 2), "</color:1 1 .1/>usage:", "@tab@one <String 'word'>"}),
              window.Take());

    // The count still says 2 although three words were given, because reading stops at the second
    // surplus word. The rest of the line, with its valid statement, is dropped.
    Typed("one a b c; one d");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ((Lines{ArgumentCount("one", 1, 2), "</color:1 1 .1/>usage:", "@tab@one <String 'word'>"}),
              window.Take());

    Typed("one");
    EXPECT_EQ(ArgumentCount("one", 1, 0), window.Take()[0]);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConsoleProcessorTest, HelpPrintsTheUsageInsteadOfRunning) {
    EXPECT_EQ(0, Typed("exec /?"));
    EXPECT_EQ((Lines{"</color:1 1 .1/>usage:", "@tab@exec <String 'filename'>"}), window.Take());
    // "any" takes plain strings and could accept this word as a value, but the request for help
    // wins.
    Typed("any /? a");
    EXPECT_EQ((Lines{"</color:1 1 .1/>usage:", "@tab@any [String] [String]"}), window.Take());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConsoleProcessorTest, VariablesAreShownSetAndCheckedForTheirCount) {
    EXPECT_EQ(1, Typed("size"));
    EXPECT_EQ((Lines{"@tab@</color:1 1 .1/>size: 0 0 FALSE "}), window.Take());
    EXPECT_EQ(1, Typed("size 3 4 t"));
    EXPECT_EQ((Lines{"@tab@</color:1 1 .1/>size: 3 4 TRUE "}), window.Take());
    // The result is 1 even though the setting is refused, so a caller can't tell from it whether
    // the values changed. The check of the first value below shows that it kept its 3.
    EXPECT_EQ(1, Typed("size 7"));
    EXPECT_EQ((Lines{ArgumentCount("size", 3, 1),
                     "</color:1 1 .1/>usage:", "@tab@size <INT 'x'> <INT 'y'> [BOOL 'on']"}),
              window.Take());
    EXPECT_EQ(3, console.GetVariable("size").values.GetAt(0)->GetInt());
    EXPECT_EQ(1, Typed("size 5 6"));
    EXPECT_EQ((Lines{"@tab@</color:1 1 .1/>size: 5 6 TRUE "}), window.Take());
}

TEST_F(ConsoleProcessorTest, UnregisteredNamesKeepValuesOnlyFromProgramLines) {
    Typed("later 1 2");
    EXPECT_EQ((Lines{kNotFound + "later'"}), window.Take());
    // The typed line left no variable behind, although it had the form of a setting.
    EXPECT_EQ(1, console.VariableCount());  // only "size"

    Program("later 1 \"two words\"");
    EXPECT_EQ((Lines{kNotFound + "later'"}), window.Take());
    ASSERT_EQ(2, console.VariableCount());
    // Values kept for an unregistered name are written back in quotes, so "two words" stays one
    // value when the line is read again.
    EXPECT_EQ("later \"1\" \"two words\"", std::string(console.GetVariable("later").ToConfigLine().Text()));

    // A trailing remark is a statement of its own.
    Typed("one a ; remark");
    EXPECT_EQ((Lines{kNotFound + "remark'"}), window.Take());
}

TEST_F(ConsoleProcessorTest, RedirectionWritesOneRecordPerPrintedLine) {
    // The text already in the file must be gone afterwards: redirection replaces a file and does
    // not append to it.
    files.Write("out.txt", "old content");
    // With two signs the lines go to the file and to the window. What follows the file name is not
    // run, so the second command leaves no call.
    Typed("two_lines >> out.txt; one never");
    // Files get plain text: the colour tags are dropped, and both a tab mark and a real tab become
    // one space.
    EXPECT_EQ((Lines{"first line\r\n", "second line\r\n"}), Records("out.txt"));
    EXPECT_EQ(2u, window.Take().size());
    EXPECT_TRUE(g_calls.empty());

    // With three signs the lines go to the file alone. There are two records again and not four,
    // since the file is started afresh.
    Typed("two_lines >>> out.txt");
    EXPECT_EQ((Lines{"first line\r\n", "second line\r\n"}), Records("out.txt"));
    EXPECT_TRUE(window.Take().empty());

    // The usage of a failed statement goes with its output.
    Typed("one >>> out.txt");
    EXPECT_EQ((Lines{" 'one': illegal number of arguments: required 1, but passed 0\r\n", "usage:\r\n",
                     " one <String 'word'>\r\n"}),
              Records("out.txt"));
    EXPECT_TRUE(window.Take().empty());

    // The routing lasts for one statement.
    Typed("echo x");
    EXPECT_EQ(1u, window.Take().size());
    // The file still has the three records of the failed statement, so the echo after it was not
    // written there.
    EXPECT_EQ(3u, Records("out.txt").size());
}

TEST_F(ConsoleProcessorTest, AStatementRunByACommandKeepsItsOwnRedirectionAndGivesTheCommandsBack) {
    console.RegisterCommand("runs_another", RunsAnother, ConsoleArgList());
    Typed("runs_another >> out.txt");
    EXPECT_EQ((Lines{"before\r\n", "after\r\n"}), Records("out.txt"));
    // The inner output is in its own file and in neither of the other places, as it was sent there
    // with three signs. The window therefore sees only the outer command's two lines.
    EXPECT_EQ((Lines{"first line\r\n", "second line\r\n"}), Records("inner.txt"));
    EXPECT_EQ((Lines{"before", "after"}), window.Take());
}

// The targets try a parent folder, a subfolder, a drive prefix and an existing file used as if it
// were a folder. A refused statement returns 0, prints one line, logs one line and does not run
// its command, so "hi" is never printed.
TEST_F(ConsoleProcessorTest, RedirectionAcceptsOnlyPlainFileNames) {
    testsupport::LogCapture log;
    files.Write("main.ini", "[GAME]\n");
    for (const char* line : {"echo hi >> ..\\outside.txt", "echo hi >> DATA/x.txt", "echo hi >>> C:x",
                             "echo hi >> main.ini\\..\\main.ini"}) {
        EXPECT_EQ(0, Typed(line)) << line;
        const Lines printed = window.Take();
        ASSERT_EQ(1u, printed.size()) << line;
        EXPECT_NE(std::string::npos, printed[0].find("not a plain file name")) << line;
    }
    EXPECT_EQ("[GAME]\n", files.Read("main.ini"));
    // The refusal must come before anything is created, so not even the folder of the target may
    // appear.
    EXPECT_FALSE(files.Exists("DATA"));
    EXPECT_EQ(4u, log.Lines().size());
}

TEST_F(ConsoleProcessorTest, EchoPrintsTextUnchanged) {
    // Percent signs have to come out as they went in, which fails if the text is ever used as a
    // format.
    EXPECT_EQ(1, Typed("echo \"100% %s %n\""));
    EXPECT_EQ((Lines{"</color:1 1 .1/>100% %s %n"}), window.Take());
    Typed("echo");
    EXPECT_EQ((Lines{"</color:1 1 .1/>"}), window.Take());
    Typed("cls");
    EXPECT_EQ(1, window.clears);
}

TEST_F(ConsoleProcessorTest, ScriptFilesRunLineByLine) {
    // Covers a comment, an empty line, an unregistered name, leading spaces and two statements on
    // one line.
    files.Write("setup.cfg", "; comment\r\none first\r\n\r\nlater 5\r\n  one second ; one third\r\n");
    EXPECT_EQ(1, console.ExecFile("setup.cfg", 0));
    EXPECT_EQ((std::vector<Lines>{{"first"}, {"second"}, {"third"}}), g_calls);
    // Lines run through ExecFile count as the program's, so the unregistered name keeps its value,
    // and nothing enters the history.
    EXPECT_EQ("later \"5\"", std::string(console.GetVariable("later").ToConfigLine().Text()));
    EXPECT_EQ(0, console.History().Count());
    EXPECT_EQ(0, console.ExecFile("missing.cfg", 0));

    // exec runs the lines as typed lines: they enter the history, and unregistered names keep nothing.
    g_calls.clear();
    files.Write("typed.cfg", "one typed\r\nunknown 1\r\n");
    EXPECT_EQ(1, Typed("exec typed.cfg"));
    EXPECT_EQ((std::vector<Lines>{{"typed"}}), g_calls);
    // The exec line itself and the two lines of its file.
    EXPECT_EQ(3, console.History().Count());
    // Still only "size" and "later": "unknown" came from a line treated as typed.
    EXPECT_EQ(2, console.VariableCount());

    // A file that is not there, and a path from the system's root, read from the program's folder: the log
    // hears of both.
    window.Take();
    // Started here so that the missing file tried earlier in this test is not in the captured log.
    testsupport::LogCapture log;
    EXPECT_EQ(0, Typed("exec nothing.cfg"));
    EXPECT_EQ((Lines{"@tab@</color:1 .2 .2/>file not found: </color:1 1 .1/>'nothing.cfg'"}), window.Take());
    // Written below the program's folder. The command names it with a leading slash and still
    // finds it, with a warning.
    files.Write("etc/rooted.cfg", "one rooted\r\n");
    EXPECT_EQ(1, Typed("exec /etc/rooted.cfg"));
    EXPECT_EQ((Lines{"(ERROR) Console: exec 'nothing.cfg': file not found",
                     "(WARN) Console: exec '/etc/rooted.cfg': read from the program's folder, not from the "
                     "system's root"}),
              testsupport::UnstampedLines(log.Text()));
}

TEST_F(ConsoleProcessorTest, ASettingKeepsItsValueWhenAWordDoesNotReadAsItsType) {
    console.RegisterVariable("level", Changed, ConsoleArgList().Add(CONSOLE_FLOAT, "v", 1), 0);
    Typed("size 3 4");
    Typed("level 0.5");
    // Both integers are beyond 32 bits, and 0x100000000 would turn into 0 if its upper bits were
    // simply cut off. The other two lines try a text that is not a number and one too large for a
    // float.
    files.Write("bad.cfg", "size 99999999999 4\r\nsize 0x100000000 1\r\nlevel nan\r\nlevel 1e999\r\n");
    testsupport::LogCapture log;
    EXPECT_EQ(1, console.ExecFile("bad.cfg", 0));
    EXPECT_EQ(3, console.GetVariable("size").values.GetAt(0)->GetInt());
    EXPECT_EQ(0.5f, console.GetVariable("level").values.GetAt(0)->AsFloat());
    EXPECT_EQ((Lines{"(ERROR) Console: bad.cfg: '99999999999' is not a value of type INT for 'size'; refused",
                     "(ERROR) Console: bad.cfg: '0x100000000' is not a value of type INT for 'size'; refused",
                     "(ERROR) Console: bad.cfg: 'nan' is not a value of type FLOAT for 'level'; refused",
                     "(ERROR) Console: bad.cfg: '1e999' is not a value of type FLOAT for 'level'; refused"}),
              testsupport::UnstampedLines(log.Text()));
    // A typed word is refused the same way; a command's word only gets its console message.
    Typed("level nan");
    Typed("number 99999999999");
    EXPECT_TRUE(g_calls.empty());
    // Four from the file and one from the typed "level nan". The word refused for the command adds
    // none.
    EXPECT_EQ(5u, log.Lines().size());
}

// Each line of a file that nothing takes is said with the file and the line: one no setting could read, a
// word that names nothing, a command's line that does not fit what it takes (a word of the wrong type is
// said once, as the refusal of the value).
TEST_F(ConsoleProcessorTest, ConfigurationLinesNoSettingCouldReadAreNotKept) {
    // The names hold control characters, DEL and bytes above 0x7F. The log shows a control
    // character or DEL as '?' but leaves the high bytes as they are. Only "later_name 1" is fit to
    // be kept for a later registration.
    files.Write("broken.cfg",
                "later_name 1\r\n\x01\xff\xfe 2\r\nname\x7f x\r\nfine \"a\x02\"\r\n\xc0\xc1 3\r\n"
                "garbage\r\none\r\nnumber x\r\nsize 1 nope\r\n; a comment\r\n");
    testsupport::LogCapture log;
    EXPECT_EQ(1, console.ExecFile("broken.cfg", 0));
    ASSERT_EQ(2, console.VariableCount());  // "size" and "later_name"
    EXPECT_EQ("later_name \"1\"", std::string(console.GetVariableAt(1)->ToConfigLine().Text()));
    EXPECT_TRUE(g_calls.empty());
    const std::string ignored = "; the line is ignored and not kept";
    EXPECT_EQ(
        (Lines{"(ERROR) Console: broken.cfg: '?\xff\xfe 2' names no setting" + ignored,
               "(ERROR) Console: broken.cfg: 'name? x' names no setting" + ignored,
               "(ERROR) Console: broken.cfg: 'fine \"a?\"' names no setting" + ignored,
               "(ERROR) Console: broken.cfg: '\xc0\xc1 3' names no setting" + ignored,
               "(ERROR) Console: broken.cfg: 'garbage' names no setting" + ignored,
               "(ERROR) Console: broken.cfg: 'one' does not fit what its command or setting takes" + ignored,
               "(ERROR) Console: broken.cfg: 'number x' does not fit what its command or setting takes" +
                   ignored,
               "(ERROR) Console: broken.cfg: 'nope' is not a value of type INT for 'size'; refused"}),
        testsupport::UnstampedLines(log.Text()));
}

// A zero byte ends a script's text: the lines before it run, the rest does not, and the log says where.
TEST_F(ConsoleProcessorTest, AZeroByteEndsAScriptAndTheLogSaysWhere) {
    // The length is given because a string built from the literal alone would end at the zero
    // byte. The first line takes 11 bytes and "one sec" 7, so the zero is at offset 18; 35 - 18
    // leaves 17 bytes, the zero included.
    files.Write("zero.cfg", std::string("one first\r\none sec\0ond\r\none third\r\n", 35));
    testsupport::LogCapture log;
    EXPECT_EQ(1, console.ExecFile("zero.cfg", 0));
    // The cut line still runs with the part before the zero, so its argument is "sec".
    EXPECT_EQ((std::vector<Lines>{{"first"}, {"sec"}}), g_calls);
    EXPECT_EQ(
        (Lines{"(ERROR) Console::ExecFile('zero.cfg'): a zero byte at offset 18 ends the text; its last 17 "
               "bytes are not run"}),
        testsupport::UnstampedLines(log.Text()));
}

TEST_F(ConsoleProcessorTest, AScriptThatRunsItselfStopsAtTheNestingLimit) {
    testsupport::LogCapture log;
    // A pass records one call before it runs the file again, so the number of calls equals the
    // depth that was reached.
    files.Write("loop.cfg", "one pass\r\nexec loop.cfg\r\n");
    // The outermost call still succeeds; the limit shows only in the window and in the log.
    EXPECT_EQ(1, console.ExecFile("loop.cfg", 0));
    EXPECT_EQ(static_cast<size_t>(Console::kMaxExecDepth), g_calls.size());
    bool reported = false;
    for (const std::string& line : window.lines)
        reported |= line.find("scripts nested too deep") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_NE(std::string::npos,
              log.Text().find("Console::ExecFile('loop.cfg'): scripts nested more than 32 deep"));
}

TEST_F(ConsoleProcessorTest, HistoryBrowsesNewestFirstAndKeepsTheLast256) {
    ConsoleHistory& history = console.History();
    EXPECT_EQ("", std::string(history.Older().Text()));
    for (int i = 0; i < 300; ++i) history.Add(String(std::to_string(i).c_str()));
    EXPECT_EQ(ConsoleHistory::kMaxLines, history.Count());
    EXPECT_EQ("299", std::string(history.Older().Text()));
    EXPECT_EQ("298", std::string(history.Older().Text()));
    EXPECT_EQ("299", std::string(history.Newer().Text()));
    // Stepping past the newest line stays on it.
    EXPECT_EQ("299", std::string(history.Newer().Text()));
    // Far more steps than there are lines, to show that browsing stops at the oldest and does not
    // wrap round.
    for (int i = 0; i < 400; ++i) history.Older();
    EXPECT_EQ("44", std::string(history.Older().Text()));
    history.Add(String("new"));
    // Adding a line ends the browsing, so the next step back starts from the line just added.
    EXPECT_EQ(-1, history.browseIndex);
    EXPECT_EQ("new", std::string(history.Older().Text()));
}

TEST_F(ConsoleProcessorTest, CompletionCompletesCyclesAndLists) {
    ConsoleCompletion& completion = console.Completion();
    String result;
    // Case is ignored, and the completed name gets a space after it, ready for its arguments.
    EXPECT_EQ("exec ", std::string(completion.Complete(String("EX"), result, &console, 0).Text()));
    completion.stale = 1;
    EXPECT_EQ("one ", std::string(completion.Complete(String("o"), result, &console, 0).Text()));
    // Several matches cycle until the state is marked stale again.
    completion.stale = 1;
    EXPECT_EQ("exec ", std::string(completion.Complete(String("e"), result, &console, 0).Text()));
    EXPECT_EQ("echo ", std::string(completion.Complete(String("e"), result, &console, 0).Text()));
    EXPECT_EQ("exec ", std::string(completion.Complete(String("e"), result, &console, 0).Text()));
    window.Take();
    // With 1 as the last argument the matches are printed, and the text comes back as it was
    // given.
    EXPECT_EQ("e", std::string(completion.Complete(String("e"), result, &console, 1).Text()));
    EXPECT_EQ((Lines{"</color:1 1 .1/>Command list:", "@tab@exec", "@tab@echo", "2 command(s)||"}),
              window.Take());
    completion.stale = 1;
    // Text that matches nothing is returned unchanged and without the added space.
    EXPECT_EQ("zz", std::string(completion.Complete(String("zz"), result, &console, 0).Text()));

    completion.stale = 1;
    Typed("cmdlist n");
    EXPECT_EQ((Lines{"</color:1 1 .1/>Command list:", "@tab@number", "1 command(s)||"}), window.Take());
    Typed("cmdlist");
    const Lines all = window.Take();
    // A heading, nine names and the total.
    ASSERT_EQ(11u, all.size());
    EXPECT_EQ("@tab@exec", all[1]);
    EXPECT_EQ("9 command(s)||", all[10]);
}

// Stepping stops at the ends: the last name has itself as its next, and the first has itself as
// its previous. An unknown name leads to the first entry, and an empty registry hands the given
// name back.
TEST_F(ConsoleProcessorTest, NameSteppingWalksTheRegistry) {
    EXPECT_EQ("cmdlist", std::string(console.NextName("EXEC").Text()));
    EXPECT_EQ("exec", std::string(console.NextName("no such name").Text()));
    EXPECT_EQ("size", std::string(console.NextName("size").Text()));
    EXPECT_EQ("exec", std::string(console.PrevName("cmdlist").Text()));
    EXPECT_EQ("exec", std::string(console.PrevName("exec").Text()));
    EXPECT_EQ("exec", std::string(console.PrevName("no such name").Text()));
    Console empty;
    EXPECT_EQ("x", std::string(empty.PrevName("x").Text()));
}

TEST_F(ConsoleProcessorTest, ExecuteFFormatsAProgramLine) {
    String name;
    // Without the quotes the semicolon would split the line and "with quit" would run as a
    // statement of its own.
    ASSERT_TRUE(Console::QuoteArgument("a name; with quit", name));
    EXPECT_EQ(5, console.ExecuteF("one %s", name.Text()));
    EXPECT_EQ((std::vector<Lines>{{"a name; with quit"}}), g_calls);
    EXPECT_EQ(0, console.History().Count());
}

}  // namespace
