/*
 * Starts the game with a sound manager in the root's slot and follows both volumes from the
 * written default.cfg into the sound objects, then through a console change and a shutdown back
 * into the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "support/TestRoot.h"

namespace {

class GameSoundTest : public testsupport::GameStartFixture {
protected:
    void WriteFiles() override {
        GameStartFixture::WriteFiles();
        files.Write("default.cfg", "volume_sound \"0.5\"\r\nvolume_music \"0.25\"\r\n");
    }
    void SetUp() override {
        GameStartFixture::SetUp();
        root.Set(&Root::g_SoundManager, &sound);
    }
    void TearDown() override {
        GameStartFixture::TearDown();
        // The slot points at a member of this fixture, so it is emptied here, before that member
        // is destroyed with the fixture.
        root->g_SoundManager = nullptr;
    }

    SoundManager sound;
};

TEST_F(GameSoundTest, StartUpOpensTheSoundWithTheStoredVolumesAndShutdownKeepsThem) {
    ASSERT_EQ(1, game->InitApplication(&root, ""));
    ASSERT_TRUE(sound.IsInitialised());
    EXPECT_FLOAT_EQ(0.5f, sound.GetSoundVolume());
    EXPECT_FLOAT_EQ(0.25f, sound.GetMusicManager()->GetVolume());
    console->Execute(String("volume_sound 0.75"), 0, 0);
    // The program's shutdown releases the sound before it deletes the game.
    game->ReleaseApplication();
    sound.Release();
    game.reset();
    root->g_Game = nullptr;
    const std::string saved = files.Read("default.cfg");
    // The volume set at the console is stored with four decimals, 0.75 as 0.7500, while the
    // untouched one keeps the text it was read with.
    EXPECT_NE(std::string::npos, saved.find("volume_sound \"0.7500\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("volume_music \"0.25\"")) << saved;
}

}  // namespace
