/*
 * Turns a window kind into a new, still empty window object of the class that serves it. The
 * function only constructs: neither Create nor Show is called here, and the caller owns the result
 * through the unique_ptr. A new kind needs its header above and a case in the switch.
 */
#include "gameui/windows/MenuWindows.h"

#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/CharacterSelect.h"
#include "gameui/windows/CreditsWindow.h"
#include "gameui/windows/DialogWindow.h"
#include "gameui/windows/GameVideoWindow.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "gameui/windows/HangarBaseWindow.h"
#include "gameui/windows/HelpScreen.h"
#include "gameui/windows/HintBox.h"
#include "gameui/windows/LevelUpWindows.h"
#include "gameui/windows/LoadingScreen.h"
#include "gameui/windows/MainMenus.h"
#include "gameui/windows/OfferWindows.h"
#include "gameui/windows/OptionsWindow.h"
#include "gameui/windows/PilotInfoWindows.h"
#include "gameui/windows/QuestLog.h"
#include "gameui/windows/SaveLoadWindows.h"
#include "gameui/windows/ShipInfo.h"
#include "gameui/windows/TestWindow.h"

std::unique_ptr<GUIGameWindow> CreateMenuWindow(int32_t kind) {
    // Some labels are shared GAMEWINDOW_ constants, others the class's own kKind. Two equal labels
    // do not compile, so with LoadingScreen at 32 no other case can be 32. A GAMEWINDOW_ label
    // must equal the kKind its class hands to the base, as 1 for InGameMenu, 24 for GameMainMenu2
    // and 34 for GameLevel; otherwise a window asked for by one number would carry another.
    switch (kind) {
        case GAMEWINDOW_HELP:
            return std::make_unique<HelpScreen>();
        case GAMEWINDOW_VIDEO:
            return std::make_unique<GameVideoWindow>();
        case GAMEWINDOW_INGAMEMENU:
            return std::make_unique<InGameMenu>();
        case GAMEWINDOW_TEST:
            return std::make_unique<TestWindow>();
        case GAMEWINDOW_MAINMENU:
            return std::make_unique<GameMainMenu2>();
        case GAMEWINDOW_GAMELEVEL:
            return std::make_unique<GameLevel>();
        case GAMEWINDOW_HINTBOX:
            return std::make_unique<HintBox>();
        case GAMEWINDOW_SAVE:
            return std::make_unique<WindowSave>();
        case GAMEWINDOW_LOAD:
            return std::make_unique<WindowLoad>();
        case GAMEWINDOW_OPTIONS:
            return std::make_unique<OptionsWindow>();
        case GAMEWINDOW_CREDITS:
            return std::make_unique<CreditsWindow>();
        case GAMEWINDOW_BASE:
            return std::make_unique<HangarBaseWindow>();
        case CharacterLevelUp::kKind:
            return std::make_unique<CharacterLevelUp>();
        case LevelUp2::kKind:
            return std::make_unique<LevelUp2>();
        case PilotInfo2::kKind:
            return std::make_unique<PilotInfo2>();
        case PerkInfo::kKind:
            return std::make_unique<PerkInfo>();
        case LoadingScreen::kKind:
            return std::make_unique<LoadingScreen>();
        case GlobalMapWindow::kKind:
            return std::make_unique<GlobalMapWindow>();
        case StarSystemDescription::kKind:
            return std::make_unique<StarSystemDescription>();
        case QuestLog::kKind:
            return std::make_unique<QuestLog>();
        case DialogWindow::kKind:
            return std::make_unique<DialogWindow>();
        case DynWindowRecruit::kKind:
            return std::make_unique<DynWindowRecruit>();
        case DynWindowMission::kKind:
            return std::make_unique<DynWindowMission>();
        case CharacterSelect::kKind:
            return std::make_unique<CharacterSelect>();
        case ShipInfo::kKind:
            return std::make_unique<ShipInfo>();
        default:
            // Null means that this switch has no class for the kind, and the news windows are not
            // among its cases. Callers must test the result before using it.
            return nullptr;
    }
}
