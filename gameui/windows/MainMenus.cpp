/*
 * Builds and runs the main menu, the in-game menu and the difficulty choice. Create finds the
 * controls in the layout and hangs static callbacks on them; a click on a menu item comes back
 * with the window as an untyped pointer, MenuItemIndex turns the item into its number, and that
 * number picks the window to open or the call on the host. Refresh greys items by what the host
 * reports about the profile and its saves. The numbers in the layout, in Refresh and in the click
 * handlers must agree, so an item moved in one place has to move in all.
 */
#include "gameui/windows/MainMenus.h"

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIMenu.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/SoundManager.h"

int32_t g_InGameMenuShown = 0;

namespace {

// Game states of a flight, in which the tutorial may not be saved.
constexpr int32_t kLevelState = 5;
constexpr int32_t kLocationState = 19;

GameUIHost* Host() {
    return GameUIHost::Get();
}

// A menu the layout lacks and a menu with too few items are passed over, so callers may name an
// item without checking. Only the upper bound is tested: the index must not be negative.
void SetItemEnabled(GUIMenu* menu, int32_t index, int32_t enabled) {
    if (!menu || index >= menu->GetItemCount()) return;
    menu->GetItem(index)->SetEnabled(enabled);
}

// Binds the click of the items 0 .. clicks-1 and the touch sound of the items 0 .. touches-1.
void BindItems(GUIMenu* menu, int32_t clicks, int32_t touches, GUIClickCallback click,
               GUIClickCallback touch) {
    if (!menu) return;
    // The two counts are limits, not sizes, since the loop runs over the items the menu really
    // has. With the main menu's 5 and 6, items 0 to 4 get the click and items 0 to 5 the sound.
    for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
        if (i < clicks) menu->GetItem(i)->clickCallback = click;
        if (touch && i < touches) menu->GetItem(i)->enterCallback = touch;
    }
}

// The first level of the tutorial; the item is grey while the data has no such level.
constexpr const char* kTutorialLevelList = "DATA\\Scripts\\level_0_01\\level.lst";

bool TutorialLevelExists() {
    return VFS::Exists(kTutorialLevelList) != 0;
}

// A message box over the menu that says what is missing; the menu stays.
void SayMissing(GameWindowStack* stack, const char* message) {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    // Without a host the box still appears, only with an empty caption.
    GameUIHost* host = Host();
    const String caption = host ? host->GetSystemText("MBT_ERROR") : String();
    gui->MessageBox(caption.Text(), message, 1, nullptr, stack ? stack->Top() : nullptr);
}

// Opens the window of the kind; a kind without a screen says so over the menu.
void OpenOrSayMissing(GameWindowStack* stack, int32_t kind) {
    if (stack && !stack->Open(kind, 0)) SayMissing(stack, "#UI_ScreenMissing");
}

void Push(int32_t kind) {
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetStateStack().Push(kind);
}

void PopIf(int32_t kind) {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(kind);
}

}  // namespace

int32_t MenuItemIndex(GUIMenu* menu, GUIComponent* item) {
    // Items are compared by address. The -1 ends in the default branch or the range check of the
    // click handlers, so an unknown button does nothing.
    if (!menu) return -1;
    for (int32_t i = 0; i < menu->GetItemCount(); ++i)
        if (menu->GetItem(i) == item) return i;
    return -1;
}

String GameMainMenu2::UserCaption(const String& localizedPrefix, const String& name) {
    String shown = name;
    // A name of exactly 20 characters stays whole; one of 21 shows its first 20 and the three
    // dots, 23 in all.
    if (name.Length() > kShownNameLength) {
        shown.Format("%.*s...", kShownNameLength, name.Text());
    }
    String caption;
    caption.Format("%s %s", localizedPrefix.Text(), shown.Text());
    return caption;
}

int32_t GameMainMenu2::Create() {
    if (!CreateGUIWindow("MainMenu2", "MainMenu2", {"InGameMenu.def", "game_menus.def"}, 0)) return 0;
    m_mainMenu = FindControlAs<GUIMenu>("pMenuMM");
    BindItems(m_mainMenu, 5, 6, &GameMainMenu2::OnMainItem, &GameMainMenu2::OnTouch);
    m_settingsMenu = FindControlAs<GUIMenu>("pMenuSetting");
    BindItems(m_settingsMenu, 3, 3, &GameMainMenu2::OnSettingsItem, &GameMainMenu2::OnTouch);
    SizeCaptionPanels();
    m_userText = FindControlAs<GUIText>("pTextUser");
    return 1;
}

void GameMainMenu2::SizeCaptionPanels() {
    auto* panel = FindControlAs<GUIVisual>("pPanelMM");
    auto* title = FindControlAs<GUIText>("pText1");
    // The panel is 20 narrower than its title, so the title has to have its final width before
    // this runs.
    if (panel && title) panel->SetWidth(title->GetWidth() - 20);
    auto* userPanel = FindControlAs<GUIVisual>("pPanelUser");
    auto* userTitle = FindControlAs<GUIText>("pText2");
    if (!userTitle) return;
    int32_t width = userTitle->GetWidth();
    // The right edges stay put while the width grows to the left. A title 200 wide gives a panel
    // from 380 to 560 and a text from 400 to 600. One of 50 counts as 80, which puts the panel at
    // 500 with width 60 and the text at 520.
    if (width < 80) width = 80;
    if (userPanel) {
        userPanel->SetWidth(width - 20);
        userPanel->SetLeft(580 - width);
    }
    userTitle->SetLeft(600 - width);
}

void GameMainMenu2::Refresh() {
    ProfileOptions profile;
    String name;
    GameUIHost* host = Host();
    const int32_t hasProfile = host && host->GetProfileOptions(profile, name);
    if (hasProfile) {
        if (m_userText) m_userText->caption = UserCaption(GUILocalize(String("#UI_UserProfileChange")), name);
    } else if (m_firstRefresh) {
        if (GUIApplication* gui = Root::GetGUIApplication()) gui->HideAllWindows(0, 1);
        if (m_userText) m_userText->caption = "#UI_UserProfileNone";
        m_firstRefresh = 0;
        if (GetStack()) GetStack()->Open(18, 0);
    }
    // Without a profile the count is 0 and the host is not asked, which greys items 0 and 3
    // together with those that need only the profile.
    const int32_t saves = hasProfile && host ? host->CountSavedGames() : 0;
    SetItemEnabled(m_mainMenu, 0, saves > 0);
    SetItemEnabled(m_mainMenu, 1, hasProfile);
    SetItemEnabled(m_mainMenu, 2, hasProfile && TutorialLevelExists());
    SetItemEnabled(m_mainMenu, 3, hasProfile && saves > 0);
    SetItemEnabled(m_settingsMenu, 1, hasProfile);
}

int32_t GameMainMenu2::Show() {
    if (GameUIHost* host = Host()) host->ResetPause();
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] GameMainMenu2::Show - cannot load inter mission menu!!!\n");
        return 0;
    }
    // Comes after the base's Show so that a pause taken there does not outlast it; when showing
    // fails, nothing is released.
    ReleasePause();
    return 1;
}

void GameMainMenu2::OnActivate() {
    Push(ISTATE_MODAL);
}

void GameMainMenu2::OnDeactivate() {
    PopIf(ISTATE_MODAL);
}

void GameMainMenu2::Reset() {
    // The controls are borrowed from the GUI window and are forgotten, not deleted. m_firstRefresh
    // keeps its value, so the profile window is not forced open again after a reset.
    m_mainMenu = nullptr;
    m_settingsMenu = nullptr;
    m_userText = nullptr;
    GUIGameWindow::Reset();
}

void GameMainMenu2::OnMainItem(void* window, GUIComponent* item) {
    auto* menu = static_cast<GameMainMenu2*>(window);
    GameUIHost* host = Host();
    GameWindowStack* stack = menu->GetStack();
    switch (MenuItemIndex(menu->m_mainMenu, item)) {
        case 0:
            menu->Continue();
            break;
        case 1:
            // The tutorial mark goes before the window opens, so that a game started or loaded
            // from there does not inherit it. It stays cleared even if the player then cancels.
            if (host) host->SetTutorial(0);
            OpenOrSayMissing(stack, GAMEWINDOW_GAMELEVEL);
            break;
        case 2:
            // Asked again at the click, because the item's grey state is only as fresh as the last
            // refresh.
            if (!TutorialLevelExists())
                SayMissing(stack, "#SYS_ErrorLoadingLevel");
            else if (host)
                host->StartTutorial();
            break;
        case 3:
            if (host) host->SetTutorial(0);
            OpenOrSayMissing(stack, GAMEWINDOW_LOAD);
            break;
        case 4:
            OpenOrSayMissing(stack, GAMEWINDOW_CREDITS);
            break;
        default:
            break;
    }
}

void GameMainMenu2::Continue() {
    GameUIHost* host = Host();
    // On success the function leaves at once and touches nothing more of the menu. A missing host
    // and a failed load both end in the same message.
    if (host && host->ContinueNewestSave()) return;
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    const String caption = host ? host->GetSystemText("MBT_ERROR") : String();
    gui->MessageBox(caption.Text(), "#UI_LoadDialogError", 1, nullptr,
                    GetStack() ? GetStack()->Top() : nullptr);
}

void GameMainMenu2::OnSettingsItem(void* window, GUIComponent* item) {
    auto* menu = static_cast<GameMainMenu2*>(window);
    GameWindowStack* stack = menu->GetStack();
    if (!stack) return;
    // The order is that of the settings items: item 0 opens the profile, 1 the options, 2 the
    // help. The 3 in the check below and the 3 in Create's BindItems call must grow with this
    // table.
    static const int32_t kKinds[] = {GAMEWINDOW_USERPROFILE, GAMEWINDOW_OPTIONS, GAMEWINDOW_HELP};
    const int32_t index = MenuItemIndex(menu->m_settingsMenu, item);
    if (index >= 0 && index < 3) OpenOrSayMissing(stack, kKinds[index]);
}

void GameMainMenu2::OnTouch(void*, GUIComponent*) {
    if (SoundManager* sound = Root::GetSoundManager()) sound->PlaySound("GUI\\Touch.wav", 1.0f);
}

int32_t InGameMenu::Create() {
    if (!CreateGUIWindow("InGameMenu", "InGameMenu", {"InGameMenu.def"}, 0)) return 0;
    m_menu = FindControlAs<GUIMenu>("pMenu");
    // The null callback means that no item gets a touch sound from here.
    BindItems(m_menu, 5, 0, &InGameMenu::OnItem, nullptr);
    return 1;
}

void InGameMenu::Refresh() {
    GameUIHost* host = Host();
    SetItemEnabled(m_menu, 2, host && host->CountSavedGames() > 0);
}

int32_t InGameMenu::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] InGameMenu::Show - cannot load in-game menu!!!\n");
        return 0;
    }
    g_InGameMenuShown = 1;
    // The pause begins only after the window is really shown, so a failed Show leaves the game
    // running. Hide ends it, and so does the destructor, for a menu deleted without being hidden.
    m_pause.Begin();
    return 1;
}

void InGameMenu::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

void InGameMenu::OnActivate() {
    Push(ISTATE_MODAL);
}

void InGameMenu::OnDeactivate() {
    PopIf(ISTATE_MODAL);
}

void InGameMenu::OnGameState(int32_t stateId) {
    GameUIHost* host = Host();
    // Outside the two flight states saving and loading are both offered again. In a flight only
    // the tutorial changes anything: it greys item 1, while item 2 stays as Refresh left it.
    if (stateId != kLevelState && stateId != kLocationState) {
        SetItemEnabled(m_menu, 1, 1);
        SetItemEnabled(m_menu, 2, 1);
        return;
    }
    if (host && host->IsTutorial()) SetItemEnabled(m_menu, 1, 0);
}

void InGameMenu::Reset() {
    m_menu = nullptr;
    GUIGameWindow::Reset();
}

void InGameMenu::OnItem(void* window, GUIComponent* item) {
    auto* menu = static_cast<InGameMenu*>(window);
    GameWindowStack* stack = menu->GetStack();
    if (!stack) return;
    switch (MenuItemIndex(menu->m_menu, item)) {
        case 0:
            // Closing may delete the menu, so nothing may use it after this call.
            stack->Close(menu);
            break;
        case 1:
            stack->Open(GAMEWINDOW_SAVE, 0);
            break;
        case 2:
            stack->Open(GAMEWINDOW_LOAD, 0);
            break;
        case 3:
            stack->Open(GAMEWINDOW_OPTIONS, 0);
            break;
        case 4: {
            GUIApplication* gui = Root::GetGUIApplication();
            GameUIHost* host = Host();
            const String caption = host ? host->GetSystemText("MBT_CONFIRMATION") : String();
            if (gui)
                gui->MessageBox(caption.Text(), "#UI_DialogRetToMainMenu", 2, &InGameMenu::OnReturnAnswer,
                                menu);
            break;
        }
        default:
            break;
    }
}

void InGameMenu::OnReturnAnswer(void*, int32_t result) {
    // Only the answer 1 leaves the game; every other result keeps the menu as it was. Leaving goes
    // through a console command, so no window is closed here.
    if (result != 1) return;
    if (Console* console = Root::GetConsole()) console->ExecuteF("exit_to_menu");
}

int32_t GameLevel::Create() {
    if (!CreateGUIWindow("GameLevel", "GameLevel", {}, 1)) return 0;
    if (auto* ok = FindControlAs<GUIVisual>("btOk")) ok->clickCallback = &GameLevel::OnOk;
    if (auto* cancel = FindControlAs<GUIVisual>("btCancel")) cancel->clickCallback = &GameLevel::OnCancel;
    return 1;
}

int32_t GameLevel::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] GameLevel::Show - cannot load help screen!!!\n");
        return 0;
    }
    return 1;
}

int32_t GameLevel::ChosenDifficulty() const {
    auto* easy = FindControlAs<GUIButton>("rbEasy");
    auto* normal = FindControlAs<GUIButton>("rbNormal");
    // Easy is tested first and wins if both are checked. A button missing from the layout counts
    // as unchecked, so with neither button found the result is 2.
    if (easy && easy->checked) return 0;
    if (normal && normal->checked) return 1;
    return 2;
}

void GameLevel::OnOk(void* window, GUIComponent*) {
    auto* level = static_cast<GameLevel*>(window);
    // Read before the window closes, while the radio buttons still exist.
    const int32_t difficulty = level->ChosenDifficulty();
    GameUIHost* host = Host();
    // Closing deletes the window: nothing of it is used afterwards.
    level->CloseSelf();
    if (host) host->StartNewGame(difficulty);
}

void GameLevel::OnCancel(void* window, GUIComponent*) {
    static_cast<GameLevel*>(window)->CloseSelf();
}
