/*
 * Checks how AIParameters fills its fields from the AI ini file and what it logs about that file.
 * Tests write an ini text into a test file system, mount it, start a log capture and only then
 * construct AIParameters, whose constructor does the reading and logging. That order has to stay:
 * a file mounted or a capture started after the construction would come too late. The checks then
 * compare fields and count log lines, keeping two reports apart: a key that is absent, matched by
 * kMissing, and a number that cannot be read, matched by its "AIParameters: [" prefix.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "world/AIParameters.h"

namespace {

// The fixed start of the log line for an absent key. It ends in a space because the section and
// key follow directly, as in kMissing + "[EPR] vMin\n". The bytes are escaped so that the match
// does not depend on the encoding of this source.
const std::string kMissing =
    "(ERROR) \xC2 \xF4\xE0\xE9\xEB\xE5 Ai.ini \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
    "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 ";

// Counts lines, not occurrences, so the result equals the number of absent keys only as long as
// each of them is logged on a line of its own.
size_t CountMissing(const testsupport::LogCapture& log) {
    size_t count = 0;
    for (const std::string& line : log.Lines())
        if (line.find(kMissing) != std::string::npos) ++count;
    return count;
}

// The demo data names every key, so the game starts without a single line about the file.
TEST(AIParametersTest, TheDemoDataGivesEveryKey) {
    // Opened as binary so that the text reaches the parser with the line endings it has on disk.
    std::ifstream source(std::string(ORVANE_SOURCE_DIR) + "/data/DATA/AI/AI.ini", std::ios::binary);
    ASSERT_TRUE(source.good());
    std::stringstream text;
    text << source.rdbuf();
    testsupport::TestFileSystem fs;
    // Written here as ai.ini and in the other tests as AI.ini; both are found, so the lookup must
    // not depend on the case of the name.
    fs.Write("DATA/AI/ai.ini", text.str());
    ASSERT_EQ(1, fs.Mount());
    testsupport::LogCapture log;
    AIParameters parameters;
    EXPECT_EQ(0u, CountMissing(log)) << log.Text();
    // Wider than the count above: it also fails on a number that cannot be read, or on any other
    // error logged during the construction.
    EXPECT_EQ(std::string::npos, log.Text().find("(ERROR)"));
    // A value of each kind: float, a percentage, int, flag, text and colour.
    EXPECT_EQ(800.0f, parameters.m_distanceAmbush);
    EXPECT_EQ(0.7f, parameters.m_percentToExclude);
    EXPECT_EQ(2, parameters.m_destructionHelperType);
    EXPECT_EQ(22050, parameters.m_startFrequency);
    EXPECT_EQ(0, parameters.m_useLUAPerkProcessor);
    EXPECT_STREQ("ship_selection.dds", parameters.m_sign.Text());
    EXPECT_EQ(0.8f, parameters.m_signColor.a);
    EXPECT_EQ(150.0f, parameters.m_summonPlacements[3].distance);
    EXPECT_EQ(1.5f, parameters.m_eprN);
    EXPECT_EQ(40.0f, parameters.m_engineSoundMaxDistance);
    EXPECT_EQ(2.0f, parameters.m_timeHide);
}

// Present values are read as the C library reads them; a number key whose value starts with no number reads
// as 0 (not its default), with a line in the log.
TEST(AIParametersTest, ValuesReadByTheirKind) {
    // Whole numbers follow the C prefixes: "0x10" gives 16, "010" is octal and gives 8, and "12
    // apples" stops after 12 without a complaint. For the flag, "true", "T", "t" and "10" give 1,
    // while "yes", "0" and "f" give 0. "nan", "inf" and an empty number count as malformed and
    // give 0.
    const struct {
        const char* sound;
        const char* scriptPerks;
        const char* holdTimeLag;
        int32_t expectedSound;
        int32_t expectedScriptPerks;
        float expectedHoldTimeLag;
        // Expected log lines for the two number keys together. The flag adds none: "yes" in the
        // first row reads as 0 silently, and the 2 comes from the two "abc" values.
        int malformed;
    } cases[] = {
        {"abc", "yes", "abc", 0, 0, 0.0f, 2}, {"0x10", "true", "2.5", 16, 1, 2.5f, 0},
        {"010", "T", "-1", 8, 1, -1.0f, 0},   {"45", "0", "3e1", 45, 0, 30.0f, 0},
        {"-7", "10", "", -7, 1, 0.0f, 1},     {"12 apples", "t", "nan", 12, 1, 0.0f, 1},
        {"", "f", "inf", 0, 0, 0.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        testsupport::TestFileSystem fs;
        fs.Write("DATA/AI/AI.ini", std::string("[PilotManager]\npilotSoundPercentToPlay=") + c.sound +
                                       "\nuseLUAPerkProcessor=" + c.scriptPerks +
                                       "\n[Global parameters]\nHoldTimeLag=" + c.holdTimeLag + "\n");
        ASSERT_EQ(1, fs.Mount());
        testsupport::LogCapture log;
        AIParameters parameters;
        EXPECT_EQ(c.expectedSound, parameters.m_pilotSoundPercentToPlay);
        EXPECT_EQ(c.expectedScriptPerks, parameters.m_useLUAPerkProcessor);
        // NaN compares unequal to everything, itself included, so the "nan" row passes only if the
        // value was really replaced by 0.
        EXPECT_EQ(c.expectedHoldTimeLag, parameters.m_holdTimeLag);
        int malformed = 0;
        // The text holds just three keys, so the log is also full of lines about absent ones. This
        // prefix leaves those out, because kMissing goes on differently after "(ERROR) ".
        for (const std::string& line : log.Lines())
            if (line.find("(ERROR) AIParameters: [") != std::string::npos) ++malformed;
        EXPECT_EQ(c.malformed, malformed);
    }
    testsupport::TestFileSystem fs;
    fs.Write("DATA/AI/AI.ini",
             "[Global parameters]\nHoldTimeLag=far\n[Module extraction]\nPercentToExclude=x\n");
    ASSERT_EQ(1, fs.Mount());
    testsupport::LogCapture log;
    AIParameters parameters;
    // The telling check of the pair: with a default of 1, a 0 here can only come from the
    // unreadable value. PercentToExclude defaults to 0 anyway, so its check cannot tell the two
    // apart.
    EXPECT_EQ(0.0f, parameters.m_holdTimeLag) << "its default is 1";
    EXPECT_EQ(0.0f, parameters.m_percentToExclude);
    EXPECT_NE(
        std::string::npos,
        log.Text().find("AIParameters: [Global parameters] HoldTimeLag = 'far' is no number; it reads as "
                        "0\n"));
}

TEST(AIParametersTest, MissingKeysAreLoggedAndKeepTheirDefaults) {
    {
        // An empty file: one line per key, every field at its default.
        testsupport::TestFileSystem fs;
        fs.Write("DATA/AI/AI.ini", "");
        ASSERT_EQ(1, fs.Mount());
        testsupport::LogCapture log;
        AIParameters parameters;
        // The number of keys AIParameters asks for. Adding or removing a key changes it, and with
        // it the 110 further down, which is this total less the one key given there.
        EXPECT_EQ(111u, CountMissing(log));
        // A sample of keys from different sections. The newline at the end of each makes the key
        // match as a whole, not as the start of a longer name.
        for (const char* line : {"[EPR] vMin\n", "[Module extraction] signColor\n",
                                 "[Escort] escortHelperType\n", "[SummonKFNISpecial] DislocationDistance\n",
                                 "[EngineSound] MinDistanceRatio\n", "[DrawPointer] TimeHide\n"})
            EXPECT_NE(std::string::npos, log.Text().find(kMissing + line)) << line;
        EXPECT_EQ(0.5f, parameters.m_groupVisibleUpdatePeriod);
        EXPECT_EQ(1.0f, parameters.m_groupVisibleListCheckTime);
        EXPECT_EQ(10.0f, parameters.m_minFadeDistHelper);
        EXPECT_EQ(1.0f, parameters.m_holdTimeLag);
        EXPECT_EQ(30, parameters.m_pilotSoundPercentToPlay);
        EXPECT_EQ(0.5f, parameters.m_rocketInactiveTime);
        EXPECT_EQ(2.0f, parameters.m_timeHide);
        EXPECT_EQ(30.0f, parameters.m_signOffsetY);
        EXPECT_STREQ("selection_mark.dds", parameters.m_sign.Text());
        EXPECT_EQ(0.5f, parameters.m_signColor.r);
        EXPECT_EQ(0, parameters.m_useLUAPerkProcessor);
        // The rest are 0.
        for (float value : {parameters.m_chaseDistance, parameters.m_percentToExclude,
                            parameters.m_percentToExcludeInventory, parameters.m_timeCheckJammer,
                            parameters.m_laserDispersion, parameters.m_laserGunneryParam,
                            parameters.m_splashDamageMaxRadius, parameters.m_takeOffTime,
                            parameters.m_turretTargetSwitchPeriod, parameters.m_engineSoundMaxDistance,
                            parameters.m_engineSoundMinDistanceRatio})
            EXPECT_EQ(0.0f, value);
    }
    {
        // One section: its key is read, the neighbouring section's is reported and stays 0.
        testsupport::TestFileSystem fs;
        // The section name is in lower case and the lines end in CRLF. The value must still arrive
        // as 75, so neither the case of the section nor the carriage return may get in the way.
        fs.Write("DATA/AI/AI.ini", "[leadtotradestation]\r\nLeadToTradeStationPositioningAccuracy=75\r\n");
        ASSERT_EQ(1, fs.Mount());
        testsupport::LogCapture log;
        AIParameters parameters;
        EXPECT_EQ(110u, CountMissing(log));
        EXPECT_EQ(75.0f, parameters.m_leadToTradeStationPositioningAccuracy);
        EXPECT_EQ(0.0f, parameters.m_leadToPortalPositioningAccuracy);
        EXPECT_NE(std::string::npos,
                  log.Text().find(kMissing + "[LeadToPortal] LeadToPortalPositioningAccuracy\n"));
        // Spelled with capitals although the file has the section in lower case, because the log
        // uses the program's own spelling, as the LeadToPortal line above shows.
        EXPECT_EQ(std::string::npos,
                  log.Text().find(kMissing + "[LeadToTradeStation] LeadToTradeStationPositioningAccuracy\n"));
    }
}

}  // namespace
