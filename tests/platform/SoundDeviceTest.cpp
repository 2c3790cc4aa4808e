// Opening the output: OpenAL Soft's null driver (what every test gets), and the fallback to the null
// device when no output opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound/SoundDevice.h"

using namespace platform;

namespace {

std::unique_ptr<SoundBuffer> MakeOneShot(SoundDevice& device, uint32_t frames) {
    SoundBufferDesc desc;
    desc.flags = kSoundCtrlVolume;
    desc.format = MakeSoundFormat(2, 44100, 16);
    desc.bytes = frames * desc.format.blockAlign;
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device.CreateBuffer(desc, &buffer), SoundResult::Ok);
    return buffer;
}

// Plays a tenth of a second once and waits (at most five seconds) for it to end on its own.
void PlaysToTheEnd(SoundDevice& device) {
    auto buffer = MakeOneShot(device, 4410);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(), SoundResult::Ok);
    uint32_t status = kSoundStatusPlaying;
    for (int i = 0; i < 500 && (status & kSoundStatusPlaying); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(buffer->GetStatus(&status), SoundResult::Ok);
    }
    EXPECT_EQ(status, 0u);
    uint32_t play = 1;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), SoundResult::Ok);
    EXPECT_EQ(play, 0u);
}

}  // namespace

TEST(SoundDevice, OpensTheOutputAndItsFeederMovesTheCursor) {
    std::string failure;
    std::unique_ptr<SoundDevice> device = OpenSoundDevice(&failure);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_NE(device->Name().find("OpenAL Soft"), std::string::npos) << device->Name();
    PlaysToTheEnd(*device);
}

// OpenAL Soft reads its driver list once per process: this test is alone in its suite, so its process opens
// no output before it.
TEST(SoundDeviceWithoutOutput, FallsBackToTheNullDeviceWhenNoOutputOpens) {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    std::string failure;
    std::unique_ptr<SoundDevice> device = OpenSoundDevice(&failure);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(device->Name(), "null");
    // It still behaves as an output would, silently.
    PlaysToTheEnd(*device);
    EXPECT_EQ(device->Listener().CommitDeferredSettings(), SoundResult::Ok);
}
