/*
 * Sets the main menu up and takes it down again. Entering makes the game's objects and the scene,
 * opens the menu window, starts the music or the credits and switches the input states; leaving
 * closes windows and states and removes the world. Flags in Game steer it: endingFlag brings the
 * credits, levelGiven goes on to loading a level, and loadRequested, tested each frame, leads to a
 * saved game.
 */
#include "game/states/StateMenu.h"

#include "core/MainINI.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/windows/CreditsWindow.h"
#include "gui/GUIApplication.h"
#include "media/MusicManager.h"
#include "media/SoundControlActive.h"
#include "media/SoundManager.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"

namespace {

const char* const kMenuPlayList = "Menu_PlayList";
// The menu's own level: its script folder, which the scripts' "LoadLevel" takes as it takes a level's list.
constexpr const char* kMenuLevel = "DATA\\Scripts\\Menu\\";

void HideWindowsAndClearFocus() {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    gui->HideAllWindows(0, 0);
    ClearGUIFocus();
}

void StartMenuMusic() {
    SoundManager* sound = Root::GetSoundManager();
    MusicManager* music = sound ? sound->GetMusicManager() : nullptr;
    if (!music) return;
    music->StopPlayList(-1.0f);
    // The list is filled when CreatePlayList succeeds; the start below is tried either way.
    if (music->CreatePlayList(kMenuPlayList)) {
        music->AddToPlayList(kMenuPlayList, "menu");
        music->SetPlayListFlag(kMenuPlayList);
        music->SetCurrentPlayList(kMenuPlayList);
    }
    music->StartPlayList(kMenuPlayList, -1.0f, -1.0f);
}

}  // namespace

void StateMenu::InitMenuScene() {
    // A game's end takes its location's sky away; the menu has the start sky behind it again.
    if (g_World && !g_World->GetSkyBox()) g_World->InitSky(World::kStartEnvironment);
    Game* game = Root::GetGame();
    if (game) game->UnparkCamera();
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (scripts && scripts->GetState()) ExecuteScriptFile("DATA\\Scripts\\MapInitialization.script");
    if (game) game->SetMovieModes(0);
    const MainINI* settings = Root::GetMainINI();
    if (settings && settings->ShowMovieInMenu && scripts) {
        RunLevelScript(kMenuLevel);
        if (scripts->IsScriptFunction("OnStartGame")) scripts->ExecuteScriptFunction("OnStartGame");
    }
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->DeleteSplashScreen();
}

void StateMenu::OnEnter() {
    Game* game = Root::GetGame();
    // A failed InitGame skips the scene alone: the window, the music and the input states below
    // still come.
    if (game && game->InitGame()) InitMenuScene();
    if (game) game->returnToMenu = 0;
    if (SoundControlActive* sounds = Root::GetSoundControlActive()) {
        sounds->fields[0] = 1;
        sounds->fields[1] = 1;
    }
    HideWindowsAndClearFocus();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (gameInterface) {
        GameWindowStack& windows = gameInterface->GetWindowStack();
        windows.Open(GAMEWINDOW_MAINMENU, 1);
        if (game && game->endingFlag) {
            // Used up at once, so the next visit to the menu starts the music instead.
            game->endingFlag = 0;
            if (auto* credits = dynamic_cast<CreditsWindow*>(windows.Open(GAMEWINDOW_CREDITS, 0)))
                credits->openedAfterEnding = 1;
        } else {
            StartMenuMusic();
        }
        gameInterface->GetStateStack().SwitchTo(ISTATE_SYSTEM);
        gameInterface->GetStateStack().Push(ISTATE_MAINMENU);
    }
    ShowCursorWhereItWas();
    // The flag stays set here and is cleared by StateLocation::OnEnter, so coming back after a
    // flight does not load the level again.
    if (game && game->levelGiven) {
        game->SetLevelToLoad(game->GetCurrentLevelName(), 1);
        // Switching deletes this state.
        game->SwitchState(STATE_LOADLEVEL);
    }
}

void StateMenu::OnProcessState(float) {
    // StateReturnToMenu cleans the old game up first and, with loadRequested still set, goes on to
    // STATE_LOADGAME.
    Game* game = Root::GetGame();
    // Switching deletes this state.
    if (game && game->loadRequested) game->SwitchState(STATE_RETURNTOMENU);
}

void StateMenu::OnLeave() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) {
        gameInterface->GetStateStack().PopThrough(ISTATE_MAINMENU);
        // Windows above the main menu are closed first, then the menu itself; without a main menu
        // window the loop empties the stack.
        GameWindowStack& windows = gameInterface->GetWindowStack();
        while (windows.GetCount() > 0 && windows.TopKind() != GAMEWINDOW_MAINMENU) windows.CloseTop(0);
        if (windows.TopKind() == GAMEWINDOW_MAINMENU) windows.CloseTop(0);
    }
    HideWindowsAndClearFocus();
    HideCursor();
    if (Game* game = Root::GetGame()) {
        // RebuildStoredTeam in StateReturnToMenu refuses a storage that is not open, so a team
        // still held here is not taken to the station later.
        if (TeamStorage* storage = game->GetTeamStorage()) storage->Close();
        game->CleanupGameWorld();
    }
}
