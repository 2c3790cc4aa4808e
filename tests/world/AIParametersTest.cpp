/*
 * Checks how the AI parameters are filled from an ini file, once with every key these tests know
 * and once with some left out. Each test writes the file into a test file system, mounts it,
 * starts capturing the log and then constructs AIParameters, which does all its reading in the
 * constructor. The fields are compared with the file's values or the defaults, and the captured
 * log tells which keys were reported. That order matters, because a file mounted or a capture
 * started later would miss the reading.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "world/AIParameters.h"

namespace {

// The values differ from the defaults where the other test shows those: TimeHide is 3.5 here
// against a default of 2, so a key that was not read cannot pass unnoticed. The section is written
// [GLOBAL PARAMETERS] here and [Global parameters] there, and both must be found.
TEST(AIParametersTest, ReadsTheHelperPointerAndDiplomacyKeys) {
    testsupport::TestFileSystem fs;
    fs.Write(
        "DATA/AI/ai.ini",
        "[DrawPointer]\r\nTimeHide=3.5\r\n[GLOBAL PARAMETERS]\r\nMinFadeDistHelper=25\r\n"
        "distanceToReportAggressiveBehaviour=750\r\nsplashDamageMaxRadius=40\r\n"
        "GroupVisibleUpdatePeriod=2\r\nGroupVisibleListCheckTime=4\r\nkinematicGunsRangeIncrement=20\r\n"
        "[Module extraction]\r\nPercentToExclude=25\r\nPercentToExcludeInventory=40\r\n"
        "sign=pod_mark.dds\r\nsignOffsetX=4\r\n"
        "signOffsetY=12\r\nsignColor=1 0.5 0.25 0.75\r\n[TakeOff]\r\ntakeOff_time=2\r\ntakeOff_speed=40\r\n"
        "[AvoidCollision]\r\nassumedFlightSize=300\r\nassumedAdditionalRadius=20\r\n"
        "[PilotManager]\r\nuseLUAPerkProcessor=1\r\npilotSoundPercentToPlay=101\r\n"
        "[LaserParam]\r\nLaserGunneryParam=0.5\r\nLaserDispersion=2\r\n"
        "[RocketDetonator]\r\ninactiveTime=0.4\r\n[Jammer]\r\nfirstTimeNoJammer=1.5\r\n"
        "jammerDistance=300\r\ntimeCheckJammer=2\r\n[LongRangeAttack]\r\ntargetNotificationDistance=900\r\n"
        "[TurretModule]\r\nturretTargetSwitchPeriod=7\r\n[EPR]\r\nvMin=50\r\nnEPR=1.5\r\nnCloud=4\r\n"
        "[EngineSound]\r\nMinDistanceRatio=2\r\nMaxDistance=30\r\n"
        "[SummonNAVYSpecial]\r\nDislocationRadius=30\r\nDislocationDistance=150\r\n[SummonBerserkSpecial]"
        "\r\nDislocationRadius=20\r\nDislocationDistance=100\r\n[SummonPrecSpecial]\r\nDislocationRadius="
        "30\r\nDislocationDistance=150\r\n[SummonKFNISpecial]\r\nDislocationRadius=30\r\nDislocationDistance="
        "150\r\n");
    ASSERT_EQ(1, fs.Mount());
    testsupport::LogCapture log;
    AIParameters parameters;
    EXPECT_EQ(1, parameters.m_useLUAPerkProcessor);
    // This percentage stays the whole number from the file, and 101 is not cut to 100. The two
    // extraction percentages below are turned into fractions instead: 25 becomes 0.25.
    EXPECT_EQ(101, parameters.m_pilotSoundPercentToPlay);
    EXPECT_EQ(40.0f, parameters.m_splashDamageMaxRadius);
    EXPECT_EQ(0.25f, parameters.m_percentToExclude);
    EXPECT_EQ(0.4f, parameters.m_percentToExcludeInventory);
    EXPECT_EQ(3.5f, parameters.m_timeHide);
    EXPECT_EQ(25.0f, parameters.m_minFadeDistHelper);
    EXPECT_EQ(750.0f, parameters.m_distanceToReportAggressiveBehaviour);
    EXPECT_EQ(2.0f, parameters.m_groupVisibleUpdatePeriod);
    EXPECT_EQ(4.0f, parameters.m_groupVisibleListCheckTime);
    EXPECT_EQ(300.0f, parameters.m_assumedFlightSize);
    EXPECT_EQ(20.0f, parameters.m_assumedAdditionalRadius);
    EXPECT_EQ(20.0f, parameters.m_kinematicGunsRangeIncrement);
    EXPECT_EQ(0.5f, parameters.m_laserGunneryParam);
    EXPECT_EQ(2.0f, parameters.m_laserDispersion);
    EXPECT_EQ(0.4f, parameters.m_rocketInactiveTime);
    EXPECT_EQ(1.5f, parameters.m_firstTimeNoJammer);
    EXPECT_EQ(300.0f, parameters.m_jammerDistance);
    EXPECT_EQ(2.0f, parameters.m_timeCheckJammer);
    EXPECT_EQ(900.0f, parameters.m_targetNotificationDistance);
    EXPECT_EQ(7.0f, parameters.m_turretTargetSwitchPeriod);
    EXPECT_EQ(50.0f, parameters.m_eprVMin);
    EXPECT_EQ(1.5f, parameters.m_eprN);
    EXPECT_EQ(4.0f, parameters.m_eprCloud);
    EXPECT_EQ(2.0f, parameters.m_engineSoundMinDistanceRatio);
    EXPECT_EQ(30.0f, parameters.m_engineSoundMaxDistance);
    // The four summon sections use the same two key names. Only the Berserk section has 20 and 100
    // here, the others 30 and 150, so values taken from a wrong section would show. The index also
    // fixes its place as the second entry.
    EXPECT_STREQ("SummonBerserkSpecial", parameters.m_summonPlacements[1].section);
    EXPECT_EQ(20.0f, parameters.m_summonPlacements[1].radius);
    EXPECT_EQ(100.0f, parameters.m_summonPlacements[1].distance);
    EXPECT_EQ(2.0f, parameters.m_takeOffTime);
    EXPECT_EQ(40.0f, parameters.m_takeOffSpeed);
    EXPECT_STREQ("pod_mark.dds", parameters.m_sign.Text());
    EXPECT_EQ(4.0f, parameters.m_signOffsetX);
    EXPECT_EQ(12.0f, parameters.m_signOffsetY);
    // signColor lists red, green, blue and alpha in that order, so the third number, 0.25, is the
    // blue.
    EXPECT_EQ(0.25f, parameters.m_signColor.b);
    EXPECT_EQ(0.75f, parameters.m_signColor.a);
    // The parameters open the log themselves when none is open; no key is reported.
    EXPECT_EQ(std::string::npos, log.Text().find("(ERROR)"));
}

// Five keys are left out: TimeHide, distanceToReportAggressiveBehaviour, splashDamageMaxRadius,
// PercentToExclude and PercentToExcludeInventory. Several others are present with the value 0,
// which must count as given and not as missing.
TEST(AIParametersTest, MissingKeysAreLoggedAndKeepTheirDefaults) {
    testsupport::TestFileSystem fs;
    fs.Write(
        "DATA/AI/AI.ini",
        "[Global parameters]\r\nMinFadeDistHelper=7\r\nGroupVisibleUpdatePeriod=2\r\n"
        "GroupVisibleListCheckTime=4\r\nkinematicGunsRangeIncrement=0\r\n[AvoidCollision]\r\n"
        "assumedFlightSize=300\r\nassumedAdditionalRadius=20\r\n[PilotManager]\r\nuseLUAPerkProcessor=0\r\n"
        "pilotSoundPercentToPlay=30\r\n[LaserParam]\r\nLaserGunneryParam=1\r\nLaserDispersion=1\r\n"
        "[RocketDetonator]\r\ninactiveTime=0\r\n[Jammer]\r\nfirstTimeNoJammer=0\r\njammerDistance=0\r\n"
        "timeCheckJammer=1\r\n[TakeOff]\r\ntakeOff_time=2\r\ntakeOff_speed=40\r\n"
        "[Module extraction]\r\nsign=mark.dds\r\nsignOffsetX=0\r\nsignOffsetY=30\r\n"
        "signColor=0.5 0.5 0.5 "
        "0.5\r\n[LongRangeAttack]\r\ntargetNotificationDistance=0\r\n[TurretModule]"
        "\r\nturretTargetSwitchPeriod=5\r\n[EPR]\r\nvMin=0\r\nnEPR=0\r\nnCloud=0\r\n[EngineSound]\r\n"
        "MinDistanceRatio=1\r\nMaxDistance=20\r\n"
        "[SummonNAVYSpecial]\r\nDislocationRadius=30\r\nDislocationDistance=150\r\n[SummonBerserkSpecial]"
        "\r\nDislocationRadius=30\r\nDislocationDistance=150\r\n[SummonPrecSpecial]\r\nDislocationRadius="
        "30\r\nDislocationDistance=150\r\n[SummonKFNISpecial]\r\nDislocationRadius=30\r\nDislocationDistance="
        "150\r\n");
    ASSERT_EQ(1, fs.Mount());
    testsupport::LogCapture log;
    AIParameters parameters;
    EXPECT_EQ(2.0f, parameters.m_timeHide);
    // A key that is present is still read from a file that lacks others.
    EXPECT_EQ(7.0f, parameters.m_minFadeDistHelper);
    EXPECT_EQ(0.0f, parameters.m_distanceToReportAggressiveBehaviour);
    // The start of the message is given as escaped bytes, so the comparison does not depend on the
    // encoding of this source. The section and the key follow it, and the newline in the searches
    // below makes sure that the key's name ends there.
    const std::string missing =
        "(ERROR) \xC2 \xF4\xE0\xE9\xEB\xE5 Ai.ini \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
        "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 ";
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(missing + "[DrawPointer] TimeHide\n"));
    EXPECT_NE(std::string::npos,
              text.find(missing + "[Global parameters] distanceToReportAggressiveBehaviour\n"));
    size_t errors = 0;
    // Each search starts one character after the last match, so no message is counted twice and
    // the loop ends at npos.
    for (size_t at = text.find("(ERROR)"); at != std::string::npos; at = text.find("(ERROR)", at + 1))
        ++errors;
    // A new key that AIParameters reports when missing raises this count until it is added to the
    // text above; the first test's text needs it too, since no error is allowed there.
    EXPECT_EQ(5u, errors) << "only the missing keys";
}

}  // namespace
