// Teams: group naming across teams, pilots joining and leaving, the pilot list, questions about ships, and
// the full and short forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrewFixture.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"

namespace {

using GameTeamTest = CrewFixture;

// The list holds untyped pointers, so the cast is valid only for a list filled with pilots. Names
// come out in list order, which makes a comparison against a vector check the order as well as the
// content.
std::vector<std::string> NamesOf(EngineList& pilots) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < pilots.Count(); ++i)
        names.push_back(static_cast<GamePilot*>(pilots.GetAt(i))->GetNameText());
    return names;
}

TEST_F(GameTeamTest, GroupNamesAreUniqueAcrossTeams) {
    GameTeam* a = teams->CreateTeam("A");
    GameTeam* b = teams->CreateTeam("B");
    // An empty name and a null name both ask for a generated one. The number has to be free in
    // every team, not just the asking one: A holds Group1, so B starts at Group2.
    ShipGroup* first = a->CreateGroup("");
    EXPECT_STREQ("Group1", first->GetNameText());
    EXPECT_STREQ("Group2", b->CreateGroup(nullptr)->GetNameText()) << "another team already has Group1";
    // Asking for a name the team already has returns the existing group instead of adding one,
    // which is why the count stays at 1.
    EXPECT_EQ(first, a->CreateGroup("Group1"));
    EXPECT_EQ(1, a->GetGroupCount());
    EXPECT_EQ(first, a->FindGroupByUID(first->GetObjectUniqID()));
    EXPECT_EQ(nullptr, a->FindGroupByUID(0));
    EXPECT_EQ(a, first->GetOwner());

    // A group without a name is never found by the empty name.
    ShipGroup* unnamed = a->CreateGroup("x");
    // Setting an empty name leaves the name null, so a lookup by the empty name must not treat the
    // two as a match.
    unnamed->SetName("");
    EXPECT_TRUE(unnamed->GetName().IsNull());
    EXPECT_EQ(nullptr, a->FindGroup(InternedString("")));
}

TEST_F(GameTeamTest, PilotsJoinANewFlightOfTheFirstGroupOnce) {
    GameTeam* team = teams->CreateTeam("Allies");
    GamePilot* pilot = MakePilot("p");
    EXPECT_EQ(0, team->AddPilot(pilot)) << "no group yet";
    EXPECT_EQ(0, team->AddPilot(nullptr));
    ShipGroup* group = team->CreateGroup("Wing");
    // With two groups to choose from, the check on the flight's group shows that the pilot goes to
    // the first one made and not to the latest.
    team->CreateGroup("Second");
    EXPECT_EQ(1, team->AddPilot(pilot));
    ShipFlight* flight = pilot->GetFlight();
    ASSERT_NE(nullptr, flight);
    EXPECT_EQ(group, flight->GetGroup());
    EXPECT_STREQ("Flight1", flight->GetNameText());
    EXPECT_TRUE(GamePilot::IsInTeam(pilot, *team));
    EXPECT_EQ(0, team->AddPilot(pilot)) << "already in the team";
    // The refused second join must not leave an extra empty flight behind.
    EXPECT_EQ(1, group->GetFlightCount());

    GameTeam* other = teams->CreateTeam("Other");
    // A refusal by the wrong team leaves the membership alone: the pilot's own team can still
    // remove it on the next line, and only that clears its flight.
    EXPECT_EQ(0, other->RemovePilot(pilot)) << "not in that team";
    EXPECT_EQ(1, team->RemovePilot(pilot));
    EXPECT_EQ(nullptr, pilot->GetFlight());
    EXPECT_EQ(0, team->RemovePilot(pilot));
}

TEST_F(GameTeamTest, ThePilotListLeavesOutBasePilotsAndOtherGroups) {
    // Both "basepilot_2" and "BasePilot" are expected to be left out, so neither letter case nor a
    // suffix saves a base pilot, while the shorter "Base" is an ordinary name and stays.
    ShipFlight* flight = MakeFlight("Player", "PlayerGroup", {"basepilot_2", "BasePilot", "Base", "Ace"});
    GameTeam* team = flight->GetGroup()->GetOwner();
    // This pilot belongs to the same team but to another group, and must be missing from the
    // collected list.
    ShipFlight* second = team->CreateGroup("Reserve")->CreateFlight("");
    second->AddPilot(MakePilot("Reservist"));
    // A pilot on a big ship is marked as being at base.
    auto* carrier = new BigShip();
    GamePilot* captain = MakePilot("Captain", false);
    captain->ship = carrier;
    flight->GetGroup()->CreateFlight("Mothership")->AddPilot(captain);
    // A dead member is purged first.
    GamePilot* dead = MakePilot("Dead");
    flight->AddPilot(dead);
    dead->DeleteThis();

    EngineList pilots;
    pilots.Append(dead);  // emptied first
    EXPECT_TRUE(team->CollectPilots(pilots));
    EXPECT_EQ((std::vector<std::string>{"Base", "Ace", "Captain"}), NamesOf(pilots));
    EXPECT_EQ(kPilotAboardBigShip, captain->IsInBase());
    // Four named members plus the dead one made five, and collecting the list dropped the dead one
    // from the flight itself. The captain sits in a different flight and is not counted here.
    EXPECT_EQ(4, flight->GetMemberCount());

    EngineList none;
    EXPECT_FALSE(teams->CreateTeam("Empty")->CollectPilots(none));
}

TEST_F(GameTeamTest, ShipsOfTeamsNeutralAndHostile) {
    ShipFlight* ours = MakeFlight("Player", "PlayerGroup", {"mine"});
    ShipFlight* theirs = MakeFlight("Pirates", "Raiders", {"theirs"});
    ShipFlight* traders = MakeFlight("Traders", "Convoy", {"trader"});
    GameTeam* player = ours->GetGroup()->GetOwner();
    ShipCarcass* mine = ours->GetLeaderShip();
    ShipCarcass* pirate = theirs->GetLeaderShip();
    ShipCarcass* trader = traders->GetLeaderShip();
    // Only this pair gets a relation. Traders has none set and is expected to count as neutral.
    diplomacy->SetTeamRelation(InternedString("Player"), InternedString("Pirates"), kRelationHostile, 1,
                               kPowerFixed);
    ShipCarcass pilotless;

    // The three answers are not complements of each other: a null ship or one without a pilot
    // belongs to no team, so all three are false for it, and the team's own ship is not neutral
    // either.
    struct Case {
        ShipCarcass* ship;
        bool of, neutral, hostile;
    } cases[] = {
        {mine, true, false, false},     {pirate, false, false, true},      {trader, false, true, false},
        {nullptr, false, false, false}, {&pilotless, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.of, player->IsShipOfTeam(c.ship));
        EXPECT_EQ(c.neutral, player->IsNeutralToTeam(c.ship));
        EXPECT_EQ(c.hostile, player->IsHostileToTeam(c.ship));
    }
    pilotless.DeleteThis();
}

TEST_F(GameTeamTest, PerksOfAnyPilot) {
    ShipFlight* flight = MakeFlight("Side", "G", {"a", "b"});
    GameTeam* team = flight->GetGroup()->GetOwner();
    // The perk goes to the second member, so a search that looked only at the leader would miss
    // it.
    flight->GetMember(1)->GetPilot()->GetPerks().AddPerk(Perk(InternedString("Fearless")));
    EXPECT_TRUE(team->HasPilotWithPerk(InternedString("Fearless")));
    EXPECT_FALSE(team->HasPilotWithPerk(InternedString("Lucky")));
    // A deleted pilot's perks stop counting at once, with no explicit purge of the flight in
    // between.
    flight->GetMember(1)->GetPilot()->DeleteThis();
    EXPECT_FALSE(team->HasPilotWithPerk(InternedString("Fearless")));
}

TEST_F(GameTeamTest, TheFullFormNamesTheLiveGroupsAndBindsThemAfterTheLoad) {
    GameTeam* team = teams->CreateTeam("Saved");
    ShipGroup* a = team->CreateGroup("A");
    ShipGroup* b = team->CreateGroup("B");
    ShipGroup* c = team->CreateGroup("C");
    // Deleting the middle group shows that the saved form skips it and keeps the order of the
    // other two, A and then C.
    b->DeleteThis();
    MemoryStream stream;
    ASSERT_EQ(1, team->SaveState(stream));
    EXPECT_EQ(2, team->GetGroupCount());

    // The table has to exist before the load, which only records the group references in it. They
    // become usable pointers once ResolvePending has run.
    StartPendingTable();
    auto* loaded = new GameTeam();
    ASSERT_EQ(1, loaded->LoadState(stream));
    EXPECT_EQ(0, stream.GetSize());
    ASSERT_EQ(1, GamePointer::ResolvePending());
    EXPECT_STREQ("Saved", loaded->GetNameText());
    EXPECT_EQ(team->GetObjectUniqID(), loaded->GetObjectUniqID());
    auto walk = loaded->GroupsBegin();
    // The full form stores references and not the groups' contents, so the loaded team reaches the
    // very same group objects as the original.
    EXPECT_EQ(a, walk.Get());
    walk.Next();
    EXPECT_EQ(c, walk.Get());
    walk.Next();
    EXPECT_TRUE(walk.Equals(GameTeam::GroupsEnd()));
    loaded->DeleteThis();
}

TEST_F(GameTeamTest, TheShortFormCarriesGroupsFlightsAndPilotsInline) {
    UsePilotDatabase({"Ace", "Wing"});
    ShipFlight* flight = MakeFlight("Player", "PlayerGroup", {"Ace", "Wing"}, false);
    GameTeam* team = flight->GetGroup()->GetOwner();
    // A group without flights has to survive the short form too, hence the count of 2 after the
    // load.
    team->CreateGroup("Reserve");
    flight->GetMember(1)->role = kRoleDefence;
    MemoryStream stream;
    ASSERT_EQ(1, team->MinimalSaveState(stream));
    // Taken before the load, because reading uses up the stream and its size falls with it.
    const int32_t size = stream.GetSize();

    // The stored side comes back in a new location: a fresh team object reads it.
    team->DeleteThis();
    StartPendingTable();
    auto* restored = new GameTeam();
    ASSERT_EQ(1, restored->MinimalLoadState(stream));
    GamePointer::ResolvePending();
    EXPECT_STREQ("Player", restored->GetNameText());
    ASSERT_EQ(2, restored->GetGroupCount());
    ShipGroup* group = restored->GroupsBegin().Get();
    EXPECT_STREQ("PlayerGroup", group->GetNameText());
    EXPECT_EQ(restored, group->GetOwner());
    ShipFlight* back = group->FindFlight(InternedString("Flight1"));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(group, back->GetGroup());
    ASSERT_EQ(2, back->GetMemberCount());
    EXPECT_STREQ("Ace", back->GetMember(0)->GetPilot()->GetNameText());
    EXPECT_EQ(kRoleDefence, back->GetMember(1)->role);
    // The load must also restore the links upwards: pilot to flight, flight to group and group to
    // the new team.
    EXPECT_EQ(back, back->GetMember(1)->GetPilot()->GetFlight());

    // And writes the same bytes again.
    MemoryStream again;
    ASSERT_EQ(1, restored->MinimalSaveState(again));
    EXPECT_EQ(size, again.GetSize());
}

TEST_F(GameTeamTest, DamagedFormsFailWithoutReadingOn) {
    GameTeam* team = teams->CreateTeam("T");
    team->CreateGroup("G")->CreateFlight("F")->AddPilot(MakePilot("p"));
    MemoryStream good;
    ASSERT_EQ(1, team->MinimalSaveState(good));
    std::vector<uint8_t> bytes(good.GetSize());
    good.Read(bytes.data(), static_cast<int>(bytes.size()));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated in the group", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)});
    std::vector<uint8_t> badSeparator = bytes;
    // Flipping every bit guarantees a wrong byte whatever the separator's value is.
    badSeparator[0] ^= 0xFF;
    cases.push_back({"team separator", badSeparator});
    StartPendingTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        auto* loaded = new GameTeam();
        EXPECT_EQ(0, loaded->MinimalLoadState(stream));
        EXPECT_EQ(0, loaded->GetGroupCount()) << "a group that failed is not kept";
        loaded->DeleteThis();
    }

    // Counts larger than the stream or negative end the full load at once.
    for (int32_t count : {-1, 0x7FFFFFFF}) {
        MemoryStream stream;
        // The qualified call writes only the base part, so the stream starts validly and the
        // forged group count follows where the team's own data would begin.
        team->GameObject::SaveState(stream);
        WriteInt32(stream, count);
        WriteInt32(stream, 7);
        auto* loaded = new GameTeam();
        EXPECT_EQ(0, loaded->LoadState(stream));
        // One entry follows the count, so at most one group can have been taken before the stream
        // ran out. A loop trusting 0x7FFFFFFF would go on for about two billion rounds.
        EXPECT_LE(loaded->GetGroupCount(), 1);
        loaded->DeleteThis();
    }
}

}  // namespace
