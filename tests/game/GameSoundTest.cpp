#include <gtest/gtest.h>

#include <string>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "game/Game.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "support/TestFileSystem.h"

TEST(GameSoundTest, StartUpOpensTheSoundWithTheStoredVolumesAndShutdownKeepsThem) {
    testsupport::TestFileSystem files;
    files.Write("default.cfg", "volume_sound \"0.5\"\r\nvolume_music \"0.25\"\r\n");
    ASSERT_EQ(1, files.Mount());
    Root root;
    Console console;
    MainINI settings;
    TimeManager time;
    SoundManager sound;
    g_Root = &root;
    root.g_Console = &console;
    root.g_MainINI = &settings;
    root.g_TimeManager = &time;
    root.g_SoundManager = &sound;
    {
        Game game;
        game.InitApplication(nullptr, "");
        ASSERT_TRUE(sound.IsInitialised());
        EXPECT_FLOAT_EQ(0.5f, sound.GetSoundVolume());
        EXPECT_FLOAT_EQ(0.25f, sound.GetMusicManager()->GetVolume());
        console.Execute(String("volume_sound 0.75"), 0, 0);
        // The program's shutdown releases the sound before it deletes the game.
        sound.Release();
    }
    const std::string saved = files.Read("default.cfg");
    EXPECT_NE(std::string::npos, saved.find("volume_sound \"0.7500\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("volume_music \"0.25\"")) << saved;
    g_Root = nullptr;
}
