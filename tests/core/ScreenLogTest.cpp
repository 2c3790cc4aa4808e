/*
 * Covers the on-screen message log: lines go into a ring, and each Draw call hands them to a
 * drawer and ages them by one frame. A recording drawer stands in for the renderer, so order,
 * colour and position can be compared exactly. Two further tests cover the colour blend that packs
 * to ARGB and the helper that reports an error both to the log and to the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ColorValue.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"

namespace {

struct DrawCall {
    std::string text;
    uint32_t color;
    int x;
    int y;
};

class RecordingDrawer : public ScreenTextDrawer {
public:
    void DrawScreenText(const char* text, uint32_t color, int x, int y) override {
        // The text is copied into a std::string, so a record stays valid after the ring reuses or
        // clears the line.
        calls.push_back({text, color, x, y});
    }
    std::vector<DrawCall> calls;
};

TEST(ScreenLogTest, AFreshOrClearedLogDrawsNothing) {
    ScreenLog log;
    RecordingDrawer drawer;
    log.Draw(drawer);
    EXPECT_TRUE(drawer.calls.empty());
    log.AddLine("a line", 0xFFFFFFFFu);
    log.Clear();
    log.Draw(drawer);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(ScreenLogTest, LinesAreDrawnOldestFirstWithAShadowAndExpire) {
    ScreenLog log;
    log.AddLine("first", 0xFF00FF00u);
    log.AddLine("second", 0xFFFF0000u);
    RecordingDrawer drawer;
    log.Draw(drawer);
    // Each line makes two calls, a black shadow one pixel right and down, then the text. The
    // second line sits 17 pixels lower: 5 + 17 = 22.
    ASSERT_EQ(4u, drawer.calls.size());
    EXPECT_EQ("first", drawer.calls[0].text);
    EXPECT_EQ(0xFF000000u, drawer.calls[0].color);
    EXPECT_EQ(6, drawer.calls[0].x);
    EXPECT_EQ(6, drawer.calls[0].y);
    EXPECT_EQ(0xFF00FF00u, drawer.calls[1].color);
    EXPECT_EQ(5, drawer.calls[1].x);
    EXPECT_EQ(5, drawer.calls[1].y);
    EXPECT_EQ("second", drawer.calls[3].text);
    EXPECT_EQ(22, drawer.calls[3].y);

    // The Draw above was the first frame, so this loop brings the total to kLineLifetime and the
    // next Draw finds nothing left.
    for (int frame = 1; frame < ScreenLog::kLineLifetime; ++frame) log.Draw(drawer);
    drawer.calls.clear();
    log.Draw(drawer);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(ScreenLogTest, TheRingKeepsTheLastTenLines) {
    ScreenLog log;
    for (int i = 0; i < 12; ++i) log.AddLine(std::to_string(i).c_str(), 0xFFFFFFFFu);
    RecordingDrawer drawer;
    log.Draw(drawer);
    ASSERT_EQ(20u, drawer.calls.size());
    EXPECT_EQ("2", drawer.calls[1].text);
    EXPECT_EQ("11", drawer.calls[19].text);
    log.Reset();
    drawer.calls.clear();
    log.Draw(drawer);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(ColorLerpTest, BlendsAndCutsEachChannelTowardsZero) {
    const ColorValue black{0.0f, 0.0f, 0.0f, 1.0f};
    const ColorValue white{1.0f, 1.0f, 1.0f, 1.0f};
    // Half of 255 is 127.5, which is cut to 127 (0x7F); rounding would give 0x80.
    EXPECT_EQ(0xFF7F7F7Fu, ColorLerpARGB(black, white, 0.5f));
    EXPECT_EQ(0xFF000000u, ColorLerpARGB(black, white, 0.0f));
    EXPECT_EQ(0xFFFFFFFFu, ColorLerpARGB(black, white, 1.0f));
    const ColorValue mixed{0.2f, 0.4f, 0.6f, 0.8f};
    // At 0 the first colour comes back: 0.8 * 255 = 204 (0xCC) is alpha in the top byte, followed
    // by 51, 102 and 153.
    EXPECT_EQ(0xCC336699u, ColorLerpARGB(mixed, white, 0.0f));
}

TEST(ScreenLogTest, AFailureThePlayerWouldMissIsLoggedAndShown) {
    testsupport::LogCapture log;
    LogErrorOnScreen("settings of %s not written\n", "Ann");  // no screen log: the log alone, and why
    testsupport::TestRoot root;
    ScreenLog& screen = root.Make(&Root::g_ScreenLog);
    LogErrorOnScreen("name '%s' refused\n", "a/b");
    EXPECT_EQ((std::vector<std::string>{"(ERROR) settings of Ann not written",
                                        "(ERROR) class Root: error in expression: ((g_Root)) == FALSE",
                                        "(ERROR) name 'a/b' refused"}),
              testsupport::UnstampedLines(log.Text()));
    RecordingDrawer drawer;
    screen.Draw(drawer);
    ASSERT_EQ(2u, drawer.calls.size());  // the shadow and the line
    // The format's closing newline does not reach the screen.
    EXPECT_EQ("name 'a/b' refused", drawer.calls[1].text);
    EXPECT_EQ(0xFFFF4040u, drawer.calls[1].color);
}

}  // namespace
