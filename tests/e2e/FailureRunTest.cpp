// Whole-program runs where something goes wrong: a request to end from outside, a window size no window can
// have, failures the player would otherwise miss, a save left unfinished by a killed program, and a saved
// game that does not load.
#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::CopyDemoData;
using e2e::kSkipIntro;

int RunIn(const testsupport::TempDir& folder, const std::string& script,
          const testsupport::ProgramRunOptions& options = {}) {
    folder.Write("automation.txt", script);
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, options);
}

std::vector<std::string> LogLines(const testsupport::TempDir& folder) {
    return testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
}

size_t CountStarting(const std::vector<std::string>& lines, const std::string& start) {
    return e2e::LinesStarting(lines, start).size();
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    size_t count = 0;
    for (const std::string& line : lines) count += line.find(part) != std::string::npos;
    return count;
}

TEST(FailureRunTest, ARequestToEndFromOutsideQuitsAsTheGameDoes) {
    const struct {
        int signal;
        const char* what;
        const char* frames;   // the automation after the intro; it makes ready.txt when the request may come
        const char* stopped;  // the line of a script stopped by the request
    } cases[] = {
        {SIGINT, "frames", "20 echo ready >> ready.txt\n", nullptr},
        // A script that never ends makes the file itself, then loops until the request stops it.
        {SIGTERM, "a script that never ends",
         "20 runscript \"writeto('ready.txt') write('x') writeto() while 1 do end\"\n",
         "the script was stopped: the program is ending"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        CopyDemoData(folder);
        folder.Write("default.cfg", "volume_music \"0.5000\"\r\n");
        testsupport::ProgramRunOptions options;
        options.signalOnFile = "ready.txt";
        options.signalNumber = c.signal;
        // Without the request the run would last for an hour.
        EXPECT_EQ(0, RunIn(folder, std::string(kSkipIntro) + c.frames + "100000 echo never\n", options))
            << c.what;
        const std::vector<std::string> lines = LogLines(folder);
        EXPECT_EQ(0u, CountStarting(lines, "(INFO) Automation: frame 100000")) << c.what;
        EXPECT_EQ(1u, CountStarting(lines, "Log stopped: ")) << c.what;
        // The stopped script's report is the one error (its stack follows it on lines of its own).
        if (c.stopped) {
            const std::vector<std::string> reports = e2e::LinesStarting(lines, "(ERROR) error: ");
            ASSERT_EQ(1u, reports.size()) << c.what;
            EXPECT_NE(std::string::npos, reports[0].find(c.stopped)) << reports[0];
        } else {
            EXPECT_EQ(0u, CountStarting(lines, "(ERROR)")) << c.what;
        }
        // The settings are written as at any quit.
        const std::string saved = folder.Read("default.cfg");
        EXPECT_NE(std::string::npos, saved.find("; machine-generated config file")) << c.what;
        EXPECT_NE(std::string::npos, saved.find("volume_music \"0.5000\"")) << c.what;
    }
}

TEST(FailureRunTest, AWindowSizeNoWindowCanHaveGivesTheScreensSize) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    folder.Write("default.cfg", "gr_init_resolution \"-800\" \"99999999\" \"32\" \"FALSE\"\r\n");
    ASSERT_EQ(0, RunIn(folder, "10 echo done\n"));
    const std::vector<std::string> lines = LogLines(folder);
    EXPECT_EQ(1u, CountStarting(lines,
                                "(ERROR) Console: -800x99999999 is not a window size (320x200 to "
                                "16384x16384) for 'gr_init_resolution'; the screen's size is used"));
    EXPECT_EQ(1u, CountStarting(lines, "(INFO) Automation: frame 10: echo done"));
    // What the game used is written back, never the size it refused.
    const std::string saved = folder.Read("default.cfg");
    EXPECT_NE(std::string::npos, saved.find("\r\ngr_init_resolution \"800\" \"600\" \"32\" \"FALSE\"\r\n"))
        << saved;
}

TEST(FailureRunTest, FailuresThePlayerWouldMissAreLoggedAndAnUnfinishedSaveGoes) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // A save the program was killed in the middle of, beside a finished one.
    folder.Write("Profiles/Player/Save/killed.sav.~tmp", "SAV half written");
    folder.Write("Profiles/Player/Save/kept.sav", "not even a save");
    // The profile's settings cannot be written at quit: a folder stands where the file goes.
    std::filesystem::create_directories(folder.File("Profiles/Player/Player.cfg"));
    const std::string longName(300, 'n');
    ASSERT_EQ(0, RunIn(folder, std::string(kSkipIntro) +
                                   "10 exec missing.cfg\n"
                                   "11 exec /no/such/file.cfg\n"
                                   "12 g_current_profile \"Nobody\"\n"
                                   "13 g_current_profile \"Player\"\n"
                                   "14 g_current_profile \"a/b\"\n"
                                   "15 g_current_profile \"..\"\n"
                                   "16 g_current_profile \"" +
                                   longName + "\"\n"));
    const std::vector<std::string> lines = LogLines(folder);
    // The long name's automation line is longer than a log line and loses its line break: the next line
    // follows it on the same line of the file, so each line is looked for anywhere in a line.
    for (const std::string& said : {
             std::string("(ERROR) Console: exec 'missing.cfg': file not found"),
             std::string("(WARN) Console: exec '/no/such/file.cfg': read from the program's folder, not from "
                         "the system's root"),
             std::string("(ERROR) Console: exec '/no/such/file.cfg': file not found"),
             std::string("(ERROR) Console: 'a/b' is not a profile name for 'g_current_profile'; refused"),
             std::string("(ERROR) Console: '..' is not a profile name for 'g_current_profile'; refused"),
             std::string("(ERROR) Console: '") + std::string(40, 'n') +
                 "...' is not a profile name for 'g_current_profile'; refused",
             std::string("(ERROR) UserProfileManager::SetCurrentProfile(): no profile 'Nobody'"),
             std::string("(ERROR) Console::SaveConfig: cannot write Profiles\\Player\\Player.cfg ("),
             std::string("(INFO) UserProfileManager: removed the unfinished save "
                         "Profiles\\Player\\Save\\killed.sav.~tmp"),
         })
        EXPECT_EQ(1u, CountContaining(lines, said)) << said;
    EXPECT_FALSE(folder.Exists("Profiles/Player/Save/killed.sav.~tmp"));
    EXPECT_EQ("not even a save", folder.Read("Profiles/Player/Save/kept.sav"));
    // The rest of the settings are written all the same; a refused name never is.
    EXPECT_NE(std::string::npos, folder.Read("default.cfg").find("\r\ng_current_profile \"Player\"\r\n"));
}

// The saved game's file with its compressed sections cut a number of bytes into the objects' section, as a
// disk that lost the rest would leave it: the header and the envelope are sound, the objects' section ends
// early.
void CutSections(const testsupport::TempDir& folder, const std::string& save, size_t intoObjects) {
    std::string bytes = folder.Read(save);
    const std::string tag = "FullStorage";
    const size_t at = bytes.find(tag);
    ASSERT_NE(std::string::npos, at);
    const size_t lengths = at + tag.size();
    uint32_t compressed = 0, plain = 0;
    std::memcpy(&compressed, bytes.data() + lengths, 4);
    std::memcpy(&plain, bytes.data() + lengths + 4, 4);
    std::vector<Bytef> sections(plain);
    uLongf size = plain;
    ASSERT_EQ(Z_OK, uncompress(sections.data(), &size,
                               reinterpret_cast<const Bytef*>(bytes.data() + lengths + 8), compressed));
    const std::string plainText(reinterpret_cast<const char*>(sections.data()), size);
    const size_t objects = plainText.find("STREAMID_GameObjects");
    ASSERT_NE(std::string::npos, objects);
    const size_t keep = objects + intoObjects;
    ASSERT_GT(size, keep);
    std::vector<Bytef> packed(compressBound(keep));
    uLongf packedSize = packed.size();
    ASSERT_EQ(Z_OK, compress(packed.data(), &packedSize, sections.data(), keep));
    const uint32_t newLengths[2] = {static_cast<uint32_t>(packedSize), static_cast<uint32_t>(keep)};
    bytes.resize(lengths);
    bytes.append(reinterpret_cast<const char*>(newLengths), sizeof newLengths);
    bytes.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    folder.Write(save, bytes);
}

TEST(FailureRunTest, ASavedGameThatDoesNotLoadSaysSoOnce) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // New game, OK in the difficulty window, Escape ends the movie, the hero created; then the save window,
    // a name and Save.
    ASSERT_EQ(0, RunIn(folder, e2e::WithNewHero(std::string(kSkipIntro) +
                                                "30 !click 150 210\n45 !click 340 364\n"
                                                "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                "80 g_spawnship demo_fighter 0 0 100 0 0 0 Hero\n"
                                                "90 !window 14\n100 !type cut\n130 !click 210 476\n")));
    ASSERT_TRUE(folder.Exists("Profiles/Player/Save/cut.sav"));
    CutSections(folder, "Profiles/Player/Save/cut.sav", 1800);

    // The main menu's Load, the entry, Load: three attempts, then the menu again.
    ASSERT_EQ(
        0, RunIn(folder, std::string(kSkipIntro) + "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n"
                                                   "150 echo done\n"));
    const std::vector<std::string> lines = LogLines(folder);
    EXPECT_EQ(1u, CountStarting(lines,
                                "(ERROR) SaveManager::FinishLoadGame: Error while read section "
                                "STREAMID_GameObjects from stream"));
    EXPECT_EQ(1u, CountStarting(lines, "(ERROR) LoadFromStream_GameObjects: cant create object from stream"));
    EXPECT_EQ(0u, CountStarting(lines, "(WARN) RefCount("));
    EXPECT_EQ(1u, CountStarting(lines, "(INFO) Automation: frame 150: echo done"));
}

}  // namespace
