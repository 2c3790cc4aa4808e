// End to end through OpenAL Soft's wave back end, which writes what the mixer played to a file: a WAV sound
// played by the sound manager and an Ogg track streamed by the music thread must both show up in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "media/DS8_SoundStream.h"
#include "media/MusicManager.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "platform/sound/SoundDevice.h"
#include "support/OggEncoder.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "support/WaveSamples.h"
#include "tests/media/SoundFixtures.h"

namespace {

template <class Done>
void WaitFor(Done done) {
    for (int i = 0; i < 800 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

TEST(SoundOutputTest, ASoundAndAStreamedTrackReachTheOutput) {
    testsupport::TestFileSystem fs;
    const std::vector<int16_t> tone = testsupport::ToneSamples(1, 44100, 0.25, 441.0);
    fs.Write("DATA/SOUND/tone.wav",
             soundtest::Wav(1, 44100, 16,
                            std::string(reinterpret_cast<const char*>(tone.data()), tone.size() * 2)));
    fs.Write("DATA/MUSIC/theme.ogg",
             testsupport::EncodeOggVorbis(1, 44100, testsupport::ToneSamples(1, 44100, 1.0, 882.0)));
    const std::string output = fs.Folder().File("played.wav");
    fs.Write("alsoft.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + output + "\n");
    ASSERT_EQ(1, fs.Mount());
    // Read when the library first opens a device, which nothing earlier in this process has done.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", fs.Folder().File("alsoft.conf").c_str(), 1);

    {
        testsupport::TestRoot root;
        root.Make(&Root::g_Console);
        root.Make(&Root::g_MainINI);
        SoundManager sound;
        root.Set(&Root::g_SoundManager, &sound);
        sound.Init(nullptr);
        ASSERT_TRUE(sound.IsInitialised());
        if (sound.GetDevice()->Name() == "null") {
            sound.Release();
            GTEST_SKIP() << "OpenAL Soft's wave back end is unavailable here: " << sound.GetDevice()->Name();
        }

        SoundInstance* played = sound.CreateSound("tone.wav", 1.0f);
        ASSERT_NE(nullptr, played);
        ASSERT_EQ(1, played->Start(&sound));
        WaitFor([&] { return !played->IsPlaying(); });
        EXPECT_FALSE(played->IsPlaying()) << "the sound never ended";

        MusicManager* music = sound.GetMusicManager();
        DS8_SoundStream* track = music->PlayTrack("theme", 0.0f, 0.0f);
        ASSERT_NE(nullptr, track);
        // The worker refills the ring and stops the stream once its second has been played.
        WaitFor([&] { return !music->IsStreamPlaying(track); });
        EXPECT_FALSE(music->IsStreamPlaying(track)) << "the track never ended";
        delete played;
        sound.Release();  // closing the device finishes the file
    }

    const std::vector<float> samples = testsupport::ReadWaveSamples(fs.Folder().Read("played.wav"));
    ASSERT_FALSE(samples.empty()) << "no readable wave file at " << output;
    const testsupport::WaveLevels levels = testsupport::MeasureWave(samples, 0.25f);
    EXPECT_NEAR(0.5f, levels.peak, 0.08f);
    // A quarter second of sound gives about 15000 loud samples on two channels; the track's second adds
    // about 59000 more. The mixer runs in real time, so a starved machine can drop part of the track's
    // refills (seen once: 59814 in all): more than half the track still proves it reached the output.
    EXPECT_GT(levels.loud, 15000u + 59000u / 2);
}
