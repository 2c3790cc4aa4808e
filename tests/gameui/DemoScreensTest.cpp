// The demo's screens as a player reads them: the texts call the demo's places by the names of its world,
// never "the demo system" or "the demo station", and the carrier's pilot by his own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/SourceTree.h"

namespace {

TEST(DemoScreensTest, TheTextsNameThePlacesOfTheDemosWorld) {
    const std::filesystem::path texts = SourceTreePath("data/DATA/LocData/English");
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(texts)) {
        if (entry.path().extension() != ".loc") continue;
        ++files;
        std::ifstream lines(entry.path());
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] != '#') continue;
            std::string lower = line;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const std::string text = lower.substr(lower.find('=') == std::string::npos ? 0 : lower.find('='));
            EXPECT_EQ(std::string::npos, text.find("demo system")) << entry.path().filename() << ": " << line;
            EXPECT_EQ(std::string::npos, text.find("demo station"))
                << entry.path().filename() << ": " << line;
        }
    }
    EXPECT_GT(files, 0u);
    const std::string pilots = SourceTreeText("data/DATA/GAME/pilots.xml");
    EXPECT_EQ(std::string::npos, pilots.find("<callsign>Recruit</callsign>")) << "the carrier's pilot";
}

}  // namespace
