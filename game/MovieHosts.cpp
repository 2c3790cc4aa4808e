// What camera movies ask of the game: its movie manager, its time mode and the runs of the movies' scripts;
// the interface answers the overlay map and the interface states.
#include "game/MovieHosts.h"

#include "core/Root.h"
#include "game/Game.h"
#include "gameui/hud/InterfaceAnswers.h"
#include "gameui/hud/InterfaceMap.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "script/ScriptDispatcher.h"
#include "world/BaseCarcass.h"

namespace {

// Null while no game runs, so the methods of the host test the result before using it.
Game* CurrentGame() {
    return Root::GetGame();
}

class GameMovieHost final : public InterfaceMovieAnswers {
public:
    MovieManager* GetMovieManager() const override {
        Game* game = CurrentGame();
        return game ? game->GetMovieManager() : nullptr;
    }
    // The qualified call in the fallback takes the base class's answer without virtual dispatch.
    // Unqualified, it would call this method again without end while no game runs.
    int32_t GetTimeMode() const override {
        Game* game = CurrentGame();
        return game ? game->GetTimeMode() : MovieHost::GetTimeMode();
    }
    void SetTimeMode(int32_t mode) override {
        if (Game* game = CurrentGame()) game->SetTimeMode(mode);
    }
    // Null both without a game and for a game that has no interface map.
    CameraMotion* GetMapCameraMotion() const override {
        Game* game = CurrentGame();
        InterfaceMap* map = game ? game->GetInterfaceMap() : nullptr;
        return map ? map->GetMapMotion() : nullptr;
    }
    // The text is dropped without a word to the caller when there is no dispatcher or the
    // dispatcher has no state.
    void RunScriptText(const char* text) override {
        ScriptDispatcher* scripts = Root::GetScriptDispatcher();
        if (scripts && scripts->GetState()) scripts->ExecuteScriptString(text);
    }
};

// Its address is handed to MovieHost, so it has static storage and needs no owner.
GameMovieHost g_movieHost;

MovieManager* Movies() {
    return g_movieHost.GetMovieManager();
}

}  // namespace

void InstallMovieHosts() {
    MovieHost::Install(&g_movieHost);
}

// Null takes back the address that InstallMovieHosts gave.
void RemoveMovieHosts() {
    MovieHost::Install(nullptr);
}

void EndGameMovie() {
    if (MovieManager* movies = Movies()) movies->EndMovie();
}

void AbortGameMovie() {
    if (MovieManager* movies = Movies()) movies->AbortMovie();
}

void OnGameRocketLaunched(BaseCarcass& ship, GameObject& rocket) {
    MovieManager* movies = Movies();
    if (movies && movies->WantsRocketFrom(ship.GetObjectUniqID())) movies->FollowRocket(&rocket);
}
