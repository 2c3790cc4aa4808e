// Whole-program runs of the dialog window as the player meets it in flight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

// A dialog whose message offers no answer waits, paused, until the player clicks anywhere: the click ends the
// dialog and the flight goes on.
TEST(DialogRunTest, AClickEndsADialogWhoseMessageOffersNoAnswer) {
    testsupport::TempDir folder;
    e2e::CopyDemoData(folder);
    folder.Write(
        "DATA/Scripts/Trade/mute.xml",
        "<Dialog>\n<start_message_name>hello</start_message_name>\n<DialogMessage name=\"hello\">"
        "<pilot_name></pilot_name><message>Hello</message><sound_name></sound_name></DialogMessage>\n"
        "</Dialog>\n");
    const std::string script = std::string(e2e::kSkipIntro) +
                               "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                               "100 runscript \"StartTradeDialog('mute')\"\n105 !state\n"
                               "108 !click 400 300\n113 !state\n";
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> log = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    const std::vector<std::string> states = e2e::LinesStarting(log, "(INFO) Automation: state ");
    ASSERT_EQ(2u, states.size());
    EXPECT_NE(std::string::npos, states[0].find("time mode 0 window 13 interface state 20")) << states[0];
    EXPECT_NE(std::string::npos, states[1].find("time mode 1 window 22 interface state 3")) << states[1];
    EXPECT_EQ(1u, e2e::LinesStarting(log,
                                     "(INFO) DialogWindow: DATA\\Scripts\\Trade\\mute.xml ends at a "
                                     "message with no answer")
                      .size());
}

// The demo station's offer on screens larger than the 800 x 600 the layout is drawn for (on GL, whose window
// takes the size the settings ask for): the pane, as wide as the screen less 214, and the portrait beside it
// stand on the screen, and the spoken lines and the answers stand inside the pane, clear of its frame and of
// the portrait; the same after the second answer brought the pay's message.
TEST(DialogRunTest, OnLargerScreensTheDialogsPaneTextAnswersAndPortraitStandOnTheScreen) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL run needs an X server: " << why;
    // The pane's frame reaches this far into it.
    constexpr int kPaneFrame = 8;
    const struct { int width, height; } screens[] = {{1024, 768}, {1280, 1024}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        testsupport::TempDir folder;
        e2e::CopyDemoData(folder);
        std::filesystem::create_directories(folder.File("DATA/Scripts/Trade"));
        std::filesystem::copy_file(folder.File("DATA/Scripts/Quests/DEMO_MISSION/station_offer.xml"),
                                   folder.File("DATA/Scripts/Trade/offer.xml"));
        folder.Write("default.cfg", folder.Read("default.cfg") + "gr_init_resolution \"" +
                                        std::to_string(screen.width) + "\" \"" +
                                        std::to_string(screen.height) + "\" \"32\" \"FALSE\"\r\n");
        const int dx = (screen.width - 800) / 2, dy = (screen.height - 600) / 2;
        const std::string script = e2e::WithNewHero(
            "1 !fixedstep 0.0333333\n" + std::string(e2e::kSkipIntro) + "30 !click " +
                std::to_string(150 + dx) + " " + std::to_string(210 + dy) + "\n45 !click " +
                std::to_string(340 + dx) + " " + std::to_string(364 + dy) +
                "\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                "100 runscript \"StartTradeDialog('offer', 'DemoOfferInit')\"\n105 !boxes DialogWindow\n"
                "107 !keydown 2\n108 !keyup 2\n112 !boxes DialogWindow\n",
            e2e::kFirstLocationFrame, e2e::ScreenHint::kNew, dx, dy);
        {
            testsupport::ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
            testsupport::ScopedEnv renderBackend("ORVANE_RENDER", nullptr);
            testsupport::ProgramLeakCheckOnGl leakCheck;
            ASSERT_EQ(0, e2e::RunAutomatedIn(folder, script));
        }
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        e2e::ExpectNoErrors(lines);
        const e2e::DrawnBox onScreen{"", "", 0, 0, screen.width, screen.height};
        const struct {
            int frame;
            size_t answers;
        } messages[] = {{105, 3}, {112, 1}};
        for (const auto& message : messages) {
            SCOPED_TRACE(message.frame);
            const std::vector<e2e::DrawnBox> boxes = e2e::BoxesOfFrame(lines, message.frame);
            const e2e::DrawnBox* pane = e2e::FindBox(boxes, "pDialogWindow");
            const e2e::DrawnBox* portrait = e2e::FindBox(boxes, "pPilotInfo");
            ASSERT_NE(nullptr, pane);
            ASSERT_NE(nullptr, portrait);
            EXPECT_TRUE(onScreen.Holds(*pane)) << pane->left << " " << pane->width;
            EXPECT_TRUE(onScreen.Holds(*portrait)) << portrait->left;
            EXPECT_FALSE(pane->Overlaps(*portrait)) << portrait->left;
            const e2e::DrawnBox inside{"",
                                       "",
                                       pane->left + kPaneFrame,
                                       pane->top + kPaneFrame,
                                       pane->width - 2 * kPaneFrame,
                                       pane->height - 2 * kPaneFrame};
            size_t spoken = 0, answers = 0;
            for (const e2e::DrawnBox& box : boxes) {
                const bool answer = box.words.empty() && box.name.rfind("pButton", 0) == 0;
                const bool line = !box.words.empty() && box.name == "pAdvText";
                if (!answer && !line) continue;
                spoken += line;
                answers += answer;
                EXPECT_TRUE(inside.Holds(box)) << box.name << " '" << box.words << "' at " << box.left << " "
                                               << box.top << " size " << box.width;
                EXPECT_FALSE(box.Overlaps(*portrait)) << box.name << " '" << box.words << "'";
            }
            EXPECT_LT(0u, spoken);
            EXPECT_EQ(message.answers, answers);
        }
    }
}

}  // namespace
