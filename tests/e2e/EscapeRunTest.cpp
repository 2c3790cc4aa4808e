// Escape in the running program, window by window: it backs out of the window on top where that window has a
// Back, Close, Cancel or a lone OK, and keeps its own meaning where a window gives it one (the station
// leaves, the mail book closes); the in-game menu opens over the flight alone, never over another window nor
// without a game, there is never a second of it, and Escape in it goes back to the game.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "CampaignScript.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::Script;

// A row of the table: how the player opens the window from where the row before left the game, the window
// then on top, and the window on top after the key (Escape unless the row says).
struct EscapeRow {
    const char* what;
    std::function<void(Script&)> open;
    int opened;
    int after;
    const char* key = "ESCAPE";
};

// Each row's steps, then the top window, the key, and the top window again.
std::string TableScript(Script script, const std::vector<EscapeRow>& rows) {
    for (const EscapeRow& row : rows) {
        row.open(script);
        script.Step({"!state"}, 3).Key(row.key).Step({"!state"}, 3);
    }
    return script.Text();
}

// The top window of each "!state" report, in order.
std::vector<int> TopWindows(const std::vector<std::string>& lines) {
    static const std::regex kReport(R"(^\(INFO\) Automation: state \d+ time mode \d+ window (\d+) )");
    std::vector<int> windows;
    std::smatch match;
    for (const std::string& line : lines)
        if (std::regex_search(line, match, kReport)) windows.push_back(std::stoi(match[1].str()));
    return windows;
}

// The rows' "!state" reports against the table.
void ExpectTable(const std::vector<std::string>& lines, const std::vector<EscapeRow>& rows) {
    const std::vector<int> windows = TopWindows(lines);
    ASSERT_EQ(2 * rows.size(), windows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].opened, windows[2 * i]) << rows[i].what << ": the window opened";
        EXPECT_EQ(rows[i].after, windows[2 * i + 1]) << rows[i].what << ": on top after " << rows[i].key;
    }
}

// How many times windows of the kind were opened in the run.
long Openings(const std::vector<std::string>& lines, int kind) {
    const std::string opened = "(INFO) GameWindowStack: window kind " + std::to_string(kind) + " opened";
    return static_cast<long>(e2e::LinesStarting(lines, opened).size());
}

constexpr int kInGameMenu = 1;
constexpr int kMainMenu = 24;
constexpr int kFlight = 22;

std::function<void(Script&)> Nothing() {
    return [](Script&) {};
}
std::function<void(Script&)> Click(const char* control, const char* click = "!click here") {
    return [control, click](Script& script) { script.Click(control, click); };
}
std::function<void(Script&)> Step(const char* line) {
    return [line](Script& script) { script.Step({line}, 3); };
}
// The pointer kept on the pilot's ship for some frames, as a hand finds it.
std::function<void(Script&)> PointAt(const char* pilot) {
    const std::string line = std::string("!pointat ") + pilot;
    return [line](Script& script) {
        for (int i = 0; i < 6; ++i) script.Step({line.c_str()}, 1);
    };
}
// A click on a point of an 800 x 600 screen (the menus' items have no names of their own).
std::function<void(Script&)> ClickAt(int x, int y) {
    const std::string click = "!click " + std::to_string(x) + " " + std::to_string(y);
    return [click](Script& script) { script.Step({click.c_str()}); };
}
std::function<void(Script&)> Press(const char* key) {
    return [key](Script& script) { script.Key(key); };
}
// The steps one after the other.
std::function<void(Script&)> Then(std::vector<std::function<void(Script&)>> steps) {
    return [steps](Script& script) {
        for (const auto& step : steps) step(script);
    };
}
std::function<void(Script&)> Wait(long frames) {
    return [frames](Script& script) { script.At(script.Frame() + frames); };
}

// The main menu (a saved game in the profile, so that Load is there): Escape opens nothing over it and
// closes each window it opens.
TEST(EscapeRunTest, EscapeClosesTheMainMenusWindowsAndOpensNothingOverTheMenu) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    e2e::PutSave(folder, "demo_new_game");
    const std::vector<EscapeRow> rows = {
        {"the main menu", Nothing(), kMainMenu, kMainMenu},
        {"the credits", ClickAt(150, 318), 30, kMainMenu},
        {"the profiles", ClickAt(650, 174), 18, kMainMenu},
        {"the options", ClickAt(650, 210), 29, kMainMenu},
        {"the help", ClickAt(650, 246), 3, kMainMenu},
        {"the load window", ClickAt(150, 282), 15, kMainMenu},
        {"the difficulty", ClickAt(150, 210), 34, kMainMenu},
        {"the main menu again", Nothing(), kMainMenu, kMainMenu},
    };
    Script start(1);
    start.Step({"!fixedstep 0.0333333", "!seed 7"}, 1).Key("ESCAPE").At(30);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, TableScript(start, rows)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    ExpectTable(lines, rows);
    EXPECT_EQ(0, Openings(lines, kInGameMenu));
}

// A new game, the hero created: in flight Escape opens the in-game menu and closes it again; the options,
// the save and the load windows opened from the menu go back to that one menu; the help, the quest log, the
// pilot's and a ship's information and the global map close (each one-time hint first, by Escape or Enter),
// the mail book closes as its page gives. Then at the trade station: the trade window and a recruit offer go
// back to their page, and Escape on the station's pages still asks to leave the station.
TEST(EscapeRunTest, EscapeBacksOutOfEachWindowInFlightAndAtTheStation) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    e2e::KeepTheGameGoing(folder);
    const std::vector<EscapeRow> rows = {
        {"the flight", Nothing(), kFlight, kInGameMenu},
        {"the in-game menu", Nothing(), kInGameMenu, kFlight},
        {"the options from the in-game menu", Then({Press("ESCAPE"), ClickAt(400, 321)}), 29, kInGameMenu},
        {"the in-game menu under the options", Nothing(), kInGameMenu, kFlight},
        {"the help", Press("H"), 3, kFlight},
        {"the quest log", Press("Q"), 4, kFlight},
        {"the pilot information's hint", Click("pPilotImg 1", "!rightclick here"), 26, 17},
        {"the pilot information", Nothing(), 17, kFlight},
        // The free camera slid aside, so that the portal no longer stands before the fighters; Ctrl, Shift
        // and a click on the hero's fighter.
        {"a ship's information's hint",
         Then({Press("F1"), Step("!keydown LEFT"), Wait(22), Step("!keyup LEFT"), Step("!keydown LCONTROL"),
               Step("!keydown LSHIFT"), PointAt("Hero"), Step("!click here"), Step("!keyup LSHIFT"),
               Step("!keyup LCONTROL")}),
         26, 38},
        {"a ship's information", Nothing(), 38, kFlight},
        {"the global map", Press("G"), 35, kFlight},
        {"the mail book's hint", Press("N"), 26, 11},
        {"the mail book", Nothing(), 11, kFlight},
        // A quick save first, so that the menu's Load is there.
        {"the save window", Then({Press("F5"), Wait(20), Press("ESCAPE"), ClickAt(400, 249)}), 14,
         kInGameMenu},
        {"the load window", ClickAt(400, 285), 15, kInGameMenu},
        {"the in-game menu under the save and load windows", Nothing(), kInGameMenu, kFlight},
        {"the station's hint",
         Then({Step("runscript \"SetPlayerCredits(20000)\""),
               Step("runscript \"GetPlayerMotherShip():SetPosition({x = 300, y = 20, z = 420})\""),
               Wait(60)}),
         26, 6},
        {"the trade window", Then({Click("btTabShop"), Click("btBuy")}), 12, 6},
        {"the work page's hint", Click("pWinButWork"), 26, 10, "RETURN"},
        {"a recruit offer's hint", Click("pPanelElementRecruits_0"), 26, 37},
        {"a recruit offer", Nothing(), 37, 10},
        // Escape on a station's page asks to leave the station: the page stays under the question, whose
        // first button leaves.
        {"the work page", Nothing(), 10, 10},
        {"the flight after the station", Click("bt1"), kFlight, kInGameMenu},
        {"the in-game menu after the station", Nothing(), kInGameMenu, kFlight},
    };
    Script start(1);
    start.Step({"!fixedstep 0.0333333", "!seed 7"}, 1).Key("ESCAPE").At(30);
    start.Step({"!click 150 210"}).At(45).Step({"!click 340 364"}).At(60).Key("ESCAPE").At(100);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(TableScript(start, rows))));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    ExpectTable(lines, rows);
    EXPECT_EQ(4, Openings(lines, kInGameMenu));
}

}  // namespace
