/*
 * Drives the loading of a level or a location as a small step machine, one step per processed
 * frame. Entering shows a splash, blocks input and sets step 1; the steps then open the loading
 * screen, do the long work and switch to the flight state, or back to the menu when the game
 * cannot start. Leaving either state goes through LeaveLoadingScreen, which takes back the input
 * block and what is left of the loading windows. A switch deletes the state, so no field may be
 * used after it.
 */
#include "game/states/LoadingStates.h"

#include "core/MainINI.h"
#include "core/Root.h"
#include "game/DeveloperTests.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/windows/LoadingScreen.h"
#include "gui/GUIApplication.h"
#include "gui/LoadingBar.h"
#include "mission/MovieManager.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "script/ScriptDispatcher.h"
#include "world/LocationManager.h"

int g_EnteringLocation = 0;

namespace {

constexpr const char* kLoadingStatesMapInitializationScript = "DATA\\Scripts\\MapInitialization.script";
// The first loading window of "DATA/GUI/Loading.scr".
constexpr int32_t kLocationLoadingBar = 1;

void CloseAllWindows() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetWindowStack().CloseAll();
}

// The splash image of the name, or a box telling the player the game is loading.
void ShowSplash(const char* name, const char* text) {
    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && !gui->ShowSplashScreen(name)) gui->MessageBox("#SYS_Loading", text, 0, nullptr, nullptr);
}

// The loading screen over everything, titled after the place.
void OpenLoadingScreen(const String& place) {
    // The stack is emptied before the loading screen opens, so that the screen ends up on top,
    // where LeaveLoadingScreen looks for it.
    CloseAllWindows();
    ClearGUIFocus();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (auto* screen = gameInterface ? dynamic_cast<LoadingScreen*>(
                                           gameInterface->GetWindowStack().Open(GAMEWINDOW_LOADINGSCREEN, 0))
                                     : nullptr) {
        screen->SetPlace(place);
        screen->Refresh();
    }
    ShowSplash(place.Text(), "#SYS_LoadingLevel");
}

// Pairs with LeaveLoadingScreen, which pops the pushed state again when it is on top. The cursor
// is not shown again there.
void BlockInput() {
    HideCursor();
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_NOINPUT);
}

void RunMapInitialization() {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (!scripts) return;
    // The state left by earlier scripts is cleared before the initialization script runs; the
    // other order would throw away what that script sets up.
    scripts->ClearScriptState();
    if (scripts->GetState()) ExecuteScriptFile(kLoadingStatesMapInitializationScript);
}

void EnableMovies(Game& game) {
    if (MovieManager* movies = game.GetMovieManager()) {
        movies->cinematicMode = 1;
        movies->letterboxEnabled = 1;
    }
}

// Called when the player closes the box about a failed level. The failed load has already switched
// to the return-to-menu state, so the test avoids asking for the same state twice.
void OnLevelErrorClosed(void*, int32_t) {
    Game* game = Root::GetGame();
    if (game && game->GetCurrentStateId() != STATE_RETURNTOMENU) game->SwitchState(STATE_RETURNTOMENU);
}

}  // namespace

void LeaveLoadingScreen() {
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        gui->CloseAllMessageBoxes();
        gui->HideAllWindows(0, 0);
    }
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    GameWindowStack& windows = gameInterface->GetWindowStack();
    // Each top is tested before it is removed, so a window or interface state opened above is not
    // closed by mistake. After a location load the windows are already gone and just the no-input
    // state is popped.
    if (windows.TopKind() == GAMEWINDOW_LOADINGSCREEN) windows.CloseTop(0);
    InterfaceStateStack& states = gameInterface->GetStateStack();
    if (states.GetTopKind() == ISTATE_NOINPUT) states.Pop();
}

void StateLoadLevel::OnEnter() {
    Game* game = Root::GetGame();
    CloseAllWindows();
    ShowSplash(game ? game->GetCurrentLevelName().Text() : "", "#SYS_InitializingGame");
    m_step = 1;
    BlockInput();
}

// Steps 1 and 3 only let a frame pass, so that what was just opened gets drawn. The calls run 1 to
// 2, then InitGame and on to 3, then 3 to 4, and the fourth call loads the level.
void StateLoadLevel::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game) return;
    switch (m_step) {
        case 1:
        case 3:
            ++m_step;
            return;
        case 2:
            if (!game->InitGame()) {
                // Switching deletes this state.
                game->SwitchState(STATE_RETURNTOMENU);
                return;
            }
            RunMapInitialization();
            OpenLoadingScreen(game->GetCurrentLevelName());
            m_step = 3;
            return;
        case 4:
            break;
        default:
            return;
    }
    // Only settings that are present with StartGame at 0 lead to the developer tests; missing
    // settings count as a normal start.
    MainINI* settings = Root::GetMainINI();
    if (settings && !settings->StartGame) {
        RunDeveloperTests();
        game->SwitchState(STATE_TESTGAME);
        return;
    }
    EnableMovies(*game);
    if (game->LoadLevel()) {
        // Written before the switch, because this object no longer exists when SwitchState
        // returns.
        m_step = 5;
        game->SwitchState(STATE_LEVEL);
        return;
    }
    ShowCursorWhereItWas();
    game->loadRequested = 0;
    game->missionsPending = 0;
    // The menu would go straight back to the level that could not load.
    game->levelGiven = 0;
    game->SwitchState(STATE_RETURNTOMENU);
    // Opened after the switch on purpose: OnLeave closes all message boxes and would take this one
    // with them. It uses no field, since the state is already deleted.
    if (GUIApplication* gui = Root::GetGUIApplication())
        gui->MessageBox("#SYS_FatalError", "#SYS_ErrorLoadingLevel", 1, OnLevelErrorClosed, nullptr);
}

void StateLoadLevel::OnLeave() {
    LeaveLoadingScreen();
}

// Constructor and destructor are defined here because the header only declares LoadingBar, and the
// unique_ptr needs the complete type to delete it.
StatePresplashLocation::StatePresplashLocation() = default;

StatePresplashLocation::~StatePresplashLocation() = default;

void StatePresplashLocation::OnEnter() {
    CloseAllWindows();
    ShowSplash("presplash_location", "#SYS_InitializingGame");
    m_step = 1;
    BlockInput();
    g_EnteringLocation = 1;
}

void StatePresplashLocation::SetProgress(float fraction) {
    if (!m_loadingBar) m_loadingBar = std::make_unique<LoadingBar>(kLocationLoadingBar);
    m_loadingBar->SetProgress(fraction);
    // The whole loading sequence runs inside one OnProcessState call, so the bar has to draw its
    // own frame for the progress to be seen.
    RenderLoadingFrame();
}

// Steps 1 and 3 let a frame be drawn, step 2 opens the loading screen and step 4 adds up frame
// times. With frames of 0.125 s the third one reaches 0.375, past 0.3, and the load starts on the
// call after it.
void StatePresplashLocation::OnProcessState(float dt) {
    switch (m_step) {
        case 1:
        case 3:
            ++m_step;
            break;
        case 2: {
            LocationManager* locations = Root::GetLocationManager();
            OpenLoadingScreen(locations ? locations->currentSystemName : String());
            m_step = 3;
            break;
        }
        case 4:
            m_waitTimer += dt;
            if (m_waitTimer >= kWaitSeconds) {
                m_step = 5;
                m_waitTimer = 0.0f;
            }
            break;
        case 5:
            // Either way the state is gone afterwards.
            LoadLocation();
            return;
        default:
            break;
    }
    ReleaseUnusedRenderResources();
}

bool StatePresplashLocation::LoadLocation() {
    Game* game = Root::GetGame();
    if (!game) return false;
    SetProgress(0.1f);
    if (!game->InitGame()) {
        game->SwitchState(STATE_RETURNTOMENU);
        return false;
    }
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (scripts) scripts->ClearScriptState();
    SetProgress(0.15f);
    if (scripts && scripts->GetState()) ExecuteScriptFile(kLoadingStatesMapInitializationScript);
    SetProgress(0.2f);
    EnableMovies(*game);
    SetProgress(0.35f);
    game->ReadLocationLOC();
    SetProgress(0.4f);
    game->ReadTradeLOC();
    SetProgress(0.5f);
    LocationManager* locations = Root::GetLocationManager();
    // Taken once, so that the location, the quests and the recruits are all given the same name.
    // The location loads first, then the quests and recruits are told of it.
    String name = locations ? locations->currentSystemName : String();
    if (locations) locations->LoadLocation(name);
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetWindowStack().ReloadAll();
    SetProgress(0.65f);
    if (QuestManager2* quests = Root::GetQuestManager2()) quests->OnEnterLocation(name.Text());
    SetProgress(0.75f);
    if (RecruitManager* recruits = Root::GetRecruitManager()) recruits->ProcessLocation(name.Text());
    SetProgress(0.85f);
    SetProgress(1.0f);
    // The loading screen goes here already, before the flight state enters.
    CloseAllWindows();
    ClearGUIFocus();
    ReleaseUnusedRenderResources();
    game->SwitchState(STATE_LOCATION);
    return true;
}

void StatePresplashLocation::OnLeave() {
    LeaveLoadingScreen();
    // Cleared on leaving, so the failed start and the finished load both reset it.
    g_EnteringLocation = 0;
}
