#pragma once
// Root with test values of the AI parameters, layers, a console (recorded), the team manager, the diplomacy
// manager, the pilot manager and the collision manager, the counter of unique ids back at 1, the shared
// names, the log captured, the crew's own answers to the world's questions, and pilots' AIs that record what
// reaches them: what the team, group, flight and diplomacy tests need. Game objects the tests make go with
// the layers at the end, after the managers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingPilotAI.h"
#include "core/Console.h"
#include "core/UniqID.h"
#include "crew/CrewAnswers.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "render/LayerManager.h"
#include "support/ConsoleRecorder.h"
#include "support/LogCapture.h"
#include "support/PilotRecords.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "world/AIParameters.h"
#include "world/BigCarcass.h"
#include "world/CollisionManager.h"
#include "world/GamePointer.h"
#include "world/WorldHooks.h"

// The console flag, the selection, the game log and the redraws of the top window, as the tests set and
// record them.
class TestCrewHooks : public CrewHooks {
public:
    int32_t IsShowInvisibleSet() const override { return showInvisible; }
    void RemoveFlightFromSelection(ShipFlight& flight) override { ++selectionRemovals; }
    void AddGameLogMessage(const char* text) override { gameLog.emplace_back(text); }
    void FlagTopWindowForRedraw() override { ++redrawFlags; }

    int32_t showInvisible = 0;
    int32_t redrawFlags = 0;
    int32_t selectionRemovals = 0;
    std::vector<std::string> gameLog;
};

// The AI parameters the crew tests pin, in the Root's slot.
inline AIParameters& MakeCrewAIParameters(testsupport::TestRoot& root) {
    AIParameters& parameters = root.Make(&Root::g_AIParameters, AIParameters::Defaults{});
    parameters.m_groupVisibleUpdatePeriod = 2.0f;
    parameters.m_groupVisibleListCheckTime = 5.0f;
    parameters.m_assumedFlightSize = 300.0f;
    parameters.m_assumedAdditionalRadius = 20.0f;
    for (AIParameters::SummonPlacement& summon : parameters.m_summonPlacements) {
        summon.radius = 10.0f;
        summon.distance = 100.0f;
    }
    return parameters;
}

class CrewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UniqID::SetNextValueForTests(1);
        ShipFlight::InitCachedNames();
        parameters = &MakeCrewAIParameters(root);
        root.Make(&Root::g_LayerManager);
        Console& console = root.Make(&Root::g_Console);
        recorder = std::make_unique<testsupport::ConsoleRecorder>(console);
        teams = &root.Make(&Root::g_TeamManager);
        teams->Init();
        diplomacy = &root.Make(&Root::g_DiplomacyManager);
        pilots = &root.Make(&Root::g_PilotManager);
        root.Make(&Root::g_CollisionManager);
        InstallCrewAnswers();
        CrewHooks::Install(&crewHooks);
        RecordingPilotAI::Register();
    }

    void TearDown() override {
        delete g_PendingPointerTable;
        g_PendingPointerTable = nullptr;
        recorder.reset();
        root.End();
        ShipFlight::ReleaseCachedNames();
        RemoveCrewAnswers();
        CrewHooks::Install(nullptr);
    }

    // A pilot of the name, flying a new ship when withShip is set; both belong to the world.
    GamePilot* MakePilot(const char* name, bool withShip = true) {
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName(name);
        if (withShip) {
            auto* ship = new Corvette();
            ship->GenerateUniqID();
            ship->SetPilot(pilot);
        }
        return pilot;
    }

    // A team with one group and one flight of the named pilots (with ships unless told otherwise).
    ShipFlight* MakeFlight(const char* team, const char* group, std::initializer_list<const char*> pilots,
                           bool withShips = true) {
        ShipFlight* flight = teams->CreateTeam(team)->CreateGroup(group)->CreateFlight("");
        for (const char* name : pilots) flight->AddPilot(MakePilot(name, withShips));
        return flight;
    }

    void StartPendingTable() { g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH); }

    // A pilot database of plain pilots of the names, loaded by the pilot manager.
    void UsePilotDatabase(std::initializer_list<const char*> names) {
        files.Write("DATA/GAME/pilots.xml", testsupport::PilotDatabase(names));
        ASSERT_EQ(1, files.Mount());
        ASSERT_EQ(1, pilots->LoadPilotXML());
    }

    testsupport::TestFileSystem files;
    testsupport::LogCapture log;
    testsupport::TestRoot root;
    std::unique_ptr<testsupport::ConsoleRecorder> recorder;
    TeamManager* teams = nullptr;
    DiplomacyManager* diplomacy = nullptr;
    PilotManager* pilots = nullptr;
    AIParameters* parameters = nullptr;
    TestCrewHooks crewHooks;
};
