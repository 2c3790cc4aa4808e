// The demo campaign played through in the running program with the player's clicks and keys alone: a new
// game and its hero; the pirates' ambush at the portal, which the player's fighters are sent against from the
// in-flight screen and called home, until the pirates break off and leave their loot, which the carrier's
// beam takes in. Each step is checked in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;
using e2e::ReportOfFrame;
using e2e::Reports;

// The lines of the campaign's script, each group of lines a step of the player's some frames after the
// previous one (the GUI takes clicks closer together for a double click).
class Script {
public:
    explicit Script(long frame) : m_frame(frame) {}
    Script& At(long frame) {
        m_frame = frame;
        return *this;
    }
    // Lines run in one frame, then the next step a few frames later.
    Script& Step(std::initializer_list<const char*> lines, long gap = 7) {
        for (const char* line : lines) m_text += std::to_string(m_frame) + " " + line + "\n";
        m_frame += gap;
        return *this;
    }
    Script& Key(const char* key) {
        m_text += std::to_string(m_frame) + " !keydown " + key + "\n" + std::to_string(m_frame + 1) +
                  " !keyup " + key + "\n";
        m_frame += 4;
        return *this;
    }
    // The pointer onto the control, then a click there.
    Script& Click(const std::string& control, const char* click = "!click here") {
        m_text += std::to_string(m_frame) + " !pointcontrol " + control + "\n" + std::to_string(m_frame + 1) +
                  " " + click + "\n";
        m_frame += 7;
        return *this;
    }
    // The pointer held on the nav point's symbol of the open map for some frames, as a player's hand rests.
    Script& PointMap(const char* name, int frames) {
        for (int i = 0; i < frames; ++i) m_text += std::to_string(m_frame++) + " !pointmap " + name + "\n";
        return *this;
    }
    long Frame() const { return m_frame; }
    const std::string& Text() const { return m_text; }

private:
    long m_frame;
    std::string m_text;
};

// The frames of the steps checked afterwards.
struct Marks {
    long screen = 0, orders = 0, brokenOff = 0;
};

// A new game: the intro skipped, the difficulty's OK, the movie skipped; the hero is created after it. The
// game runs on a fixed step and a seed, so it plays the same every time; the ambush drops in near frame 380,
// and with this seed the wing's first shots leave the pirates' leader alive, so the pirates break off.
Script NewGame() {
    Script script(1);
    script.Step({"!fixedstep 0.0333333", "!seed 1"}, 1)
        .Key("ESCAPE")
        .At(30)
        .Step({"!click 150 210"})
        .At(45)
        .Step({"!click 340 364"})
        .At(60)
        .Key("ESCAPE");
    return script;
}

// The ambush: each of the player's fighter flights chosen by its number key and sent against the pirates by
// a right click on their card of the in-flight screen; the rest of the fight at a tenth of a second a frame,
// until the pirates break off, throw out their loot beside the carrier and the station pays its bounty.
void FightTheAmbush(Script& script, Marks& marks) {
    marks.screen = 375;
    script.At(375).Step({"!screen"}, 10);
    for (const char* flight : {"1", "2", "3"}) script.Key(flight).Click("pFlightBar", "!rightclick here");
    marks.orders = script.Frame();
    script.Step({"!pilots"}).Step({"!fixedstep 0.1"});
    // A few seconds on, the fighters are called home by the carrier's panel; the pirates, held off, break off
    // on their own.
    script.At(480).Click("btDockAll");
    marks.brokenOff = 900;
    script.At(marks.brokenOff).Step({"!containers", "!player"});
}

TEST(CampaignRunTest, TheDemoCampaignIsPlayedWithClicksAndKeys) {
    testsupport::TempDir folder;
    Marks marks;
    Script script = NewGame();
    FightTheAmbush(script, marks);
    // The player's profile goes on without pausing when an enemy is seen or a ship is lost (the options the
    // player sets in the menu).
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script.Text())));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);

    // The arrival and the ambush, whose card shows on the in-flight screen.
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the fleet reached the portal").size());
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush arrived").size());
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.screen), "card 0 'Ambush' ships '2'"));
    // The hero was sent against the pirates (his wingmen, formed on him by the ambush, fight with him).
    EXPECT_TRUE(Reports(ReportOfFrame(lines, marks.orders), "AI of pilot 'Hero' ai 'Destruction"));

    // The pirates broke off: their loot went into the carrier by its beam; the pilots learnt from the fight
    // and the bounty was paid.
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush breaks off").size());
    const std::vector<std::string> after = ReportOfFrame(lines, marks.brokenOff);
    EXPECT_TRUE(Reports(after, "0 floating containers"));
    EXPECT_TRUE(Reports(after, "player credits 5000 "));
    EXPECT_TRUE(Reports(after, "player's pilot 'Hero' ship 'demo_fighter_hull' points 65.0"));
}

}  // namespace
