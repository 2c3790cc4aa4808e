// Groups: flight names and numbers, moving and detaching flights, the purge of emptied flights with the
// change pulse, the relation to the player, the dump and the forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CrewFixture.h"
#include "core/MemoryStream.h"
#include "crew/actions/Action.h"

namespace {

// Every test starts with the group Escort in the team Allies. Relations are looked up by group
// name, so tests that set them rely on the name Escort given here.
class ShipGroupTest : public CrewFixture {
protected:
    void SetUp() override {
        // The base comes first, since it provides the teams object used on the next line.
        CrewFixture::SetUp();
        team = teams->CreateTeam("Allies");
        group = team->CreateGroup("Escort");
    }

    GameTeam* team = nullptr;
    ShipGroup* group = nullptr;
};

// Remembers the values of the relation messages a flight hears.
class RelationObserver : public ObserverLink {
public:
    void OnMessage(ComponentMessage& message) override {
        // Other kinds are dropped, so messages about members or pulses do not disturb the expected
        // list.
        if (message.kind == kMessageRelation) values.push_back(static_cast<int32_t>(message.value));
    }
    void OnHostGone() override {}
    std::vector<int32_t> values;
};

// An overlay that counts its refreshes.
class CountingOverlay final : public HudMarker {
public:
    // The count lives outside the overlay, so it can still be read after the overlay is gone, but
    // it has to outlive the overlay.
    explicit CountingOverlay(int32_t& refreshes) : m_refreshes(refreshes) {}
    void Upkeep() override { ++m_refreshes; }

private:
    int32_t& m_refreshes;
};

// The crew's world with the interface's overlays shown.
class OverlayWorld final : public CrewWorldAnswers {
public:
    int32_t IsMarkerOptionOn() const override { return 1; }
    // Every overlay made here gets the same counter, so refreshes is the sum over all ships.
    HudMarker* CreateHudOverlay(BaseCarcass&) override { return new CountingOverlay(refreshes); }
    int32_t refreshes = 0;
};

// An effect on the group that notes how many flight slots the group held when it was advanced.
class SlotCountingEffect final : public BaseSpecialImplementation {
public:
    SlotCountingEffect(ShipGroup& group, std::vector<int32_t>& seen)
        : BaseSpecialImplementation(10.0f), m_group(group), m_seen(seen) {}
    int32_t GetType() const override { return 77; }
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void Update(float dt) override {
        // The count is taken as the effect is advanced, so it shows what the group held at that
        // point of its update.
        m_seen.push_back(m_group.GetFlightCount());
        BaseSpecialImplementation::Update(dt);
    }

private:
    ShipGroup& m_group;
    std::vector<int32_t>& m_seen;
};

TEST_F(ShipGroupTest, FlightNamesAndNumbersTakeTheFirstFreeOnes) {
    ShipFlight* one = group->CreateFlight("");
    ShipFlight* two = group->CreateFlight("");
    ShipFlight* named = group->CreateFlight("Hunters");
    EXPECT_STREQ("Flight1", one->GetNameText());
    EXPECT_STREQ("Flight2", two->GetNameText());
    // Flight numbers start at 0, while made-up names start at Flight1. A flight with a name of its
    // own takes a number too.
    EXPECT_EQ(
        (std::vector<int32_t>{0, 1, 2}),
        (std::vector<int32_t>{one->GetFlightNumber(), two->GetFlightNumber(), named->GetFlightNumber()}));
    // Asking for a name that exists returns that flight and makes no second one.
    EXPECT_EQ(named, group->CreateFlight("Hunters"));
    group->RemoveFlight(one);
    // The names are compared with regard to case, and a null name is simply not found.
    for (const auto& [name, has] : std::vector<std::pair<const char*, bool>>{
             {"Hunters", true}, {"Flight2", true}, {"Flight1", false}, {"hunters", false}, {nullptr, false}})
        EXPECT_EQ(has, group->HasFlight(InternedString(name))) << (name ? name : "no name");
    ShipFlight* three = group->CreateFlight("");
    EXPECT_STREQ("Flight1", three->GetNameText()) << "the name is free again";
    // The removal freed number 0 along with the name, and the new flight takes the lowest free
    // number, not the next one up.
    EXPECT_EQ(0, three->GetFlightNumber());
    // An index is a place in the list and not the flight number: with the first flight gone,
    // Hunters stands at 1 although it was given number 2.
    EXPECT_EQ(1, group->IndexOfFlight(named));
    EXPECT_EQ(-1, group->IndexOfFlight(one));
    EXPECT_STREQ("Allies/Escort", group->GetFullName().Text());
}

TEST_F(ShipGroupTest, MovingAFlightBetweenGroups) {
    ShipGroup* other = team->CreateGroup("Other");
    ShipFlight* flight = group->CreateFlight("F");
    EXPECT_EQ(0, group->AddFlight(flight)) << "already here";
    EXPECT_EQ(0, other->RemoveFlight(flight)) << "not there";
    EXPECT_EQ(0, group->AddFlight(nullptr));
    // The flight changes its group pointer at once, but the old group is not told.
    EXPECT_EQ(1, other->AddFlight(flight));
    EXPECT_EQ(other, flight->GetGroup());
    EXPECT_EQ(1, group->GetFlightCount()) << "the old group keeps its slot until it removes or purges it";
    // The refusal matters: had the old group cleared the flight's group pointer here, the flight
    // would have lost its new group.
    EXPECT_EQ(0, group->RemoveFlight(flight)) << "the flight is no longer this group's";
    EXPECT_EQ(other, flight->GetGroup());
}

TEST_F(ShipGroupTest, ADetachedFlightsNewGroupKeepsTheOldRelations) {
    ShipFlight* flight = group->CreateFlight("F");
    flight->AddPilot(MakePilot("p"));
    const InternedString escort("Escort"), pirates("Raiders"), traders("Convoy");
    // Neither Raiders nor Convoy exists as a group here; relations are kept by name. One is set
    // with fixed power and one with normal, so both have to be carried over.
    diplomacy->SetRelation(escort, pirates, kRelationHostile, 0, kPowerFixed);
    diplomacy->SetRelation(escort, traders, kRelationAllied, 0, kPowerNormal);

    ShipGroup* created = group->DetachFlightToNewGroup(flight);
    ASSERT_NE(nullptr, created);
    EXPECT_STREQ("Group1", created->GetNameText());
    EXPECT_EQ(team, created->GetOwner());
    EXPECT_EQ(created, flight->GetGroup());
    for (const InternedString& other : {pirates, traders})
        EXPECT_EQ(diplomacy->GetRelation(escort, other), diplomacy->GetRelation(created->GetName(), other));
    // After the first call the flight belongs to the new group, so its old group can no longer
    // detach it and returns null.
    EXPECT_EQ(nullptr, group->DetachFlightToNewGroup(flight)) << "not this group's flight";
}

TEST_F(ShipGroupTest, AFlightThatLostItsLastMemberGoesAndTheChangeShowsForOneUpdate) {
    ShipFlight* flight = group->CreateFlight("F");
    GamePilot* pilot = MakePilot("p");
    flight->AddPilot(pilot);
    // Creating the flight marked the group as changed. Two updates use that up, so the flags read
    // below come from the lost pilot.
    group->Update(0.1f);
    group->Update(0.1f);
    ASSERT_EQ(0, group->GetChangeFlags());

    // The flight itself is never updated here; the group's own update finds it empty.
    pilot->DeleteThis();
    std::vector<int32_t> changes;
    for (int i = 0; i < 3; ++i) {
        group->Update(0.1f);
        changes.push_back(group->GetChangeFlags());
    }
    // The update that drops the flight sets both flags, and the next one clears them.
    EXPECT_EQ((std::vector<int32_t>{ShipGroup::kChanged | ShipGroup::kChangeSeen, 0, 0}), changes);
    EXPECT_EQ(0, group->GetFlightCount());
    EXPECT_EQ(1, flight->IsDeleted());
    EXPECT_EQ(nullptr, flight->GetGroup());
}

// The effects on the group advance first, before the purge drops the emptied flight.
TEST_F(ShipGroupTest, TheGroupsEffectsAdvanceBeforeThePurge) {
    ShipFlight* flight = group->CreateFlight("F");
    GamePilot* pilot = MakePilot("p");
    flight->AddPilot(pilot);
    std::vector<int32_t> seen;
    // The effect sees 1 on the first update, as the emptied flight still has its slot, and 0 on
    // the second. With the purge first, both would be 0.
    group->GetEffects().Add(new SlotCountingEffect(*group, seen));
    pilot->DeleteThis();
    group->Update(0.1f);
    group->Update(0.1f);
    EXPECT_EQ((std::vector<int32_t>{1, 0}), seen);
}

TEST_F(ShipGroupTest, AMembershipChangeOfAFlightPulsesUpToItsGroup) {
    ShipFlight* flight = group->CreateFlight("F");
    flight->AddPilot(MakePilot("a"));
    // The flight pulses on two updates and the group needs one more to settle, so three rounds
    // bring both back to 0.
    for (int i = 0; i < 3; ++i) {
        flight->Update2(0.1f);
        group->Update(0.1f);
    }
    ASSERT_EQ(0, flight->GetChangeFlags());
    ASSERT_EQ(0, group->GetChangeFlags());

    flight->AddPilot(MakePilot("b"));
    std::vector<int32_t> groupFlags;
    for (int i = 0; i < 4; ++i) {
        flight->Update2(0.1f);  // the flight's pulse reaches the group as message 1
        // The flags are read between the two updates. In rounds one and two the flight's pulse has
        // just set them to 1. In round three no pulse comes, so the 3 left by the group's last
        // update is seen, and that round's update clears it to 0.
        groupFlags.push_back(group->GetChangeFlags());
        group->Update(0.1f);
    }
    // The flight sends the pulse on two updates in a row, each marking the group changed afresh; the group
    // shows the change for one more update of its own.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 3, 0}), groupFlags);
}

TEST_F(ShipGroupTest, TheRelationToThePlayerGoesToEveryFlight) {
    ShipFlight* a = group->CreateFlight("");
    ShipFlight* b = group->CreateFlight("");
    RelationObserver heardA, heardB;
    a->AddObserver(heardA);
    b->AddObserver(heardB);
    teams->CreatePlayer();
    diplomacy->SetRelation(InternedString("Escort"), InternedString("PlayerGroup"), kRelationAllied, 1,
                           kPowerFixed);
    group->RefreshRelationToPlayer();
    // The names stand the other way round here, and the group still sends the new relation to its
    // flights.
    diplomacy->SetRelation(InternedString("PlayerGroup"), InternedString("Escort"), kRelationHostile, 1,
                           kPowerFixed);
    group->RefreshRelationToPlayer();
    // Allied arrives as 2 and hostile as 1, in the order in which they were set.
    EXPECT_EQ((std::vector<int32_t>{2, 1}), heardA.values);
    EXPECT_EQ(heardA.values, heardB.values);
    EXPECT_EQ(0, group->SeesHostile()) << "nothing in sight";

    // Each ship of the group refreshes the overlay that shows its relation.
    OverlayWorld world;
    // The earlier hooks are remembered and put back at the end, because world is a local object
    // that later code must not reach.
    WorldHooks& previous = WorldHooks::Get();
    // The world is installed before the overlays are shown, so that they are the counting ones.
    WorldHooks::Install(&world);
    for (const char* name : {"x", "y"}) {
        GamePilot* pilot = MakePilot(name);
        (name[0] == 'x' ? a : b)->AddPilot(pilot);
        pilot->GetShip()->ShowHudOverlay(1);
    }
    group->RefreshRelationToPlayer();
    // One refresh for each of the two ships; showing the overlays did not add to the count.
    EXPECT_EQ(2, world.refreshes);
    // The overlays hold a reference to the counter in world, so they are taken down while world
    // still exists.
    for (ShipFlight* flight : {a, b}) flight->GetMember(0)->GetPilot()->GetShip()->ShowHudOverlay(0);
    WorldHooks::Install(&previous);
}

TEST_F(ShipGroupTest, ShipsNeutralOrHostileToAGroupAndPerks) {
    ShipFlight* raiders = MakeFlight("Pirates", "Raiders", {"r"});
    diplomacy->SetRelation(InternedString("Raiders"), InternedString("Escort"), kRelationHostile, 0,
                           kPowerFixed);
    ShipCarcass* pirate = raiders->GetLeaderShip();
    EXPECT_EQ(1, ShipGroup::IsShipHostileTo(pirate, *group));
    EXPECT_EQ(0, ShipGroup::IsShipNeutralTo(pirate, *group));
    // A null ship is not hostile to anyone; the call returns 0.
    EXPECT_EQ(0, ShipGroup::IsShipHostileTo(nullptr, *group));

    group->CreateFlight("")->AddPilot(MakePilot("ace"));
    EXPECT_EQ(0, group->HavePerk(InternedString("Lucky")));
    // The perk is given to a pilot, and the group finds it by asking its flights, without an
    // update in between.
    group->FlightsBegin().Get()->GetMember(0)->GetPilot()->GetPerks().AddPerk(Perk(InternedString("Lucky")));
    EXPECT_EQ(1, group->HavePerk(InternedString("Lucky")));
}

TEST_F(ShipGroupTest, FullAndShortFormsRoundTrip) {
    // These names serve the short form, which makes the pilots again from the database.
    UsePilotDatabase({"pa", "pb"});
    ShipFlight* a = group->CreateFlight("A");
    a->AddPilot(MakePilot("pa", false));
    ShipFlight* b = group->CreateFlight("B");
    b->AddPilot(MakePilot("pb", false));
    MemoryStream full;
    ASSERT_EQ(1, group->SaveState(full));
    MemoryStream store;
    ASSERT_EQ(1, group->StoreForTeam(store));

    StartPendingTable();
    auto* loaded = new ShipGroup();
    ASSERT_EQ(1, loaded->LoadState(full));
    EXPECT_EQ(0, full.GetSize());
    GamePointer::ResolvePending();
    EXPECT_EQ(team, loaded->GetOwner());
    // The full form refers to the existing flight, so the loaded group holds the very same object.
    EXPECT_EQ(a, loaded->FlightsBegin().Get());
    EXPECT_EQ(group->GetChangeFlags(), loaded->GetChangeFlags());
    loaded->DeleteThis();

    // The team is handed over here, whereas the full form above read its owner from the stream.
    auto* restored = new ShipGroup(team);
    ASSERT_EQ(1, restored->RestoreForTeam(store));
    EXPECT_EQ(0, store.GetSize());
    ASSERT_EQ(2, restored->GetFlightCount());
    ShipFlight* back = restored->FlightsLast().Get();
    EXPECT_STREQ("B", back->GetNameText());
    // B was the second flight of its group, but its number reads 0 after the short form.
    EXPECT_EQ(0, back->GetFlightNumber());
    EXPECT_STREQ("pb", back->GetMember(0)->GetPilot()->GetNameText());
    restored->DeleteThis();
}

TEST_F(ShipGroupTest, ClearingTheFlightsDeletesThem) {
    ShipFlight* a = group->CreateFlight("A");
    GamePilot* pilot = MakePilot("p");
    a->AddPilot(pilot);
    // The group deletes its flights, but a flight does not delete its pilots: they stay alive with
    // no flight.
    group->ClearFlights();
    EXPECT_EQ(0, group->GetFlightCount());
    EXPECT_EQ(1, a->IsDeleted());
    EXPECT_EQ(nullptr, pilot->GetFlight()) << "the deleted flight let its members go";
    EXPECT_EQ(0, pilot->IsDeleted());
}

}  // namespace
