// The hero's creation in the running program, by the player's clicks and keys: a new game stops in its first
// location at the character selection, where the player picks a specialisation, types a name and goes on to
// the hero's first level-up, which buys a perk of the chosen tree; then the location plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::LinesStarting;
using e2e::RunAutomated;

TEST(HeroRunTest, TheCharacterSelectionNamesTheHeroAndGivesHimTheChosenTree) {
    testsupport::TempDir folder;
    // The location is entered at frame 71. OK to the note over the hint and to the hint; Missiles; the name
    // field emptied with backspace and "Kite" typed; Next and OK to the question; in the level-up, OK to its
    // hint, a click on the missile man's first gun perk, Next and OK to keep it; OK to the in-flight screen's
    // hint.
    std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "74 !state\n77 !click 375 346\n80 !click 400 277\n83 !click 71 285\n86 !click 135 188\n";
    for (int frame = 88; frame < 100; frame += 2)
        script += std::to_string(frame) + " !keydown BACK\n" + std::to_string(frame + 1) + " !keyup BACK\n";
    script +=
        "101 !type Kite\n108 !click 735 565\n111 !click 359 345\n114 !click 400 277\n117 !click 476 152\n"
        "120 !click 734 565\n123 !click 359 345\n128 !pilots\n132 !pointcontrol pButtonOk\n132 !click "
        "here\n135 !state\n";
    ASSERT_EQ(0, RunAutomated(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(2u, states.size());
    // Waiting in the location, paused, with the character selection's hint over it.
    EXPECT_NE(std::string::npos, states[0].find("state 19 time mode 0 window 26")) << states[0];
    // Then in play, once the in-flight screen's hint is closed.
    EXPECT_NE(std::string::npos, states[1].find("state 19 time mode 1 window 22")) << states[1];
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 25 opened", "GameWindowStack: window kind 25 closed",
          "GameWindowStack: window kind 9 opened", "GameWindowStack: window kind 9 closed",
          "GameWindowStack: window kind 26 opened", "GameWindowStack: window kind 26 closed"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    const std::vector<std::string> hero = LinesStarting(lines, "(INFO) Automation: pilot 'Hero'");
    ASSERT_EQ(1u, hero.size());
    EXPECT_NE(std::string::npos, hero[0].find("callsign 'Kite'")) << hero[0];
    // The gun perk is only in the missile man's tree; it cost 15 of the 25 points.
    EXPECT_NE(std::string::npos, hero[0].find("points 10.0 perks Piloting_1,Gunnery_1,F_Weapon_AC"))
        << hero[0];
}

// Every key that types, typed into the name field, is the field's alone: none of them runs its key binding
// (G the star map, Q the quest log, N the mail, H the help, F, V, Space, the number keys) nor a game key, and
// the name keeps what was typed last.
TEST(HeroRunTest, TypingANameWithEveryLetterLeavesTheKeyBindingsAlone) {
    testsupport::TempDir folder;
    // OK to the note over the hint and to the hint; the name field clicked and emptied; each character typed
    // and taken back with Backspace; "Kite" typed; Next and OK to the question.
    std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "77 !click 375 346\n80 !click 400 277\n86 !click 135 188\n";
    for (int frame = 88; frame < 100; frame += 2)
        script += std::to_string(frame) + " !keydown BACK\n" + std::to_string(frame + 1) + " !keyup BACK\n";
    long frame = 100;
    for (char typed : std::string("abcdefghijklmnopqrstuvwxyz0123456789 ")) {
        script += std::to_string(frame) + " !type " + std::string(1, typed) + "\n";
        script +=
            std::to_string(frame + 2) + " !keydown BACK\n" + std::to_string(frame + 3) + " !keyup BACK\n";
        frame += 4;
    }
    script += std::to_string(frame) + " !state\n" + std::to_string(frame + 1) + " !type Kite\n" +
              std::to_string(frame + 8) + " !click 735 565\n" + std::to_string(frame + 11) +
              " !click 359 345\n" + std::to_string(frame + 16) + " !pilots\n";
    ASSERT_EQ(0, RunAutomated(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    // From the character selection's opening to the typing's end only its note came and went, and the
    // selection is still on top, the game paused behind it.
    const auto typed =
        std::find(lines.begin(), lines.end(), LinesStarting(lines, "(INFO) Automation: state ").at(0));
    std::vector<std::string> opened;
    for (auto line = std::find(lines.begin(), typed, "(INFO) GameWindowStack: window kind 25 opened");
         line != typed; ++line)
        if (line->find("GameWindowStack: window kind") != std::string::npos) opened.push_back(*line);
    EXPECT_EQ(std::vector<std::string>({"(INFO) GameWindowStack: window kind 25 opened",
                                        "(INFO) GameWindowStack: window kind 26 opened",
                                        "(INFO) GameWindowStack: window kind 26 closed"}),
              opened);
    EXPECT_NE(std::string::npos, typed->find("state 19 time mode 0 window 25")) << *typed;
    const std::vector<std::string> hero = LinesStarting(lines, "(INFO) Automation: pilot 'Hero'");
    ASSERT_EQ(1u, hero.size());
    EXPECT_NE(std::string::npos, hero[0].find("callsign 'Kite'")) << hero[0];
}

// A first start without a profile: the main menu opens the profile window, where the player types a name,
// confirms it and is asked whether to make the profile; the new game then stops at the hero's creation.
TEST(HeroRunTest, ANewProfileLeadsToTheCharacterSelection) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::StartWithoutAProfile(folder);
    // The name field, "Kite" typed, Choose, yes to making it; New game, the difficulty, the movie skipped.
    const std::string script =
        "1 !fixedstep 0.0333333\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n10 !state\n12 !click 390 430\n"
        "14 !type Kite\n22 !click 210 476\n27 !click 313 345\n30 !state\n"
        "34 !click 150 210\n49 !click 340 364\n64 !keydown ESCAPE\n65 !keyup ESCAPE\n90 !state\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, script));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    ExpectNoErrors(lines);
    auto at = lines.begin();
    for (const char* line :
         {"GameWindowStack: window kind 18 opened", "GameWindowStack: window kind 18 closed",
          "GameWindowStack: window kind 25 opened"}) {
        at = std::find(at, lines.end(), std::string("(INFO) ") + line);
        ASSERT_NE(lines.end(), at) << line;
    }
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(3u, states.size());
    EXPECT_NE(std::string::npos, states[0].find("window 18")) << states[0];
    EXPECT_NE(std::string::npos, states[1].find("window 24")) << states[1];
    EXPECT_EQ(0u, states[2].find("(INFO) Automation: state 19 ")) << states[2];
    EXPECT_TRUE(std::filesystem::exists(folder.File("Profiles/Kite/profile.info")));
}

}  // namespace
