#include <gtest/gtest.h>

#include <cstdlib>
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

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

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
    folder.Write("DATA/LocData/English/standart.loc", "LOCALE_FILE\r\nFILETYPE STANDART\r\n");
    // The game starts for real: the automation ends it after its first frame.
    folder.Write("automation.txt", "");
    setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);

    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM));

    const std::string saved = folder.Read("default.cfg");
    EXPECT_EQ(0u, saved.find(kHeader)) << saved;
    EXPECT_TRUE(Contains(saved, "\r\ncamera_rocking \"1\"\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\ngr_init_resolution \"1024\" \"768\" \"32\" \"FALSE\"\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\nui_bind_placeholder \"F1\" \"help\"\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\nvolume_sound \"1.0000\"\r\nvolume_music \"1.0000\"\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\n__localization_folder \"English\\\"\r\n")) << saved;
    EXPECT_FALSE(Contains(saved, "not_kept")) << saved;
    EXPECT_EQ("[GAME]\r\nDebugMode=1\r\n", folder.Read("main.ini"));
}

TEST(ConfigRunTest, WithoutAConfigurationTheRegisteredVariablesAreWritten) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM));
    const std::string saved = folder.Read("default.cfg");
    EXPECT_EQ(0u, saved.find(kHeader)) << saved;
    EXPECT_TRUE(Contains(saved, "\r\ncamera_rocking \"")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\ngr_init_resolution \"800\" \"600\" \"16\" ")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\nui_inertion_cameramove \"50.0000\"\r\n")) << saved;
}

}  // namespace
