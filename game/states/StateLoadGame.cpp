#include "game/states/StateLoadGame.h"

#include "core/LogRepeats.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "game/SaveManager.h"
#include "game/persist/GameStream.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/LoadingBar.h"
#include "media/MouseControl.h"
#include "mission/QuestManager2.h"
#include "script/ScriptDispatcher.h"
#include "world/ScriptParam.h"

int32_t g_LoadAttemptsLeft = 3;

namespace {

constexpr int32_t kNoInputState = 4;
constexpr int32_t kMessageBoxState = ISTATE_MODAL;
constexpr int32_t kLoadingScreenKind = GAMEWINDOW_LOADINGSCREEN;
constexpr const char* kStateLoadGameMapInitializationScript = "DATA\\Scripts\\MapInitialization.script";

void SetCursorVisible(bool visible) {
    MouseControl* mouse = Root::GetMouseControl();
    MouseCursor* cursor = mouse ? mouse->GetCursor() : nullptr;
    if (!cursor) return;
    if (visible)
        cursor->Show();
    else
        cursor->Hide();
}

void IgnoreResult(void*, int32_t) {}

// The quest label that names the script function a loaded game resumes with (a pilot's message that was up
// when the game was saved had it as its continuation).
constexpr const char* kStartFromLoad = "_StartFromLoad";

void ResumeScriptAfterLoad() {
    QuestManager2* quests = Root::GetQuestManager2();
    const String function = quests ? quests->GetQuestLabel(kStartFromLoad) : String();
    if (function.IsEmpty()) return;
    ScriptParam call(1, function.Text(), 0);
    call.Execute();
}

String ErrorCaption() {
    LocalizationManager* localization = Root::GetLocalizationManager();
    return localization ? localization->GetSystemString(LocalizationManager::MBT_ERROR) : String();
}

GUIGameWindow* TopWindow() {
    GameInterface* gameInterface = Root::GetGameInterface();
    return gameInterface ? gameInterface->GetWindowStack().Top() : nullptr;
}

}  // namespace

StateLoadGame::StateLoadGame() = default;

StateLoadGame::~StateLoadGame() = default;

void StateLoadGame::SetProgress(float fraction) {
    AdvanceLoadingBar(m_loadingBar, fraction);
}

void StateLoadGame::OnEnter() {
    if (Game* game = Root::GetGame()) {
        game->missionsPending = 0;
        game->newStart = 0;
        game->newGameFlags[1] = 0;
        game->newGameFlags[2] = 0;
        game->teleportPending = 0;
        game->gameEndPending = 0;
        game->returnToMenu = 0;
    }
    GameInterface* gameInterface = Root::GetGameInterface();
    if (gameInterface) gameInterface->GetWindowStack().CloseAll();
    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && !gui->ShowSplashScreen("load_location"))
        gui->MessageBox("#SYS_Loading", "#SYS_InitializingGame", 0, nullptr, nullptr);
    SetCursorVisible(false);
    if (gameInterface) gameInterface->GetStateStack().Push(kNoInputState);
    // A retry reads the same file again and would say the same failures again.
    LogSetRepeatMode(LogRepeatMode::Remember);
}

void StateLoadGame::OnProcessState(float) {
    Game* game = Root::GetGame();
    SaveManager* saves = Root::GetSaveManager();
    if (!game || !saves) return;
    SetProgress(0.33f);
    game->loadedFromSave = 0;
    if (!game->InitGame()) {
        game->loadRequested = 0;
        game->SwitchState(STATE_RETURNTOMENU);
        return;
    }
    game->SetMovieModes(1);
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (scripts && scripts->GetState() && VFS::Exists(kStateLoadGameMapInitializationScript))
        ExecuteScriptFile(kStateLoadGameMapInitializationScript);
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetWindowStack().CloseAll();
    ClearGUIFocus();
    SetProgress(0.4f);

    if (saves->FinishLoadGame()) {
        SetProgress(1.0f);
        g_LoadAttemptsLeft = 3;
        const int32_t stateId = saves->GetLoadHeader()->gameStateId;
        // The saved state's entry still sees the load request and knows the game came from a save. This
        // state is deleted by the switch.
        game->SwitchState(stateId);
        game->loadRequested = 0;
        ResumeScriptAfterLoad();
        saves->CloseLoadGame();
        return;
    }

    --g_LoadAttemptsLeft;
    game->CleanupGame();
    game->loadRequested = 0;
    saves->CloseLoadGame();
    GUIApplication* gui = Root::GetGUIApplication();
    if (g_LoadAttemptsLeft > 0) {
        LogSetRepeatMode(LogRepeatMode::Drop);
        if (saves->StartLoadGame(LoadingSaveName)) {
            game->loadRequested = 1;
        } else if (gui) {
            gui->MessageBox(ErrorCaption().Text(), "#UI_LoadDialogError", 1, nullptr, TopWindow());
        }
        return;
    }
    SetCursorVisible(true);
    g_LoadAttemptsLeft = 3;
    game->SwitchState(STATE_MENU);
    if (gui) gui->MessageBox("#SYS_FatalError", "#SYS_ErrorLoadingLevel", 1, IgnoreResult, nullptr);
}

void StateLoadGame::OnLeave() {
    LogSetRepeatMode(LogRepeatMode::Off);
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        gui->CloseAllMessageBoxes();
        gui->HideAllWindows(0, 0);
    }
    // A closed box gives the focus back to the window that had it when the load began, gone by now.
    ClearGUIFocus();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    GameWindowStack& windows = gameInterface->GetWindowStack();
    if (GUIGameWindow* top = TopWindow(); top && top->GetKind() == kLoadingScreenKind) windows.Close(top);
    InterfaceStateStack& states = gameInterface->GetStateStack();
    if (states.GetTopKind() != kNoInputState) return;
    states.Pop();
    // The loading box was shown under this state, so closing it could not take its own state away; it would
    // keep the game's input from the windows of the state that comes next.
    if (states.GetTopKind() == kMessageBoxState) states.Pop();
}
