// The world's developer keys: Ctrl with numpad minus traces the statistics, with numpad multiply writes the
// report, and only in DebugMode.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "core/MainINI.h"

namespace {

class WorldDebugKeysTest : public EditorFixture {
protected:
    // Ctrl held while the key is tapped, then the world's second update.
    void CtrlTap(int32_t key) {
        feed->FeedKey(platform::KEY_RCONTROL, true);
        Tap(key);
        layers.UpdatePass2(1.0f / 30.0f);
        feed->FeedKey(platform::KEY_RCONTROL, false);
        Frame();
    }
};

TEST_F(WorldDebugKeysTest, CtrlAndTheNumpadKeysInDebugMode) {
    CtrlTap(platform::KEY_MULTIPLY);
    EXPECT_FALSE(files.Exists("report.txt"));
    settings->DebugMode = 1;
    Tap(platform::KEY_MULTIPLY);  // without Ctrl
    layers.UpdatePass2(1.0f / 30.0f);
    EXPECT_FALSE(files.Exists("report.txt"));
    CtrlTap(platform::KEY_MULTIPLY);
    EXPECT_TRUE(files.Exists("report.txt"));
    const size_t mark = LogMark();
    CtrlTap(platform::KEY_SUBTRACT);
    EXPECT_NE(std::string::npos, LogSince(mark).find("(STAT): TextureManager:"));
}

}  // namespace
