/*
 * Runs two kinds of flight, the level proper and a test flight, on shared helpers for the
 * in-flight window, the start script and the cursor. The level flight prepares ships and script on
 * entry, then each frame handles its one-time launch and save before the enemy and music updates,
 * and looks for a request to leave last. The test flight only swaps two music lists by enemy
 * contact. Both close their windows before cleaning up the world.
 */
#include "game/states/StateLevel.h"

#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "game/Game.h"
#include "game/SaveManager.h"
#include "game/persist/UserProfile.h"
#include "gameui/hud/GameInterface.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/MovieManager.h"
#include "render/CameraManager.h"
#include "script/ScriptDispatcher.h"

namespace {

constexpr float kMusicCheckSeconds = 2.0f;

void OpenInFlightScreen() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0);
}

// A level's start function, unless the level came from a saved game.
void RunStartFunction(const Game& game) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    // The function is looked up first, so a level whose scripts define no OnStartGame starts
    // without a call.
    if (!game.loadedFromSave && scripts && scripts->IsScriptFunction("OnStartGame"))
        scripts->ExecuteScriptFunction("OnStartGame");
}

// The test flight's music change: the list made once with its one track, then started with long fades.
void SwitchTestMusic(const char* list, const char* track) {
    MusicManager* music = GameMusic();
    if (!music) return;
    music->StopPlayList(10.0f);
    // The track is added only when CreatePlayList reports success, so later swaps do not add it
    // again.
    if (music->CreatePlayList(list)) {
        music->SetPlayListFlag(list);
        music->AddToPlayList(list, track);
    }
    music->SetCurrentPlayList(list);
    music->StartPlayList(list, 10.0f, 10.0f);
}

}  // namespace

String AutosaveName() {
    return GamePlayer::AutosaveName(GamePlayer::s_lastMissionShortName);
}

void StateLevel::OnEnter() {
    Game* game = Root::GetGame();
    if (!game) return;
    autosavePending = 1;
    game->SetMovieModes(1);
    flight::SetSoundsAudible(1);
    flight::RefreshDockedShips();
    flight::SwitchRocketLaunchers();
    // Skipped for a loaded game, as is the start function below.
    if (!game->loadedFromSave) flight::SplitPlayerFlights();
    game->SwitchToFlightCamera(0.8f);
    game->levelGiven = 0;
    ShowCursorWhereItWas();
    OpenInFlightScreen();
    flight::FadeOutSplash();
    RunStartFunction(*game);
    // Time mode, camera, movies and pause depth are set after the start function has run, so the
    // flight begins unpaused whatever the function did to them.
    game->SetTimeMode(Game::kNormal);
    if (CameraManager* cameras = Root::GetCameraManager()) cameras->SetPaused(0);
    if (MovieManager* movies = game->GetMovieManager()) movies->SetPaused(0);
    game->ClearPauseDepth();
}

void StateLevel::OnProcessState(float dt) {
    Game* game = Root::GetGame();
    if (!game) return;
    const UserProfile* profile = flight::CurrentProfile();
    // Waits until a profile exists, then fires once; the flag is set even when there was no player
    // to launch for.
    if (!shipsLaunched && profile && profile->startAllShips) {
        if (GamePlayer* player = flight::Player()) player->LaunchAllFromHangar();
        shipsLaunched = 1;
    }
    // The save stays armed until nextLevel is set, which may be frames after entry, and is then
    // tried once.
    if (autosavePending && game->aftermath.nextLevel) {
        if (SaveManager* saves = Root::GetSaveManager()) saves->SaveGame(AutosaveName(), 0);
        autosavePending = 0;
    }
    m_enemies.Update();
    m_music.Update(dt, true);
    // Switching deletes this state.
    if (game->returnToMenu || game->loadRequested) game->SwitchState(STATE_RETURNTOMENU);
}

void StateLevel::OnLeave() {
    flight::SetSoundsAudible(0);
    if (MusicManager* music = GameMusic()) music->FadeOutCurrent(-1.0f);
    HideCursor();
    flight::CloseFlightWindows();
    if (Game* game = Root::GetGame()) game->CleanupGameWorld();
}

void StateTestGame::OnEnter() {
    Game* game = Root::GetGame();
    if (game) game->SetMovieModes(1);
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(kTestInputState);
    ShowCursorWhereItWas();
    OpenInFlightScreen();
    flight::FadeOutSplash();
    if (game) RunStartFunction(*game);
}

void StateTestGame::OnProcessState(float dt) {
    m_musicTimer += dt;
    // The timer must pass the limit, not just reach it: with steps of 0.5 the check runs on the
    // fifth frame, at 2.5, and counting restarts from 0.
    if (m_musicTimer <= kMusicCheckSeconds) return;
    m_musicTimer = 0.0f;
    const int32_t contact = flight::PlayerSeesHostile();
    // Music changes only when contact and the flag disagree, so an unchanged situation does not
    // restart the long fades at every check.
    if (contact && !m_battleMusic) {
        m_battleMusic = 1;
        SwitchTestMusic("Battle", "Battle_1");
    } else if (!contact && m_battleMusic) {
        m_battleMusic = 0;
        SwitchTestMusic("Ambient", "Ambient_1");
    }
}

void StateTestGame::OnLeave() {
    HideCursor();
    flight::CloseFlightWindows();
    if (GameInterface* gameInterface = Root::GetGameInterface()) {
        InterfaceStateStack& states = gameInterface->GetStateStack();
        // Undoes the push made on entry, but only while that state is on top; otherwise the pop
        // would remove someone else's state.
        if (states.GetTopKind() == kTestInputState) states.Pop();
    }
    if (Game* game = Root::GetGame()) game->CleanupGameWorld();
}
