// The trade station in the running program: the player's carrier arrives at the demo's trade station, whose
// screen opens; by clicks the player buys a fighter's hull and two guns on the trade post's tab, docks the
// hull in the carrier's empty bay and fits a gun to it on the ship tab, sells the other gun and undocks after
// confirming. The credits change by exactly what the trade window showed, and the game runs on after
// undocking. The station's pages (station, work, team) lead to each other by their buttons, the trade post
// still trading after the player has been on another page. The figures of the carrier and of the goods chosen
// stay inside their columns, and the team's portraits stay clear of the trade post's goods. What the player
// bought, fitted and paid survives a quick save loaded in a fresh program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "platform/d3d/ImageCodec.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

// A new game in a profile that does not pause for the ambush; the intro, the difficulty's OK and the movie
// skipped, the hero created, a purse to trade with, then the carrier put at the trade station's dock; the
// station screen's hint closed.
const char kDock[] =
    "1 !fixedstep 0.1\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
    "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n70 !seed 7\n"
    "72 runscript \"SetPlayerCredits(20000)\"\n"
    "75 runscript \"GetPlayerMotherShip():SetPosition({x = 300, y = 20, z = 420})\"\n"
    "84 !pointcontrol pButtonOk\n85 !click here\n";

void PrepareFolder(const testsupport::TempDir& folder) {
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    std::string profile = folder.Read("Profiles/Player/profile.info");
    for (const std::string setting : {"ENEMY_DETECTED_PAUSE=", "PLAYER_SHIP_DESTROYED_PAUSE="}) {
        const size_t at = profile.find(setting);
        ASSERT_NE(std::string::npos, at) << setting;
        profile[at + setting.size()] = '0';
    }
    folder.Write("Profiles/Player/profile.info", profile);
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The credits of each "!station" report, in order.
std::vector<int> Credits(const std::vector<std::string>& lines) {
    std::vector<int> credits;
    for (const std::string& line : Starting(lines, "(INFO) Automation: station open ")) {
        int open = 0, tab = 0, money = 0;
        if (std::sscanf(line.c_str(), "(INFO) Automation: station open %d tab %d credits %d", &open, &tab,
                        &money) == 3)
            credits.push_back(money);
    }
    return credits;
}

// The unit price and amount of each "deal" report, in order.
std::vector<std::pair<int, int>> Deals(const std::vector<std::string>& lines) {
    std::vector<std::pair<int, int>> deals;
    for (const std::string& line : Starting(lines, "(INFO) Automation: station deal ")) {
        char kind[8] = {}, name[64] = {};
        int amount = 0, price = 0;
        if (std::sscanf(line.c_str(), "(INFO) Automation: station deal %7s '%63[^']' amount %d unit price %d",
                        kind, name, &amount, &price) == 4)
            deals.emplace_back(amount, price);
    }
    return deals;
}

TEST(StationRunTest, ThePlayerDocksBuysAShipAndGunsFitsOneSellsOneAndUndocks) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    const std::string script =
        std::string(kDock) +
        "90 !station\n"
        // The trade post, whose first goods (the fighter's hull) are selected as it opens: Buy, then Buy in
        // the trade window; then the third goods (the guns): two of them.
        "95 !pointcontrol btTabShop\n96 !click here\n102 !station\n"
        "105 !pointcontrol btBuy\n106 !click here\n111 !station\n"
        "114 !pointcontrol btBuy\n115 !click here\n120 !station\n"
        "123 !pointcontrol pInventoryItemImageShop 3\n124 !click here\n"
        "129 !pointcontrol btBuy\n130 !click here\n"
        "135 !pointcontrol btInc\n136 !click here\n140 !station\n"
        "143 !pointcontrol btBuy\n144 !click here\n149 !station\n"
        // The ship tab: the hull from the cargo into the empty fourth bay, selected there, and a gun of the
        // cargo on its first slot.
        "152 !pointcontrol btTabShip\n153 !click here\n"
        "158 !pointcontrol pInventoryItemImage 1\n159 !click here\n"
        "163 !pointcontrol pHangarItemImage 4\n164 !click here\n"
        "169 !pointcontrol pHangarItemImage 4\n170 !click here\n"
        "175 !pointcontrol pInventoryItemImage 1\n176 !click here\n"
        "181 !pointcontrol pInventoryItemImageEq 1\n182 !click here\n187 !station\n"
        // Back on the trade post the other gun is sold.
        "190 !pointcontrol btTabShop\n191 !click here\n"
        "196 !pointcontrol pInventoryItemImage 1\n197 !click here\n"
        "202 !pointcontrol btSell\n203 !click here\n208 !station\n"
        "211 !pointcontrol btSell\n212 !click here\n217 !station\n"
        // Escape asks whether to undock (the profile wants the question); OK undocks and the game runs on.
        "220 !keydown ESCAPE\n221 !keyup ESCAPE\n226 !station\n"
        "229 !pointcontrol bt1\n230 !click here\n236 !station\n237 !state\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;

    const std::vector<std::string> reports = Starting(lines, "(INFO) Automation: station open ");
    ASSERT_EQ(11u, reports.size());
    EXPECT_EQ("(INFO) Automation: station open 1 tab 1 credits 20000 top window 6", reports[0]);
    EXPECT_EQ("(INFO) Automation: station open 1 tab 2 credits 20000 top window 6", reports[1]);
    for (size_t at : {2u, 4u, 7u}) EXPECT_NE(std::string::npos, reports[at].find("top window 12")) << at;
    const std::vector<std::pair<int, int>> deals = Deals(lines);
    ASSERT_EQ(3u, deals.size());
    EXPECT_EQ(1, deals[0].first);
    EXPECT_EQ(2, deals[1].first);
    EXPECT_EQ(1, deals[2].first);
    EXPECT_LT(deals[2].second, deals[1].second) << "the trader pays less than it asks";
    const std::vector<int> credits = Credits(lines);
    const int afterShip = 20000 - deals[0].second;
    const int afterGuns = afterShip - 2 * deals[1].second;
    const int afterSale = afterGuns + deals[2].second;
    EXPECT_EQ((std::vector<int>{20000, 20000, 20000, afterShip, afterShip, afterGuns, afterGuns, afterGuns,
                                afterSale, afterSale, afterSale}),
              credits);
    // Escape asked first; OK undocked and the game runs on.
    EXPECT_NE(std::string::npos, reports[9].find("top window 6")) << reports[9];
    EXPECT_EQ(
        "(INFO) Automation: station open 0 tab 0 credits " + std::to_string(afterSale) + " top window 22",
        reports[10]);
    const std::vector<std::string> states = Starting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(1u, states.size());
    EXPECT_NE(std::string::npos, states[0].find(" time mode 1 window 22 ")) << states[0];

    // The bought hull sits in the fourth bay with the bought gun; after the sale the cargo holds no gun.
    const std::vector<std::string> hangar = Starting(lines, "(INFO) Automation: station hangar 3 ");
    ASSERT_FALSE(hangar.empty());
    EXPECT_EQ("(INFO) Automation: station hangar 3 'demo_fighter_hull' modules demo_small_gun",
              hangar.back());
    const auto last = std::find(lines.begin(), lines.end(), reports[8]);
    for (auto line = last; line != lines.end(); ++line)
        EXPECT_EQ(std::string::npos, line->find("station cargo 'demo_small_gun'")) << *line;
}

// The goods the trade post listed in the "!station" report at that position.
int GoodsAfter(const std::vector<std::string>& lines, const std::string& report) {
    auto at = std::find(lines.begin(), lines.end(), report);
    int goods = 0;
    for (++at; at != lines.end() && at->rfind("(INFO) Automation: station open ", 0) != 0; ++at)
        if (at->rfind("(INFO) Automation: station goods ", 0) == 0) ++goods;
    return goods;
}

TEST(StationRunTest, TheStationsPagesLeadToEachOtherAndTheTradePostStillTradesAfterAnother) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    const std::string script = std::string(kDock) +
                               "90 !pointcontrol btTabShop\n91 !click here\n95 !station\n"
                               // The work page (its hint closed), back to the station, the trade post again.
                               "98 !pointcontrol pWinButWork\n99 !click here\n"
                               "102 !pointcontrol pButtonOk\n103 !click here\n106 !station\n"
                               "109 !pointcontrol pWinButBase\n110 !click here\n"
                               "114 !pointcontrol btTabShop\n115 !click here\n119 !station\n"
                               // The team page with the hero (its hint closed), its Work button, the work
                               // page's Station button, the station's Team button again, and Escape, which
                               // leaves the station from there.
                               "122 !pointcontrol pWinButTeam\n123 !click here\n"
                               "126 !pointcontrol pButtonOk\n127 !click here\n130 !station\n"
                               "133 !pointcontrol pWinButNews\n134 !click here\n137 !station\n"
                               "140 !pointcontrol pWinButBase\n141 !click here\n144 !station\n"
                               "147 !pointcontrol pWinButTeam\n148 !click here\n151 !station\n"
                               "154 !keydown ESCAPE\n155 !keyup ESCAPE\n159 !station\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    const std::vector<std::string> reports = Starting(lines, "(INFO) Automation: station open ");
    ASSERT_EQ(8u, reports.size());
    const char* const tops[] = {"top window 6",  "top window 10", "top window 6", "top window 7",
                                "top window 10", "top window 6",  "top window 7", "top window 22"};
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_NE(std::string::npos, reports[i].find(tops[i])) << i << ": " << reports[i];
    const int goods = GoodsAfter(lines, reports[0]);
    EXPECT_GT(goods, 0);
    EXPECT_NE(std::string::npos, reports[2].find("tab 2")) << reports[2];
    EXPECT_EQ(goods, GoodsAfter(lines, reports[2])) << "the trade post after the work page";
    EXPECT_EQ("(INFO) Automation: station open 0 tab 0 credits 20000 top window 22", reports[7]);
}

// The station's pages as the player goes through them, and the base screen after undocking (B): the
// frame-rate line in the top right corner lies over none of their buttons and texts; the team page tells the
// player how to see a pilot's perks, in a line that fits its box.
TEST(StationRunTest, TheFrameRateLineLiesOverNoButtonOfTheStationsPagesAndTheTeamPageSaysHowToSeePerks) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    const std::string script =
        std::string(kDock) +
        "90 !fpsline\n"
        "92 !pointcontrol btTabShop\n93 !click here\n97 !fpsline\n"
        "100 !pointcontrol pWinButTeam\n101 !click here\n"
        "104 !pointcontrol pButtonOk\n105 !click here\n108 !fpsline\n"
        "108 !cuttexts lbChoosePilot\n"
        "110 !pointcontrol pWinButNews\n111 !click here\n"
        "114 !pointcontrol pButtonOk\n115 !click here\n118 !fpsline\n"
        "120 !pointcontrol pWinButBase\n121 !click here\n"
        "124 !keydown ESCAPE\n125 !keyup ESCAPE\n128 !pointcontrol bt1\n129 !click here\n"
        "135 !keydown B\n136 !keyup B\n140 !pointcontrol pButtonOk\n141 !click here\n"
        "145 !state\n145 !fpsline\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    EXPECT_NE(std::string::npos, Starting(lines, "(INFO) Automation: state ").back().find(" window 5 "));
    EXPECT_EQ(5u, Starting(lines, "(INFO) Automation: 0 controls under the frame-rate line").size());
    for (const std::string& line : Starting(lines, "(INFO) Automation: under the frame-rate line "))
        ADD_FAILURE() << line;
    EXPECT_EQ(1u, Starting(lines, "(INFO) Automation: 0 cut texts under 'lbChoosePilot'").size());
}

TEST(StationRunTest, TheFiguresOfTheCarrierAndOfTheChosenGoodsStayInsideTheirColumns) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    // The ship tab with the carrier's figures; the trade post with its first goods (a hull) chosen, then the
    // guns.
    const std::string script = std::string(kDock) +
                               "90 !cuttexts pTabsPanelFirst\n"
                               "92 !pointcontrol btTabShop\n93 !click here\n97 !cuttexts pTabsPanelSecond\n"
                               "100 !pointcontrol pInventoryItemImageShop 3\n101 !click here\n"
                               "105 !cuttexts pTabsPanelSecond\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    const std::vector<std::string> counts = Starting(lines, "(INFO) Automation: 0 cut texts under ");
    EXPECT_EQ((std::vector<std::string>{"(INFO) Automation: 0 cut texts under 'pTabsPanelFirst'",
                                        "(INFO) Automation: 0 cut texts under 'pTabsPanelSecond'",
                                        "(INFO) Automation: 0 cut texts under 'pTabsPanelSecond'"}),
              counts);
    for (const std::string& line : Starting(lines, "(INFO) Automation: cut text ")) ADD_FAILURE() << line;
}

TEST(StationRunTest, OnTheTradePostARightClickOnAPilotsPortraitReachesItAndOpensTheLevelUp) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    // The third pilot's portrait of the team's list, which stood beside the bays where the trade post's goods
    // lie over them, right-clicked on the trade post's tab.
    const std::string script = std::string(kDock) +
                               "90 !pointcontrol btTabShop\n91 !click here\n"
                               "95 !pointcontrol pPilotItemImage 3\n96 !rightclick here\n100 !state\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    const std::vector<std::string> states = Starting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(1u, states.size());
    EXPECT_NE(std::string::npos, states[0].find(" window 9 ")) << states[0];
}

// The frames of the goods' plates (an 80-pixel picture stretched over the plate's 84) reach up to 5 of their
// pixels in, 5.25 on the screen: the price, its coin among them, stands clear of that border.
constexpr int kPlateFrame = 6;
// A hull's octagon cuts the plate's corners: its inner edge joins the points 19 pixels in from the corner
// along both edges.
constexpr int kOctagonCut = 20;
// The trade window's backing cuts its top right corner 26 pixels in along its top.
constexpr int kBackingBevel = 26;

// On the trade post, each price and its coin, and each count of a stack in the plate's top right corner,
// stand inside the plate clear of its frame, the count also clear of a hull's cut corner. The trade window of
// a module from the carrier's cargo shows the module's name at its top right, left of the backing's bevel.
TEST(StationRunTest, OnTheTradePostPricesCountsAndTheTradeWindowsTitleStandClearOfTheirFrames) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    // The trade post's goods (a hull among them, in its octagon, and the heavy frame of the big gun) and the
    // carrier's cargo, which the demo's script stocks, along the bottom; then Sell for a weapon booster.
    const std::string script =
        std::string(kDock) +
        "86 runscript \"StockDemoCargo() "
        "GetPlayerMotherShip():AddModuleToInventory('demo_weapon_booster', 1)\"\n"
        "90 !pointcontrol btTabShop\n91 !click here\n"
        "95 !boxes pShopListMainPanel\n96 !boxes pInventoryMainPanel\n"
        "98 !pointcargo demo_weapon_booster\n99 !click here\n103 !pointcontrol btSell\n104 !click here\n"
        "108 !boxes pTradeBacking\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    size_t counted = 0;
    for (int frame : {95, 96}) {
        SCOPED_TRACE(frame);
        size_t priced = 0;
        for (const auto& plate : e2e::GroupsOf(e2e::BoxesOfFrame(lines, frame), "InventoryItemDesc_")) {
            const e2e::DrawnBox& box = plate.front();
            if (const e2e::DrawnBox* count = e2e::FindBox(plate, "pInventoryItemRamka", true)) {
                ++counted;
                const int right = box.Right() - count->Right(), below = count->top - box.top;
                EXPECT_GE(right, kPlateFrame) << count->words << " stands on the frame";
                EXPECT_GE(below, kPlateFrame) << count->words << " stands on the frame";
                EXPECT_GE(right + below, kOctagonCut) << count->words << " stands on the frame's corner";
            }
            const e2e::DrawnBox* price = e2e::FindBox(plate, "pInventoryItemCost", true);
            const e2e::DrawnBox* coin = e2e::FindBox(plate, "pCreditSign");
            if (!price) continue;
            ++priced;
            ASSERT_NE(nullptr, coin) << price->words;
            EXPECT_LE(price->Right(), box.Right() - kPlateFrame) << price->words << " runs into the frame";
            EXPECT_LE(price->Bottom(), box.Bottom() - kPlateFrame) << price->words;
            EXPECT_GE(coin->left, box.left + kPlateFrame) << price->words;
            EXPECT_LE(coin->Right(), price->left) << price->words;
        }
        EXPECT_GT(priced, 3u);
    }
    EXPECT_GE(counted, 4u) << "the stacks of the goods and of the cargo";
    const std::vector<e2e::DrawnBox> trade = e2e::BoxesOfFrame(lines, 108);
    const e2e::DrawnBox* backing = e2e::FindBox(trade, "pTradeBacking");
    const e2e::DrawnBox* title = e2e::FindBox(trade, "pTradeModuleWindow", true);
    ASSERT_NE(nullptr, backing);
    ASSERT_NE(nullptr, title);
    EXPECT_EQ("Weapon booster", title->words);
    EXPECT_TRUE(backing->Holds(*title));
    EXPECT_LE(title->Right(), backing->Right() - kBackingBevel) << "the title runs into the bevel";
}

// The pilots' cards of the level-up, which a right click on a portrait opens: each name stands inside its
// card, above the frame's bottom line (2 of its picture's 64 rows stretched over the card's 100, 3.1 on the
// screen), clear of the points above it, which end inside the frame's right edge (2 pixels wide).
TEST(StationRunTest, TheLevelUpsCardsWriteEachPilotsNameAboveTheCardsBottomLine) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    const std::string script = std::string(kDock) +
                               "90 !pointcontrol pPilotItemImage 3\n91 !rightclick here\n"
                               "95 !state\n96 !boxes pPilotsMainPanelLevelUp\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 95), " window 9 "));
    std::vector<std::string> names;
    for (const auto& card : e2e::GroupsOf(e2e::BoxesOfFrame(lines, 96), "PilotItemDesc_")) {
        const e2e::DrawnBox* name = e2e::FindBox(card, "pPilotItemRamka", true);
        if (!name) continue;
        names.push_back(name->words);
        const e2e::DrawnBox& box = card.front();
        EXPECT_TRUE(box.Holds(*name)) << name->words;
        EXPECT_LE(name->Bottom(), box.Bottom() - 4) << name->words << " lies on the card's bottom line";
        if (const e2e::DrawnBox* points = e2e::FindBox(card, "pPilotAddSkills", true)) {
            EXPECT_FALSE(name->Overlaps(*points)) << name->words;
            EXPECT_LE(points->Right(), box.Right() - 4) << points->words << " lies on the card's edge";
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Falcon", "Korsar", "Raven"}), names) << "the hero and his wingmen";
}

// On the base screen (B in flight) the carrier's slots: no slot's name, type or price lies over another
// slot's frame or over another slot's words.
TEST(StationRunTest, OnTheBaseScreenTheCarriersSlotCaptionsStandClearOfTheOtherSlots) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    const std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "90 !keydown B\n91 !keyup B\n95 !pointcontrol pButtonOk\n96 !click here\n"
        "100 !state\n101 !boxes pEquipmentMainPanel\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 100), " window 5 "));
    const auto slots = e2e::GroupsOf(e2e::BoxesOfFrame(lines, 101), "EquipmentItemDesc_");
    ASSERT_EQ(4u, slots.size()) << "the carrier's big gun, turret and two systems";
    for (size_t i = 0; i < slots.size(); ++i)
        for (const e2e::DrawnBox& words : slots[i]) {
            if (words.words.empty()) continue;
            for (size_t j = 0; j < slots.size(); ++j) {
                if (j == i) continue;
                const e2e::DrawnBox* frame = e2e::FindBox(slots[j], "pInventoryItemRamka");
                ASSERT_NE(nullptr, frame);
                EXPECT_FALSE(words.Overlaps(*frame)) << words.words << " over the frame of slot " << j;
                for (const e2e::DrawnBox& other : slots[j]) {
                    if (other.words.empty()) continue;
                    EXPECT_FALSE(words.Overlaps(other)) << words.words << " over " << other.words;
                }
            }
        }
}

// The "!station" report of that frame (as the script gives it before the hero's creation), without the
// prices, which follow where the mothership is.
std::vector<std::string> StationReport(const std::vector<std::string>& lines, long frame,
                                       bool newHero = true) {
    std::vector<std::string> report;
    for (const std::string& line : e2e::ReportOfFrame(lines, frame, newHero))
        if (line.rfind("station ", 0) == 0) report.push_back(line.substr(8, line.find(" price") - 8));
    return report;
}

TEST(StationRunTest, WhatThePlayerBoughtAndFittedAndTheCreditsSurviveASaveLoadedInAFreshProgram) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    // The trade post: the fighter's hull, then two guns (each trade window reported before its Buy); on the
    // ship tab the hull into the fourth bay and a gun on it; Escape and OK undock; F5.
    const std::string script =
        std::string(kDock) +
        "90 !pointcontrol btTabShop\n91 !click here\n"
        "95 !pointcontrol btBuy\n96 !click here\n99 !station\n101 !pointcontrol btBuy\n102 !click here\n"
        "106 !pointcontrol pInventoryItemImageShop 3\n107 !click here\n"
        "111 !pointcontrol btBuy\n112 !click here\n116 !pointcontrol btInc\n117 !click here\n119 !station\n"
        "121 !pointcontrol btBuy\n122 !click here\n"
        "130 !pointcontrol btTabShip\n131 !click here\n"
        "135 !pointcontrol pInventoryItemImage 1\n136 !click here\n"
        "140 !pointcontrol pHangarItemImage 4\n141 !click here\n"
        "146 !pointcontrol pHangarItemImage 4\n147 !click here\n"
        "152 !pointcontrol pInventoryItemImage 1\n153 !click here\n"
        "158 !pointcontrol pInventoryItemImageEq 1\n159 !click here\n"
        "166 !keydown ESCAPE\n167 !keyup ESCAPE\n172 !pointcontrol bt1\n173 !click here\n"
        "178 !station\n181 !keydown F5\n182 !keyup F5\n";
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, script));
    std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    const std::vector<std::pair<int, int>> deals = Deals(lines);
    ASSERT_EQ(2u, deals.size());
    const int credits = 20000 - deals[0].second - 2 * deals[1].second;
    const std::vector<std::string> undocked = StationReport(lines, 178);
    EXPECT_EQ((std::vector<std::string>{"open 0 tab 0 credits " + std::to_string(credits) + " top window 22",
                                        "cargo 'demo_small_gun' count 1",
                                        "hangar 3 'demo_fighter_hull' modules demo_small_gun"}),
              undocked);

    // The main menu's Load, the newest entry, Load. The hero is found by his name again (the station's team
    // button opens its page on him), the loaded objects' order notwithstanding.
    folder.Write("automation.txt",
                 "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                 "30 !click 150 282\n45 !click 300 158\n55 !click 210 476\n80 !fixedstep 0.1\n100 !station\n"
                 "101 runscript \"LOG('the hero: ' .. (GetPilot('Hero') and 'found' or 'lost'))\"\n");
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {}));
    lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    EXPECT_EQ(undocked, StationReport(lines, 100, false));
    EXPECT_EQ(1u, Starting(lines, "[ScriptSystem] the hero: found").size());
}

}  // namespace

namespace {

// At the dock: the ship tab with the carrier's slots; the trade post; its turret bought (Buy, then Buy in the
// trade window) and, on the ship tab, clicked in the cargo and then on the carrier's turret slot.
const char kKindsOfModules[] =
    "90 !station\n"
    "93 !pointcontrol btTabShop\n94 !click here\n99 !station\n"
    "101 !pointcontrol pInventoryItemImageShop 5\n102 !click here\n"
    "106 !pointcontrol btBuy\n107 !click here\n"
    "112 !pointcontrol btBuy\n113 !click here\n"
    "118 !pointcontrol btTabShip\n119 !click here\n"
    "124 !pointcontrol pInventoryItemImage 1\n125 !click here\n"
    "130 !pointcontrol pInventoryItemImageEq 2\n131 !click here\n136 !station\n";

// The "frame <name> colour <r g b>" of the report's plate or slot line that holds the text; empty when none
// does.
std::string LookOf(const std::vector<std::string>& report, const std::string& text) {
    for (const std::string& line : report) {
        const size_t frame = line.find(" frame ");
        if (frame == std::string::npos || line.find(text) == std::string::npos) continue;
        const size_t end = line.find(" caption");
        return line.substr(frame + 1, end == std::string::npos ? std::string::npos : end - frame - 1);
    }
    return "";
}

// The station shows each kind of module in its own frame and colour, with its own caption: on the carrier's
// equipment its big gun, its turret's empty place and its systems; on the trade post the small gun, the big
// gun, the turret and the radar; the turret bought there fills the carrier's turret place.
void ExpectEachKindOfModuleLooksItsOwn(const std::vector<std::string>& lines) {
    const std::vector<std::string> ship = e2e::ReportOfFrame(lines, 90);
    const std::string bigGun = LookOf(ship, "slot 0 of 'demo_carrier_hull'");
    const std::string turret = LookOf(ship, "slot 1 of 'demo_carrier_hull'");
    const std::string system = LookOf(ship, "slot 2 of 'demo_carrier_hull'");
    EXPECT_EQ(0u, bigGun.find("frame framebiggun ")) << bigGun;
    EXPECT_EQ(0u, turret.find("frame frameturret ")) << turret;
    EXPECT_EQ(0u, system.find("frame framesystembig ")) << system;
    EXPECT_TRUE(e2e::Reports(ship, "slot 0 of 'demo_carrier_hull' " + bigGun +
                                       " caption 'Big gun' module "
                                       "'demo_big_gun'"));
    EXPECT_TRUE(
        e2e::Reports(ship, "slot 1 of 'demo_carrier_hull' " + turret + " caption 'Turret' module ''"));
    EXPECT_TRUE(e2e::Reports(ship, "slot 3 of 'demo_carrier_hull' " + system +
                                       " caption 'System' module "
                                       "'demo_shield'"));

    const std::vector<std::string> goods = e2e::ReportOfFrame(lines, 99);
    const std::string looks[] = {LookOf(goods, "'demo_small_gun'"), LookOf(goods, "'demo_big_gun'"),
                                 LookOf(goods, "'demo_turret'"), LookOf(goods, "'demo_radar'")};
    const char* const frames[] = {"framesmallgun", "framebiggun", "frameturret", "framesystem"};
    for (size_t i = 0; i < std::size(looks); ++i) {
        ASSERT_EQ(0u, looks[i].find(std::string("frame ") + frames[i] + " colour ")) << looks[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(looks[i].substr(looks[i].find(" colour")), looks[j].substr(looks[j].find(" colour")))
                << frames[i] << " and " << frames[j] << " share their colour";
    }
    EXPECT_EQ(bigGun, looks[1]) << "a big gun looks the same in the list and on the ship";
    EXPECT_EQ(turret, looks[2]);
    EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, 136), "slot 1 of 'demo_carrier_hull' " + turret +
                                                                 " caption 'Turret' module 'demo_turret'"));
}

TEST(StationRunTest, EachKindOfModuleShowsItsOwnFrameColourAndCaption) {
    testsupport::TempDir folder;
    PrepareFolder(folder);
    ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, std::string(kDock) + kKindsOfModules));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectACleanLog(lines);
    ExpectEachKindOfModuleLooksItsOwn(lines);
}

// How many pixels of the screenshot's box (of 800 x 600) pass the colour test.
size_t PixelsOf(const testsupport::TempDir& folder, const char* name, int left, int top, int right,
                int bottom, bool (*colour)(const uint8_t*)) {
    const std::string file = folder.Read(name);
    platform::gfx::Image image;
    std::vector<uint8_t> rgba;
    if (!platform::gfx::Succeeded(
            platform::gfx::DecodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image)) ||
        !platform::gfx::Succeeded(platform::gfx::ImageToRgba(image, 0, rgba)) ||
        rgba.size() != size_t(800) * 600 * 4)
        return 0;
    size_t count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += colour(&rgba[(size_t(y) * 800 + x) * 4]) ? 1 : 0;
    return count;
}

bool Orange(const uint8_t* p) {
    return p[0] > 200 && p[1] > 110 && p[1] < 190 && p[2] < 110;
}
bool Pink(const uint8_t* p) {
    return p[0] > 200 && p[1] < 160 && p[2] > 140;
}
bool Yellow(const uint8_t* p) {
    return p[0] > 200 && p[1] > 195 && p[2] < 150;
}
bool Blue(const uint8_t* p) {
    return p[2] > 200 && p[1] > 140 && p[0] < 120;
}

// The same on GL, the pictures looked at: on the carrier's picture the big gun's slot framed in orange, the
// turret's in pink and the systems' in blue; on the trade post the small gun's plate framed in yellow, the
// big gun's in orange, the turret's in pink and the radar's in blue.
TEST(StationRunTest, OnGlEachKindOfModuleIsFramedInItsOwnColour) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
    testsupport::TempDir folder;
    PrepareFolder(folder);
    const std::string pictures =
        "90 !screenshot kinds_ship.png\n99 !screenshot kinds_goods.png\n136 !screenshot kinds_fitted.png\n";
    {
        testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
        testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
        testsupport::ProgramLeakCheckOnGl leakCheck;
        ASSERT_EQ(0, e2e::RunWithNewHeroIn(folder, std::string(kDock) + kKindsOfModules + pictures));
    }
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    ExpectEachKindOfModuleLooksItsOwn(lines);
    const struct {
        const char* picture;
        const char* what;
        int left, top, right, bottom;
        bool (*colour)(const uint8_t*);
    } boxes[] = {
        {"kinds_ship.png", "the big gun's slot", 517, 162, 589, 218, Orange},
        {"kinds_ship.png", "the turret's slot", 517, 278, 589, 334, Pink},
        {"kinds_ship.png", "the radar's slot", 437, 206, 509, 262, Blue},
        {"kinds_goods.png", "the small gun's plate", 353, 214, 437, 298, Yellow},
        {"kinds_goods.png", "the big gun's plate", 441, 38, 525, 122, Orange},
        {"kinds_goods.png", "the turret's plate", 441, 126, 525, 210, Pink},
        {"kinds_goods.png", "the radar's plate", 441, 214, 525, 298, Blue},
        {"kinds_fitted.png", "the fitted turret's slot", 517, 278, 589, 334, Pink},
    };
    for (const auto& box : boxes)
        EXPECT_GT(PixelsOf(folder, box.picture, box.left, box.top, box.right, box.bottom, box.colour), 100u)
            << box.what;
}

}  // namespace
