#pragma once
// The player's side of the game: the team named "Player", whose own group is "PlayerGroup". Until the player
// is built it is a team that makes its group, finds it and its mothership, and keeps the two sequences the
// game's frame runs once the countdown of a requested teleport or game end has expired (they do nothing yet).
// Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "crew/teams/GameTeam.h"

class BigShip;

class GamePlayer : public GameTeam {
public:
    static constexpr int32_t kClassID = 61;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Names the team "Player" and creates its group "PlayerGroup".
    void InitPlayerTeam();
    // The group "PlayerGroup"; logged and null when missing.
    ShipGroup* GetGroup();

    // The first big ship with a live pilot in the flight "Mothership" of "PlayerGroup", or null.
    BigShip* GetMothership();

    // The standard colour of a flight's colour index: "ColorGroupBase" for 0, "ColorGroup1" to "ColorGroup6"
    // for 1 to 6, "ColorGroupNoSelect" for any other.
    static ColorValue GetGroupColourName(int32_t index);

    // Moves the player to the requested location.
    virtual void TeleportToLocation(int32_t a, int32_t b, int32_t c) {}
    // Ends the game (to the end movie or the main menu).
    virtual void EndGame(int32_t reason) {}
};
