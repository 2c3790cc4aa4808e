#pragma once
// Flights of ships. Until flights are built this holds the three shared names that team, group and flight
// lookups compare by handle ("Player", "PlayerGroup" and "Mothership") and the display colour that ship
// labels take from a flight.
#include "core/ColorValue.h"
#include "core/InternedString.h"
#include "world/GameObject.h"

class ShipCarcass;

class ShipFlight : public GameObject {
public:
    static constexpr int32_t kClassID = 58;

    ShipFlight() = default;
    const int32_t* GetClassID() const override { return &s_classID; }

    // The display colour of the flight by the relation of its group to the player's group.
    static ColorValue GetRelationColour(const ShipFlight& flight) { return flight.relationColour; }
    // The name of the team that owns the flight's group.
    static const InternedString& GetTeamName(const ShipFlight& flight) { return flight.teamName; }
    // The ship of the flight's leader; null without a leader.
    static ShipCarcass* GetLeaderShip(const ShipFlight& flight) { return flight.leader; }

    // Creates the three names unless they exist (Root, before any manager is made).
    static void InitCachedNames();
    // Releases all three (Root, at the end of shutdown).
    static void ReleaseCachedNames();

    // The flight of a pilot (a GamePilot); null when it has none or the flight is marked deleted.
    static ShipFlight* OfPilot(GameObject* pilot);

    static const InternedString& PlayerName();
    static const InternedString& PlayerGroupName();
    static const InternedString& MothershipName();

    // What GetRelationColour, GetTeamName and GetLeaderShip answer until groups, teams and pilots are built.
    ColorValue relationColour{1.0f, 1.0f, 1.0f, 1.0f};
    InternedString teamName;
    ShipCarcass* leader = nullptr;

private:
    static inline const int32_t s_classID = kClassID;
};
