// The main menu, the in-game menu and the difficulty choice over the real GUI and the demo's layouts: the
// profile's name in the main menu's caption, cut after 20 characters; the caption's panel sized as for a text
// at least 80 wide; the difficulty a new game starts at when no choice is checked; the in-game menu's save
// item in a tutorial flight.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "GameWindowsFixture.h"
#include "gameui/windows/MainMenus.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIMenu.h"
#include "gui/controls/GUIWindow.h"
#include "support/SourceTree.h"

namespace {

std::string DemoLayout(const char* name) {
    std::ifstream file(SourceTreePath((std::string("data/DATA/GUI/") + name).c_str()));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class MainMenusTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        WriteTextureSheet("InGameMenu", {"box_back", "ButOK"});
        WriteTextureSheet("game_menus", {"menu_logo", "menu_panel", "menu_button", "menu_button_hi"});
        for (const char* layout : {"InGameMenu.scr", "GameLevel.scr"})
            WriteFile(std::string("DATA/GUI/") + layout, DemoLayout(layout));
        StartWindows(root);
    }
    void TearDown() override {
        StopWindows(root);
        GUIFixture::TearDown();
    }

    template <class T>
    T* Open() {
        return dynamic_cast<T*>(Stack().Open(T::kKind, 0));
    }
    template <class T>
    T* Control(GUIGameWindow* window, const char* name) {
        return dynamic_cast<T*>(window->GetGUIWindow()->FindComponent(name));
    }
    static int32_t ItemEnabled(GUIMenu* menu, int32_t index) {
        return menu && index < menu->GetItemCount() ? menu->GetItem(index)->IsMouseInputEnabled() : -1;
    }
};

TEST_F(MainMenusTest, TheProfilesNameIsCutAfterTwentyCharacters) {
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {
        {"Twenty_characters_ok", "Profile: Twenty_characters_ok"},
        {"Twentyone_characters_", "Profile: Twentyone_characters..."},
        {"", "Profile: "},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.caption, GameMainMenu2::UserCaption(String("Profile:"), String(c.name)).Text())
            << c.name;
}

// A caption narrower than 80 is laid out as one 80 wide.
TEST_F(MainMenusTest, TheUserCaptionsPanelIsSizedForAtLeastEightyPixels) {
    std::string layout = DemoLayout("MainMenu2.scr");
    const size_t width = layout.find("Width=100", layout.find("[pText2]"));
    ASSERT_NE(std::string::npos, width);
    layout.replace(width, 9, "Width=50");
    WriteFile("DATA/GUI/MainMenu2.scr", layout);
    game.hasProfile = 1;
    auto* menu = Open<GameMainMenu2>();
    ASSERT_NE(nullptr, menu);
    auto* panel = Control<GUIVisual>(menu, "pPanelUser");
    auto* caption = Control<GUIVisual>(menu, "pText2");
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(60, panel->GetWidth());
    EXPECT_EQ(500, panel->GetLeft());
    EXPECT_EQ(520, caption->GetLeft());
}

TEST_F(MainMenusTest, ANewGameWithNoDifficultyCheckedIsHard) {
    const struct {
        const char* checked;
        int32_t difficulty;
    } cases[] = {{"rbEasy", 0}, {"rbNormal", 1}, {"rbHard", 2}, {nullptr, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked ? c.checked : "none");
        game.tutorial = 1;
        auto* level = Open<GameLevel>();
        ASSERT_NE(nullptr, level);
        for (const char* name : {"rbEasy", "rbNormal", "rbHard"})
            Control<GUIButton>(level, name)->checked = c.checked && std::string(name) == c.checked;
        auto* ok = Control<GUIVisual>(level, "btOk");
        ok->clickCallback(ok->GetUserData(), ok);
        EXPECT_EQ(c.difficulty, game.difficulty);
        EXPECT_EQ(0, Stack().GetCount());
    }
}

TEST_F(MainMenusTest, InATutorialFlightTheInGameMenuCannotSave) {
    const struct {
        int32_t state, tutorial, saves;
        int32_t save, load;
    } cases[] = {
        {19, 0, 1, 1, 1},  // a flight that is no tutorial: saving, and loading as the saves allow
        {19, 1, 1, 0, 1},  // a tutorial flight: no saving
        {5, 1, 0, 0, 0},
        {6, 1, 0, 1, 1},  // between missions both, whatever the saves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.tutorial << " " << c.saves);
        game.stateId = c.state;
        game.tutorial = c.tutorial;
        game.savedGames = c.saves;
        auto* menu = Open<InGameMenu>();
        ASSERT_NE(nullptr, menu);
        auto* items = Control<GUIMenu>(menu, "pMenu");
        EXPECT_EQ(c.save, ItemEnabled(items, 1));
        EXPECT_EQ(c.load, ItemEnabled(items, 2));
        Stack().CloseAll();
    }
}

}  // namespace
