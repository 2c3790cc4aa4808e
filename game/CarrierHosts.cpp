// What carriers' hangars ask of the game itself: its hangar doors and the camera that followed a fighter
// into its hangar. The crew and the module library answer the rest.
#include "game/CarrierHosts.h"

#include "core/Quaternion.h"
#include "core/Root.h"
#include "crew/CrewAnswers.h"
#include "game/Game.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/GameInterface.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

// The blend of the camera's move to the mothership, in seconds.
constexpr float kToMothershipTime = 0.8f;

class GameCarrierHooks final : public CrewCarrierAnswers {
public:
    void RequestHangarDoorsOpen() override {
        if (Game* game = Root::GetGame()) game->hangarDoorsOpenRequest = 1;
    }
    // A fighter the camera followed has docked: unless the overlay map has the camera, it goes over to
    // following the player's mothership, in the way it followed the fighter.
    void OnFighterDocked(ShipCarcass& fighter) override {
        GameInterface* gameInterface = Root::GetGameInterface();
        if (!gameInterface) return;
        CameraSwitch& camera = gameInterface->GetCameraSwitch();
        const int32_t mode = camera.GetMode();
        if (!camera.RemoveTarget(&fighter) || mode == CameraSwitch::kMap) return;
        BaseCarcass* mothership = WorldHooks::Get().GetPlayerMothership();
        if (!mothership) return;
        const int32_t follow =
            mode == CameraSwitch::kChase || mode == CameraSwitch::kView ? mode : CameraSwitch::kFollow;
        camera.FocusOn(mothership, kToMothershipTime);
        if (camera.GetMode() != follow) camera.Switch(follow, kToMothershipTime, 0, Quaternion::Identity);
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
