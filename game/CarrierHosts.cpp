// What carriers' hangars ask of the game itself: its hangar doors. The crew and the module library answer
// the rest.
#include "game/CarrierHosts.h"

#include "core/Root.h"
#include "crew/CrewAnswers.h"
#include "game/Game.h"

namespace {

class GameCarrierHooks final : public CrewCarrierAnswers {
public:
    void RequestHangarDoorsOpen() override {
        if (Game* game = Root::GetGame()) game->hangarDoorsOpenRequest = 1;
    }
};

GameCarrierHooks g_carrierHooks;

}  // namespace

void InstallCarrierHosts() {
    CarrierHooks::Install(&g_carrierHooks);
}

void RemoveCarrierHosts() {
    CarrierHooks::Install(nullptr);
}
