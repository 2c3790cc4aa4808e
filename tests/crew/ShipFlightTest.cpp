// Flights: who leads and what the members' ships are told, the messages and the membership pulse, the dock
// messages, the formation, the selection and the ships' marks, the queries over the live ships, the split,
// and the forms.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <vector>

#include "CrewFixture.h"
#include "core/MemoryStream.h"
#include "world/CommandPort.h"

namespace {

using ShipFlightTest = CrewFixture;

// The kinds of the messages a host hears.
class KindObserver : public ObserverLink {
public:
    // Kind and value are pushed together, so an index means the same message in both lists until a
    // test clears one of them.
    void OnMessage(ComponentMessage& message) override {
        kinds.push_back(message.kind);
        values.push_back(message.value);
    }
    void OnHostGone() override {}
    // Kinds are kept in order and never dropped here, so the count is cumulative: it grows from
    // update to update until a test clears kinds.
    int32_t Count(int32_t kind) const {
        int32_t count = 0;
        for (int32_t heard : kinds) count += heard == kind ? 1 : 0;
        return count;
    }
    std::vector<int32_t> kinds;
    std::vector<intptr_t> values;
};

using RolePair = std::pair<int32_t, int32_t>;
// A braced pair written straight into EXPECT_EQ would be split at its comma by the macro, so the
// pair is built by this call instead.
RolePair Roles(int32_t role, int32_t count) {
    return {role, count};
}

// The role the pilot's AI was last told, and how many task switches it heard.
std::pair<int32_t, int32_t> Told(GamePilot* pilot) {
    // Of() gives null for a null pilot or for an AI of another class. The {0, 0} returned then
    // looks the same as an AI that heard no task switch.
    const RecordingPilotAI* ai = RecordingPilotAI::Of(pilot);
    return ai ? ai->Roles() : std::pair<int32_t, int32_t>{0, 0};
}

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
    // A pilot already in the flight is refused with 0 and gets no second slot.
    EXPECT_EQ(0, flight->AddPilot(ace));

    // Removing the leader does not hand the lead to the walker left behind; choosing a successor
    // is the work of PurgeDeadMembers, tried below.
    EXPECT_EQ(1, flight->RemovePilot(ace));
    EXPECT_EQ(nullptr, flight->GetLeaderPilot()) << "until the next purge";

    // Roles 4, 3 and 6 in that order: role 3 is elected; roles 4 and 4: the first.
    struct Case {
        std::vector<int32_t> roles;
        // An index into roles, and so into pilots, which is filled in the same order.
        int32_t elected;
    } cases[] = {{{kRoleToBase, kRoleDefence, kRoleMissileDefence}, 1}, {{kRoleToBase, kRoleToBase}, 0}};
    for (const Case& c : cases) {
        ShipFlight* electing = teams->CreateTeam("E")->CreateGroup("")->CreateFlight("");
        std::vector<GamePilot*> pilots;
        for (size_t i = 0; i < c.roles.size(); ++i) {
            pilots.push_back(MakePilot("p"));
            electing->AddPilot(pilots.back());
        }
        // The first pilot with a ship already leads after AddPilot, so the lead is cleared to give
        // the purge something to elect.
        electing->SetLeader(nullptr);
        // The roles are written after the demotion because demoting a leader changes its role,
        // which would overwrite the case's first value. The member is looked up by pilot, as slots
        // can move when the leader changes.
        for (size_t i = 0; i < c.roles.size(); ++i) electing->FindMemberByPilot(pilots[i])->role = c.roles[i];
        electing->PurgeDeadMembers();
        EXPECT_EQ(pilots[c.elected], electing->GetLeaderPilot());
    }
}

TEST_F(ShipFlightTest, TheFullFormRoundTrips) {
    ShipFlight* flight = MakeFlight("Side", "G", {"a", "b", "c"});
    // The two members differ from their defaults in different fields, so a load that mixed up role
    // and savedRole would show.
    flight->GetMember(1)->role = kRoleDefence;
    flight->GetMember(2)->savedRole = kRoleRepair;
    MemoryStream stream;
    ASSERT_EQ(1, flight->SaveState(stream));

    // Links to other objects are restored in two steps: the load notes them in the pending table,
    // and ResolvePending turns them into pointers. The table is started before the load, and the
    // group and the pilots are compared after the resolve.
    StartPendingTable();
    auto* loaded = new ShipFlight();
    ASSERT_EQ(1, loaded->LoadState(stream));
    // Nothing left over means the load read exactly as many bytes as the save wrote.
    EXPECT_EQ(0, stream.GetSize());
    GamePointer::ResolvePending();
    EXPECT_EQ(flight->GetGroup(), loaded->GetGroup());
    EXPECT_STREQ("DefaultShipFormation", loaded->GetFormationName().Text());
    ASSERT_EQ(3, loaded->GetMemberCount());
    for (int32_t i = 0; i < 3; ++i) {
        // The same pilot objects are expected, not equal copies: the full form refers to existing
        // pilots, while the short form below makes new ones.
        EXPECT_EQ(flight->GetMember(i)->GetPilot(), loaded->GetMember(i)->GetPilot());
        EXPECT_EQ(flight->GetMember(i)->role, loaded->GetMember(i)->role);
        EXPECT_EQ(flight->GetMember(i)->savedRole, loaded->GetMember(i)->savedRole);
    }
    // The flight was made with new and not by a group, so the test deletes it itself.
    loaded->DeleteThis();
}

TEST_F(ShipFlightTest, JoiningAndLeadingTellTheShipsTheirRoles) {
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("");
    GamePilot* lead = MakePilot("lead");
    GamePilot* wing = MakePilot("wing");
    flight->AddPilot(lead);
    flight->AddPilot(wing);
    // A new slot is told role 0 first, then its place.
    EXPECT_EQ(Roles(kRoleLeader, 2), Told(lead));
    // The count of 2 is the role 0 sent for the new slot plus the switch to kRoleAttack.
    EXPECT_EQ(Roles(kRoleAttack, 2), Told(wing));

    // The leader being demoted holds role 1 and is not told; the new leader is.
    flight->SetLeader(wing);
    // The count stays at 2, so the AI still believes it leads while its slot already holds
    // kRoleAttack, as the next check shows. Code that needs the current role has to read the slot
    // and not what the AI was last told.
    EXPECT_EQ(Roles(kRoleLeader, 2), Told(lead));
    EXPECT_EQ(kRoleAttack, flight->GetMember(1)->role);
    // Two switches from joining and one from the promotion make 3.
    EXPECT_EQ(Roles(kRoleLeader, 3), Told(wing));
    EXPECT_EQ(wing, flight->GetMember(0)->GetPilot());

    // A leader going to base keeps role 4 and saves role 1.
    flight->GetMember(1)->role = kRoleToBase;
    flight->SetLeaderByShip(lead->GetShip());
    EXPECT_EQ(kRoleToBase, flight->GetMember(0)->role);
    EXPECT_EQ(kRoleLeader, flight->GetMember(0)->savedRole);
    EXPECT_EQ(lead->GetShip(), flight->GetLeaderShip());
    // Giving the lead back to the first pilot demoted wing to kRoleAttack, which makes its ship
    // the one found.
    EXPECT_EQ(wing->GetShip(), flight->FindFirstShipWithRole(kRoleAttack));
    EXPECT_EQ(nullptr, flight->FindFirstShipWithRole(kRoleRepair));
    flight->SetLeaderByShip(nullptr);
    EXPECT_EQ(nullptr, flight->GetLeaderPilot()) << "a null ship only demotes";
}

TEST_F(ShipFlightTest, RestoringARoleLeavesOnlyRoleFour) {
    struct Case {
        // Here told is how many task switches the AI hears. Role 4 with a saved role 3 goes back
        // to 3 and tells the AI once. Role 4 with nothing useful saved, either 4 again or none,
        // falls back to kRoleLeader without telling. A member in role 2 is left alone even though
        // 3 is saved.
        int32_t role, savedRole, restored, told;
    } cases[] = {{kRoleToBase, kRoleDefence, kRoleDefence, 1},
                 {kRoleToBase, kRoleToBase, kRoleLeader, 0},
                 {kRoleToBase, kRoleNone, kRoleLeader, 0},
                 {kRoleAttack, kRoleDefence, kRoleAttack, 0}};
    for (const Case& c : cases) {
        GamePilot* pilot = MakePilot("p");
        // The member belongs to no flight, so the two task switches of joining are not sent and
        // the count starts at 0.
        FlightMember member(nullptr);
        member.SetPilot(pilot);
        // Writing the fields directly tells the AI nothing, unlike SetRole, so whatever it hears
        // comes from RestoreRole.
        member.role = c.role;
        member.savedRole = c.savedRole;
        member.RestoreRole();
        EXPECT_EQ(c.restored, member.role) << c.role << "/" << c.savedRole;
        EXPECT_EQ(c.told, Told(pilot).second) << c.role << "/" << c.savedRole;
        // Without a switch the last role heard reads 0, which says nothing about savedRole, so it
        // is compared only when one was sent.
        if (c.told) {
            EXPECT_EQ(c.savedRole, Told(pilot).first);
        }
    }
    FlightMember shipless(nullptr);
    shipless.SetPilot(MakePilot("walker", false));
    EXPECT_EQ(0, shipless.SetRole(kRoleAttack)) << "nothing to tell without a ship";
}

TEST_F(ShipFlightTest, AChangeIsSeenByTwoUpdatesAndABulkRemovalSendsOneMessagePerMember) {
    ShipFlight* flight = MakeFlight("T", "G", {"a", "b", "c"});
    KindObserver heard;
    flight->AddObserver(heard);
    std::vector<int32_t> pulses;
    // Adding the pilots left a change pending. The first two updates each send a pulse and the
    // third sends none, so the running count goes 1, 2, 2.
    for (int frame = 0; frame < 3; ++frame) {
        flight->Update2(0.1f);
        pulses.push_back(heard.Count(kMessageMembershipPulse));
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2, 2}), pulses);

    // Only kinds is emptied; values keeps its older entries, so the two lists no longer match by
    // index from here on.
    heard.kinds.clear();
    flight->RemoveAllMembers();
    // Three members leave and four messages are expected, one more than there were members.
    EXPECT_EQ(4, heard.Count(kMessageMember));
    // Bit 0 marks the membership as changed. The updates above had used up the earlier change, so
    // the removal sets it afresh and the next updates send two more pulses, even with no member
    // left.
    EXPECT_EQ(1, flight->GetChangeFlags() & 1);
    EXPECT_EQ(0, flight->GetMemberCount());
    for (int frame = 0; frame < 3; ++frame) flight->Update2(0.1f);
    EXPECT_EQ(2, heard.Count(kMessageMembershipPulse));
}

TEST_F(ShipFlightTest, DockMessagesMoveAMemberToBaseAndBack) {
    ShipFlight* flight = MakeFlight("T", "G", {"a", "b"});
    ShipCarcass* ship = flight->GetMember(1)->GetShip();
    // The mark is set beforehand so that the check for 0 below proves that docking clears it.
    ship->SetSelectionMark(1, 0);
    // The value carries the ship's unique id and not a pointer; the flight looks for the member
    // whose ship has that id.
    ComponentMessage docking{kMessageIntoCarrier, nullptr, static_cast<intptr_t>(ship->GetObjectUniqID()), 1};
    EXPECT_EQ(1, flight->HandleMessage(docking));
    EXPECT_EQ(kRoleToBase, flight->GetMember(1)->role);
    // The role held before docking is kept in savedRole, which is what a cancel goes back to.
    EXPECT_EQ(kRoleAttack, flight->GetMember(1)->savedRole);
    EXPECT_EQ(0, ship->GetSelectionMarkKind());

    ComponentMessage cancel{kMessageDockCancel, nullptr, static_cast<intptr_t>(ship->GetObjectUniqID()), 0};
    flight->HandleMessage(cancel);
    EXPECT_EQ(kRoleAttack, flight->GetMember(1)->role);
    // The cancel also sends the role to the AI, so slot and AI agree again.
    EXPECT_EQ(kRoleAttack, Told(flight->GetMember(1)->GetPilot()).first);

    // No member's ship has the id 999. The message still counts as handled and returns 1; the log
    // line is the one trace of the miss.
    ComponentMessage stranger{kMessageDockCancel, nullptr, 999, 0};
    EXPECT_EQ(1, flight->HandleMessage(stranger));
    EXPECT_NE(
        std::string::npos,
        log.Text().find(" ShipFlight::ProcessMessage MSG_CMD_DOCK_CANCEL: flight = Flight1  shipUID = 999 - "
                        "ship not found\n"));
}

// The flight's orders reach its leader's AI; a wingman hears none. An order without an object is refused; one
// whose object is gone is passed on for the AI to drop.
TEST_F(ShipFlightTest, OrdersReachTheLeadersAI) {
    ShipFlight* flight = MakeFlight("T", "G", {"lead", "wing"});
    FlightAIControl& control = flight->GetAIControl();
    // The lead pilot keeps its place through the table, so one reference serves every row.
    const RecordingPilotAI& lead = *RecordingPilotAI::Of(flight->GetMember(0)->GetPilot());
    auto* carrier = new BigShip();
    // The AI records a target by its unique id and writes 0 for none, so the carrier needs an id
    // of its own for the rows to tell the two apart.
    carrier->GenerateUniqID();
    auto* gone = new Corvette();
    gone->GenerateUniqID();
    // The object is deleted before any order names it. The order is still given, but its command
    // then yields no target, so the AI records the kind with target 0.
    gone->DeleteThis();
    const uint32_t carrierId = carrier->GetObjectUniqID();

    struct Case {
        const char* order;
        std::function<int32_t()> give;
        int32_t result;
        // A running total, so the rows depend on their order. A refused row keeps the total and
        // still shows the order before it: the four refusals repeat 0x40 with engage 1 from \"stop
        // engaging\".
        size_t heard;
        uint32_t kind;
        uint32_t target;
        int32_t engage;
    } cases[] = {
        {"dock", [&] { return control.Dock(carrier); }, 1, 1, 0x100, carrierId, 0},
        {"escort", [&] { return control.Escort(carrier); }, 1, 2, 0x4000000, carrierId, 0},
        {"stop", [&] { return control.Stop(0); }, 1, 3, 0x40, 0, 0},
        {"stop engaging", [&] { return control.Stop(); }, 1, 4, 0x40, 0, 1},
        {"escort nothing", [&] { return control.Escort(nullptr); }, 0, 4, 0x40, 0, 1},
        {"dock nowhere", [&] { return control.Dock(nullptr); }, 0, 4, 0x40, 0, 1},
        {"attack nothing", [&] { return control.Attack(nullptr); }, 0, 4, 0x40, 0, 1},
        {"rocket attack nothing", [&] { return control.RocketAttack(nullptr); }, 0, 4, 0x40, 0, 1},
        {"escort the gone", [&] { return control.Escort(gone); }, 1, 5, 0x4000000, 0, 0},
        {"dock in the gone", [&] { return control.Dock(gone); }, 1, 6, 0x100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(c.result, c.give());
        // Orders() leaves out the task switches heard when the pilot joined, so the total starts
        // at 0 here.
        EXPECT_EQ(c.heard, lead.Orders());
        EXPECT_EQ(c.kind, lead.LastOrder().kind);
        EXPECT_EQ(c.target, lead.LastOrder().target);
        EXPECT_EQ(c.engage, lead.LastOrder().engage);
    }
    // The wingman's AI did hear its task switches. LastOrder skips those and returns an empty
    // entry, whose kind is 0.
    EXPECT_EQ(0u, RecordingPilotAI::Of(flight->GetMember(1)->GetPilot())->LastOrder().kind);

    // A flight without a leader ship refuses all but the dock, which it takes without passing it on.
    ShipFlight* walkers = MakeFlight("W", "", {"walker"}, false);
    EXPECT_EQ(0, walkers->GetAIControl().Stop());
    EXPECT_EQ(0, walkers->GetAIControl().Escort(carrier));
    EXPECT_EQ(1, walkers->GetAIControl().Dock(carrier));
}

// A broadcast reaches every member with a live ship, the leader too unless it is left out.
TEST_F(ShipFlightTest, ABroadcastReachesEveryLiveShip) {
    ShipFlight* flight = MakeFlight("T", "G", {"lead", "wing", "third"});
    flight->AddPilot(MakePilot("walker", false));
    // Slot 2 now has a pilot whose ship is gone and slot 3 a pilot who never had one; neither may
    // be sent the command.
    flight->GetMember(2)->GetShip()->DeleteThis();
    const CommandDefend defend(7);
    // What the AIs heard is not cleared between the rounds. With skipLeader 0 the counts are 1, 1,
    // 0, 0; with 1 the leader stays at 1 and the wing goes to 2, which is where 1 + skipLeader
    // comes from.
    for (int32_t skipLeader : {0, 1}) {
        ASSERT_EQ(1, flight->GetAIControl().BroadcastCommand(defend, skipLeader));
        std::vector<size_t> heard;
        for (int32_t i = 0; i < flight->GetMemberCount(); ++i) {
            const RecordingPilotAI* ai = RecordingPilotAI::Of(flight->GetMember(i)->GetPilot());
            size_t count = 0;
            // The conditional gives a temporary copy that lives as long as the loop, so a pilot
            // without a recording AI simply counts 0.
            for (const RecordingPilotAI::Heard& entry :
                 ai ? ai->heard : std::vector<RecordingPilotAI::Heard>())
                count += entry.kind == CommandDefend::kKind;
            heard.push_back(count);
        }
        EXPECT_EQ((std::vector<size_t>{1u, 1u + skipLeader, 0u, 0u}), heard) << skipLeader;
    }
}

TEST_F(ShipFlightTest, TheFormationIsKeptByName) {
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("");
    // A new flight has its formation object from the start, before any call to SetFormation.
    FlightFormation* built = flight->GetAIControl().formationObject.get();
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(1, flight->SetFormation("DefaultShipFormation"));
    EXPECT_EQ(built, flight->GetAIControl().formationObject.get()) << "the same name touches nothing";
    EXPECT_EQ(1, flight->SetFormation("shipFormationWing"));
    EXPECT_STREQ("shipFormationWing", flight->GetFormationName().Text());
    // An empty name drops the object and returns 0 but keeps the stored name, so a name does not
    // prove that a formation object exists.
    EXPECT_EQ(0, flight->SetFormation(""));
    EXPECT_EQ(nullptr, flight->GetAIControl().formationObject.get());
    EXPECT_STREQ("shipFormationWing", flight->GetFormationName().Text()) << "the old name stays";
}

TEST_F(ShipFlightTest, SelectingAFlightMarksItsShipsOnTheNextUpdate) {
    struct Case {
        const char* flightName;
        bool allAtBase;
        // With everyone at base an ordinary flight refuses the selection and asks the world once
        // to remove it. A flight named \"Mothership\" is selected all the same, and its member
        // leaves role 4 for kRoleLeader.
        int32_t selected, role, removals;
    } cases[] = {{"Wing", false, 1, kRoleAttack, 0},
                 {"Wing", true, 0, kRoleToBase, 1},
                 {"Mothership", true, 1, kRoleLeader, 0}};
    for (const Case& c : cases) {
        // The hooks are shared by the rows, so the count starts again for each.
        crewHooks.selectionRemovals = 0;
        ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("")->CreateFlight(c.flightName);
        flight->AddPilot(MakePilot("a"));
        flight->AddPilot(MakePilot("b"));
        if (c.allAtBase)
            for (int32_t i = 0; i < 2; ++i) flight->GetMember(i)->role = kRoleToBase;
        KindObserver heard;
        flight->AddObserver(heard);
        EXPECT_EQ(c.selected, flight->GetSelection().Select()) << c.flightName;
        EXPECT_EQ(c.role, flight->GetMember(1)->role) << c.flightName;
        EXPECT_EQ(c.removals, crewHooks.selectionRemovals) << c.flightName;
        // Select changes the flight's own state; the ships' marks follow on the update, so they
        // are read after it.
        flight->Update2(0.1f);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(c.selected, flight->GetMember(i)->GetShip()->GetSelectionMarkKind()) << c.flightName;
        EXPECT_EQ(c.selected, heard.Count(kMessageSelection)) << c.flightName;
        if (c.selected) {
            // The value 1 in the message says that the flight became selected.
            EXPECT_EQ(1, heard.values[0]);
            EXPECT_EQ(0, flight->GetSelection().Select()) << "already selected";
            // Unselecting works the same way: the ship's mark goes with the next update.
            flight->UnselectFlight();
            flight->Update2(0.1f);
            EXPECT_EQ(0, flight->GetMember(0)->GetShip()->GetSelectionMarkKind());
        }
    }
}

TEST_F(ShipFlightTest, QueriesSkipDeletedPilotsAndShips) {
    ShipFlight* flight = MakeFlight("T", "G", {"a", "b", "c"});
    ShipCarcass* third = flight->GetMember(2)->GetShip();
    // Speeds become 100, 110, 120 and sensor lengths 500, 510, 520. The slowest is then slot 0 and
    // the longest slot 2, both still there once slot 1 is gone.
    for (int32_t i = 0; i < 3; ++i) {
        flight->GetMember(i)->GetShip()->max_speed.Set(100.0f + 10.0f * i);
        flight->GetMember(i)->GetShip()->sensor_length.Set(500.0f + 10.0f * i);
    }
    EXPECT_EQ(3, flight->GetShipCount());
    // Deleting the pilot leaves its slot in place. The next Update2 drops it, so counts and
    // indexes read in between still include it.
    flight->GetMember(1)->GetPilot()->DeleteThis();
    EXPECT_EQ(3, flight->GetShipCount()) << "counted until the next update";
    flight->Update2(0.1f);
    EXPECT_EQ(2, flight->GetShipCount());
    // The third ship moves from number 2 to 1 when the slot before it goes, so a ship number is
    // not to be kept across an update.
    EXPECT_EQ(third, flight->GetShipByNumber(1));
    EXPECT_EQ(1, flight->IndexOfShip(third));
    EXPECT_EQ(-1, flight->IndexOfShip(nullptr));
    // The two ends differ: a negative number gives the first pilot, while one past the last gives
    // null.
    EXPECT_STREQ("a", flight->GetPilotByNumber(-1)->GetNameText());
    EXPECT_EQ(nullptr, flight->GetPilotByNumber(2));
    EngineList ships, pilots;
    flight->GetShips(ships);
    flight->GetPilots(pilots);
    EXPECT_EQ(2, ships.Count());
    EXPECT_EQ(third, ships.GetAt(1));
    EXPECT_EQ(2, pilots.Count());
    EXPECT_EQ(100.0f, flight->GetSlowestMaxSpeed());
    EXPECT_EQ(520.0f, flight->GetLongestSensorLength());
    EXPECT_EQ(300.0f, flight->GetAvoidanceRadius()) << "two ships: assumedFlightSize";

    flight->GetMember(0)->GetPilot()->GetPerks().AddPerk(Perk(InternedString("Ace")));
    EXPECT_TRUE(flight->AnyPilotHasPerk(InternedString("Ace")));
    EXPECT_FALSE(flight->AnyPilotHasPerk(InternedString("Lucky")));

    ShipFlight* empty = teams->CreateTeam("E")->CreateGroup("")->CreateFlight("");
    // With no ships the minimum stays at its starting value, FLT_MAX, while the sensor length and
    // radius stay at 0. A caller has to check for an empty flight before using that speed.
    EXPECT_EQ(FLT_MAX, empty->GetSlowestMaxSpeed());
    EXPECT_EQ(0.0f, empty->GetLongestSensorLength());
    EXPECT_EQ(0.0f, empty->GetFormationRadius());
    EXPECT_EQ(0, empty->GetShipCount());
}

TEST_F(ShipFlightTest, SplittingLeavesOneShipPerFlight) {
    ShipFlight* flight = MakeFlight("T", "G", {"a", "b", "c", "d"});
    ShipGroup* group = flight->GetGroup();
    // The leader keeps the old flight, and the other three members each get a new one in the same
    // group, which makes four.
    flight->SplitIntoSingleShips();
    ASSERT_EQ(4, group->GetFlightCount());
    std::vector<std::string> order;
    for (auto walk = group->FlightsBegin(); !walk.Equals(ShipGroup::FlightsEnd()); walk.Next()) {
        EXPECT_EQ(1, walk.Get()->GetShipCount());
        // The leader is used without a check, so this also needs every new flight to have made its
        // one pilot the leader.
        order.push_back(walk.Get()->GetLeaderPilot()->GetNameText());
    }
    EXPECT_EQ((std::vector<std::string>{"a", "d", "c", "b"}), order) << "the others in reverse slot order";
    flight->SplitIntoSingleShips();
    EXPECT_EQ(4, group->GetFlightCount()) << "a one-ship flight stays as it is";
}

TEST_F(ShipFlightTest, ThePlayerSeesEveryFlightWhileInvisibleOnesAreShown) {
    teams->CreatePlayer();
    ShipFlight* flight = MakeFlight("Pirates", "Raiders", {"r"});
    EXPECT_FALSE(flight->IsVisibleToPlayer());
    // A team name that nobody bears gives false and is no error.
    EXPECT_FALSE(flight->IsVisibleToTeam(InternedString("Nobody")));
    // The answer comes from the world at each call, so the flight becomes visible without an
    // update or any change to itself.
    crewHooks.showInvisible = 1;
    EXPECT_TRUE(flight->IsVisibleToPlayer());
}

TEST_F(ShipFlightTest, TheShortFormMakesThePilotsAnewByName) {
    // The short form stores a pilot by name, so each name has to be in the database for the load
    // to make the pilot again.
    UsePilotDatabase({"a", "b"});
    ShipFlight* flight = MakeFlight("T", "G", {"a", "b"}, false);
    flight->GetSelection().Select();
    flight->GetMember(1)->savedRole = kRoleRepair;
    MemoryStream stream;
    ASSERT_EQ(1, flight->MinimalSaveState(stream));
    EXPECT_EQ(0, flight->GetSelection().IsSelected()) << "stored unselected";

    StartPendingTable();
    auto* loaded = new ShipFlight();
    ASSERT_EQ(1, loaded->MinimalLoadState(stream));
    GamePointer::ResolvePending();
    EXPECT_EQ(0, stream.GetSize());
    ASSERT_EQ(2, loaded->GetMemberCount());
    EXPECT_STREQ("b", loaded->GetMember(1)->GetPilot()->GetNameText());
    EXPECT_NE(flight->GetMember(1)->GetPilot(), loaded->GetMember(1)->GetPilot()) << "made anew";
    EXPECT_EQ(kRoleRepair, loaded->GetMember(1)->savedRole);
    // The new pilot also points back to the loaded flight and not to the one that was saved.
    EXPECT_EQ(loaded, loaded->GetMember(1)->GetPilot()->GetFlight());

    // A slot without pilot cannot be stored; a name the pilot manager does not know cannot be restored.
    ShipFlight* unknown = MakeFlight("U", "G", {"stranger"});
    MemoryStream strangers;
    // The save does not look the name up; an unknown pilot comes to light when the flight is
    // loaded.
    ASSERT_EQ(1, unknown->MinimalSaveState(strangers));
    auto* failed = new ShipFlight();
    EXPECT_EQ(0, failed->MinimalLoadState(strangers));
    EXPECT_NE(std::string::npos, log.Text().find("no pilot 'stranger' can be made"));
    FlightMember empty(loaded);
    MemoryStream broken;
    EXPECT_EQ(0, empty.SaveWithPilot(broken));
    // Both roles, four bytes each, are written before the missing pilot is noticed. A failed save
    // therefore leaves a partial record in the stream.
    EXPECT_EQ(8, broken.GetSize()) << "only the two roles";
    loaded->DeleteThis();
    // A flight whose load failed still exists and is deleted like the other.
    failed->DeleteThis();
}

}  // namespace
