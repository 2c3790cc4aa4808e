#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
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

// The variable lines of a saved configuration: name -> the quoted values as written.
std::map<std::string, std::string> VariableLines(const std::string& text) {
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        const size_t blank = line.find(' ');
        lines[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return lines;
}

// Other values of the same kinds: flags flip, whole numbers move by one, decimals halve (0 becomes 1); texts
// stay.
std::string OtherValues(const std::string& values) {
    std::string result;
    for (size_t open = values.find('"'); open != std::string::npos; open = values.find('"', open)) {
        const size_t close = values.find('"', open + 1);
        std::string value = values.substr(open + 1, close - open - 1);
        open = close + 1;
        char* end = nullptr;
        if (value == "TRUE" || value == "FALSE") {
            value = value == "TRUE" ? "FALSE" : "TRUE";
        } else if (const long whole = std::strtol(value.c_str(), &end, 10); !value.empty() && !*end) {
            value = std::to_string(whole == 0 ? 1 : whole - 1);
        } else if (const double decimal = std::strtod(value.c_str(), &end); !value.empty() && !*end) {
            value = std::to_string(decimal == 0.0 ? 1.0 : decimal / 2);
        }
        result += (result.empty() ? "\"" : " \"") + value + "\"";
    }
    return result;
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
    // The full-screen flag holds no value: it is written empty (it reads back as off, as it was).
    EXPECT_TRUE(Contains(saved, "\r\ngr_init_resolution \"800\" \"600\" \"16\" \"\"\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\nui_inertion_cameramove \"50.0000\"\r\n")) << saved;
}

// A value that was never set is written empty, and an empty word sets a flag off: what a start saves with
// such values reads back with them off.
std::string EmptyValuesOff(std::string text) {
    for (size_t at = text.find(" \"\""); at != std::string::npos; at = text.find(" \"\"", at + 1))
        text.replace(at, 3, " \"FALSE\"");
    return text;
}

// Each start reads the configuration the last one saved; every stored variable must come back with the value
// it had, whether the player set it or it kept the value it started with.
TEST(ConfigRunTest, EveryStoredVariableReadsBackAtTheNextStart) {
    testsupport::TempDir folder;
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    const std::string profile = "Profiles/Player/Player.cfg";
    auto run = [&](const std::string& script) {
        folder.Write("automation.txt", script);
        setenv("ORVANE_AUTOMATION", folder.File("automation.txt").c_str(), 1);
        EXPECT_EQ(0, testsupport::RunProgramIn(folder, ORVANE_PROGRAM));
        return std::make_pair(folder.Read("default.cfg"), folder.Read(profile));
    };

    const auto fresh = run("");
    EXPECT_EQ("\"\"", VariableLines(fresh.first).at("mip_mapping"));
    const auto first = run("");
    EXPECT_EQ(std::make_pair(EmptyValuesOff(fresh.first), EmptyValuesOff(fresh.second)), first);
    EXPECT_EQ(first, run("")) << "the values a first start began with";
    const std::map<std::string, std::string> started = VariableLines(first.first);
    EXPECT_EQ("\"TRUE\"", started.at("gr_showfps"));

    // After the intro (a video hides the helper pointers while it runs), the player sets every stored
    // variable that holds numbers or flags (setting the profile again would read the profile's settings
    // back).
    std::string script = "1 !keydown ESCAPE\n2 !keyup ESCAPE\n";
    for (const auto& [name, values] : started)
        if (OtherValues(values) != values) script += "5 " + name + " " + OtherValues(values) + "\n";
    const auto set = run(script);
    const std::map<std::string, std::string> changed = VariableLines(set.first);
    for (const auto& [name, values] : started) {
        if (OtherValues(values) == values) continue;
        EXPECT_NE(values, changed.at(name)) << name;
    }
    EXPECT_EQ("\"TRUE\"", changed.at("mip_mapping"));
    EXPECT_EQ(started.size(), changed.size());

    EXPECT_EQ(set, run("")) << "the values the player set";
}

}  // namespace
