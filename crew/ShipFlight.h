#pragma once
// Flights of ships. Until flights are built this holds only the three shared names that team, group and
// flight lookups compare by handle: "Player", "PlayerGroup" and "Mothership".
#include "core/InternedString.h"

class ShipFlight {
public:
    // Creates the three names unless they exist (Root, before any manager is made).
    static void InitCachedNames();
    // Releases all three (Root, at the end of shutdown).
    static void ReleaseCachedNames();

    static const InternedString& PlayerName();
    static const InternedString& PlayerGroupName();
    static const InternedString& MothershipName();
};
