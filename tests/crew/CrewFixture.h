#pragma once
// Root with layers, a console (recorded), the team manager and the diplomacy manager, the counter of unique
// ids back at 1, the shared names and the log captured: what the team, group, flight and diplomacy tests
// need. Game objects the tests make go with the layers at the end, after the managers.
#include <gtest/gtest.h>

#include <memory>

#include "core/Console.h"
#include "core/UniqID.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "render/LayerManager.h"
#include "support/ConsoleRecorder.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "world/GamePointer.h"
#include "world/ShipCarcass.h"

class CrewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UniqID::SetNextValueForTests(1);
        ShipFlight::InitCachedNames();
        root.Make(&Root::g_LayerManager);
        Console& console = root.Make(&Root::g_Console);
        recorder = std::make_unique<testsupport::ConsoleRecorder>(console);
        teams = &root.Make(&Root::g_TeamManager);
        teams->Init();
        diplomacy = &root.Make(&Root::g_DiplomacyManager);
    }

    void TearDown() override {
        delete g_PendingPointerTable;
        g_PendingPointerTable = nullptr;
        recorder.reset();
        root.End();
        ShipFlight::ReleaseCachedNames();
    }

    // A pilot of the name, flying a new ship when withShip is set; both belong to the world.
    GamePilot* MakePilot(const char* name, bool withShip = true) {
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName(name);
        if (withShip) {
            auto* ship = new Corvette();
            ship->GenerateUniqID();
            ship->pilot = pilot;
            pilot->ship = ship;
        }
        return pilot;
    }

    // A team with one group and one flight of the named pilots (all with ships).
    ShipFlight* MakeFlight(const char* team, const char* group, std::initializer_list<const char*> pilots) {
        ShipFlight* flight = teams->CreateTeam(team)->CreateGroup(group)->CreateFlight("");
        for (const char* name : pilots) flight->AddPilot(MakePilot(name));
        return flight;
    }

    void StartPendingTable() { g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH); }

    testsupport::LogCapture log;
    testsupport::TestRoot root;
    std::unique_ptr<testsupport::ConsoleRecorder> recorder;
    TeamManager* teams = nullptr;
    DiplomacyManager* diplomacy = nullptr;
};
