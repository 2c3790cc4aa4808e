// What carriers' hangars and their fighters ask of the game: the hangar doors, the
// player's mothership and team, the pilots and flights of the crew and the rescue pod of the module
// database.
#include "game/CarrierHosts.h"

#include "core/EngineList.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotAI.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "modules/LimitedModules.h"
#include "modules/ModuleManager.h"
#include "world/BigCarcass.h"
#include "world/CarrierHooks.h"
#include "world/NullCarcass.h"

namespace {

constexpr const char* kRescuePodName = "rescuePod";

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager(Root::kOptional);
    return teams ? teams->GetPlayer() : nullptr;
}

// Every live pilot of the player's team whose AI flies to a hangar.
template <class Visit>
void ForEachPilotComingToHangar(Visit visit) {
    GamePlayer* player = Player();
    EngineList pilots;
    if (!player || !player->CollectPilots(pilots)) return;
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        PilotAI* ai = pilot->GetAI();
        if (ai && ai->GetStrategyClassID() == PilotAI::kComeToHangarClassID) visit(*ai);
    }
}

class GameCarrierHooks final : public CarrierHooks {
public:
    int32_t ShowNullCarcassMarkers() override {
        ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
        return modules ? modules->AreNullCarcassMarkersShown() : 0;
    }
    void RequestHangarDoorsOpen() override {
        if (Game* game = Root::GetGame(Root::kOptional)) game->hangarDoorsOpenRequest = 1;
    }

    int32_t IsPlayerMothership(const BaseCarcass& carrier) override {
        GamePlayer* player = Player();
        return player && player->GetMothership() == &carrier ? 1 : 0;
    }
    int32_t CountPlayerPilotsComingToHangar() override {
        int32_t count = 0;
        ForEachPilotComingToHangar([&](PilotAI&) { ++count; });
        return count;
    }
    void RecallPlayerPilotsComingToHangar() override {
        ForEachPilotComingToHangar([](PilotAI& ai) { ai.SwitchToDefaultStrategy(); });
    }

    int32_t IsPlayerSide(GameObject& pilot) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        return crew && crew->GetSideName() == ShipFlight::PlayerName() ? 1 : 0;
    }
    void SetPilotInBase(GameObject& pilot, int32_t state) override {
        if (auto* crew = RTTI_cast<GamePilot>(&pilot)) crew->SetInBase(state);
    }
    void SendFlightMessage(ShipFlight& flight, int32_t kind, uint32_t value) override {
        ComponentMessage message;
        message.kind = kind;
        message.value = static_cast<intptr_t>(value);
        flight.HandleMessage(message);
    }
    void SetDockedRole(GameObject& pilot) override {
        FlightMember* member = MemberOf(pilot);
        if (!member || member->role == kRoleToBase) return;
        member->savedRole = member->role;
        member->role = kRoleToBase;
    }
    void RestoreRole(GameObject& pilot) override {
        if (FlightMember* member = MemberOf(pilot)) member->RestoreRole();
    }

    void PassFlightLead(GameObject& deadPilot) override {
        auto* dead = RTTI_cast<GamePilot>(&deadPilot);
        if (!dead || dead->GetSideName() == ShipFlight::PlayerName()) return;
        ShipFlight* flight = dead->GetFlight();
        if (!flight || flight->GetLeaderPilot() != dead) return;
        flight->PurgeDeadMembers();
        if (flight->GetMemberCount() <= 1) return;
        flight->ElectLeader();
        if (GamePilot* heir = flight->GetLeaderPilot(); heir && heir != dead) dead->PassAITo(*heir);
    }
    void ReturnPilotToPlayerPool(GameObject& pilot) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        if (!crew) return;
        if (ShipFlight* flight = crew->GetFlight()) flight->RemovePilot(crew);
        if (GamePlayer* player = Player()) player->AddPilot(crew);
    }
    void MovePilotToNewFlight(GameObject& pilot) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        ShipFlight* old = crew ? crew->GetFlight() : nullptr;
        ShipGroup* group = old ? old->GetGroup() : nullptr;
        if (!group) return;
        ShipFlight* flight = group->CreateFlight("");
        old->RemovePilot(crew);
        if (flight) flight->AddPilot(crew);
    }
    BaseCarcass* CreateRescuePod() override {
        ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
        return modules ? modules->CreateNullCarcass(kRescuePodName) : nullptr;
    }
    void PutPilotIntoPod(BaseCarcass& pod, GameObject& pilot) override {
        auto* container = RTTI_cast<NullCarcass>(&pod);
        if (auto* module = container ? RTTI_cast<RescuePodModule>(container->GetObject()) : nullptr)
            module->SetPilot(&pilot);
    }

private:
    static FlightMember* MemberOf(GameObject& pilot) {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        ShipFlight* flight = crew ? crew->GetFlight() : nullptr;
        return flight ? flight->FindMemberByPilot(crew) : nullptr;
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
