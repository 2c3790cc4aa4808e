// RemoveBaseDriver from Lua: the base pilot of the suffix AttachNewBaseAI gave takes the mothership's seat
// back from the pilot who flew it, who joins the player's team in a flight of its own.
#include "ScriptWorldFixture.h"
#include "crew/PilotManager.h"
#include "world/BigCarcass.h"

namespace {

class ScriptBaseDriverTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        using namespace pilotdata;
        WritePilots(DefaultPilots() + PilotElement("BasePilot2", Skills(1, 1, 1, 1).c_str(), "") +
                    PilotElement("basepilotOld", Skills(1, 1, 1, 1).c_str(), ""));
        ASSERT_EQ(1, pilots->LoadPilotXML());
    }
};

TEST_F(ScriptBaseDriverTest, TheBasePilotTakesTheSeatBack) {
    // Without a mothership nothing happens.
    ASSERT_EQ(0, Run("RemoveBaseDriver()"));

    GamePilot* captain = AddPlayerPilot("Mothership", "Hero", "carrier");
    BigShip* mothership = player->GetMothership();
    ASSERT_NE(nullptr, mothership);
    ShipFlight* fleet = captain->GetFlight();
    const int32_t members = fleet->GetMemberCount();

    // A suffix that names no pilot of the database: no base pilot can be made, and the captain stays.
    ASSERT_EQ(0, Run("AttachNewBaseAI('9') RemoveBaseDriver()"));
    EXPECT_EQ(captain, mothership->GetPilot());
    EXPECT_EQ(fleet, captain->GetFlight());

    ASSERT_EQ(0, Run("AttachNewBaseAI('2') RemoveBaseDriver()"));
    auto* base = RTTI_cast<GamePilot>(mothership->GetPilot());
    ASSERT_NE(nullptr, base);
    EXPECT_STREQ("BasePilot2", base->GetName().Text());
    EXPECT_EQ(mothership, base->GetShip());
    EXPECT_EQ(fleet, base->GetFlight());
    EXPECT_EQ(base, fleet->GetLeaderPilot());
    EXPECT_EQ(members, fleet->GetMemberCount());
    EXPECT_EQ(mothership, player->GetMothership());
    // The captain is off the ship, in a flight of the player's group of its own.
    EXPECT_EQ(nullptr, captain->GetShip());
    ASSERT_NE(nullptr, captain->GetFlight());
    EXPECT_NE(fleet, captain->GetFlight());
    EXPECT_EQ(player->GetGroup(), captain->GetFlight()->GetGroup());

    // A base pilot flies it already (the name compared in upper case): nothing changes.
    ASSERT_EQ(0, Run("RemoveBaseDriver()"));
    EXPECT_EQ(base, mothership->GetPilot());
    GamePilot* old = MakePilot("basepilotOld");
    mothership->SetPilot(old);
    fleet->FindMemberByPilot(base)->SetPilot(old);
    old->SetFlight(fleet);
    ASSERT_EQ(0, Run("RemoveBaseDriver()"));
    EXPECT_EQ(old, mothership->GetPilot());
}

}  // namespace
