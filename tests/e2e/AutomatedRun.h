#pragma once
// Whole-program runs driven by the game's test automation on the headless back ends: the demo data copied
// into the folder, the automation's lines written beside it, and the log's lines picked by their start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "NewHero.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace e2e {

// The program's exit code after it ran the automation script in the folder, which holds the demo data.
inline int RunAutomatedIn(const testsupport::TempDir& folder, const std::string& script,
                          const testsupport::ProgramRunOptions& options = {}) {
    folder.Write("automation.txt", script);
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, options);
}

// The demo data copied into a test's folder, as the run folder of the game holds it.
inline void CopyDemoData(const testsupport::TempDir& folder) {
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
}

// The same in a folder the demo data is copied into first.
inline int RunAutomated(const testsupport::TempDir& folder, const std::string& script) {
    CopyDemoData(folder);
    return RunAutomatedIn(folder, script);
}

// The program's exit code after it ran the automation script with the hero's creation put in.
inline int RunWithNewHeroIn(const testsupport::TempDir& folder, const std::string& script) {
    folder.Write("automation.txt", WithNewHero(script));
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {});
}

// The automation's keys that skip the intro.
inline constexpr char kSkipIntro[] = "2 !keydown ESCAPE\n3 !keyup ESCAPE\n";

// A "runscript" line of the frame that puts two hostile flights of three fighters (a leader and two wingmen)
// 100 apart, each side's group with a radar over both, so that they find each other and fight.
inline std::string TwoHostileWings(int frame) {
    return std::to_string(frame) +
           " runscript \"function Wing(team, group, name, pilot, z, heading) "
           "local side = CreateTeam(team):CreateGroup(group) "
           "side:CreateRadar({x = -1960, y = 0, z = 2050}, 3000, 0.01) "
           "local flight = side:CreateFlight(name) "
           "for i = 0, 2 do "
           "local ship = CreateCarcass('demo_fighter', {x = -2000 + i * 40, y = 0, z = z}, "
           "{x = 0, y = 0, z = heading}) "
           "ship:AssignPilot(CreatePilot(pilot)) flight:AddShip(ship) "
           "if i > 0 then ship:SetRole(2) end end end "
           "Wing('Allies', 'AllyGroup', 'Blue', 'Tarn', 2000, 1) "
           "Wing('Pirates', 'PirateGroup', 'Red', 'Grim', 2100, -1)\"\n";
}

// The demo "main.ini" with one value replaced.
inline void SetMainIni(const testsupport::TempDir& folder, const std::string& from, const std::string& to) {
    std::string text = folder.Read("main.ini");
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    folder.Write("main.ini", text.replace(at, from.size(), to));
}

// The profile in the folder has the game go on when an enemy is seen, when a ship of the team is lost and,
// unless the armour's warnings are to pause it, when a ship's hull runs low, so a run is not held up by a
// pause waiting for the player.
inline void KeepTheGameGoing(const testsupport::TempDir& folder, bool armourPauses = false) {
    std::string profile = folder.Read("Profiles/Player/profile.info");
    std::vector<std::string> settings = {"ENEMY_DETECTED_PAUSE=", "PLAYER_SHIP_DESTROYED_PAUSE="};
    if (!armourPauses) {
        settings.push_back("SHIP_ARMOR_50_PROCENT_PAUSE=");
        settings.push_back("MOTHERSHIP_ARMOR_20_PROCENT_PAUSE=");
    }
    for (const std::string& setting : settings) {
        const size_t at = profile.find(setting + "1");
        ASSERT_NE(std::string::npos, at) << setting;
        profile[at + setting.size()] = '0';
    }
    folder.Write("Profiles/Player/profile.info", profile);
}

// The profile in the folder shows no hint boxes, as a player who turned them off in the options has it.
inline void TurnHintsOff(const testsupport::TempDir& folder) {
    std::string profile = folder.Read("Profiles/Player/profile.info");
    const size_t at = profile.find("NO_HINTS=0");
    ASSERT_NE(std::string::npos, at);
    profile[at + 9] = '1';
    folder.Write("Profiles/Player/profile.info", profile);
}

// The kept saved game tests/e2e/saves/<name>.sav put into the folder's Save folder, the main menu's Continue
// then loads it.
inline void PutSave(const testsupport::TempDir& folder, const std::string& name) {
    std::filesystem::create_directories(folder.File("Profiles/Player/Save"));
    std::filesystem::copy_file(std::string(ORVANE_SOURCE_DIR) + "/tests/e2e/saves/" + name + ".sav",
                               folder.File("Profiles/Player/Save/" + name + ".sav"));
}

// The program in the folder starts without a current profile, the demo's own profile gone.
inline void StartWithoutAProfile(const testsupport::TempDir& folder) {
    std::filesystem::remove_all(folder.File("Profiles/Player"));
    std::string config = folder.Read("default.cfg");
    const size_t profile = config.find("g_current_profile");
    ASSERT_NE(std::string::npos, profile);
    config.erase(profile, config.find('\n', profile) - profile + 1);
    folder.Write("default.cfg", config);
}

// The automation's lines of frames 100 to 170 (on a fixed step of 0.0333333 from frame 1, a new game entered
// by frame 61) by which the player sends the hero's fighter up to the demo station: the free camera slides
// aside, the pointer selects the hero's fighter, and the move key with two clicks on one point of the screen
// beside the station sends it there.
inline std::string FlyTheHeroToTheStation() {
    std::string script = "100 !keydown F1\n101 !keyup F1\n103 !keydown LEFT\n125 !keyup LEFT\n";
    for (int frame = 152; frame <= 157; ++frame) script += std::to_string(frame) + " !pointat Hero\n";
    return script + "157 !click here\n162 !keydown M\n163 !keyup M\n166 !click 100 200\n170 !click 100 200\n";
}

// The log's lines that begin with the text, in order.
inline std::vector<std::string> LinesStarting(const std::vector<std::string>& lines,
                                              const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

// The automation's report lines right after its line of that frame (as the script gives it before the hero's
// creation was put in, when the run made one), up to the next automation line.
inline std::vector<std::string> ReportOfFrame(const std::vector<std::string>& lines, int frame,
                                              bool newHero = true) {
    const long ran = newHero && frame > kFirstLocationFrame ? frame + kHeroFrames : frame;
    const std::string start = "(INFO) Automation: frame " + std::to_string(ran) + ": ";
    std::vector<std::string> report;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0) {
            in = true;
            continue;
        }
        if (in && line.rfind("(INFO) Automation: frame ", 0) == 0) break;
        if (in && line.rfind("(INFO) Automation: ", 0) == 0) report.push_back(line.substr(19));
    }
    return report;
}

// A control, or a line of its text, where a "!boxes" report says it is drawn on the screen.
struct DrawnBox {
    std::string name;   // the control's
    std::string words;  // a line's; empty for the control itself
    int left = 0, top = 0, width = 0, height = 0;
    int pictureWidth = 0, pictureHeight = 0;  // the control's picture as drawn; 0 without one

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Holds(const DrawnBox& inner) const {
        return inner.left >= left && inner.top >= top && inner.Right() <= Right() &&
               inner.Bottom() <= Bottom();
    }
    bool Overlaps(const DrawnBox& other) const {
        return left < other.Right() && other.left < Right() && top < other.Bottom() && other.top < Bottom();
    }
};

// The controls and lines of the "!boxes" report of that frame (as ReportOfFrame finds it), in its order: each
// control, then its text's lines, then the controls below it.
inline std::vector<DrawnBox> BoxesOfFrame(const std::vector<std::string>& lines, int frame,
                                          bool newHero = true) {
    std::vector<DrawnBox> boxes;
    for (const std::string& line : ReportOfFrame(lines, frame, newHero)) {
        // A line's words may hold quotes; its place follows the last of them.
        const size_t at = line.rfind("' at ");
        if (at == std::string::npos) continue;
        DrawnBox box;
        if (line.rfind("box '", 0) == 0) {
            box.name = line.substr(5, at - 5);
            if (std::sscanf(line.c_str() + at, "' at %d %d size %d %d picture %d %d", &box.left, &box.top,
                            &box.width, &box.height, &box.pictureWidth, &box.pictureHeight) != 6)
                continue;
        } else if (line.rfind("line '", 0) == 0) {
            const size_t words = line.find("' '", 6);
            if (words == std::string::npos || words > at) continue;
            box.name = line.substr(6, words - 6);
            box.words = line.substr(words + 3, at - words - 3);
            if (std::sscanf(line.c_str() + at, "' at %d %d size %d %d", &box.left, &box.top, &box.width,
                            &box.height) != 4)
                continue;
        } else {
            continue;
        }
        boxes.push_back(box);
    }
    return boxes;
}

// The report's boxes in groups, one for each control whose name begins with the prefix: that control's box,
// then the boxes after it up to the next such control.
inline std::vector<std::vector<DrawnBox>> GroupsOf(const std::vector<DrawnBox>& boxes,
                                                   const std::string& prefix) {
    std::vector<std::vector<DrawnBox>> groups;
    for (const DrawnBox& box : boxes) {
        if (box.words.empty() && box.name.rfind(prefix, 0) == 0) groups.emplace_back();
        if (!groups.empty()) groups.back().push_back(box);
    }
    return groups;
}

// The first box of the control of that name in the boxes: its own (a line of its text with lineOf set);
// null when there is none.
inline const DrawnBox* FindBox(const std::vector<DrawnBox>& boxes, const std::string& name,
                               bool lineOf = false) {
    for (const DrawnBox& box : boxes)
        if (box.name == name && box.words.empty() != lineOf) return &box;
    return nullptr;
}

// Whether a line of the report holds the text.
inline bool Reports(const std::vector<std::string>& report, const std::string& text) {
    for (const std::string& line : report)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The last line the automation wrote about the pilot's AI.
inline std::string PilotLine(const std::vector<std::string>& lines, const std::string& pilot) {
    std::string last;
    for (const std::string& line : lines)
        if (line.find("Automation: AI of pilot '" + pilot + "'") != std::string::npos) last = line;
    return last;
}

// The order named in a line of the log ("order '<name>'"), or "".
inline std::string OrderOf(const std::string& line) {
    const size_t start = line.find("order '");
    if (start == std::string::npos) return "";
    const size_t end = line.find('\'', start + 7);
    return line.substr(start + 7, end - start - 7);
}

// No line of the log reports an error.
inline void ExpectNoErrors(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
}

// A load in the frontier meets the copy on the overlay map of the drift of dust its script made in play: the
// save keeps the copy's record, but its cloud has no file to be read again from, so the load reports that
// once and drops the copy. Nothing else reports an error.
inline void ExpectNoErrorsButTheCopysCloud(std::vector<std::string> lines) {
    const std::string copy = "(ERROR) DustFX::InitFromFile: cant open file DATA\\PFX\\DustFX\\";
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), copy));
    lines.erase(std::remove(lines.begin(), lines.end(), copy), lines.end());
    ExpectNoErrors(lines);
}

// Nothing the program made on the render device outlived the device at its exit.
inline void ExpectNothingHoldsTheDeviceAtExit(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_EQ(std::string::npos, line.find("after D3DDevice9->Release() refCount(")) << line;
}

// No line of the log reports an error or warns.
inline void ExpectACleanLog(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_TRUE(line.find("(ERROR)") == std::string::npos && line.find("(WARN)") == std::string::npos)
            << line;
}

}  // namespace e2e
