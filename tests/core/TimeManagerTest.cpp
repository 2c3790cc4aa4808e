#include <gtest/gtest.h>

#include <memory>

#include "core/MainINI.h"
#include "core/TimeManager.h"
#include "support/TestFileSystem.h"

namespace {

float g_now = 0.0f;
float FakeClock() {
    return g_now;
}

// Records the speed-8 fallback and does what the game does: time mode 3 is speed 4.
class RecordingHost : public TimeManagerHost {
public:
    explicit RecordingHost(TimeManager& time) : m_time(time) {}
    bool IsDeviceLost() const override { return deviceLost; }
    void FallBackFromSpeed8() override {
        ++fallbacks;
        m_time.SetSpeed(4.0f);
    }

    bool deviceLost = false;
    int fallbacks = 0;

private:
    TimeManager& m_time;
};

class TimeManagerTest : public ::testing::Test {
protected:
    TimeManagerTest() {
        g_now = 10.0f;
        time = std::make_unique<TimeManager>(FakeClock);
        host = std::make_unique<RecordingHost>(*time);
        time->SetHost(host.get());
        time->Reset();
    }
    // One pass of the main loop, dt seconds after the previous one.
    int32_t Pass(float dt) {
        g_now += dt;
        return time->Update();
    }

    std::unique_ptr<TimeManager> time;
    std::unique_ptr<RecordingHost> host;
};

TEST_F(TimeManagerTest, ConstructionAndResetValues) {
    g_now = 3.0f;
    TimeManager fresh(FakeClock);
    EXPECT_EQ(500.0f, fresh.GetUpdatesPerSecond());
    EXPECT_EQ(0.002f, fresh.GetUpdateInterval());
    EXPECT_EQ(1, fresh.IsUpdateDue());
    EXPECT_EQ(1.0f, fresh.GetSpeed());
    fresh.Reset();
    EXPECT_EQ(30.0f, fresh.GetUpdatesPerSecond());
    EXPECT_FLOAT_EQ(1.0f / 30.0f, fresh.GetUpdateInterval());
    EXPECT_EQ(TimeManager::kNormal, fresh.GetMode());
}

TEST_F(TimeManagerTest, ALongPassIsClampedToATenthOfASecondAndGivesOneUpdate) {
    EXPECT_EQ(1, Pass(0.25f));
    EXPECT_FLOAT_EQ(0.1f, time->GetFrameTime());
    EXPECT_FLOAT_EQ(0.1f, time->GetRealTotal());
    EXPECT_FLOAT_EQ(0.1f, time->GetUpdateStep());
    EXPECT_EQ(1, time->GetUpdateCount());
    EXPECT_EQ(1, time->GetFrameCount());
}

TEST_F(TimeManagerTest, ShortPassesGiveAnUpdateEveryFourthPassWithFractionsBetween) {
    const float expectedFractions[] = {0.3f, 0.6f, 0.9f, 0.0f};
    for (int round = 0; round < 3; ++round) {
        for (int pass = 0; pass < 4; ++pass) {
            const int32_t due = Pass(0.010f);
            EXPECT_EQ(pass == 3 ? 1 : 0, due) << round << " " << pass;
            EXPECT_NEAR(expectedFractions[pass], time->GetFraction(), 1e-4f);
            if (!due) {
                EXPECT_EQ(0.0f, time->GetGameStep());
            }
        }
        EXPECT_NEAR(0.040f, time->GetUpdateStep(), 1e-5f);
    }
    EXPECT_EQ(3, time->GetUpdateCount());
    EXPECT_EQ(12, time->GetFrameCount());
}

TEST_F(TimeManagerTest, PausedTimeStillFallsDueWithAZeroGameStep) {
    time->Pause();
    EXPECT_EQ(TimeManager::kPaused, time->GetMode());
    EXPECT_EQ(1, Pass(0.05f));
    EXPECT_EQ(0.0f, time->GetGameStep());
    EXPECT_EQ(0.0f, time->GetGameTotal());
    EXPECT_NEAR(0.05f, time->GetRealTotal(), 1e-5f);
    time->SetNormal();
    Pass(0.05f);
    EXPECT_NEAR(0.05f, time->GetGameStep(), 1e-5f);
}

TEST_F(TimeManagerTest, SpeedEightDoublesTheRateAndFallsBackWhenTooSlow) {
    time->SetSpeed(8.0f);
    EXPECT_EQ(TimeManager::kAccelerated, time->GetMode());
    // 0.02 s passes at 60 updates a second: every pass is due, and an average step of 0.02 s is well within
    // the limit of 2/60 s.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(1, Pass(0.02f));
    EXPECT_EQ(0, host->fallbacks);
    EXPECT_NEAR(0.16f, time->GetGameStep(), 1e-4f);

    // Sixteen slow updates (0.05 s each) switch to speed 4 once.
    for (int i = 0; i < 16; ++i) Pass(0.05f);
    EXPECT_EQ(1, host->fallbacks);
    EXPECT_EQ(4.0f, time->GetSpeed());
    // At speed 4 the same slowness changes nothing.
    for (int i = 0; i < 32; ++i) Pass(0.09f);
    EXPECT_EQ(1, host->fallbacks);
}

TEST_F(TimeManagerTest, NoFallbackWhileTheDeviceIsLost) {
    time->SetSpeed(8.0f);
    host->deviceLost = true;
    for (int i = 0; i < 16; ++i) Pass(0.05f);
    EXPECT_EQ(0, host->fallbacks);
    EXPECT_EQ(8.0f, time->GetSpeed());
}

TEST_F(TimeManagerTest, DebugModeScalesTheSpeedSoSpeedSixteenNeverFallsBack) {
    testsupport::TestFileSystem files;
    files.Write("main.ini", "[GAME]\nDebugMode=1\n[DEBUG]\nOverScaleTime=2\n");
    ASSERT_EQ(1, files.Mount());
    MainINI settings;
    time->SetSpeed(8.0f);
    EXPECT_EQ(16.0f, time->GetSpeed());
    // The rate stays 30 a second: a 0.02 s pass is not due.
    EXPECT_EQ(0, Pass(0.02f));
    for (int i = 0; i < 32; ++i) Pass(0.09f);
    EXPECT_EQ(0, host->fallbacks);
}

TEST_F(TimeManagerTest, AFixedStepIgnoresTheClockUntilItIsCleared) {
    time->SetFixedStep(1.0f / 30.0f);
    // Passes of any real length, a stalled clock among them: each is one update of exactly the step.
    const float passes[] = {0.0f, 0.5f, 0.001f, 0.09f, 0.0f, 2.0f};
    for (float dt : passes) {
        EXPECT_EQ(1, Pass(dt)) << dt;
        EXPECT_EQ(1.0f / 30.0f, time->GetFrameTime());
        EXPECT_EQ(1.0f / 30.0f, time->GetGameStep());
        EXPECT_EQ(0.0f, time->GetFraction());
    }
    EXPECT_FLOAT_EQ(6.0f / 30.0f, time->GetGameTotal());
    EXPECT_EQ(6, time->GetUpdateCount());
    // At speed 2 the same passes advance twice the game time.
    time->SetSpeed(2.0f);
    Pass(0.3f);
    EXPECT_EQ(2.0f / 30.0f, time->GetGameStep());
    // A step shorter than the update interval makes passes between updates, by the step alone.
    time->SetFixedStep(0.5f / 30.0f);
    EXPECT_EQ(0, Pass(1.0f));
    EXPECT_EQ(1, Pass(0.0f));
    // Cleared, the clock counts again.
    time->SetFixedStep(0.0f);
    EXPECT_EQ(0.0f, time->GetFixedStep());
    Pass(0.25f);
    EXPECT_FLOAT_EQ(0.1f, time->GetFrameTime());
}

}  // namespace
