// The demo's screens as a player reads them. The texts call the demo's places by the names of its world,
// never "the demo system" or "the demo station". Window titles stand clear of the pane they are written on:
// the menus' pane picture, stretched over the pane, has a bright line across its top and a lit bevel at its
// top-left corner, and a title over either is hard to read; a title lies wholly above the line (in the pane's
// bar) or wholly below it, and starts beyond the lit corner. On the base screen a fitted module's price
// stands under its slot's icon, and the information panel's icon frame and slot caption wait hidden until an
// item is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/SourceTree.h"

namespace {

// The pane picture's 128 x 128 cell: the bright line runs across rows 6 to 8, the lit corner fills the band
// between the diagonals x + y = 10 and x + y = 16.
constexpr float kCell = 128.0f, kLineTop = 6.0f, kLineBottom = 8.0f, kCornerOuter = 16.0f;

using Section = std::map<std::string, std::string>;

// The sections of a layout with their keys, the first of a repeated key kept as the GUI's reader keeps it.
std::map<std::string, Section> ReadLayout(const std::string& name) {
    std::map<std::string, Section> sections;
    std::istringstream text(SourceTreeText("data/DATA/GUI/" + name));
    Section* current = nullptr;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            current = &sections[line.substr(1, line.find(']') - 1)];
        } else if (const size_t equals = line.find('='); current && equals != std::string::npos) {
            current->emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return sections;
}

float Number(const Section& section, const char* key) {
    const auto found = section.find(key);
    return found == section.end() ? 0.0f : std::stof(found->second);
}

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
    // The mail's hint, shown in flight, says how the mail opens there.
    std::ifstream standard(SourceTreePath("data/DATA/LocData/English/standart.loc"));
    std::string hint;
    for (std::string line; std::getline(standard, line);)
        if (line.rfind("#UI_HB_PostMail =", 0) == 0) hint = line;
    EXPECT_NE(std::string::npos, hint.find(" N ")) << hint;
    EXPECT_EQ(std::string::npos, hint.find("news page")) << hint;
}

TEST(DemoScreensTest, EachTitleStandsClearOfItsPanesLineAndLitCorner) {
    const struct {
        const char* layout;
        const char* pane;
        const char* title;
    } windows[] = {
        {"BaseNewsWindow.scr", "pBacking", "txtTitle"},
        {"QuestLog.scr", "pQuestLogPanel", "pTitle"},
        {"StationWorkWindow.scr", "pBacking", "txtTitle"},
        {"BaseWindow2.scr", "pBaseBacking", "txtBaseTitle"},
        {"StationBaseWindow.scr", "pStationBacking", "txtStationTitle"},
        {"StationNewsWindow.scr", "pBacking", "txtTitle"},
        {"StationTeamWindow.scr", "pBacking", "txtTitle"},
        {"WindowNewsMission.scr", "pBacking", "txtTitle"},
        {"Aftermath.scr", "pBacking", "txtTitle"},
        {"CharacterSelect.scr", "pBacking", "txtTitle"},
        {"CharacterLevelUp.scr", "pBacking", "txtTitle"},
        {"LevelUp2.scr", "pBacking", "txtTitle"},
        {"GlobalMapWindow.scr", "pGlobalMapWindow", "txtMapTitle"},
        {"Options.scr", "pOptionsPanel", "pTitle"},
        {"WindowRecruit.scr", "pRecruitPanel", "pTitle"},
        {"WindowMission.scr", "pMissionPanel", "pTitle"},
        {"WindowNews.scr", "pNewsPanel", "pTextTitle"},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.layout);
        const std::map<std::string, Section> layout = ReadLayout(window.layout);
        ASSERT_TRUE(layout.count(window.pane) && layout.count(window.title));
        const Section& pane = layout.at(window.pane);
        const Section& title = layout.at(window.title);
        ASSERT_EQ("menu_panel", pane.at("Texture"));
        const float width = Number(pane, "Width"), height = Number(pane, "Height");
        ASSERT_GT(width, 0.0f);
        ASSERT_GT(height, 0.0f);
        // The title's box in the pane picture's cell. A title beside its pane (a sibling over a backing of
        // the window's size) has the same origin as the pane.
        const float left = Number(title, "Left") * kCell / width, top = Number(title, "Top") * kCell / height;
        const float bottom = (Number(title, "Top") + Number(title, "Height")) * kCell / height;
        EXPECT_TRUE(bottom <= kLineTop || top >= kLineBottom)
            << "rows " << top << " to " << bottom << " of the pane's " << kCell;
        EXPECT_GE(left + top, kCornerOuter) << "the title starts on the lit corner";
    }
}

TEST(DemoScreensTest, TheBaseScreenShowsPricesBesideIconsAndNoEmptyFrame) {
    const std::map<std::string, Section> slot = ReadLayout("Dynamic/Equipment.scr");
    const Section& icon = slot.at("pInventoryItemImageEq");
    EXPECT_GE(Number(slot.at("pInventoryItemCost"), "Top"), Number(icon, "Top") + Number(icon, "Height"))
        << "the price lies over the module's icon";
    for (const char* layout : {"BaseWindow2.scr", "StationBaseWindow.scr"}) {
        const std::map<std::string, Section> window = ReadLayout(layout);
        for (const char* control : {"pImageRamka", "pImage", "pRightSlotsCaption"}) {
            SCOPED_TRACE(std::string(layout) + " " + control);
            ASSERT_TRUE(window.count(control));
            const auto visible = window.at(control).find("Visible");
            ASSERT_NE(window.at(control).end(), visible);
            EXPECT_EQ("0", visible->second);
        }
    }
}

}  // namespace
