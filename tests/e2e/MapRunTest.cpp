// The overlay map in the running program: Tab opens it over the demo location with the hero's flight and a
// pirate flight on it, a right click on the map sends the selected flight to the point under the pointer, a
// right click on the pirate's symbol sends it after the pirate, and Tab closes the map again; every order
// given on the map draws its line from the flight to where it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::OrderOf;
using e2e::RunAutomated;

std::vector<std::string> Containing(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

TEST(MapRunTest, TabOpensTheMapWhoseClicksOrderTheSelectedFlight) {
    testsupport::TempDir folder;
    // A new game in the demo location; the pointer selects the hero's fighter as in the commanding run; a
    // pirate flight waits nearby, shown to the player whatever its sensors say, its symbol clear of the
    // interface's buttons along the top of the screen.
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "100 !keydown F1\n101 !keyup F1\n103 !keydown LEFT\n125 !keyup LEFT\n"
        "150 !spawnarmed demo_corvette -765 -10 610 BasePilot2\n"
        "151 !joinflight BasePilot2 PirateGroup Raiders\n"
        "151 g_showinvisible 1\n";
    for (int frame = 152; frame <= 157; ++frame) script += std::to_string(frame) + " !pointat Hero\n";
    script +=
        "157 !click here\n160 !selection\n160 !overlays\n"
        // The map: Tab, then a right click on open space of the miniature.
        "162 !keydown TAB\n163 !keyup TAB\n"
        "172 !selection\n172 !map\n172 !overlays\n"
        "175 !rightclick 560 200\n180 !pilots\n181 !map\n"
        // The pirate's symbol under the pointer long enough to be the hovered object, a right click on it.
        "184 !pointmap BasePilot2\n185 !pointmap BasePilot2\n187 !selection\n"
        "202 !rightclick here\n206 !pilots\n"
        // Tab again: the flying view.
        "210 !keydown TAB\n211 !keyup TAB\n215 !selection\n215 !map\n215 !overlays\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    const std::vector<std::string> summaries = Containing(lines, " selected, camera mode ");
    ASSERT_EQ(4u, summaries.size());
    EXPECT_EQ(std::string::npos, summaries[0].find("camera mode 6")) << summaries[0];
    EXPECT_NE(std::string::npos, summaries[1].find("1 selected, camera mode 6")) << summaries[1];
    // The pointer over the pirate's symbol hovers the pirate's ship.
    EXPECT_NE(std::string::npos, summaries[2].find("camera mode 6")) << summaries[2];
    EXPECT_EQ(std::string::npos, summaries[2].find("hovered ''")) << summaries[2];
    EXPECT_EQ(std::string::npos, summaries[3].find("camera mode 6")) << summaries[3];

    // The piloted ships on the screen carry their overlays in flight, none while the map is open.
    const std::vector<std::string> overlays = Containing(lines, " hull overlays shown");
    ASSERT_EQ(3u, overlays.size());
    EXPECT_EQ(std::string::npos, overlays[0].find(": 0 hull")) << overlays[0];
    EXPECT_NE(std::string::npos, overlays[1].find(": 0 hull")) << overlays[1];
    EXPECT_EQ(std::string::npos, overlays[2].find(": 0 hull")) << overlays[2];
    EXPECT_FALSE(Containing(lines, "Automation: overlay of 'demo_fighter_hull' alpha 1.00").empty());

    // The open map shows both flights, each with its ship count, and closes again.
    const std::vector<std::string> maps = LinesStarting(lines, "(INFO) Automation: map open ");
    ASSERT_EQ(3u, maps.size());
    EXPECT_NE(std::string::npos, maps[0].find("map open 1")) << maps[0];
    EXPECT_NE(std::string::npos, maps[2].find("map open 0")) << maps[2];
    const std::vector<std::string> markers = LinesStarting(lines, "(INFO) Automation: map marker class 4 ");
    ASSERT_GE(markers.size(), 2u);
    EXPECT_FALSE(Containing(markers, "'Raiders'").empty());
    EXPECT_FALSE(Containing(markers, "1 ships shown, on screen 1").empty());
    EXPECT_FALSE(Containing(lines, "Automation: pointer over the map marker of 'BasePilot2'").empty());
    // The location's nav points stand on the miniature where their objects stand in the location.
    EXPECT_FALSE(Containing(lines, "map marker class 3 '#M_MapStation' at -3.20 50000.60 8.40").empty());
    // The level script's lines (each listed by all three !map lines): the lanes from the portal to both
    // stations, named by their points, and the patrol's round.
    const std::vector<std::string> drawn = LinesStarting(lines, "(INFO) Automation: map line ");
    EXPECT_EQ(3u, Containing(drawn, "from '#M_MapPortal' to '#M_MapStation'").size());
    EXPECT_EQ(3u, Containing(drawn, "from '#M_MapPortal' to '#M_MapDepot'").size());
    EXPECT_EQ(9u, Containing(drawn, "from '#M_MapPatrolRound' to '#M_MapPatrolRound'").size());
    EXPECT_EQ(6u, Containing(drawn, "line 'MapLine_").size());

    // The right click on open space of the map sent the hero to a point of the location, in world units.
    const std::vector<std::string> hero = Containing(lines, "Automation: AI of pilot 'Hero'");
    ASSERT_EQ(2u, hero.size());
    const std::string moved = OrderOf(hero[0]);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(3, std::sscanf(moved.c_str(), "(%f, %f, %f)", &x, &y, &z)) << hero[0];
    EXPECT_LT(std::fabs(x), 4000.0f) << moved;
    EXPECT_LT(std::fabs(z), 4000.0f) << moved;
    EXPECT_LT(std::fabs(y), 1000.0f) << "the point lies in the location, not on the miniature: " << moved;
    // Each order of the player's flights points from the flight to where it goes; the hero's line points at
    // the point ordered on the map (the miniature is a 50th of the location, 50000 above it) and goes
    // with the order.
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : lines) {
        if (line.rfind("(INFO) Automation: map open ", 0) == 0) blocks.emplace_back();
        if (!blocks.empty() && line.rfind("(INFO) Automation: map line ", 0) == 0 &&
            line.find(" kind 1 from 'HeroFlight' ") != std::string::npos)
            blocks.back().push_back(line);
    }
    ASSERT_EQ(3u, blocks.size());
    ASSERT_EQ(1u, blocks[1].size());
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    const std::string& pointer = blocks[1][0];
    ASSERT_EQ(3, std::sscanf(pointer.c_str() + pointer.find(" at ") + 4, "%f %f %f", &px, &py, &pz))
        << pointer;
    EXPECT_NEAR(x, px * 50.0f, 2.0f) << pointer;
    EXPECT_NEAR(y, (py - 50000.0f) * 50.0f, 2.0f) << pointer;
    EXPECT_NEAR(z, pz * 50.0f, 2.0f) << pointer;
    EXPECT_TRUE(blocks[2].empty()) << blocks[2][0];
    // The right click on the pirate's symbol sent the hero after the pirate; with the pirate in no sensor of
    // the hero's side the attack is over at once and the hero stands, ready to engage (as in the order run).
    EXPECT_NE(std::string::npos, hero[1].find("ai 'Stand\\KeepLevel' order 'engage 1'")) << hero[1];
}

// What the automation logged after its line of that frame (as the script gives it before the hero's creation
// was put in), up to its next line.
std::vector<std::string> AfterFrame(const std::vector<std::string>& lines, int frame,
                                    const std::string& command) {
    const std::string start =
        "(INFO) Automation: frame " + std::to_string(frame + e2e::kHeroFrames) + ": " + command;
    std::vector<std::string> report;
    bool in = false;
    for (const std::string& line : lines) {
        if (line == start) {
            in = true;
            continue;
        }
        if (in && line.rfind("(INFO) Automation: frame ", 0) == 0) break;
        if (in) report.push_back(line);
    }
    return report;
}

// The middle of the symbol of the marker of that name on the screen, from the !map report; false without one.
bool MarkerPixels(const std::vector<std::string>& report, const std::string& name, float& x, float& y) {
    for (const std::string& line : report) {
        if (line.find("map marker class ") != 0 || line.find("'" + name + "'") == std::string::npos) continue;
        const size_t at = line.find(", pixels ");
        return at != std::string::npos && std::sscanf(line.c_str() + at + 9, "%f %f", &x, &y) == 2;
    }
    return false;
}

TEST(MapRunTest, EachOrderOnTheMapDrawsItsLineFromTheFlightToWhereItGoes) {
    testsupport::TempDir folder;
    // A new game; the mothership chosen by its panel, the map opened; a right click on the portal's nav
    // point, then on the trade station's, whose middle an allied ship parked in front of the station covers
    // (the pointer finds the station's symbol beside the ship's); the hero's flight chosen by its number, D
    // sends it home to the mothership, a right click on the allied trader's symbol makes it the trader's
    // escort.
    const std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "150 !spawnship AllyGroup Parked Idler demo_ship 220 20 440 1\n151 g_showinvisible 1\n"
        "156 !pointcontrol pPilotBasePanel\n157 !click here\n"
        "162 !keydown TAB\n163 !keyup TAB\n"
        "170 !pointmap #M_MapPortal\n171 !pointmap #M_MapPortal\n189 !rightclick here\n193 !map\n193 "
        "!pilots\n"
        "196 !pointmap #M_MapDepot\n197 !pointmap #M_MapDepot\n215 !rightclick here\n"
        "219 !map\n219 !pilots\n"
        "222 !keydown 1\n223 !keyup 1\n"
        "248 !keydown D\n249 !keyup D\n252 !map\n252 !pilots\n"
        "254 !pointmap Tarn\n255 !pointmap Tarn\n274 !rightclick here\n278 !map\n278 !pilots\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    // The parked ship's symbol lay over the middle of the trade station's, so the pointer rested beside it.
    float middleX = 0.0f, middleY = 0.0f, pointerX = 0.0f, pointerY = 0.0f;
    ASSERT_TRUE(MarkerPixels(e2e::ReportOfFrame(lines, 193), "#M_MapDepot", middleX, middleY));
    const std::vector<std::string> pointed =
        Containing(e2e::ReportOfFrame(lines, 197), "pointer over the map marker of '#M_MapDepot' at ");
    ASSERT_EQ(1u, pointed.size());
    ASSERT_EQ(2,
              std::sscanf(pointed[0].c_str() + pointed[0].rfind(" at ") + 4, "%f %f", &pointerX, &pointerY));
    EXPECT_FALSE(pointerX == middleX && pointerY == middleY) << pointed[0];

    // Each order's line ends at the map's marker of its goal (the mothership's lines at the nav points, the
    // hero's at the flights' symbols); a new order of the flight replaces its line.
    struct Case {
        int frame;
        const char* pilot;
        const char* strategy;
        const char* line;
        const char* replaced;
    };
    const Case cases[] = {
        {193, "BasePilot1", "ComeToPortal", "from 'Mothership' to '#M_MapPortal'", nullptr},
        {219, "BasePilot1", "ComeToTradeStation", "from 'Mothership' to '#M_MapDepot'",
         "from 'Mothership' to '#M_MapPortal'"},
        {252, "Hero", "ComeToHangar", "from 'HeroFlight' to 'Mothership'", nullptr},
        {278, "Hero", "Escort", "from 'HeroFlight' to 'AllyTrader'", "from 'HeroFlight' to 'Mothership'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const std::vector<std::string> drawn =
            Containing(Containing(AfterFrame(lines, c.frame, "!map"), "Automation: map line "), " kind 1 ");
        EXPECT_EQ(1u, Containing(drawn, c.line).size());
        if (c.replaced) {
            EXPECT_TRUE(Containing(drawn, c.replaced).empty());
        }
        const std::vector<std::string> ai =
            Containing(AfterFrame(lines, c.frame, "!pilots"), std::string("AI of pilot '") + c.pilot + "'");
        ASSERT_EQ(1u, ai.size());
        EXPECT_NE(std::string::npos, ai[0].find(std::string(" ai '") + c.strategy)) << ai[0];
    }
}

// A box on the screen from the !map report.
struct MapBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Overlaps(const MapBox& o) const {
        return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The new game's overlay map as the player first opens it (Tab as soon as the hero is made, the fleet still
// where it came in): no mark's symbol lies on another's symbol or name, and no two names run into each
// other; the fleet's mark among them.
TEST(MapRunTest, AtTheStartNoMarkLiesOnAnotherMarksSymbolOrName) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero("1 !fixedstep 0.0333333\n1 !seed 7\n"
                                                       "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                                       "30 !click 150 210\n45 !click 340 364\n"
                                                       "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                       "80 !keydown TAB\n81 !keyup TAB\n88 !map\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    struct Mark {
        std::string line;
        MapBox symbol, label;
    };
    std::vector<Mark> marks;
    for (const std::string& line : e2e::ReportOfFrame(lines, 88)) {
        if (line.find("map marker class ") != 0 || line.find("on screen 1") == std::string::npos) continue;
        Mark mark{line, {}, {}};
        const size_t at = line.find(", symbol box ");
        ASSERT_NE(std::string::npos, at) << line;
        ASSERT_EQ(8, std::sscanf(line.c_str() + at, ", symbol box %f %f %f %f, label box %f %f %f %f",
                                 &mark.symbol.left, &mark.symbol.top, &mark.symbol.right, &mark.symbol.bottom,
                                 &mark.label.left, &mark.label.top, &mark.label.right, &mark.label.bottom))
            << line;
        marks.push_back(mark);
    }
    ASSERT_GE(marks.size(), 4u);
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 88), "'Mothership'"));
    for (size_t i = 0; i < marks.size(); ++i)
        for (size_t j = 0; j < marks.size(); ++j) {
            if (i == j) continue;
            EXPECT_FALSE(marks[i].symbol.Overlaps(marks[j].symbol)) << marks[i].line << "\n" << marks[j].line;
            EXPECT_FALSE(marks[i].symbol.Overlaps(marks[j].label)) << marks[i].line << "\n" << marks[j].line;
            EXPECT_FALSE(marks[i].label.Overlaps(marks[j].label)) << marks[i].line << "\n" << marks[j].line;
        }
}

TEST(MapRunTest, TheMapOpensWithItsMarksApartAndNamesAHoveredFlightAsThePlayerKnowsIt) {
    testsupport::TempDir folder;
    // A new game; Tab once the hero's flight is out: the map shows the portal the fleet came through and the
    // two stations. The hero's flight, chosen by its number, is sent away from the fleet by a right click on
    // the map; the pointer then rests on its symbol for two seconds.
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n"
        "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n"
        "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "162 !keydown TAB\n163 !keyup TAB\n172 !map\n"
        "175 !keydown 1\n176 !keyup 1\n185 !rightclick 150 320\n";
    for (int frame = 300; frame < 360; ++frame) script += std::to_string(frame) + " !pointmap Hero\n";
    script += "360 !map\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);

    // Each mark's symbol lies between the buttons along the top and the panels along the bottom, far enough
    // from the others that their labels do not run into each other.
    const std::vector<std::string> opened = e2e::ReportOfFrame(lines, 172);
    const char* const marks[] = {"#M_MapPortal", "#M_MapStation", "#M_MapDepot"};
    float x[3] = {}, y[3] = {};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(marks[i]);
        ASSERT_TRUE(MarkerPixels(opened, marks[i], x[i], y[i]));
        EXPECT_GT(y[i], 70.0f);
        EXPECT_LT(y[i], 500.0f);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GT(std::hypot(x[i] - x[j], y[i] - y[j]), 80.0f) << marks[i] << " and " << marks[j];

    // The hovered flight's label is its leader's name.
    const std::vector<std::string> hovered = e2e::ReportOfFrame(lines, 360);
    EXPECT_TRUE(e2e::Reports(hovered, "'HeroFlight' at ")) << "no hero's flight on the map";
    std::string report;
    for (const std::string& line : hovered) report += line + "\n";
    EXPECT_TRUE(e2e::Reports(hovered, "label 'Hero'")) << report;
    EXPECT_FALSE(e2e::Reports(hovered, "label 'Falcon'"));
}

}  // namespace
