// The windows after a mission over the real GUI, the window stack and a real player: the bounty counted from
// the destroyed ships and paid once, the money lines, the team's points gained, and the ways on to the
// level-up and the bounty by rank.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameWindowsFixture.h"
#include "RecordingGameHost.h"
#include "StationFixture.h"
#include "crew/GamePlayer.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/windows/AftermathInfo.h"
#include "gameui/windows/AftermathWindows.h"
#include "gameui/windows/LevelUpWindows.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/controls/GUIText.h"

namespace {

// Follows money and pilot points from the aftermath record to the text the player reads. SetUp
// writes the layouts, the perk tree and the script answers, starts the windows, then installs the
// record; TearDown undoes this in reverse. A test usually plays a mission through PlayMission,
// fills the player's list of destroyed ships, and then asks the record directly or opens a window
// over it. The record and the player's credits last for the whole test, so what one step pays or
// consumes is seen by the next, and the order of the steps matters.
class AftermathWindowsTest : public StationFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        for (const char* layout : {"Aftermath", "MorePiratesInfo", "LevelUp2"})
            WriteFile(std::string("DATA/GUI/") + layout + ".scr",
                      SourceText((std::string("data/DATA/GUI/") + layout + ".scr").c_str()));
        // Each definition holds a bare header and no texture entries; the tests check texts,
        // buttons and flags, not images.
        for (const char* file : {"common", "panels", "levelup2", "Dynamic/Pilots"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Dynamic/Pilots.scr", SourceText("data/DATA/GUI/Dynamic/Pilots.scr"));
        WriteFile("DATA/GUI/Dynamic/Properties.scr", SourceText("data/DATA/GUI/Dynamic/Properties.scr"));
        WriteFile("DATA/GUI/Dynamic/Equipment.scr", SourceText("data/DATA/GUI/Dynamic/Equipment.scr"));
        // A rookie's head is worth 100, any other ship's 40.
        scripts.functions["CostOfHead"] = [](const std::vector<ScriptParam::Value>& arguments) {
            // The argument's presence is checked before its text, so a call without arguments is
            // answered with 40 instead of reading an empty vector.
            return std::vector<double>{!arguments.empty() && arguments[0].text == "PirateRookie" ? 100.0
                                                                                                 : 40.0};
        };
        scripts.Answer("GetPilotLevel", 2);
        WriteFile("DATA/TEXTURE/INTERFACE/PILOT/PERKTREE/tree.ini",
                  "[image]\nname=tree.dds\ntuv=tree.tuv\n[Slot1]\nimage_coord=10 20\nname=Piloting_2\n");
        hero = PilotOf(SlotShip(0));
        // The name matches the tree.ini written just above, without its extension.
        hero->mapping_name.Set("tree");
        StartWindows(root);
        AftermathInfo::Install(&record);
    }
    void TearDown() override {
        // The installed pointer leads into this fixture, so it is cleared before the fixture and
        // its record are destroyed.
        AftermathInfo::Install(nullptr);
        StopWindows(root);
        StationFixture::TearDown();
    }
    // Gives null for a null window, a window without its GUI part, a missing component and a
    // component of another type alike, so one null check in a test covers them all.
    template <class T = GUIVisual>
    T* Find(GUIGameWindow* window, const char* name) {
        return window && window->GetGUIWindow()
                   ? dynamic_cast<T*>(window->GetGUIWindow()->FindComponent(name))
                   : nullptr;
    }
    // A missing control reads as "(none)", which keeps it apart from a control whose caption is
    // empty, as the stocks amount is expected to be.
    std::string Text(GUIGameWindow* window, const char* name) {
        auto* text = Find<GUIText>(window, name);
        return text ? text->caption.Text() : "(none)";
    }
    // A level started with the money, the mission ended with the other amount and the hero's points grown.
    void PlayMission(int32_t before, int32_t after) {
        // The points must be set before BeginLevel and raised before EndMission, since each call
        // records them as they stand. The gain is 9.5 - 2.0 = 7.5, which the windows and
        // GetPointsGained give as 7.
        hero->points.Set(2.0f);
        record.BeginLevel(player, before);
        hero->points.Set(9.5f);
        // The player's credits and the amount handed to EndMission are kept equal, so a bounty
        // paid later adds to the same sum the record holds.
        player->SetCredits(after);
        record.EndMission(player, after, 1, 0, 0);
    }

    AftermathInfo record;
    GamePilot* hero = nullptr;
};

TEST_F(AftermathWindowsTest, TheBountyCountsEachRankAndIsPaidOnce) {
    PlayMission(1000, 1000);
    // The rookies come in two records with another rank between them, so their count must add up
    // across records: 2 + 3 = 5. The bounty is 2 * 100 + 1 * 40 + 3 * 100 = 540, which takes the
    // credits from 1000 to 1540.
    player->GetDestroyedShips() = {
        {"PirateRookie", 2, 0.0f}, {"demo_fighter_hull", 1, 0.0f}, {"PirateRookie", 3, 0.0f}};
    EXPECT_EQ(540, record.GetPiratesBounty(player));
    EXPECT_EQ(5, record.block[AftermathInfo::kRookieCount]);
    EXPECT_EQ(100, record.block[AftermathInfo::kRookieCost]);
    EXPECT_EQ(300, record.block[AftermathInfo::kRookieSum]) << "the last record of the rank";
    EXPECT_EQ(0, record.block[AftermathInfo::kToughCount]);
    EXPECT_TRUE(player->GetDestroyedShips().empty()) << "the records are consumed";
    EXPECT_EQ(1540, player->GetCredits());
    // A ship added after the payment changes neither the returned sum nor the credits.
    player->GetDestroyedShips() = {{"PirateRookie", 1, 0.0f}};
    EXPECT_EQ(540, record.GetPiratesBounty(player)) << "paid once";
    EXPECT_EQ(1540, player->GetCredits());
    // The new level lifts the paid state but leaves the ship added above in the list, so the next
    // count is 1 * 100 = 100, without the earlier 540.
    record.BeginLevel(player, 1540);
    EXPECT_EQ(100, record.GetPiratesBounty(player)) << "a new level counts again";
}

// Each mission's end copies its value and raises the highest level reached, which only ever grows.
TEST_F(AftermathWindowsTest, TheMissionsEndCopiesItsValueAndRaisesTheHighestLevel) {
    // The cases share one record and must run in this order: level 3 sets the highest, level 2
    // leaves it at 3, level 5 raises it. The mission's value is simply replaced each time, even by
    // 0, and exit code 0 sets the kNotResult1 field.
    const struct {
        int32_t exitCode, level, value;
        int32_t highest, notResult1;
    } cases[] = {
        {1, 3, 250, 3, 0},
        {0, 2, 100, 3, 1},
        {1, 5, 0, 5, 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.level);
        record.EndMission(player, 700, item.exitCode, item.level, item.value);
        EXPECT_EQ(item.highest, record.block[AftermathInfo::kHighestMissionValue]);
        EXPECT_EQ(item.value, record.block[AftermathInfo::kMissionValue]);
        EXPECT_EQ(item.notResult1, record.block[AftermathInfo::kNotResult1]);
        EXPECT_EQ(1, record.block[AftermathInfo::kFinished]);
        EXPECT_EQ(700, record.block[AftermathInfo::kMoneyAtEnd]);
    }
    AftermathInfo untouched;
    untouched.EndMission(nullptr, 700, 1, 4, 9);
    EXPECT_EQ(0, untouched.block[AftermathInfo::kHighestMissionValue]) << "no player team";
}

TEST_F(AftermathWindowsTest, PointsGainedPastTheIntegersTakeTheNearestEnd) {
    // A script's experience can make a pilot's points any float; a saved record can hold nan.
    const std::string name = hero->GetNameText();
    // In range, the fraction is dropped: 17.5 - 10 = 7.5 gives 7. A difference such as 3e9 -
    // (-3e9) = 6e9 does not fit an int32_t and is held at its end, because converting it directly
    // would be undefined. A nan start counts as 0, so 5 remains.
    const struct {
        float start, end;
        int32_t gained;
    } cases[] = {
        {10.0f, 17.5f, 7},        {0.0f, 3e38f, INT32_MAX}, {-3e9f, 3e9f, INT32_MAX},
        {3e9f, -3e9f, INT32_MIN}, {std::nanf(""), 5.0f, 5},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.end);
        // Both tables are written directly under the pilot's name, which allows values that
        // PlayMission never produces.
        record.startPoints[name] = item.start;
        record.endPoints[name] = item.end;
        EXPECT_EQ(item.gained, record.GetPointsGained(player, name.c_str()));
    }
}

TEST_F(AftermathWindowsTest, TheWindowShowsTheMoneyAndThePointsAndPaysOnlyOnItsFirstOpening) {
    // The mission loses 200 and the two rookies bring 2 * 100 = 200, so the final amount is 1000
    // again. The loss itself is shown as 0, not as -200.
    PlayMission(1000, 800);
    player->GetDestroyedShips() = {{"PirateRookie", 2, 0.0f}};
    EXPECT_EQ(7, record.GetPointsGained(player, hero->GetNameText()));
    EXPECT_EQ(0, record.GetPointsGained(player, "Nobody"));
    // The second round opens a new window over the same record: it must show the same 200 without
    // adding it to the credits again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GUIGameWindow* window = Stack().Open(Aftermath::kKind, 0);
        ASSERT_NE(nullptr, dynamic_cast<Aftermath*>(window));
        EXPECT_EQ("1000", Text(window, "PrevFinAmount"));
        EXPECT_EQ("200", Text(window, "PiratesAddFinAmount"));
        EXPECT_EQ("1000", Text(window, "CurFinAmount"));
        EXPECT_EQ("0", Text(window, "AddFinAmount")) << "the mission lost money";
        EXPECT_EQ("", Text(window, "StocksAddFinAmount"));
        EXPECT_EQ(0, Find(window, "StocksAddFin")->GetVisibleFlag()) << "no stocks";
        EXPECT_EQ(1000, player->GetCredits()) << "the bounty is paid once";
        window->Refresh();
        PilotsComponent* list = dynamic_cast<Aftermath*>(window)->QueryPilots();
        ASSERT_NE(nullptr, list);
        bool shown = false;
        // The hero's place in the list isn't assumed and a slot may be empty, so every slot is
        // searched and the flag proves that he was found at all.
        for (int32_t i = 0; i < PilotsComponent::kItemCount; ++i)
            if (list->GetItem(i) && list->GetItem(i)->pilot == hero) {
                EXPECT_EQ("+7", std::string(list->GetItem(i)->addSkills->caption.Text()));
                shown = true;
            }
        EXPECT_TRUE(shown);
        Stack().CloseAll();
    }
}

TEST_F(AftermathWindowsTest, NextLeadsToTheHerosLevelUpAndTheBountyWindowListsTheRanks) {
    PlayMission(500, 500);
    // The total is 3 * 100 + 2 * 40 = 380. No captain was destroyed, so that rank's line must show
    // 0 rather than stay blank.
    player->GetDestroyedShips() = {{"PirateRookie", 3, 0.0f}, {"demo_fighter_hull", 2, 0.0f}};
    // The game's actions, among them the one that closes the top window.
    ASSERT_EQ(1, gameInterface->Init());
    GUIGameWindow* window = Stack().Open(Aftermath::kKind, 0);
    ASSERT_NE(nullptr, window);
    Click(Find(window, "pMorePiratInfo"));
    GUIGameWindow* bounty = Stack().Top();
    ASSERT_EQ(MorePiratesInfo::kKind, bounty->GetKind());
    EXPECT_EQ("3", Text(bounty, "pRookieCount"));
    EXPECT_EQ("100", Text(bounty, "pRookieCost"));
    EXPECT_EQ("300", Text(bounty, "pRookieSumm"));
    EXPECT_EQ("0", Text(bounty, "pCaptainCount"));
    EXPECT_EQ("380", Text(bounty, "pTotalSumm"));
    // The window binds no button of its own: its layout's OK closes the top window.
    Click(Find(bounty, "pButtonOk"));
    ASSERT_EQ(Aftermath::kKind, Stack().TopKind());

    Click(Find(window, "bWinNext"));
    auto* levelUp = dynamic_cast<LevelUp2*>(Stack().Top());
    ASSERT_NE(nullptr, levelUp);
    // Next takes the aftermath window off the stack instead of leaving it under the level-up.
    EXPECT_EQ(-1, Stack().FindKind(Aftermath::kKind));
    EXPECT_EQ(hero, levelUp->GetShownPilot());
    Stack().CloseAll();
    // Once all the windows are closed, every pause they asked of the game must have been given
    // back.
    EXPECT_EQ(0, game.pauseDepth);
}

// The bounty window binds none of its controls: an OK button without an action in its layout does nothing.
TEST_F(AftermathWindowsTest, TheBountyWindowBindsNoButtonOfItsOwn) {
    std::string layout = SourceText("data/DATA/GUI/MorePiratesInfo.scr");
    // The button's own line: the window's hot key names the action too.
    const size_t action = layout.find("\nAction=A_RETURN\n");
    // The match starts at the line break before the action, so erasing from one character later
    // keeps that break. The 16 characters are "Action=A_RETURN" and its own line break.
    if (action != std::string::npos) layout.erase(action + 1, 16);
    // This replaces the layout SetUp wrote, so it has to come before the window is opened.
    WriteFile("DATA/GUI/MorePiratesInfo.scr", layout);
    GUIGameWindow* bounty = Stack().Open(MorePiratesInfo::kKind, 0);
    ASSERT_NE(nullptr, bounty);
    GUIVisual* ok = Find(bounty, "pButtonOk");
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(nullptr, ok->clickCallback);
    Stack().CloseAll();
}

}  // namespace
