// The crew's answers as the program installs them: what the carriers ask about the pilots and their flights,
// the pilots of a video's titles, and no seam of the crew's left on its default.
#include <gtest/gtest.h>

#include <algorithm>

#include "CrewFixture.h"
#include "core/Seams.h"
#include "media/MediaHost.h"
#include "world/CarrierHooks.h"
#include "world/Command.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

using CrewAnswersTest = CrewFixture;

TEST_F(CrewAnswersTest, TheCrewAnswersTheCarriersAndTheTitles) {
    const std::vector<std::string> unanswered = Seams::Unanswered();
    for (const char* seam : {"WorldHooks", "CarrierHooks", "MediaHost", "ShipCarcass::SetPilotFlightSource"})
        EXPECT_EQ(unanswered.end(), std::find(unanswered.begin(), unanswered.end(), seam)) << seam;

    ShipFlight* ours = MakeFlight("Player", "PlayerGroup", {"hero", "wing"});
    ShipFlight* theirs = MakeFlight("Pirates", "Raiders", {"lead", "second"});
    CarrierHooks& carriers = CarrierHooks::Get();
    EXPECT_EQ(1, carriers.IsPlayerSide(*ours->GetMember(0)->GetPilot()));
    EXPECT_EQ(0, carriers.IsPlayerSide(*theirs->GetMember(0)->GetPilot()));

    // A docked pilot keeps the role it had, and gets it back at launch.
    FlightMember* wing = ours->GetMember(1);
    wing->role = kRoleAttack;
    carriers.SetDockedRole(*wing->GetPilot());
    EXPECT_EQ(kRoleToBase, wing->role);
    carriers.SetDockedRole(*wing->GetPilot());
    EXPECT_EQ(kRoleAttack, wing->savedRole) << "docking twice keeps the first role";
    carriers.RestoreRole(*wing->GetPilot());
    EXPECT_EQ(kRoleAttack, wing->role);

    // Another side's pilot whose ship is lost goes to a new flight of its group.
    GamePilot* second = theirs->GetMember(1)->GetPilot();
    carriers.MovePilotToNewFlight(*second);
    EXPECT_NE(theirs, second->GetFlight());
    ASSERT_NE(nullptr, second->GetFlight());
    EXPECT_EQ(theirs->GetGroup(), second->GetFlight()->GetGroup());

    UsePilotDatabase({"Ace"});
    UniqID id;
    ASSERT_EQ(1, GetMediaHost()->CreateTitlePilot("Ace", id));
    EXPECT_NE(nullptr, RTTI_cast<GamePilot>(FindGameObjectByUID(id)));
    EXPECT_EQ(0, GetMediaHost()->CreateTitlePilot("nobody", id));
}

// The attacked ship's side turns hostile to the attacker's group alike whether the attacker shoots at it or a
// rocket of the attacker's homes in on it.
TEST_F(CrewAnswersTest, AShotAndARocketOnItsWayBothTurnTheAttackedAgainstTheAttacker) {
    const struct {
        const char* victim;
        const char* attacker;
        bool rocket;
    } cases[] = {{"Traders", "Raiders", false}, {"Miners", "Reavers", true}};
    for (const auto& c : cases) {
        ShipFlight* victims = MakeFlight(c.victim, c.victim, {"victim"});
        ShipFlight* attackers = MakeFlight(c.attacker, c.attacker, {"attacker"});
        ShipCarcass* ship = victims->GetMember(0)->GetPilot()->GetShip();
        ASSERT_NE(nullptr, ship);
        const uint32_t sender = attackers->GetMember(0)->GetPilot()->GetObjectUniqID();
        const InternedString victim(c.victim), attacker(c.attacker);
        ASSERT_NE(1, diplomacy->GetRelation(victim, attacker)) << c.victim;
        if (c.rocket) {
            const CommandIBombardYou command(Vec3{1.0f, 2.0f, 3.0f}, sender);
            EXPECT_EQ(1, WorldHooks::Get().ReactToAttack(*ship, command));
        } else {
            const CommandIShootYou command(sender);
            EXPECT_EQ(1, WorldHooks::Get().ReactToAttack(*ship, command));
        }
        EXPECT_EQ(1, diplomacy->GetRelation(victim, attacker)) << c.victim;
    }
}

}  // namespace
