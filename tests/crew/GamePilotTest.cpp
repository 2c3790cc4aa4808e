// The pilot object: its ship and the AI that flies it, the in-base answer, rank and experience, deletion,
// and the full and short forms.
#include <gtest/gtest.h>

#include "PilotFixture.h"
#include "RecordingPilotAI.h"
#include "core/MemoryStream.h"
#include "crew/PilotAITime.h"
#include "crew/actions/ActionKinds.h"

namespace {

// Drives real GamePilot objects through ships and flights built by the fixture, with
// RecordingPilotAI standing in as the AI so that updates and ownership can be read back. Giving a
// pilot a ship is what creates his AI, so most cases call SetPilot first and then look at what
// changed on both sides of the link. The saving cases write a pilot to a MemoryStream and load it
// into another object. A full form needs StartPendingTable before the load and
// GamePointer::ResolvePending after it, before the loaded links are compared.
class GamePilotTest : public PilotFixture {
protected:
    // Must run before a full form is read: links to other objects wait in this global table until
    // ResolvePending turns them into pointers.
    void StartPendingTable() { g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH); }
};

TEST_F(GamePilotTest, AShipGetsAnAIThatGoesWithTheShip) {
    ShipCarcass* first = MakeShip();
    ShipCarcass* second = MakeShip();
    ASSERT_NE(nullptr, first);
    GamePilot* pilot = MakePilot();
    EXPECT_EQ(nullptr, pilot->GetAI());
    // Without a ship the answer is the base; it turns to space once SetPilot has run below.
    EXPECT_EQ(kPilotAtBase, pilot->IsInBase());
    first->SetPilot(pilot);
    RecordingPilotAI* ai = RecordingPilotAI::Of(pilot);
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(pilot, ai->pilot.Get());
    EXPECT_EQ(kPilotInSpace, pilot->IsInBase());
    pilot->Update2(0.1f);
    EXPECT_EQ(1, ai->updates);
    pilot->AssignShip(first);  // the same ship: the same AI
    EXPECT_EQ(ai, pilot->GetAI());
    second->SetPilot(pilot);  // a new ship: a new AI
    EXPECT_NE(nullptr, pilot->GetAI());
    // Moving the pilot must also clear the old ship's side of the link, or two ships would claim
    // the same pilot.
    EXPECT_EQ(nullptr, first->GetPilot());
    // A pilot set in a rescue pod answers so until its ship changes.
    pilot->SetInBase(kPilotInRescuePod);
    EXPECT_EQ(kPilotInRescuePod, pilot->IsInBase());
    // Taking the ship away drops the AI and also the rescue pod answer set by hand, so the pilot
    // is back at base.
    pilot->AssignShip(nullptr);
    EXPECT_EQ(nullptr, pilot->GetAI());
    EXPECT_EQ(kPilotAtBase, pilot->IsInBase());
    second->SetPilot(pilot);
    pilot->DeleteThis();
    EXPECT_EQ(nullptr, pilot->GetShip());
    EXPECT_EQ(nullptr, pilot->GetAI());
}

// The pilot's ship and flight read back as what the links hold now, whatever they held before: a ship, an
// object of another class, another ship, nothing.
TEST_F(GamePilotTest, ThePilotsLinksAnswerForWhatTheyHoldNow) {
    teams->CreatePlayer();
    ShipFlight* first = teams->GetPlayer()->GetGroup()->CreateFlight("First");
    ShipFlight* second = teams->GetPlayer()->GetGroup()->CreateFlight("Second");
    ShipCarcass* one = MakeShip();
    ShipCarcass* two = MakeShip();
    GamePilot* pilot = MakePilot();
    GamePilot* stranger = MakePilot();
    // The held object goes into both links, and a getter answers with it only if its class fits:
    // holding the flight First gives no ship but gives that flight, and holding another pilot
    // gives neither. Neighbouring rows change the class or the object, and the last returns to the
    // first ship, so an answer remembered from an earlier row would show up.
    struct Case {
        GameObject* held;
        ShipCarcass* ship;
        ShipFlight* flight;
    } cases[] = {{one, one, nullptr}, {first, nullptr, first},     {stranger, nullptr, nullptr},
                 {two, two, nullptr}, {nullptr, nullptr, nullptr}, {second, nullptr, second},
                 {one, one, nullptr}};
    int step = 0;
    for (const Case& c : cases) {
        // The links are written directly, not through SetPilot, so that objects of the wrong class
        // can be put in them.
        pilot->ship = c.held;
        pilot->flight = c.held;
        EXPECT_EQ(c.ship, pilot->GetShip()) << step;
        EXPECT_EQ(c.flight, pilot->GetFlight()) << step;
        ++step;
    }
    // The last row leaves a ship in both links though that ship was not given this pilot, so they
    // are emptied by hand before the objects are torn down.
    pilot->ship.Release();
    pilot->flight.Release();
}

// The AI's updates are timed only once their time has been asked for: reading the thread's clock costs a
// call into the system for every pilot in every frame.
TEST_F(GamePilotTest, TheAIsUpdatesAreTimedOnceTheirTimeIsAsked) {
    ShipCarcass* ship = MakeShip();
    GamePilot* pilot = MakePilot();
    ship->SetPilot(pilot);
    RecordingPilotAI* ai = RecordingPilotAI::Of(pilot);
    ASSERT_NE(nullptr, ai);
    // Counting is a state shared by the whole process and may already be on, so the zero is
    // checked only when it is off. The ten updates before it go untimed, and the call to Seconds
    // both returns 0 and switches the counting on.
    if (!PilotAITime::IsCounting()) {
        for (int i = 0; i < 10; ++i) pilot->Update2(0.1f);
        EXPECT_EQ(0.0, PilotAITime::Seconds());
    }
    EXPECT_TRUE(PilotAITime::IsCounting());
    const double start = PilotAITime::Seconds();
    for (int i = 0; i < 100; ++i) pilot->Update2(0.1f);
    EXPECT_GT(PilotAITime::Seconds(), start);
    // A lower bound, because the AI has had 100 updates if counting was already on and 110 if the
    // block above ran.
    EXPECT_LE(100, ai->updates);
}

TEST_F(GamePilotTest, WithoutTheAIsClassAPilotFliesWithoutAI) {
    // The registry is emptied and refilled with the world, module and crew classes but not the
    // AI's, so SetPilot still links the ship but has no AI class to create from.
    ClassRegistry::ResetForTests();
    ClassTable::RegisterWorldClasses();
    ClassTable::RegisterModuleClasses();
    ClassTable::RegisterCrewClasses();
    ShipCarcass* ship = MakeShip();
    GamePilot* pilot = MakePilot();
    ship->SetPilot(pilot);
    EXPECT_EQ(ship, pilot->GetShip());
    EXPECT_EQ(nullptr, pilot->GetAI());
    // An update must get through with no AI to pass it on to.
    pilot->Update2(0.1f);
}

TEST_F(GamePilotTest, AFighterDockedInACarrierKeepsItsPilotAtBase) {
    ShipCarcass* carrier = MakeShip();
    auto* fighter = new Interceptor();
    fighter->SetName("fighter");
    fighter->SetMeshName("ball");
    ASSERT_EQ(1, fighter->InitInstance());
    // Docking comes before SetPilot, so the pilot is given a ship that is already inside the
    // carrier.
    Interceptor::DockToCarrier(carrier, fighter);
    GamePilot* pilot = MakePilot();
    fighter->SetPilot(pilot);
    EXPECT_EQ(kPilotAtBase, pilot->IsInBase());
    Interceptor::UndockFromCarrier(fighter);
    // The pilot is taken off and seated again, so what is checked is the answer for a newly
    // assigned, undocked ship, not a change while he stays seated.
    pilot->AssignShip(nullptr);
    fighter->SetPilot(pilot);
    EXPECT_EQ(kPilotInSpace, pilot->IsInBase());
}

TEST_F(GamePilotTest, AFlightLeadersAIPassesToItsHeir) {
    ShipCarcass* lost = MakeShip();
    ShipCarcass* next = MakeShip();
    GamePilot* leader = MakePilot();
    GamePilot* heir = MakePilot();
    lost->SetPilot(leader);
    next->SetPilot(heir);
    RecordingPilotAI* ai = RecordingPilotAI::Of(leader);
    // The heir already has an AI of his own from SetPilot; the leader's replaces it, and its pilot
    // link must be turned to the heir as well.
    leader->PassAITo(*heir);
    EXPECT_EQ(nullptr, leader->GetAI());
    EXPECT_EQ(ai, heir->GetAI());
    EXPECT_EQ(heir, ai->pilot.Get());
    // With the leader's AI gone, a second call must leave the heir's alone rather than overwrite
    // it with null.
    leader->PassAITo(*heir);  // nothing left to pass
    EXPECT_EQ(ai, heir->GetAI());
}

TEST_F(GamePilotTest, RanksStayWithinTheirBoundsAndNoneHasNoRank) {
    GamePilot* pilot = MakePilot();
    EXPECT_STREQ("None0", pilot->GetRankKey().Text());
    pilot->SetRankValue(5);
    EXPECT_EQ(0, pilot->GetRank());  // "None" keeps rank 0
    // No corporation can be written in either case or as an empty name; each is stored as "None"
    // and the 4 passed with it is dropped.
    for (const char* none : {"none", "", "NONE"}) {
        pilot->SetRank(none, 4);
        EXPECT_EQ(0, pilot->GetRank()) << none;
        EXPECT_STREQ("None", pilot->GetRankCorporation().Text());
    }
    pilot->SetRank("Navy", 9);
    // 9 + 3 would be 12, but RankUp stops at 10.
    pilot->RankUp(3);
    EXPECT_EQ(10, pilot->GetRank());
    // SetRankValue does not apply that limit of 10, so 15 stands. The RankUp after it does: 15 + 1
    // is cut to 10, which lowers the rank.
    pilot->SetRankValue(15);
    EXPECT_EQ(15, pilot->GetRank());
    pilot->RankUp(1);
    EXPECT_EQ(10, pilot->GetRank());
    pilot->SetRankValue(2);
    // 2 - 5 would be -3; the rank is held at 0.
    pilot->RankDown(5);
    EXPECT_EQ(0, pilot->GetRank());
    pilot->SetRankValue(3);
    // Setting the corporation resets the rank even when the name is the one already held: Navy 3
    // becomes Navy 0.
    pilot->SetRankCorporation("Navy");
    EXPECT_EQ(0, pilot->GetRank());
    EXPECT_STREQ("Navy0", pilot->GetRankKey().Text());
    pilot->SetRankClear();
    EXPECT_STREQ("None", pilot->GetRankCorporation().Text());
    // Each settled rank has the top window redraw, so a pilot view shows it.
    const int32_t redraws = crewHooks.redrawFlags;
    EXPECT_LT(0, redraws);
    // The corporation is "None" again, so the rank stays 0 as at the start, yet the call still
    // asks for exactly one redraw.
    pilot->SetRankValue(1);
    EXPECT_EQ(redraws + 1, crewHooks.redrawFlags);
    // The new rank is announced as it is, ups and downs through the localisation.
    EXPECT_EQ((std::vector<std::string>{"#UI_PilotRankNew", "#UI_PilotRankNew", "#UI_PilotRankNew",
                                        "#UI_PilotRankNew", "#UI_PilotRankUp", "#UI_PilotRankUp",
                                        "#UI_PilotRankDown"}),
              crewHooks.gameLog);
}

TEST_F(GamePilotTest, TheFullFormBringsThePilotBackWithANewAIAndItsLinks) {
    ShipCarcass* ship = MakeShip();
    GamePilot* pilot = MakePilot("Ace");
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("");
    flight->AddPilot(pilot);
    ship->SetPilot(pilot);
    pilot->SetRank("Navy", 3);
    pilot->points.Set(33.0f);
    pilot->AddPerk("Elite");
    pilot->LearnSpecialAction("Hack");
    pilot->GetEffects().Add(new WeakSpotImplementation(5.0f, {0.0f, 2.0f}));

    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, pilot));
    StartPendingTable();
    auto* loaded = static_cast<GamePilot*>(Serializable::LoadObject(stream));
    ASSERT_NE(nullptr, loaded);
    // The ship and flight links can be compared only after this; they must then lead to the same
    // living objects the saved pilot had, not to copies.
    GamePointer::ResolvePending();
    EXPECT_STREQ("Ace", loaded->GetNameText());
    EXPECT_EQ(ship, loaded->GetShip());
    EXPECT_EQ(flight, loaded->GetFlight());
    EXPECT_NE(nullptr, loaded->GetAI());
    EXPECT_EQ(3, loaded->GetRank());
    EXPECT_FLOAT_EQ(33.0f, loaded->points.Get());
    EXPECT_EQ(2, loaded->GetPerks().GetCount());
    EXPECT_EQ(1, loaded->GetAbilities().Find(15)->GetLevel());
    // The ability has to belong to the loaded pilot, not to the one it was saved from.
    EXPECT_EQ(loaded, loaded->GetAbilities().Find(15)->GetOwner());
    // Index 1 is the second of the values {0, 2} given to the effect above.
    EXPECT_FLOAT_EQ(2.0f, loaded->GetEffects().Find(9)->GetValue(1));
    MemoryStream again;
    ASSERT_EQ(1, pilot->SaveState(again));
    // The loaded pilot got his AI from the first load, so reading a state over him is refused and
    // logged.
    EXPECT_EQ(0, loaded->LoadState(again));  // a second load meets the AI
    EXPECT_TRUE(Logged("GamePilot::LoadState: pilotAI already exists!!!"));
}

TEST_F(GamePilotTest, AGroundedPilotSavesNoAIAndACutFormFails) {
    GamePilot* pilot = MakePilot();
    MemoryStream stream;
    ASSERT_EQ(1, pilot->SaveState(stream));
    std::vector<char> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    StartPendingTable();
    // Every fifth length from 0 up to the full size is tried, all of them short of the whole form.
    // A new stream and a new reader each time keep one failed load from affecting the next.
    for (size_t size = 0; size < bytes.size(); size += 5) {
        MemoryStream cut;
        cut.Write(bytes.data(), static_cast<int>(size));
        GamePilot reader;
        EXPECT_EQ(0, reader.LoadState(cut)) << size;
    }
    MemoryStream whole;
    whole.Write(bytes.data(), static_cast<int>(bytes.size()));
    GamePilot reader;
    // The same bytes uncut must load, which shows that the failures above come from the missing
    // end.
    ASSERT_EQ(1, reader.LoadState(whole));
    EXPECT_EQ(nullptr, reader.GetAI());
}

TEST_F(GamePilotTest, TheShortFormMakesTheShipAnewFromItsName) {
    ShipCarcass* ship = MakeShip();
    GamePilot* pilot = MakePilot("Ace");
    ship->SetPilot(pilot);
    pilot->AddPerk("Elite");
    MemoryStream stream;
    ASSERT_EQ(1, pilot->MinimalSaveState(stream));
    auto* restored = new GamePilot();
    ASSERT_EQ(1, restored->MinimalLoadState(stream));
    ShipCarcass* made = restored->GetShip();
    ASSERT_NE(nullptr, made);
    // The original ship still exists, so a different pointer proves that the load built a new hull
    // instead of finding the old one by name.
    EXPECT_NE(ship, made);
    EXPECT_STREQ("fighter", made->GetNameText());
    EXPECT_EQ(restored, made->GetPilot());
    EXPECT_NE(nullptr, restored->GetAI());
    EXPECT_EQ(2, restored->GetPerks().GetCount());

    // A ship name that is no hull, or a hull that is no ship, fails the load; the stray hull is deleted.
    for (const char* name : {"missing", "rock"}) {
        // The short form keeps the ship's name, so a Corvette renamed to "missing" or "rock" is
        // enough to produce a form that cannot be restored.
        auto* odd = new Corvette();
        odd->SetName(name);
        GamePilot* grounded = MakePilot();
        odd->SetPilot(grounded);
        MemoryStream form;
        ASSERT_EQ(1, grounded->MinimalSaveState(form));
        // Deleted before the load, so that a "rock" found by the last check could only be one the
        // failed load left behind.
        odd->DeleteThis();
        auto* reader = new GamePilot();
        EXPECT_EQ(0, reader->MinimalLoadState(form)) << name;
        EXPECT_EQ(nullptr, reader->GetShip());
        reader->DeleteThis();
    }
    EXPECT_EQ(nullptr, FindGameObjectByName(InternedString("rock")));
}

}  // namespace
