/*
 * Carries out separate steps of a flight: readying the player's ships, reacting to enemies,
 * switching music and clearing the screen. The functions look up the game's objects through Root
 * on each call instead of keeping pointers, and test them for null. EnemyWatch and BattleMusic
 * hold the only state here: both ask PlayerSeesHostile and turn that lasting condition into single
 * events when contact begins or ends.
 */
#include "game/states/FlightSteps.h"

#include <limits>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "render/MeshObject.h"
#include "world/BigCarcass.h"
#include "world/ShipCarcass.h"

namespace flight {

namespace {

constexpr float kMusicCheckSeconds = 2.0f;
// The pilot's words on seeing the enemy.
constexpr int32_t kEnemySightedReplica = 3;

void CollectTeamPilots(EngineList& pilots) {
    // Without a player the list stays empty, and the callers' loops simply do not run.
    if (GamePlayer* player = Player()) player->CollectPilots(pilots);
}

// The leader of the player's flight nearest to the first hostile flight in contact speaks.
void SpeakOfEnemy(ShipGroup& group) {
    ShipFlight* hostile = group.FirstHostileInSight();
    if (!hostile) return;
    const Vec3 target = hostile->GetCentre();
    EngineList flights;
    group.GetFlights(flights);
    ShipFlight* nearest = nullptr;
    // Starting at the largest float lets the first flight win its comparison. The strict test
    // below keeps the earlier of two equally distant flights.
    float best = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < flights.Count(); ++i) {
        auto* own = static_cast<ShipFlight*>(flights.GetAt(i));
        const float distance = Vec3::Length(own->GetCentre() - target);
        if (distance < best) {
            best = distance;
            nearest = own;
        }
    }
    // Only the nearest flight is asked: when it has no leader, nobody speaks.
    if (GamePilot* leader = nearest ? nearest->GetLeaderPilot() : nullptr)
        leader->PlayReplica(kEnemySightedReplica);
}

}  // namespace

UserProfile* CurrentProfile() {
    Game* game = Root::GetGame();
    UserProfileManager* profiles = game ? game->GetProfiles() : nullptr;
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

void StartPlayersFighters(int32_t loadRequested) {
    const UserProfile* profile = CurrentProfile();
    GamePlayer* player = Player();
    // A requested load ends the step here, so nothing is launched or restarted over a loaded game.
    if (!profile || loadRequested || !player) return;
    if (profile->startAllShips) {
        player->LaunchAllFromHangar();
        return;
    }
    EngineList pilots;
    player->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        // Gives null for a ship that is not an Interceptor, and that pilot is passed over.
        auto* fighter = RTTI_cast<Interceptor>(static_cast<GamePilot*>(pilots.GetAt(i))->GetShip());
        if (fighter) fighter->RestartHullRegeneration(1);
    }
}

void RefreshDockedShips() {
    GamePlayer* player = Player();
    BigShipHangar* hangar = player && player->GetMothership() ? player->GetMothershipHangar() : nullptr;
    if (!hangar) return;
    // Stops at the smaller of the slot count and the capacity. Empty slots in between are skipped,
    // not taken as the end.
    for (int32_t slot = 0; slot < hangar->GetSlotCount() && slot < hangar->GetSlotCapacity(); ++slot) {
        ShipCarcass* ship = hangar->GetShip(slot);
        if (!ship) continue;
        ship->SetEnabled(0, 1);
        ShipCarcass::ResetMeshEffects(*ship);
        if (MeshObject* mesh = ship->GetMesh()) {
            mesh->InitEngineFX();
            // Comes after the engine effects are set up, so that they too follow the mesh's
            // enabled state.
            mesh->SetEffectsEnabled(mesh->m_enabled);
        }
    }
}

void SwitchRocketLaunchers() {
    const UserProfile* profile = CurrentProfile();
    // Without a profile the launchers are loaded, as if the option were on.
    const bool on = !profile || profile->enableAllRockets;
    EngineList pilots;
    CollectTeamPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* ship = static_cast<GamePilot*>(pilots.GetAt(i))->GetShip();
        if (!ship) continue;
        if (on)
            ShipCarcass::LoadRocketLaunchers(*ship);
        else
            ShipCarcass::UnloadRocketLaunchers(*ship);
    }
}

// Leaves each of the player's flights with one ship. Each round moves the last ship to a new
// flight of its own: a flight of 4 takes three rounds and ends as four flights of 1. Pilots met
// later in the list who are already alone end their loop at once.
void SplitPlayerFlights() {
    EngineList pilots;
    CollectTeamPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        ShipFlight* flight = static_cast<GamePilot*>(pilots.GetAt(i))->GetFlight();
        ShipGroup* group = flight ? flight->GetGroup() : nullptr;
        while (flight && group) {
            EngineList ships;
            // Listed anew in each round because the removal below changes the flight.
            flight->GetShips(ships);
            if (ships.Count() < 2) break;
            auto* last = static_cast<ShipCarcass*>(ships.GetAt(ships.Count() - 1));
            GamePilot* pilot = RTTI_cast<GamePilot>(last->GetPilot());
            if (!pilot) {
                LogError("Flight %s contains NULL pointer as flight->LastShip()", flight->GetName().Text());
                break;
            }
            ShipFlight* single = group->CreateFlight("");
            // Either failure must end the loop: the flight would keep its size and the loop would
            // never finish. The new flight is made before the pilot leaves the old one, so he has
            // somewhere to go.
            if (!single || !flight->RemovePilot(pilot)) break;
            single->AddPilot(pilot);
        }
    }
}

void SetSoundsAudible(int32_t audible) {
    // The callee takes the opposite sense: audible 1 becomes silenced 0.
    SetFlightSoundsSilenced(audible ? 0 : 1);
}

int32_t PlayerSeesHostile() {
    GamePlayer* player = Player();
    ShipGroup* group = player ? player->GetGroup() : nullptr;
    // No player or no group counts as no contact, so both watchers then act as if the enemy were
    // lost.
    return group ? group->SeesHostile() : 0;
}

void EnemyWatch::Update() {
    if (!PlayerSeesHostile()) {
        // Losing contact arms the watch again, so the next sighting counts as new.
        enemySeen = 0;
        return;
    }
    if (enemySeen) return;
    // Set before the options are read: a sighting made with the pause option off is not announced
    // later in the same contact.
    enemySeen = 1;
    const UserProfile* profile = CurrentProfile();
    if (!profile || !profile->pauseMaster || !profile->enemy_detected_pause) return;
    LocalizationManager* localization = Root::GetLocalizationManager();
    // Without a localization manager the message is empty, but the game still pauses.
    const String text = localization ? localization->GetString(String("#UI_EnemyDetected")) : String();
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->AddGameLogMessage(text.Text(), -1.0f);
    if (Game* game = Root::GetGame()) game->SetTimeMode(Game::kPaused);
    GamePlayer* player = Player();
    if (ShipGroup* group = player ? player->GetGroup() : nullptr) SpeakOfEnemy(*group);
}

void BattleMusic::Update(float dt, bool restartAmbient) {
    timer += dt;
    // The test is strict and the timer restarts from 0: with steps of 0.5 the check comes at 2.5,
    // not at 2.0. Contact that comes and goes between two checks does not change the music.
    if (timer <= kMusicCheckSeconds) return;
    timer = 0.0f;
    const int32_t contact = PlayerSeesHostile();
    MusicManager* music = GameMusic();
    if (contact && !battleOn) {
        // Changes even without a music manager, so the state follows the contact and not the
        // playback.
        battleOn = 1;
        if (music) music->StartPlayList("Battle", -1.0f, -1.0f);
    } else if (!contact && battleOn) {
        battleOn = 0;
        // An "Ambient" list already playing goes on undisturbed unless restartAmbient asks for a
        // fresh start.
        if (music && (restartAmbient || !music->GetCurrentPlayListName().EqualsText("Ambient")))
            music->StartPlayList("Ambient", -1.0f, -1.0f);
    }
}

void CloseFlightWindows() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) {
        GameWindowStack& windows = gameInterface->GetWindowStack();
        while (windows.GetCount() > 0 && windows.TopKind() != GAMEWINDOW_INFLIGHT) windows.CloseTop(0);
        // The loop above stops at the in-flight window or at an empty stack. Closing that window
        // separately leaves whatever lies below it open.
        if (windows.TopKind() == GAMEWINDOW_INFLIGHT) windows.CloseTop(0);
    }
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->HideAllWindows(0, 0);
    ClearGUIFocus();
}

void FadeOutSplash() {
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        gui->splashFadeTime = 1.0f;
        // Set equal to the whole fade time, so the fade begins at its start even if one was
        // already running.
        gui->splashFadeLeft = 1.0f;
    }
}

}  // namespace flight
