#pragma once
// The player's side of the game. Until teams are built there is no player object, so nothing calls these;
// the game's frame runs them once the countdown of a requested teleport or game end has expired.
#include <cstdint>

class GamePlayer {
public:
    GamePlayer() = default;
    virtual ~GamePlayer() = default;
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    // Moves the player to the requested location.
    virtual void TeleportToLocation(int32_t a, int32_t b, int32_t c) {}
    // Ends the game (to the end movie or the main menu).
    virtual void EndGame(int32_t reason) {}
};
