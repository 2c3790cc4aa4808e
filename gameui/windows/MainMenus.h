#pragma once
// The windows that start, leave and interrupt a game: the main menu (kind 24, shown by the main-menu game
// state), the in-game menu (kind 1, over a running game) and the difficulty choice (kind 34, before a new
// game). Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"

class GUIMenu;
class GUIText;

// Set by the in-game menu when shown; the base window reads and clears it.
extern int32_t g_InGameMenuShown;

class GameMainMenu2 final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 24;
    // Profile names longer than this are cut and end in "...".
    static constexpr int32_t kShownNameLength = 20;

    GameMainMenu2() : GUIGameWindow(kKind) {}
    ~GameMainMenu2() override { Reset(); }

    int32_t Create() override;
    // The current profile's name, the items each profile and its saved games allow; without a profile the
    // first refresh opens the profile window.
    void Refresh() override;
    // The game keeps running under the main menu.
    int32_t Show() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reset() override;

    GUIMenu* GetMainMenu() const { return m_mainMenu; }
    GUIMenu* GetSettingsMenu() const { return m_settingsMenu; }
    GUIText* GetUserText() const { return m_userText; }

    // The caption "#UI_UserProfileChange <name>" of a profile (a long name cut).
    static String UserCaption(const String& localizedPrefix, const String& name);

private:
    static void OnMainItem(void* window, GUIComponent* item);
    static void OnSettingsItem(void* window, GUIComponent* item);
    static void OnTouch(void* window, GUIComponent* item);
    void Continue();
    // Lays the two caption panels out to their texts.
    void SizeCaptionPanels();

    int32_t m_firstRefresh = 1;
    GUIMenu* m_mainMenu = nullptr;
    GUIMenu* m_settingsMenu = nullptr;
    GUIText* m_userText = nullptr;
};

class InGameMenu final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 1;

    InGameMenu() : GUIGameWindow(kKind) {}
    ~InGameMenu() override {
        m_pause.End();
        Reset();
    }

    int32_t Create() override;
    // Load is offered when the profile has saved games.
    void Refresh() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    int32_t IsExclusive() const override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    // In a flight of the tutorial, saving is not offered.
    void OnGameState(int32_t stateId) override;
    void Reset() override;

    GUIMenu* GetMenu() const { return m_menu; }

private:
    static void OnItem(void* window, GUIComponent* item);
    static void OnReturnAnswer(void* window, int32_t result);

    GUIMenu* m_menu = nullptr;
    HardPause m_pause;
};

class GameLevel final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 34;

    GameLevel() : GUIGameWindow(kKind) {}

    int32_t Create() override;
    int32_t Show() override;
    int32_t IsExclusive() const override { return 0; }
    void Refresh() override {}

    // The difficulty the radio buttons choose: 0 easy, 1 normal, else 2.
    int32_t ChosenDifficulty() const;

private:
    static void OnOk(void* window, GUIComponent* button);
    static void OnCancel(void* window, GUIComponent* button);
};

// Which item of a menu a button is; -1 when it is none of them.
int32_t MenuItemIndex(GUIMenu* menu, GUIComponent* item);
