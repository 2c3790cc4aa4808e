#pragma once
// A side in miniature for the code that reads a ship's flight, group and team: a team, one group of it and
// one flight whose single pilot flies the given ship. Everything is owned by the test and gives up its own
// reference when it goes (the pilot first, the team last).
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "support/GameObjectDoubles.h"
#include "world/ShipCarcass.h"

namespace testsupport {

struct TestSide {
    TestSide(const char* teamName, const char* groupName, ShipCarcass* ship) {
        team.SetName(teamName);
        group.SetName(groupName);
        group.SetOwner(&team);
        flight.SetName("Flight1");
        flight.SetGroup(&group);
        pilot.ship = ship;
        if (ship) ship->pilot = &pilot;
        flight.AddPilot(&pilot);
    }

    TestObjectOf<GameTeam> team;
    TestObjectOf<ShipGroup> group;
    TestObjectOf<ShipFlight> flight;
    TestObjectOf<GamePilot> pilot;
};

}  // namespace testsupport
