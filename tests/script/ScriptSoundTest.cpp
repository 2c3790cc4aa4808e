// Sounds and music from Lua over the null sound device: the two kinds of sound, a track cross-faded in,
// the ambient and battle play lists, and what happens without arguments or without a sound manager.
#include <string>

#include "ScriptWorldFixture.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "platform/sound/NullSoundDevice.h"
#include "support/OggEncoder.h"
#include "tests/media/SoundFixtures.h"

namespace {

// Runs Lua sound and music calls against a sound manager on a silent device and reads the outcome
// from its playing counts, play lists, current stream and the log. SetUp writes the wave and the
// music files but leaves the manager's slot in the root empty, so a test has sound only after it
// calls StartSound. The last test relies on that empty slot. TearDown releases the manager if the
// slot was filled, before the base fixture takes the rest down.
class ScriptSoundTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        WriteFile("data/sound/beep.wav", soundtest::Wav(1, 1024, 16, soundtest::Ramp(1024)));
        // One encoding serves all three files, since the tests tell the tracks apart by name and
        // by stream, not by what they sound like.
        const std::string track =
            testsupport::EncodeOggVorbis(1, 8000, testsupport::ToneSamples(1, 8000, 1.0, 400.0));
        for (const char* name : {"calm", "drift", "fight"})
            WriteFile(std::string("data/music/") + name + ".ogg", track);
    }
    void TearDown() override {
        // The slot points at a member of this fixture, so it is emptied here and the base TearDown
        // does not meet a released manager through it.
        if (root->g_SoundManager) {
            sound.Release();
            root.Set(&Root::g_SoundManager, nullptr);
        }
        ScriptWorldFixture::TearDown();
    }
    // The sound manager on a silent device; its music manager's worker is stopped so the test steps it.
    void StartSound() {
        root.Set(&Root::g_SoundManager, &sound);
        sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        ASSERT_TRUE(sound.IsInitialised());
        ASSERT_NE(nullptr, sound.GetMusicManager());
        sound.GetMusicManager()->StopThread();
        sound.SetSoundLimits(8, 8);
    }
    SoundManager sound;
};

TEST_F(ScriptSoundTest, SoundsPlayOnceInTheScreenOrInSpace) {
    StartSound();
    Run("PlaySound('beep.wav')");
    Run("PlaySound('beep.wav', 0.5)");
    EXPECT_EQ(2, sound.PlayingCount2D());
    Run("PlaySound3D('beep.wav', {x = 10, y = 0, z = 5})");
    Run("PlaySound3D('beep.wav', {x = 10, y = 0, z = 5}, 0.25)");
    EXPECT_EQ(2, sound.PlayingCount3D());

    Run("PlaySound() PlaySound3D()");
    const std::string text = log.Text();
    const std::string message = "[ScriptSystem] PlaySound hasn't params!\n";
    // Both kinds log the same text, so the second search starts one character past the first hit.
    // Finding it again also shows that the first call did not end the Lua text.
    const size_t first = text.find(message);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, text.find(message, first + 1)) << "both kinds say it";
    EXPECT_EQ(2, sound.PlayingCount2D());
    EXPECT_EQ(2, sound.PlayingCount3D());
}

TEST_F(ScriptSoundTest, ThePlayListsRepeatAndTheAmbientOneStartsShuffled) {
    StartSound();
    MusicManager& music = *sound.GetMusicManager();
    Run("AddMusicToPlayList('calm') AddMusicToPlayList('drift') AddMusicToBattlePlayList('fight')");
    MusicPlayList* ambient = music.FindPlayList("Ambient");
    MusicPlayList* battle = music.FindPlayList("Battle");
    ASSERT_NE(nullptr, ambient);
    ASSERT_NE(nullptr, battle);
    EXPECT_EQ(2, ambient->tracks.Count());
    EXPECT_EQ(1, ambient->loop);
    EXPECT_EQ(1, battle->tracks.Count());
    EXPECT_EQ(1, battle->loop);
    // Filling a list starts nothing: the stream stays empty until StartPlayList.
    EXPECT_EQ(nullptr, music.GetCurrentStream());

    Run("StartPlayList()");
    EXPECT_STREQ("Ambient", music.GetCurrentPlayListName().Text());
    EXPECT_NE(nullptr, music.GetCurrentStream()) << "the list's first track plays";
    EXPECT_EQ(2, ambient->tracks.Count()) << "shuffling keeps every track";
}

TEST_F(ScriptSoundTest, ATrackIsCrossFadedIn) {
    StartSound();
    MusicManager& music = *sound.GetMusicManager();
    Run("PlayMusic('calm')");
    DS8_SoundStream* calm = music.GetCurrentStream();
    ASSERT_NE(nullptr, calm);
    Run("PlayMusic('drift', 2, 1)");
    EXPECT_NE(nullptr, music.GetCurrentStream());
    EXPECT_NE(calm, music.GetCurrentStream());
    // An unknown track and a missing name have only to return here; no result is checked.
    Run("PlayMusic('no_such_track')");
    Run("PlayMusic()");
}

TEST_F(ScriptSoundTest, WithoutASoundManagerNothingHappens) {
    for (const char* call :
         {"PlaySound('beep.wav')", "PlaySound3D('beep.wav', {x = 1, y = 2, z = 3})", "PlayMusic('calm')",
          "AddMusicToPlayList('calm')", "AddMusicToBattlePlayList('fight')", "StartPlayList()"}) {
        // The log grows over the loop, so only the lines added by this call are looked at.
        const size_t lines = log.Lines().size();
        // The added return is reached only if the call raises no error, so 1 means the script went
        // on.
        EXPECT_EQ(1, Run(std::string(call) + " return 1")) << call;
        // At most the line of the empty slot.
        for (size_t i = lines; i < log.Lines().size(); ++i)
            EXPECT_NE(
                std::string::npos,
                log.Lines()[i].find("class Root: error in expression: ((g_Root->g_SoundManager)) == FALSE"))
                << call << ": " << log.Lines()[i];
    }
}

}  // namespace
