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

// Before the window exists the refused size gives way to 800x600, and the line says so.
TEST(FailureRunTest, AWindowSizeNoWindowCanHaveGivesTheScreensSize) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    folder.Write("default.cfg", "gr_init_resolution \"-800\" \"99999999\" \"32\" \"FALSE\"\r\n");
    ASSERT_EQ(0, RunIn(folder, "10 echo done\n"));
    const std::vector<std::string> lines = LogLines(folder);
    EXPECT_EQ(1u, CountStarting(lines,
                                "(ERROR) Console: -800x99999999 is not a window size (320x200 to "
                                "16384x16384) for 'gr_init_resolution'; 800x600 is used"));
    EXPECT_EQ(1u, CountStarting(lines, "(INFO) Automation: frame 10: echo done"));
    // What the game used is written back, never the size it refused.
    const std::string saved = folder.Read("default.cfg");
    EXPECT_NE(std::string::npos, saved.find("\r\ngr_init_resolution \"800\" \"600\" \"32\" \"FALSE\"\r\n"))
        << saved;
}

// The demo data's file with one text replaced.
void Replace(const testsupport::TempDir& folder, const std::string& file, const std::string& from,
             const std::string& to) {
    std::string text = folder.Read(file);
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << file << ": " << from;
    folder.Write(file, text.replace(at, from.size(), to));
}

TEST(FailureRunTest, FailuresThePlayerWouldMissAreLoggedAndAnUnfinishedSaveGoes) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    // A save the program was killed in the middle of, beside a finished one.
    folder.Write("Profiles/Player/Save/killed.sav.~tmp", "SAV half written");
    folder.Write("Profiles/Player/Save/kept.sav", "not even a save");
    // The profile's settings cannot be written at quit: a folder stands where the file goes.
    std::filesystem::create_directories(folder.File("Profiles/Player/Player.cfg"));
    // Settings lines nothing reads, an AI value that is no finite number, and interface colours that do not
    // read as XML.
    folder.Write("default.cfg", folder.Read("default.cfg") + "lonely_word\r\nfsaa 1 2 3\r\n\x01\x02 3\r\n");
    Replace(folder, "DATA/AI/AI.ini", "ExpandDistance=", "ExpandDistance=1e999\n; ExpandDistance=");
    Replace(folder, "DATA/GUI/StandartColors.xml", "</StandartColors>", "<unclosed>");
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
             std::string(
                 "(ERROR) Console: default.cfg: 'lonely_word' names no setting; the line is ignored and "
                 "not kept"),
             std::string("(ERROR) Console: default.cfg: 'fsaa 1 2 3' does not fit what its command or "
                         "setting takes; the line is ignored and not kept"),
             std::string("(ERROR) Console: default.cfg: '?? 3' names no setting; the line is ignored and not "
                         "kept"),
             std::string(
                 "(ERROR) AIParameters: [Global parameters] ExpandDistance = '1e999' is no finite number"),
             std::string(
                 "(ERROR) GUIStandartColors::LoadFromXML - DATA\\GUI\\StandartColors.xml does not read "
                 "as XML: "),
         })
        EXPECT_EQ(1u, CountContaining(lines, said)) << said;
    EXPECT_FALSE(folder.Exists("Profiles/Player/Save/killed.sav.~tmp"));
    EXPECT_EQ("not even a save", folder.Read("Profiles/Player/Save/kept.sav"));
    // The rest of the settings are written all the same; a refused name never is, nor a line nothing read.
    const std::string saved = folder.Read("default.cfg");
    EXPECT_NE(std::string::npos, saved.find("\r\ng_current_profile \"Player\"\r\n"));
    EXPECT_EQ(std::string::npos, saved.find("lonely_word")) << saved;
    EXPECT_EQ(std::string::npos, saved.find(" 3\r\n")) << saved;
}

// Scripts and data that go wrong, as a careful player or a modder meets them in a game under way: each is
// stopped or said with what it was given, and the game goes on. Numbers no integer holds, values that are no
// numbers, nil where a name or an object belongs, a map, a string and a grid too large for the game, a
// pattern nested deeper than the matcher goes, files out of the scripts' reach, a quest of no location, the
// mission list's loops and unknown news, the console's world stores refused, a dialog message with no answer
// (Enter ends it) and an answer that leads nowhere.
TEST(FailureRunTest, ScriptsAndDataThatGoWrongAreStoppedOrSaidAndTheGameGoesOn) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    const auto dialog = [](const std::string& answer) {
        return "<Dialog>\n<start_message_name>hello</start_message_name>\n<DialogMessage name=\"hello\">"
               "<pilot_name></pilot_name><message>Hello</message><sound_name></sound_name>" +
               answer + "</DialogMessage>\n</Dialog>\n";
    };
    folder.Write("DATA/Scripts/Trade/mute.xml", dialog(""));
    folder.Write("DATA/Scripts/Trade/astray.xml",
                 dialog("<DialogAnswer name=\"onward\"><go_message_name>nowhere</go_message_name>"
                        "<answer>Onward</answer><lua_function></lua_function><multi_pass>1</multi_pass>"
                        "<sound_name></sound_name></DialogAnswer>"));
    Replace(folder, "DATA/GAME/Quests.xml", "</Quests>",
            "<Quest name=\"Lost_Quest\"><action name=\"wait\"><location>nowhere</location></action></Quest>"
            "</Quests>");
    Replace(folder, "DATA/GAME/Missions.xml", "<next_mission></next_mission>\n    <mission_level>2",
            "<next_mission>Demo_Homeward</next_mission>\n    <mission_level>high");
    Replace(folder, "DATA/GAME/Missions.xml", "</starting_news>",
            "<StartNewsAdd><name>news_of_nowhere</name></StartNewsAdd></starting_news>");
    const char* const lines[] = {
        "runscript \"SetPlayerCredits('abc')\"",
        "runscript \"SetPlayerCredits(nil)\"",
        "runscript \"SetPlayerCredits(2147483647) AddPlayerCredits(2147483647)\"",
        "runscript \"AddPlayerExperience(1e308)\"",
        "runscript \"AddPilotToPlayer(nil)\"",
        "runscript \"OutputToScreenLog(nil, nil)\"",
        "runscript \"CreateTrigger(nil)\"",
        "runscript \"PlaySound(nil)\"",
        "runscript \"SetGroupRelation(nil, nil, nil)\"",
        "runscript \"Pause(nil)\"",
        "runscript \"CreateNavPoint(nil, nil)\"",
        "runscript \"InitMap(-1, 1e38)\"",
        "runscript \"InitMap(1e9, 1e9)\"",
        "runscript \"openfile('/etc/passwd', 'r')\"",
        "runscript \"writeto('/tmp/orvane.txt')\"",
        "runscript \"readfrom('/etc/passwd')\"",
        "runscript \"QuestStart('Lost_Quest')\"",
        "runscript \"x = strfind(strrep('a', 300000), strrep('a?', 300000))\"",
        "runscript \"doomed = CreateCarcass('demo_fighter', {x = 0, y = 0, z = 3000}, {x = 0, y = 0, z = 1}) "
        "doomed:Blow()\"",
        "g_storeworld /tmp/orvane.fst",
        "g_restoreworld missing.fst",
    };
    std::string script = std::string(kSkipIntro) +
                         "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n";
    int frame = 100;
    for (const char* line : lines) script += std::to_string(frame++) + " " + line + "\n";
    // The doomed ship is gone from the game once the dead are removed (every 30th frame).
    script +=
        "160 runscript \"doomed:ToHangar()\"\n"
        "161 runscript \"local t = {} for i = 1, 1000000000 do t[i] = strrep('x', 1000) .. i end\"\n"
        "162 echo the game goes on\n"
        "170 runscript \"StartTradeDialog('mute')\"\n175 !state\n"
        "178 !keydown RETURN\n179 !keyup RETURN\n184 !state\n"
        "190 runscript \"StartTradeDialog('astray')\"\n195 !state\n"
        "198 !keydown 1\n199 !keyup 1\n204 !state\n"
        "210 !player\n";
    ASSERT_EQ(0, RunIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> log = LogLines(folder);
    for (const std::string said : {
             "(ERROR) SetPlayerCredits: argument 1 ('abc') is no number; 0 is taken",
             "(ERROR) SetPlayerCredits: argument 1 (nil) is no number; 0 is taken",
             "(ERROR) AddPlayerCredits: 2147483647 and 2147483647 make 4294967294, outside the 32-bit "
             "integers; "
             "2147483647 is taken",
             "(ERROR) AddPlayerExperience: the value 1e+308 is past the largest single-precision number, "
             "3.40282347e+38; 3.40282347e+38 is taken",
             "(ERROR) AddPilotToPlayer: argument 1 is nil",
             "(ERROR) OutputToScreenLog: argument 1 (nil) is no text key; nothing is shown",
             "(ERROR) CreateTrigger: takes no arguments; 1 given, the first nil",
             "(ERROR) PlaySound: argument 1 (nil) names no sound; nothing plays",
             "(ERROR) Pause: argument 1 (nil) is no number; 0 is taken",
             "(ERROR) CreateNavPoint: argument 1 (nil) is no text, argument 2 (nil) is no table",
             "(ERROR) ViewMap_HorizontalNet: a grid of -0.04 x 4e+36 in cells of 4: lines each way from the "
             "middle: 4.9999998084515812e+35 is outside -1000..1000; 1000 is taken",
             "(ERROR) Lua: openfile('/etc/passwd'): the file cannot be opened (scripts reach only the files "
             "of "
             "the game's folder)",
             "(ERROR) Lua: writeto('/tmp/orvane.txt'): the file cannot be opened",
             "(ERROR) Lua: readfrom('/etc/passwd'): the file cannot be opened",
             "(ERROR) QuestManager2::StartQuest: quest 'LOST_QUEST', action 'wait': 'nowhere' is no location "
             "of "
             "the game; the action waits for it",
             "(ERROR) g_storeworld: Error: wrong file name(/tmp/orvane.fst).",
             ": pattern too complex",
             "(ERROR) g_restoreworld: Error opening file(missing.fst).",
             "(ERROR) ScriptDispatcherServices::Carcass_ToHangar: no carcass found (id ",
             "(ERROR) XML: DATA\\GAME\\Missions.xml: the text 'high' of <mission_level> is no number and is "
             "read as 0",
             "(ERROR) MissionList::ReadFromFile: DATA\\GAME\\Missions.xml: the next mission of "
             "'demo_homeward' "
             "is itself: it plays again and again",
             "(ERROR) MissionList::ReadFromFile: DATA\\GAME\\Missions.xml: starting_news StartNewsAdd "
             "'news_of_nowhere' is no news of the news database",
             "(ERROR) error: [string \"local t = {} for i = 1, 1000000000 do t[i] ...\"]:1: the script was "
             "stopped: it ran past its budget of 5 seconds of work",
             "(ERROR) DialogWindow::ShowMessage: DATA\\Scripts\\Trade\\mute.xml: message 'hello' offers no "
             "answer; 1, Enter, Escape or a click ends the dialog",
             "(ERROR) Dialog::ExecuteLUAFunction: DATA\\Scripts\\Trade\\astray.xml: answer 'onward' leads to "
             "the unknown message 'nowhere'; the dialog ends",
         })
        EXPECT_EQ(1u, CountContaining(log, said)) << said;
    // The relation's setter says, in its own words, that its first argument is no group.
    EXPECT_EQ(1u, CountStarting(log, "(ERROR) [ScriptSystem] SetGroupRelation() - "));
    // Both sides of the map are said, each time the grid is built.
    EXPECT_EQ(2u,
              CountContaining(log, "(ERROR) ViewMap_HorizontalNet: a grid of 4e+07 x 4e+07 in cells of 4"));
    EXPECT_EQ(1u, CountStarting(log, "(INFO) Automation: frame " + std::to_string(162 + e2e::kHeroFrames) +
                                         ": echo the game goes on"));
    // Each dialog's window was up, paused, until the key; then the flight went on.
    const std::vector<std::string> states = e2e::LinesStarting(log, "(INFO) Automation: state ");
    ASSERT_EQ(4u, states.size());
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_NE(std::string::npos, states[i].find(i % 2 == 0 ? "time mode 0 window 13 interface state 20"
                                                               : "time mode 1 window 22 interface state 3"))
            << states[i];
    EXPECT_EQ(1u, CountContaining(log,
                                  "(INFO) DialogWindow: DATA\\Scripts\\Trade\\mute.xml ends at a message "
                                  "with no answer"));
    EXPECT_EQ(1u, CountStarting(log, "(INFO) Automation: player credits 2147483647 "));
    EXPECT_FALSE(folder.Exists("tmp/orvane.txt"));
    EXPECT_EQ(0u, log.back().find("Log stopped: "));
}

// Calls of the script interface that go wrong without an error of their own, from one script run in a game
// under way: each is said with the call's name and what it was given, and does what it always did.
TEST(FailureRunTest, ScriptCallsThatDoNothingOrGuessSayWhatTheyWereGiven) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    Replace(folder, "DATA/GAME/Quests.xml", "</Quests>",
            "<Quest name=\"Odd_Quest\"><action name=\"twice\"><location>nowhere</location></action>"
            "<action name=\"twice\"><location>nowhere</location></action></Quest></Quests>");
    const struct {
        const char* call;
        const char* said;
    } cases[] = {
        {"QuestStart('No_Such_Quest')",
         "(ERROR) QuestManager2::StartQuest: there is no quest 'NO_SUCH_QUEST' in \\Data\\Game\\Quests.xml; "
         "nothing starts"},
        {"QuestStart('Odd_Quest')",
         "(ERROR) QuestManager2::StartQuest: quest 'ODD_QUEST' has a second action 'twice'; it runs the "
         "script "
         "of the first again"},
        {"QuestActionDone('Odd_Quest', 'zz')",
         "(ERROR) QuestActionDone: the arguments ('Odd_Quest', 'zz') are not read; the action done is the "
         "current one: "},
        {"AddPlayerExperience('lots')", "(ERROR) AddPlayerExperience: argument 1 ('lots') is no number"},
        {"CreateNavPoint('n', 5)", "(ERROR) CreateNavPoint: argument 2 (5) is no table"},
        {"QuestStart({})", "(ERROR) QuestStart: argument 1 (table) is no text"},
        {"e = ExecuteScriptFile(nil)", "(ERROR) ExecuteScriptFile: argument 1 (nil) is no text"},
        {"AssignPilotToShip(nil, nil)",
         "(ERROR) AssignPilotToShip(nil, nil) does nothing; a ship takes its pilot by its method "
         "AssignPilot"},
        {"CreateShop(nil)", "(ERROR) CreateShop: argument 1 (nil) is no text"},
        {"ShowMsgBox(nil)",
         "(ERROR) ShowMsgBox: argument 1 (nil) is no text, argument 2 (nil) is no text, argument 3 (nil) is "
         "no "
         "function"},
        {"m = CreateModule(nil)", "(ERROR) CreateModule: argument 1 (nil) is no text"},
        {"InitEnvironment(nil)", "(ERROR) InitEnvironment: argument 1 (nil) is no text"},
        {"q = Quaternion(nil)", "(ERROR) Quaternion: argument 1 (nil) is no table or number"},
        {"c = CombineStr(nil, {})",
         "(ERROR) CombineStr: argument 1 (nil) is no text, argument 2 (table) is no number or text"},
    };
    // The results the calls give are kept: they are what scripts have always seen.
    std::string calls;
    for (const auto& c : cases) calls += c.call + std::string("\n");
    calls += "results = (q.w == 1 and c == nil and e == nil and m == nil) and 'kept' or 'changed'\n";
    folder.Write("DATA/Scripts/odd_calls.script", calls);
    const std::string script = std::string(kSkipIntro) +
                               "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                               "100 runscript \"ExecuteScriptFile('DATA/Scripts/odd_calls.script')\"\n"
                               "101 runscript \"LOG('results ' .. results)\"\n"
                               "110 echo the game goes on\n";
    ASSERT_EQ(0, RunIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> log = LogLines(folder);
    for (const auto& c : cases) EXPECT_EQ(1u, CountStarting(log, c.said)) << c.call;
    EXPECT_EQ(1u, CountStarting(log, "[ScriptSystem] results kept"));
    EXPECT_EQ(1u, CountStarting(log, "(INFO) Automation: frame " + std::to_string(110 + e2e::kHeroFrames) +
                                         ": echo the game goes on"));
}

// A save on a disk that fills up keeps nothing half written and says why, in the system's words.
TEST(FailureRunTest, ASaveOnAFullDiskSaysTheSystemsReason) {
    testsupport::TempDir folder;
    CopyDemoData(folder);
    testsupport::ProgramRunOptions options;
    // Beyond the settings and the log of this short run, below the save.
    options.fileSizeLimit = 12000;
    ASSERT_EQ(0, RunIn(folder,
                       e2e::WithNewHero(std::string(kSkipIntro) +
                                        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup "
                                        "ESCAPE\n80 !keydown F5\n81 !keyup F5\n90 echo done\n"),
                       options));
    const std::vector<std::string> log = LogLines(folder);
    EXPECT_EQ(1u, CountContaining(log,
                                  "(ERROR) SaveManager::SaveGame: cannot write Profiles\\Player\\Save\\Quick "
                                  "save-1.sav (File too large)"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("Profiles/Player/Save")));
    EXPECT_EQ(1u, CountContaining(log, "(INFO) Automation: frame " + std::to_string(90 + e2e::kHeroFrames) +
                                           ": echo done"));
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
