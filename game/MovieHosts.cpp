// What camera movies ask of the game: its movie manager, its time mode, the overlay map and the interface
// states.
#include "game/MovieHosts.h"

#include "core/Root.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "world/BaseCarcass.h"

namespace {

Game* CurrentGame() {
    return Root::GetGame(Root::kOptional);
}

GameInterface* Interface() {
    return Root::GetGameInterface(Root::kOptional);
}

class GameMovieHost final : public MovieHost {
public:
    MovieManager* GetMovieManager() const override {
        Game* game = CurrentGame();
        return game ? game->GetMovieManager() : nullptr;
    }
    int32_t GetTimeMode() const override {
        Game* game = CurrentGame();
        return game ? game->GetTimeMode() : MovieHost::GetTimeMode();
    }
    void SetTimeMode(int32_t mode) override {
        if (Game* game = CurrentGame()) game->SetTimeMode(mode);
    }
    int32_t IsMapShown() const override {
        GameInterface* ui = Interface();
        return ui && ui->GetCameraMode() == GameInterface::kMapCameraMode ? 1 : 0;
    }
    void ShowMap(int32_t show) override {
        GameInterface* ui = Interface();
        if (!ui) return;
        if (show)
            ui->SetCameraMode(GameInterface::kMapCameraMode);
        else if (ui->GetCameraMode() == GameInterface::kMapCameraMode)
            ui->SetCameraMode(0);
    }
    int32_t GetTopInterfaceState() const override {
        GameInterface* ui = Interface();
        return ui ? ui->GetStateStack().GetTopKind() : 0;
    }
    void PushInterfaceState(int32_t kind) override {
        if (GameInterface* ui = Interface()) ui->GetStateStack().Push(kind);
    }
    void PopInterfaceState() override {
        if (GameInterface* ui = Interface()) ui->GetStateStack().Pop();
    }
};

GameMovieHost g_movieHost;

MovieManager* Movies() {
    return g_movieHost.GetMovieManager();
}

}  // namespace

void InstallMovieHosts() {
    MovieHost::Install(&g_movieHost);
}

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

void ShowMothershipLossMovie(BaseCarcass& wreck) {
    if (MovieManager* movies = Movies()) movies->StartMothershipDeadCamera(wreck);
}
