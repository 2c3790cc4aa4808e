#pragma once
// Pilots with their real AI among hulls with meshes: the pilots' fixture with the AI's classes registered and
// AI parameters read from a small AI.ini, and helpers that seat pilots in new ships of a flight.
#include <gtest/gtest.h>

#include <initializer_list>

#include "ai/AIClasses.h"
#include "ai/pilot/PilotAI.h"
#include "crew/PilotFixture.h"
#include "world/AIParameters.h"

class AIFixture : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        ClassTable::RegisterAIClasses();
        WriteFile(
            "data/ai/ai.ini",
            "[Global parameters]\nChaseDistance=900\nCloseCombatDistance=300\n[EPR]\ndistanceAmbush=400\n"
            "[AvoidCollision]\nassumedFlightSize=300\nassumedAdditionalRadius=20\n");
        parameters = &root.Make(&Root::g_AIParameters);
    }

    // A pilot of the database in a new ship of the hull database ("fighter", "interceptor", "carrier").
    GamePilot* Seat(const char* pilotName, const char* hull = "fighter") {
        GamePilot* pilot = MakePilot(pilotName);
        auto* ship = RTTI_cast<ShipCarcass>(modules->CreateCarcass(hull));
        EXPECT_NE(nullptr, ship);
        if (ship && pilot) ship->SetPilot(pilot);
        return pilot;
    }
    // A flight of the team's group whose pilots sit in new ships of the hull; the first leads.
    ShipFlight* Flight(const char* team, const char* group, std::initializer_list<const char*> names,
                       const char* hull = "fighter") {
        ShipFlight* flight = teams->CreateTeam(team)->CreateGroup(group)->CreateFlight("");
        for (const char* name : names) flight->AddPilot(Seat(name, hull));
        return flight;
    }
    void StartPendingTable() { g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH); }
    static PilotAI* AI(const GamePilot* pilot) {
        return pilot ? dynamic_cast<PilotAI*>(pilot->GetAI()) : nullptr;
    }
    static PilotAI* AI(ShipFlight* flight, int32_t member) {
        return AI(flight->GetMember(member)->GetPilot());
    }

    AIParameters* parameters = nullptr;
};
