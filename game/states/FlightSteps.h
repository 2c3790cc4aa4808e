#pragma once
// The steps the flight states (location 19, level 5, test flight 4) share: the profile's choices for the
// player's ships, the flights split into single ships, the enemy-detected pause, the music that follows the
// battle and the way the in-flight screen is left. Main thread only.
#include <cstdint>

class GamePlayer;
class UserProfile;

namespace flight {

// The current profile and the player; null when there is none.
UserProfile* CurrentProfile();
GamePlayer* Player();

// The fighters of a fresh entry: launched when the profile starts all ships, else resting as docking leaves
// them. Nothing for a loaded game or without a profile.
void StartPlayersFighters(int32_t loadRequested);
// Every docked ship of the mothership's hangar out of physics and collisions, its engine effects made anew.
void RefreshDockedShips();
// The rocket launchers of every team ship on (the profile's enableAllRockets, on without a profile) or off.
void SwitchRocketLaunchers();
// Every flight of the player becomes single-ship flights (a new game, not a loaded one).
void SplitPlayerFlights();
// The in-flight sounds heard (1) or silent (0).
void SetSoundsAudible(int32_t audible);
// 1 when a hostile flight is in contact with the player's group.
int32_t PlayerSeesHostile();

// The first contact with an enemy: the game pauses once per contact when the profile asks for it, tells the
// game log and has the leader of the nearest player flight speak.
class EnemyWatch {
public:
    void Update();
    int32_t enemySeen = 0;
};

// The battle and ambient music, checked every 2 seconds. restartAmbient: the ambient list is started again
// on every loss of contact, even when it is current.
class BattleMusic {
public:
    void Update(float dt, bool restartAmbient);
    float timer = 0.0f;
    int32_t battleOn = 0;
};

// Leaving a flight: windows closed down to and with the in-flight screen, windows hidden, the focus gone.
void CloseFlightWindows();
// The splash image fades out over a second.
void FadeOutSplash();

}  // namespace flight
