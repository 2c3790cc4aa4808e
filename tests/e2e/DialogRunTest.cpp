// Whole-program runs of the dialog window as the player meets it in flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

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

}  // namespace
