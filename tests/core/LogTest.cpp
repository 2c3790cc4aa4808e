/*
 * Takes the global log from start through levelled and raw writes to stop, and compares the text
 * that reached the file or the capture. Other tests cover the filter for repeated lines, the cut
 * of very long ones, the engine version line and the names of DirectDraw and Direct3D errors.
 * Message boxes go to a replaceable sink, so they can be recorded instead of shown. Log, repeat
 * mode and sink are global, so each test puts back what it changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/LogRepeats.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::LogCapture;
using testsupport::TestFileSystem;
using testsupport::UnstampedLines;

TEST(LogTest, StartWritesTheStartAndVersionLinesOnceAndStopClosesTheFile) {
    TestFileSystem fs;
    // The "%s" must reach the log unchanged, which shows that the version text is never used as a
    // format. Only the first line of the file is taken.
    fs.Write("data/gui/VERSION.INI", "1.2.3 100%s\r\nsecond line\r\n");
    fs.Write("LOGfile.txt", "an old log");
    fs.Mount();
    LogStart("LOGfile.txt");
    LogStart("LOGFILE.TXT");  // already open: nothing happens
    LogInfo("value %d\n", 7);
    LogWarning("%s\n", "careful");
    LogError("broken\n");
    LogWrite("raw %s", "text\n");
    LogStop();
    LogError("after the stop\n");

    const std::vector<std::string> lines = UnstampedLines(fs.Read("LOGfile.txt"));
    // Ten lines exactly: start, blank, version, blank, four messages, blank and stop. The old
    // content is gone, and the error sent after the stop was not written.
    ASSERT_EQ(10u, lines.size());
    EXPECT_EQ(0u, lines[0].find("Log started: "));
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("Engine version: 1.2.3 100%s", lines[2]);
    EXPECT_EQ("", lines[3]);
    EXPECT_EQ("(INFO) value 7", lines[4]);
    EXPECT_EQ("(WARN) careful", lines[5]);
    EXPECT_EQ("(ERROR) broken", lines[6]);
    EXPECT_EQ("raw text", lines[7]);
    EXPECT_EQ("", lines[8]);
    EXPECT_EQ(0u, lines[9].find("Log stopped: "));
    EXPECT_FALSE(fs.Exists("LOGFILE.TXT"));
}

TEST(LogTest, LinesWhileNoLogIsOpenAreDropped) {
    TestFileSystem fs;
    fs.Mount();
    LogError("nobody reads this\n");
    // Stopping without an open log is allowed and leaves it closed.
    LogStop();
    EXPECT_EQ(0, LogIsOpen());
    LogStart("log.txt");
    EXPECT_EQ(1, LogIsOpen());
    LogStop();
    EXPECT_EQ(std::string::npos, fs.Read("log.txt").find("nobody"));
}

TEST(LogTest, AnOperationTriedAgainSaysEachFailureOnce) {
    LogCapture log;
    // Remember writes each line and notes it; Drop then skips lines already noted and notes new
    // ones. So the error for section 3 appears twice, is dropped once, and comes back when the
    // mode is Off.
    LogSetRepeatMode(LogRepeatMode::Remember);
    LogError("section %d failed\n", 3);
    LogError("section %d failed\n", 3);  // remembering drops nothing
    LogSetRepeatMode(LogRepeatMode::Drop);
    LogError("section %d failed\n", 3);
    LogWarning("section %d failed\n", 3);  // another level is another line
    LogError("section %d failed\n", 4);
    LogError("section %d failed\n", 4);
    LogWrite("raw lines always go\n");
    LogWrite("raw lines always go\n");
    LogSetRepeatMode(LogRepeatMode::Off);
    LogError("section %d failed\n", 3);
    EXPECT_EQ(
        (std::vector<std::string>{"(ERROR) section 3 failed", "(ERROR) section 3 failed",
                                  "(WARN) section 3 failed", "(ERROR) section 4 failed",
                                  "raw lines always go", "raw lines always go", "(ERROR) section 3 failed"}),
        UnstampedLines(log.Text()));
}

// A long line is written whole with its line break, so that the next line stays a line of its own; a runaway
// text is cut at 8191 characters and keeps its line break.
TEST(LogTest, ALongLineIsKeptWholeWithItsLineBreak) {
    LogCapture log;
    const std::string longText(300, 'y');
    LogInfo("%s\n", longText.c_str());
    LogWrite("%s%%\n", std::string(300, 'z').c_str());
    // The limit of 8191 includes the line break, so 8190 letters remain. The level prefix is not
    // counted in it.
    LogError("%s\n", std::string(20000, 'r').c_str());
    LogWrite("%s\n", std::string(9000, 'w').c_str());
    LogInfo("next\n");
    EXPECT_EQ((std::vector<std::string>{"(INFO) " + longText, std::string(300, 'z') + "%",
                                        "(ERROR) " + std::string(8190, 'r'), std::string(8190, 'w'),
                                        "(INFO) next"}),
              UnstampedLines(log.Text()));
}

TEST(LogTest, EngineVersionIsTheFirst19CharactersOfTheVersionFile) {
    TestFileSystem fs;
    EXPECT_STREQ("Engine version: version file not found.\n\n", ReadEngineVersion());
    fs.Write("DATA/GUI/version.ini", "1234567890123456789012345\n");
    EXPECT_STREQ("Engine version: 1234567890123456789\n\n", ReadEngineVersion());
    fs.Write("DATA/GUI/version.ini", "v2\n");
    EXPECT_STREQ("Engine version: v2\n\n", ReadEngineVersion());
    // The length is given because the text holds a zero byte. The version ends at that byte, and
    // the control characters before it turn into question marks.
    fs.Write("DATA/GUI/version.ini", std::string("\x01\x02v\x1b[2J\0x\n", 10));
    EXPECT_STREQ("Engine version: ??v?[2J\n\n", ReadEngineVersion());
}

TEST(LogTest, DXErrorNames) {
    EXPECT_STREQ("DD_OK", DXErrorName(0));
    EXPECT_STREQ("DDERR_GENERIC", DXErrorName(0x80004005u));
    EXPECT_STREQ("DDERR_INVALIDPARAMS", DXErrorName(0x80070057u));
    EXPECT_STREQ("DDERR_SURFACELOST", DXErrorName(0x887601C2u));
    EXPECT_STREQ("D3DERR_VIEWPORTHASNODEVICE", DXErrorName(0x8876030Eu));
    // An unknown code is shown by its low 16 bits in decimal: 0x0868 is 2152.
    EXPECT_STREQ("Unknown error: #2152", DXErrorName(0x88760868u));
    EXPECT_STREQ("Unknown error: #65535", DXErrorName(0xFFFFFFFFu));
}

// Answers yes at once and keeps caption, text and style joined by bars, so no test waits for a
// user.
class RecordingMessageBoxes : public MessageBoxSink {
public:
    int Show(const char* caption, const char* text, uint32_t style) override {
        shown.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style));
        return kMessageBoxResultYes;
    }
    std::vector<std::string> shown;
};

TEST(LogTest, ReportDXErrorLogsTheCodeAndShowsTheFatalBox) {
    RecordingMessageBoxes boxes;
    SetMessageBoxSink(&boxes);
    LogCapture log;
    ReportDXError(0x8876086Cu);
    // The sink is a local object known to the global code only by its address, so it is taken out
    // before it goes out of scope.
    SetMessageBoxSink(nullptr);
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("(ERROR) \tDX Error (0x8876086C): Unknown error: #2156", UnstampedLines(log.Lines()[0])[0]);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ("Error|Error occured, please see log-file for info|16", boxes.shown[0]);
}

TEST(LogTest, ShowMessageBoxFormatsAtMost8191Characters) {
    RecordingMessageBoxes boxes;
    SetMessageBoxSink(&boxes);
    EXPECT_EQ(kMessageBoxResultYes, ShowMessageBox("Caption", 0x24, "%s=%d", "answer", 42));
    ShowMessageBox("Long", 0, "%s", std::string(9000, 'a').c_str());
    SetMessageBoxSink(nullptr);
    // The style is recorded in decimal: 0x24 is 36.
    EXPECT_EQ("Caption|answer=42|36", boxes.shown[0]);
    // All 8191 characters are text here, since no line break has to be kept as in the log.
    EXPECT_EQ("Long|" + std::string(8191, 'a') + "|0", boxes.shown[1]);
}

}  // namespace
