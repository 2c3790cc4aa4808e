#include "game/states/StateLocation.h"

#include "core/ClassRegistry.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "mission/MovieManager.h"
#include "mission/Trigger.h"
#include "mission/TriggerLife.h"
#include "modules/TradeSystem.h"
#include "world/BigCarcass.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"
#include "world/ShipCarcass.h"

void StatePresplashLocation::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game) return;
    // Either switch deletes this state.
    if (!game->InitGame()) {
        game->SwitchState(STATE_RETURNTOMENU);
        return;
    }
    game->SetMovieModes(1);
    game->ReadLocationLOC();
    game->ReadTradeLOC();
    if (LocationManager* locations = Root::GetLocationManager(Root::kOptional)) {
        String name(locations->currentSystemName);
        locations->LoadLocation(name);
    }
    game->SwitchState(STATE_LOCATION);
}

namespace {

// A fresh entry (not a loaded game) starts the player's fighters as the profile says: launched, or resting
// in the hangar as docking leaves them.
void StartPlayersFighters(Game& game) {
    UserProfileManager* profiles = game.GetProfiles();
    const UserProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    TeamManager* teams = Root::GetTeamManager(Root::kOptional);
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    if (!profile || game.loadRequested || !player) return;
    if (profile->startAllShips) {
        player->LaunchAllFromHangar();
        return;
    }
    EngineList pilots;
    player->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* fighter = RTTI_cast<Interceptor>(static_cast<GamePilot*>(pilots.GetAt(i))->GetShip());
        if (!fighter) continue;
        Regenerator& hull = fighter->GetHullRegenerator();
        hull.enabled = 1;
        hull.accumulator = 0.0f;
    }
}

}  // namespace

void StateLocation::OnEnter() {
    if (Game* game = Root::GetGame()) {
        StartPlayersFighters(*game);
        game->SetMovieModes(1);
        if (MovieManager* movies = game->GetMovieManager()) movies->SetPaused(0);
    }
    ShowCursorWhereItWas();
    InitMothershipDeadTrigger();
    // A loaded game is in play from here: the next location entered moves the shops' prices on again.
    if (Game* game = Root::GetGame()) game->loading = 0;
}

void StateLocation::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game || (!game->returnToMenu && !game->loadRequested)) return;
    if (LocationManager* locations = Root::GetLocationManager(Root::kOptional)) locations->Clear();
    if (PortalManager* portals = Root::GetPortalManager(Root::kOptional)) portals->Clear();
    if (TradeSystem* trade = Root::GetTradeSystem(Root::kOptional)) trade->Clear();
    game->quitRequested = 1;
    // Switching deletes this state.
    game->SwitchState(STATE_RETURNTOMENU);
}

void StateLocation::OnLeave() {
    ReleaseMothershipDeadTrigger();
    HideCursor();
}

namespace {

// A new game object of the class with a fresh id; null when it cannot be made.
template <class T>
T* CreateWithId() {
    Serializable* instance = ClassRegistry::CreateInstance(T::kClassID);
    auto* object = dynamic_cast<GameObject*>(instance);
    T* made = RTTI_cast<T>(object);
    if (!made) {
        delete instance;
        return nullptr;
    }
    made->GenerateUniqID();
    return made;
}

}  // namespace

int32_t StateLocation::InitMothershipDeadTrigger() {
    TeamManager* teams = Root::GetTeamManager(Root::kOptional);
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    if (!mothership) return 0;
    ReleaseMothershipDeadTrigger();
    auto* trigger = CreateWithId<TriggerObjectDied>();
    if (!trigger) {
        LogError("StateLocation::InitMothershipDeadTrigger : unable to create TriggerObjectDied");
        return 0;
    }
    trigger->target.Set(mothership);
    m_mothershipTrigger.Set(trigger);
    auto* handler = CreateWithId<MothershipDeadHandler>();
    m_mothershipHandler.Set(handler);
    if (!handler || handler->IsDeleted()) {
        ReleaseMothershipDeadTrigger();
        return 0;
    }
    trigger->AttachHandler(handler);
    trigger->SetInactive(0);
    return 1;
}

void StateLocation::ReleaseMothershipDeadTrigger() {
    if (auto* trigger = m_mothershipTrigger.GetAs<Trigger>()) trigger->SetInactive(1);
    m_mothershipTrigger.DeleteObject();
    m_mothershipHandler.DeleteObject();
}
