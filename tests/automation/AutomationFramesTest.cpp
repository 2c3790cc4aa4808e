// The automation's frame count: every frame presented since the last "!frametimes" line is counted, also past
// the frame times it keeps for the median, and the count starts again after each line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/AutomationFrames.h"
#include "support/LogCapture.h"

namespace {

// The frame count of the captured "!frametimes" lines, in order.
std::vector<std::string> FrameCounts(const testsupport::LogCapture& log) {
    std::vector<std::string> counts;
    for (const std::string& line : log.Lines()) {
        const size_t at = line.find("Automation: frames ");
        if (at == std::string::npos) continue;
        const size_t from = at + 19;
        counts.push_back(line.substr(from, line.find(' ', from) - from));
    }
    return counts;
}

TEST(AutomationFramesTest, EveryFrameIsCountedBeyondTheTimesKeptForTheMedian) {
    testsupport::LogCapture log;
    GameAutomation::CountFrame();  // the clock's start: no interval yet
    for (const int frames : {3, 40000, 0, 16384}) {
        for (int i = 0; i < frames; ++i) GameAutomation::CountFrame();
        GameAutomation::LogFrameTimes();
    }
    EXPECT_EQ((std::vector<std::string>{"3", "40000", "0", "16384"}), FrameCounts(log));
}

}  // namespace
