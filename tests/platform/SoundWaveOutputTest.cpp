// End to end through the real device path: OpenAL Soft's wave back end writes what the mixer played to
// a file, so a sound played through OpenSoundDevice must show up in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundDevice.h"
#include "support/TempDir.h"
#include "support/WaveSamples.h"

using namespace platform;

TEST(SoundWaveOutput, APlayedSoundReachesTheOutputFile) {
    testsupport::TempDir dir;
    const std::string output = dir.File("played.wav");
    dir.Write("alsoft.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + output + "\n");
    // Read when the library first opens a device, which no earlier code in this process has done.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", dir.File("alsoft.conf").c_str(), 1);

    {
        std::string failure;
        std::unique_ptr<SoundDevice> device = OpenSoundDevice(&failure);
        if (!failure.empty()) GTEST_SKIP() << "OpenAL Soft's wave back end is unavailable here: " << failure;

        // A quarter of a second of a 441 Hz tone at half of full scale.
        const uint32_t frames = 44100 / 4;
        SoundBufferDesc desc;
        desc.flags = kSoundCtrlVolume;
        desc.format = MakeSoundFormat(1, 44100, 16);
        desc.bytes = frames * 2;
        std::unique_ptr<SoundBuffer> buffer;
        ASSERT_EQ(device->CreateBuffer(desc, &buffer), SoundResult::Ok);
        SoundLockRegions regions;
        ASSERT_EQ(buffer->Lock(0, 0, &regions, kSoundLockEntireBuffer), SoundResult::Ok);
        auto* samples = static_cast<int16_t*>(regions.first);
        for (uint32_t i = 0; i < frames; ++i) {
            samples[i] = static_cast<int16_t>(16384 * std::sin(2 * 3.14159265 * 441 * i / 44100));
        }
        ASSERT_EQ(buffer->Unlock(regions), SoundResult::Ok);
        ASSERT_EQ(buffer->Play(), SoundResult::Ok);

        // The wave writer mixes in real time: wait for the one-shot to end, with room to spare.
        uint32_t status = kSoundStatusPlaying;
        for (int i = 0; i < 500 && (status & kSoundStatusPlaying); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(buffer->GetStatus(&status), SoundResult::Ok);
        }
        EXPECT_EQ(status & kSoundStatusPlaying, 0u) << "the one-shot never ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }  // closing the device finishes the file

    std::vector<float> samples = testsupport::ReadWaveSamples(dir.Read("played.wav"));
    ASSERT_FALSE(samples.empty()) << "no readable wave file at " << output;
    const testsupport::WaveLevels levels = testsupport::MeasureWave(samples, 0.25f);
    EXPECT_NEAR(levels.peak, 0.5f, 0.05f);
    // Both channels carry the tone for most of its quarter second.
    EXPECT_GT(levels.loud, 44100u / 4);
}
