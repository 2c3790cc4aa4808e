/*
 * Builds MainINI from small main.ini texts and checks defaults, number forms, limits and the lines
 * it logs. The constructor does the reading and makes the object available through Instance, so
 * the file has to be written and mounted, and the log capture opened, before a MainINI is created.
 * The second half feeds DebugKeys a key-state array frame by frame, with the debug mode coming
 * from the settings. Its Hold and Toggle arrays are static and outlive each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/MainINI.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::TestFileSystem;

TEST(MainINITest, WithoutAFileEveryFieldHasItsDefault) {
    TestFileSystem files;
    ASSERT_EQ(1, files.Mount());
    testsupport::LogCapture log;
    MainINI settings;
    // The player learns why the settings are the defaults.
    EXPECT_EQ((std::vector<std::string>{
                  "(WARN) MainINI: main.ini cannot be read (not found); every setting takes its default"}),
              testsupport::UnstampedLines(log.Text()));
    EXPECT_EQ(&settings, MainINI::Instance());
    EXPECT_EQ(1, settings.StartGame);
    EXPECT_EQ(1, settings.LogPixelFormats);
    EXPECT_EQ(16, settings.ZBufferBPP);
    EXPECT_FLOAT_EQ(0.1f, settings.ZNearPlane);
    EXPECT_EQ(200, settings.minFPSforQ);
    EXPECT_EQ(1, settings.TextureMipLevels);
    EXPECT_FLOAT_EQ(-1.4f, settings.MipMapBias);
    EXPECT_EQ(1, settings.CameraRocking);
    EXPECT_EQ(-1, settings.AutoPauseWhileFPSLess);
    EXPECT_EQ(1, settings.ShowMovieInMenu);
    EXPECT_EQ(0, settings.DebugMode);
    EXPECT_FLOAT_EQ(1.0f, settings.OverScaleTime);
    // A global and not a field, but the constructor sets it along with the settings.
    EXPECT_EQ(-1, g_UIDNumBreak);
}

TEST(MainINITest, KeysAreReadWithTheirTypesAndClamped) {
    TestFileSystem files;
    files.Write(
        "main.ini",
        "[START_OPTION]\nStartGame=0\nEditEnv=T\n"
        "[graph]\nTextureDetail=7\nFSAA=-2\nTextureAnisotropy=9\nminFPSforQ=600\nTextureMipLevels=0\n"
        "ZBufferBPP=024\nZFarPlane=2500.5\nZTransparLenght=150\nLogPixelFormats=no\nZNearPlane=-1e39\n"
        "[GAME]\nDebugMode=True\nMaxCameraFocus=abc\n"
        "[DEBUG]\nUIDNumBreak=0x10\nOverScaleTime=2\n"
        "[SOUND]\nrollofFactor=0.5\n");
    ASSERT_EQ(1, files.Mount());
    testsupport::LogCapture log;
    MainINI settings;
    EXPECT_EQ(0, settings.StartGame);
    EXPECT_EQ(1, settings.EditEnv);
    EXPECT_EQ(3, settings.TextureDetail);
    // Values beyond a range move to its nearest end: -2 becomes 0 here, 7 becomes 3 above and 9
    // becomes 4 below.
    EXPECT_EQ(0, settings.FSAA);
    EXPECT_EQ(4, settings.TextureAnisotropy);
    EXPECT_EQ(500, settings.minFPSforQ);
    // The file asks for 0 and gets 1, yet no line about it is expected in the log below.
    EXPECT_EQ(1, settings.TextureMipLevels);
    EXPECT_EQ(20, settings.ZBufferBPP);
    EXPECT_FLOAT_EQ(2500.5f, settings.ZFarPlane);
    EXPECT_FLOAT_EQ(150.0f, settings.ZTransparLenght);
    EXPECT_EQ(0, settings.LogPixelFormats);
    EXPECT_EQ(1, settings.DebugMode);
    EXPECT_FLOAT_EQ(0.0f, settings.MaxCameraFocus);  // present but not a number
    EXPECT_EQ(16, g_UIDNumBreak);
    EXPECT_FLOAT_EQ(2.0f, settings.OverScaleTime);
    EXPECT_FLOAT_EQ(0.5f, settings.rollofFactor);
    EXPECT_EQ(-INFINITY, settings.ZNearPlane);  // beyond a float: "%f" reads an infinity
    // The whole list is compared, so order counts: the check for finite numbers comes before the
    // ranges, and TextureAnisotropy before FSAA although the file has them the other way round.
    // MaxCameraFocus=abc gives 0 without any line.
    EXPECT_EQ((std::vector<std::string>{
                  "(ERROR) MainINI: main.ini: 'ZNearPlane' is not a finite number",
                  "(ERROR) MainINI: main.ini: 7 is outside 0..3 for 'TextureDetail'; 3 is used",
                  "(ERROR) MainINI: main.ini: 9 is outside 0..4 for 'TextureAnisotropy'; 4 is used",
                  "(ERROR) MainINI: main.ini: -2 is outside 0..4 for 'FSAA'; 0 is used",
                  "(ERROR) MainINI: main.ini: 600 is outside 0..500 for 'minFPSforQ'; 500 is used",
              }),
              testsupport::UnstampedLines(log.Text()));
}

TEST(MainINITest, IntegersReadAsPercentIAndNeverWrap) {
    struct Case {
        const char* line;
        // A pointer to member lets each row of the table name the field it checks.
        int32_t MainINI::*field;
        int32_t expected;
    };
    for (const Case& c :
         {Case{"ZBufferBPP=abc", &MainINI::ZBufferBPP, 0}, Case{"ZBufferBPP=024", &MainINI::ZBufferBPP, 20},
          Case{"ZBufferBPP=16abc", &MainINI::ZBufferBPP, 16},
          Case{"ZBufferBPP=0x20", &MainINI::ZBufferBPP, 32},
          Case{"ZBufferBPP=99999999999", &MainINI::ZBufferBPP, INT32_MAX},
          Case{"TextureDetail=999999999999", &MainINI::TextureDetail, 3},
          Case{"FSAA=-99999999999", &MainINI::FSAA, 0}}) {
        // A new file system for every case keeps one case's file from reaching the next.
        TestFileSystem files;
        files.Write("main.ini", std::string("[GRAPH]\n") + c.line + "\n");
        ASSERT_EQ(1, files.Mount());
        MainINI settings;
        // Reading saturates first and the limits apply afterwards: 999999999999 becomes INT32_MAX
        // and then 3 for TextureDetail. ZBufferBPP shows the saturated value itself.
        EXPECT_EQ(c.expected, settings.*c.field) << c.line;
    }
}

TEST(MainINITest, AFileWithNoneOfTheSectionsIsLoggedAndGivesTheDefaults) {
    TestFileSystem files;
    // The literal is split because the E of ELF would otherwise be read as another digit of the
    // hexadecimal escape.
    files.Write("main.ini",
                "\x7f"
                "ELF\x02\x01\x01\n[\xff\xfe]\nStartGame=0\n");
    ASSERT_EQ(1, files.Mount());
    testsupport::LogCapture log;
    MainINI settings;
    // StartGame=0 stands under an unknown section, so it does not count and the default 1 stays.
    EXPECT_EQ(1, settings.StartGame);
    EXPECT_EQ(
        (std::vector<std::string>{"(ERROR) MainINI: main.ini holds none of its sections; defaults are used"}),
        testsupport::UnstampedLines(log.Text()));
}

// The debug keys over a key-state array that the test advances frame by frame.
class DebugKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.Write("main.ini", "[GAME]\nDebugMode=1\n");
        ASSERT_EQ(1, files.Mount());
        // Created only after the mount, and held by pointer so that a test can destroy it and
        // build other settings.
        settings = std::make_unique<MainINI>();
    }

    TestFileSystem files;
    std::unique_ptr<MainINI> settings;
    // As the tests use it, -1 is a key just pressed, -2 one held down, 1 one just released and 0
    // one at rest.
    int32_t keys[256] = {};
};

// Indexes into the key array. A digit sits one above its value, so 3 is at 0x04 and 8 at 0x09,
// except that 0 follows 9 at 0x0B.
constexpr int kControl = 0x1D;
constexpr int kRightControl = 0x9D;
constexpr int kShift = 0x36;
constexpr int kDigit3 = 0x04;
constexpr int kDigit8 = 0x09;
constexpr int kDigit0 = 0x0B;

TEST_F(DebugKeysTest, CtrlAndADigitHoldTheSwitchOnlyWhileTheDigitIsDown) {
    keys[kControl] = -2;
    keys[kDigit3] = -1;
    DebugKeys::Update(keys);
    EXPECT_EQ(1, DebugKeys::Hold[3]);
    keys[kDigit3] = -2;
    DebugKeys::Update(keys);
    EXPECT_EQ(1, DebugKeys::Hold[3]);
    keys[kDigit3] = 1;
    DebugKeys::Update(keys);
    // Hold is worked out anew on each update, so it falls in the very frame the digit is released,
    // even with Ctrl still down.
    EXPECT_EQ(0, DebugKeys::Hold[3]);
    // Without Ctrl the digit does nothing.
    keys[kControl] = 0;
    keys[kDigit3] = -2;
    DebugKeys::Update(keys);
    EXPECT_EQ(0, DebugKeys::Hold[3]);
    keys[kRightControl] = -2;
    keys[kDigit0] = -2;
    DebugKeys::Update(keys);
    EXPECT_EQ(1, DebugKeys::Hold[0]);
    // Without Shift the toggles stay untouched, whatever Ctrl and the digits do.
    EXPECT_EQ(0, DebugKeys::Toggle[3]);
}

TEST_F(DebugKeysTest, CtrlShiftAndAReleaseFlipTheToggleOnce) {
    keys[kControl] = -2;
    keys[kShift] = -2;
    for (int32_t state : {-1, -2, -2, 1, 0}) {
        keys[kDigit8] = state;
        DebugKeys::Update(keys);
        // The flip comes with the release, state 1. Pressing and holding leave the toggle at 0,
        // and the frame at rest that follows does not flip it again.
        EXPECT_EQ(state == 1 || state == 0 ? 1 : 0, DebugKeys::Toggle[8]) << state;
    }
    // A second release flips the switch back, which also leaves the static array at 0 for later
    // tests.
    keys[kDigit8] = 1;
    DebugKeys::Update(keys);
    EXPECT_EQ(0, DebugKeys::Toggle[8]);
}

TEST_F(DebugKeysTest, NothingChangesWithoutDebugMode) {
    // The old settings go before the new ones are built, so off is the only MainINI alive when
    // Update runs.
    settings.reset();
    files.Write("main.ini", "[GAME]\nDebugMode=0\n");
    MainINI off;
    DebugKeys::Hold[1] = 1;
    keys[kControl] = -2;
    keys[0x02] = -2;
    DebugKeys::Update(keys);
    EXPECT_EQ(1, DebugKeys::Hold[1]);  // not even cleared
}

}  // namespace
