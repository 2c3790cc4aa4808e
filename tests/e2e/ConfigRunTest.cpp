#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

const std::string kHeader =
    ";************************************************************\r\n"
    ";\r\n"
    "; machine-generated config file\r\n"
    ";\r\n"
    "; modify it as you own risk\r\n"
    ";\r\n"
    ";************************************************************\r\n";

TEST(ConfigRunTest, ReadsTheSettingsRunsTheScriptsAndWritesTheConfigurationBack) {
    testsupport::TempDir folder;
    folder.Write("main.ini", "[GAME]\r\nDebugMode=1\r\n");
    // Values for names the program does not register keep their place; a line with a wrong count changes
    // nothing; a script run with exec sets registered variables like typed lines.
    folder.Write("default.cfg",
                 "; a player's configuration\r\n"
                 "camera_rocking 0\r\n"
                 "gr_init_resolution \"1024\" \"768\" \"32\" \"FALSE\"\r\n"
                 "camera_rocking 1 2\r\n"
                 "exec extra.cfg\r\n");
    folder.Write("extra.cfg", "camera_rocking \"1\"\r\nnot_kept \"typed lines keep nothing\"\r\n");
    folder.Write("DATA/GUI/controls.cfg", "ui_bind_placeholder \"F1\" \"help\"\r\n");

    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM));

    EXPECT_EQ(kHeader +
                  "camera_rocking \"1\"\r\n"
                  "gr_init_resolution \"1024\" \"768\" \"32\" \"FALSE\"\r\n"
                  "volume_sound \"1.0000\"\r\n"
                  "volume_music \"1.0000\"\r\n"
                  "ui_bind_placeholder \"F1\" \"help\"\r\n",
              folder.Read("default.cfg"));
    EXPECT_EQ("[GAME]\r\nDebugMode=1\r\n", folder.Read("main.ini"));
}

TEST(ConfigRunTest, WithoutAConfigurationTheRegisteredVariablesAreWritten) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM));
    EXPECT_EQ(kHeader + "camera_rocking \"0\"\r\nvolume_sound \"1.0000\"\r\nvolume_music \"1.0000\"\r\n",
              folder.Read("default.cfg"));
}

}  // namespace
