// RemoveBaseDriver from Lua: the base pilot of the suffix AttachNewBaseAI gave takes the mothership's seat
// back from the pilot who flew it, who joins the player's team in a flight of its own.
#include "ScriptWorldFixture.h"
#include "core/MemoryStream.h"
#include "crew/PilotManager.h"
#include "world/BigCarcass.h"

namespace {

class ScriptBaseDriverTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        using namespace pilotdata;
        WritePilots(DefaultPilots() + PilotElement("BasePilot2", Skills(1, 1, 1, 1).c_str(), "") +
                    PilotElement("BasePilot3", Skills(1, 1, 1, 1).c_str(), "") +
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

// A base pilot at the helm hands it over to the base pilot of the name AttachNewBaseAI gives, as the
// station's pilot list does it; any other pilot keeps flying. The name is the one value the station reads and
// the saved game keeps.
TEST_F(ScriptBaseDriverTest, ANewBaseAIReplacesTheBasePilotAtTheHelm) {
    GamePilot* captain = AddPlayerPilot("Mothership", "Hero", "carrier");
    BigShip* mothership = player->GetMothership();
    ASSERT_NE(nullptr, mothership);
    ShipFlight* fleet = captain->GetFlight();
    ASSERT_EQ(0, Run("AttachNewBaseAI('2')"));
    EXPECT_EQ(captain, mothership->GetPilot());
    EXPECT_STREQ("2", GamePlayer::BaseAIName().Text());
    ASSERT_EQ(0, Run("RemoveBaseDriver()"));
    GamePilot* second = RTTI_cast<GamePilot>(mothership->GetPilot());
    ASSERT_NE(nullptr, second);
    ASSERT_STREQ("BasePilot2", second->GetName().Text());

    // No base pilot of that name: the one flying stays.
    ASSERT_EQ(0, Run("AttachNewBaseAI('9')"));
    EXPECT_EQ(second, mothership->GetPilot());
    ASSERT_EQ(0, Run("AttachNewBaseAI('3')"));
    auto* third = RTTI_cast<GamePilot>(mothership->GetPilot());
    ASSERT_NE(nullptr, third);
    EXPECT_STREQ("BasePilot3", third->GetName().Text());
    EXPECT_EQ(mothership, third->GetShip());
    EXPECT_EQ(fleet, third->GetFlight());
    EXPECT_EQ(nullptr, fleet->FindMemberByPilot(second));

    // The name goes with the script state into a saved game: the section ends with it.
    MemoryStream out;
    ASSERT_EQ(1, scripts->OnSaveState(out));
    std::string saved(static_cast<size_t>(out.GetSize()), '\0');
    ASSERT_EQ(1, out.Read(saved.data(), static_cast<int>(saved.size())));
    EXPECT_EQ(std::string({'\x01', '\0', '\0', '\0', '3'}), saved.substr(saved.size() - 5));
}

}  // namespace
