// Flights as teams and groups use them: who leads, and the full form.
#include <gtest/gtest.h>

#include <vector>

#include "CrewFixture.h"
#include "core/MemoryStream.h"

namespace {

using ShipFlightTest = CrewFixture;

TEST_F(ShipFlightTest, TheFirstPilotWithAShipLeadsAndALeaderIsElectedByRole) {
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("");
    GamePilot* walker = MakePilot("walker", false);
    flight->AddPilot(walker);
    EXPECT_EQ(nullptr, flight->GetLeaderPilot()) << "a pilot without a ship does not lead";
    EXPECT_EQ(kRoleToBase, flight->GetMember(0)->role) << "without a ship the pilot is at base";
    GamePilot* ace = MakePilot("ace");
    flight->AddPilot(ace);
    EXPECT_EQ(ace, flight->GetLeaderPilot());
    EXPECT_EQ(ace, flight->GetMember(0)->GetPilot()) << "the leader's slot goes first";
    EXPECT_EQ(0, flight->AddPilot(ace));

    EXPECT_EQ(1, flight->RemovePilot(ace));
    EXPECT_EQ(nullptr, flight->GetLeaderPilot()) << "until the next purge";

    // Roles 4, 3 and 6 in that order: role 3 is elected; roles 4 and 4: the first.
    struct Case {
        std::vector<int32_t> roles;
        int32_t elected;
    } cases[] = {{{kRoleToBase, kRoleDefence, kRoleMissileDefence}, 1}, {{kRoleToBase, kRoleToBase}, 0}};
    for (const Case& c : cases) {
        ShipFlight* electing = teams->CreateTeam("E")->CreateGroup("")->CreateFlight("");
        std::vector<GamePilot*> pilots;
        for (size_t i = 0; i < c.roles.size(); ++i) {
            pilots.push_back(MakePilot("p"));
            electing->AddPilot(pilots.back());
        }
        electing->SetLeader(nullptr);
        for (size_t i = 0; i < c.roles.size(); ++i) electing->FindMemberByPilot(pilots[i])->role = c.roles[i];
        electing->PurgeDeadMembers();
        EXPECT_EQ(pilots[c.elected], electing->GetLeaderPilot());
    }
}

TEST_F(ShipFlightTest, TheFullFormRoundTrips) {
    ShipFlight* flight = MakeFlight("Side", "G", {"a", "b", "c"});
    flight->GetMember(1)->role = kRoleDefence;
    flight->GetMember(2)->savedRole = kRoleRepair;
    MemoryStream stream;
    ASSERT_EQ(1, flight->SaveState(stream));

    StartPendingTable();
    auto* loaded = new ShipFlight();
    ASSERT_EQ(1, loaded->LoadState(stream));
    EXPECT_EQ(0, stream.GetSize());
    GamePointer::ResolvePending();
    EXPECT_EQ(flight->GetGroup(), loaded->GetGroup());
    EXPECT_STREQ("DefaultShipFormation", loaded->GetFormationName().Text());
    ASSERT_EQ(3, loaded->GetMemberCount());
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(flight->GetMember(i)->GetPilot(), loaded->GetMember(i)->GetPilot());
        EXPECT_EQ(flight->GetMember(i)->role, loaded->GetMember(i)->role);
        EXPECT_EQ(flight->GetMember(i)->savedRole, loaded->GetMember(i)->savedRole);
    }
    loaded->DeleteThis();
}

}  // namespace
