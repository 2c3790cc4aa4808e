// The player's selection of flights: its order and membership rules, each order arriving at the selected
// flights' leaders as the command the AI carries out, and the selection's saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "CommandingFixture.h"
#include "core/EngineList.h"
#include "core/Stream.h"
#include "gameui/hud/ShipSelection.h"
#include "media/SoundControlActive.h"
#include "world/Command.h"

namespace {

// Reads the stream's bytes as 32-bit words in the machine's own byte order, so a saved record can
// be compared with a plain list of numbers. The division drops a partial last word: 10 bytes give
// 2 words, and the 2 bytes left over go unnoticed.
std::vector<int32_t> Words(const ByteStream& stream) {
    std::vector<int32_t> words(stream.data.size() / 4);
    std::memcpy(words.data(), stream.data.data(), words.size() * 4);
    return words;
}

// Works on the selection the interface itself owns, so orders given through it reach the fixture's
// pilots, whose recording AIs tell what they heard.
class ShipSelectionTest : public CommandingFixture {
protected:
    ShipSelection& Selection() { return ui->GetSelection(); }
    uint32_t Id(GameObject* object) { return object->GetObjectUniqID(); }
};

// The mothership's flight is added last and still comes out first, while alpha and beta keep the
// order in which they were added.
TEST_F(ShipSelectionTest, TheMothershipsFlightStandsFirstAndAFlightIsHeldOnce) {
    ShipSelection& selection = Selection();
    EXPECT_EQ(1, selection.AddFlight(FlightOf(alpha)));
    EXPECT_EQ(1, selection.AddFlight(FlightOf(beta)));
    EXPECT_EQ(1, selection.AddFlight(FlightOf(mothership)));
    EXPECT_EQ(0, selection.AddFlight(FlightOf(alpha))) << "already selected";
    EXPECT_EQ((std::vector<ShipFlight*>{FlightOf(mothership), FlightOf(alpha), FlightOf(beta)}),
              selection.GetFlights());
    struct Case {
        const char* what;
        ShipFlight* flight;
        bool canAdd;
    } cases[] = {{"selected", FlightOf(alpha), false},
                 {"another team's", ShipCarcass::GetFlight(*hostile), false},
                 {"null", nullptr, false}};
    for (const Case& c : cases) EXPECT_EQ(c.canAdd, selection.CanAdd(c.flight)) << c.what;
    EXPECT_FALSE(selection.IsOnlySelected(FlightOf(alpha))) << "three are selected";
    selection.RemoveFlight(FlightOf(mothership));
    selection.RemoveFlight(FlightOf(beta));
    EXPECT_TRUE(selection.IsOnlySelected(FlightOf(alpha)));
    // Beta fails here for want of membership, whereas alpha failed above because others were
    // selected with it: both conditions must hold.
    EXPECT_FALSE(selection.IsOnlySelected(FlightOf(beta)));
    EXPECT_TRUE(selection.CanAdd(FlightOf(beta)));
}

// The marks are recomputed by hand after each push and pop, so this checks what UpdateMarks
// decides under the current state, not that a change of state refreshes the marks by itself.
TEST_F(ShipSelectionTest, AMovieOrAVideoHidesTheSelectionMarksAndAMovieHoldsTheAutomaticPauses) {
    ShipCarcass* ship = alpha->GetShip();
    ASSERT_EQ(1, Selection().AddFlight(FlightOf(alpha)));
    FlightOf(alpha)->GetSelection().UpdateMarks();
    ASSERT_EQ(1, ship->GetSelectionMarkKind());
    struct Case {
        int32_t state;
        // The host's automatic pause expected while the state is on top: 0 under a movie, 1 under
        // a video. It must read 1 again once either is popped.
        int32_t pauseWhileOn;
    } cases[] = {{ISTATE_MOVIE, 0}, {ISTATE_VIDEO, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(1, ui->GetStateStack().Push(c.state)) << c.state;
        FlightOf(alpha)->GetSelection().UpdateMarks();
        EXPECT_EQ(0, ship->GetSelectionMarkKind()) << c.state;
        EXPECT_EQ(c.pauseWhileOn, host.autoPause) << c.state;
        ui->GetStateStack().PopIfKind(c.state);
        FlightOf(alpha)->GetSelection().UpdateMarks();
        EXPECT_EQ(1, ship->GetSelectionMarkKind()) << c.state;
        EXPECT_EQ(1, host.autoPause) << c.state;
    }
}

TEST_F(ShipSelectionTest, ChoosingAFlightLetsThePilotsSpeakAgain) {
    SoundControlActive control;
    root->g_SoundControlActive = &control;
    // An accepted flight, the same one again and a null. The flag is raised before each call, so
    // each call has to clear it itself.
    for (ShipFlight* flight : {FlightOf(alpha), FlightOf(alpha), static_cast<ShipFlight*>(nullptr)}) {
        control.fields[0] = 1;
        Selection().AddFlight(flight);
        EXPECT_EQ(0, control.fields[0]) << "also when the flight is refused";
    }
    // The control lives on this test's stack, so the root must drop it before the test returns. A
    // fatal assertion added above would return early and skip this line.
    root->g_SoundControlActive = nullptr;
}

TEST_F(ShipSelectionTest, EachOrderReachesTheSelectedLeaderAsItsCommand) {
    BaseCarcass* carrier = mothership->GetShip();
    struct Case {
        const char* what;
        GamePilot* leader;
        std::function<void(ShipSelection&)> order;
        uint32_t kind;
        // Null where the command carries no target object; the leader must then have heard the id
        // 0.
        GameObject* target;
        // The engage value the command must carry. For the two Stop orders it equals the argument:
        // 0 for hold, 1 for stop.
        int32_t engage;
    } cases[] = {
        {"attack", alpha, [&](ShipSelection& s) { s.AttackShip(hostile); }, CommandAttack::kKind, hostile, 0},
        {"rockets", alpha, [&](ShipSelection& s) { s.RocketAttackShip(hostile); }, CommandAttackMissle::kKind,
         hostile, 0},
        {"escort", alpha, [&](ShipSelection& s) { s.EscortShip(beta->GetShip()); }, CommandEscort::kKind,
         beta->GetShip(), 0},
        {"dock", alpha, [&](ShipSelection& s) { s.DockWith(carrier); }, CommandComeToHangar::kKind, carrier,
         0},
        {"home", alpha, [&](ShipSelection& s) { s.ReturnToBase(); }, CommandComeToHangar::kKind, carrier, 0},
        {"hold", alpha, [&](ShipSelection& s) { s.Stop(0); }, CommandStop::kKind, nullptr, 0},
        {"stop", alpha, [&](ShipSelection& s) { s.Stop(1); }, CommandStop::kKind, nullptr, 1},
        {"move to a hostile engages", alpha, [&](ShipSelection& s) { s.MoveToObject(hostile); },
         CommandManeuver::kKind, nullptr, 1},
        {"move to a neutral", alpha, [&](ShipSelection& s) { s.MoveToObject(neutral); },
         CommandManeuver::kKind, nullptr, 0},
        {"a fighter flies up to a portal", alpha, [&](ShipSelection& s) { s.ComeToPortal(neutral); },
         CommandManeuver::kKind, nullptr, 0},
        {"a carrier takes the portal", mothership, [&](ShipSelection& s) { s.ComeToPortal(neutral); },
         CommandComeToPortal::kKind, neutral, 0},
        {"a carrier docks at the station", mothership,
         [&](ShipSelection& s) { s.ComeToTradeStation(neutral); }, CommandComeToTradeStation::kKind, neutral,
         0},
    };
    for (const Case& c : cases) {
        // Leaves one leader selected per case, which matters for ComeToPortal: a fighter gets a
        // manoeuvre and a carrier the portal command.
        Selection().Clear();
        ASSERT_EQ(1, Selection().AddFlight(FlightOf(c.leader))) << c.what;
        const size_t before = AI(c.leader).Orders();
        c.order(Selection());
        // Exactly one new order must arrive. LastOrder alone could be left from the case before:
        // "dock" and "home" expect the same kind, target and engage value, so a "home" that did
        // nothing would still match.
        ASSERT_EQ(before + 1, AI(c.leader).Orders()) << c.what;
        const RecordingPilotAI::Heard heard = AI(c.leader).LastOrder();
        EXPECT_EQ(c.kind, heard.kind) << c.what;
        EXPECT_EQ(c.target ? Id(c.target) : 0u, heard.target) << c.what;
        EXPECT_EQ(c.engage, heard.engage) << c.what;
    }
}

TEST_F(ShipSelectionTest, AMoveStopsShortOfItsObjectOnTheLineFromTheLeader) {
    Selection().AddFlight(FlightOf(alpha));
    Selection().MoveToObject(hostile);
    const Vec3 point = AI(alpha).LastOrder().point;
    const float leader = alpha->GetShip()->GetSize();
    EXPECT_FLOAT_EQ(0.0f, point.x);
    // The stop falls short by half the target's size plus 1.45 times the leader's. If both sizes
    // were 2, z would be 200 - 1 - 2.9 = 196.1.
    EXPECT_NEAR(200.0f - 0.5f * hostile->GetSize() - 1.45f * leader, point.z, 1e-3f);
}

TEST_F(ShipSelectionTest, ASelectionOfDestroyedFlightsOrdersNobodyAndSaysSo) {
    Selection().AddFlight(FlightOf(beta));
    ShipFlight* gone = FlightOf(beta);
    // The flight is destroyed while still selected, so the order below finds a selection with
    // nobody left to lead it.
    gone->DeleteThis();
    Selection().AttackShip(hostile);
    EXPECT_TRUE(Logged("ShipSelection::ChooseFlightAndPlayAcknowledgement(*) [c] flight_list.Count() == 1"));
    EXPECT_FLOAT_EQ(0.0f, Vec3::Length(Selection().GetCentre()));
    EXPECT_TRUE(Selection().IsEmpty());
}

TEST_F(ShipSelectionTest, TheSavedRecordListsTheFlightsThenTenEmptyGroupsAndLoadsBack) {
    Selection().AddFlight(FlightOf(alpha));
    Selection().AddFlight(FlightOf(mothership));
    ByteStream stream;
    ASSERT_EQ(1, Selection().Save(stream));
    // The record is the flight count, the flights' ids in selection order, the group count, then
    // each group's entry count. Two flights and ten empty groups make 2 + 2 + 10 = 14 words.
    std::vector<int32_t> expected{2, static_cast<int32_t>(Id(FlightOf(mothership))),
                                  static_cast<int32_t>(Id(FlightOf(alpha))), 10};
    expected.insert(expected.end(), 10, 0);
    EXPECT_EQ(expected, Words(stream));

    ShipSelection loaded;
    ASSERT_EQ(1, loaded.Load(stream));
    // The record holds ids, not pointers, so the loaded flights can be compared only after the
    // pending ids are resolved.
    GamePointer::ResolvePending();
    EXPECT_EQ((std::vector<ShipFlight*>{FlightOf(mothership), FlightOf(alpha)}), loaded.GetFlights());
}

TEST_F(ShipSelectionTest, CountsASavedGameCannotHoldFailTheLoad) {
    struct Case {
        const char* what;
        // Each list breaks the record at a different count. In the last, 0 flights and 1 group are
        // sound, but the group claims 50 entries with one word left. The count 0x7fffffff also
        // tests the size arithmetic, as four bytes for each would overflow 32 bits.
        std::vector<int32_t> words;
    } cases[] = {{"flights beyond the record", {1000000, 5}},
                 {"a negative flight count", {-1}},
                 {"groups beyond the record", {0, 0x7fffffff}},
                 {"a group's entries beyond the record", {0, 1, 50, 1}}};
    for (const Case& c : cases) {
        ByteStream stream;
        for (int32_t word : c.words) WriteInt32(stream, word);
        // A new selection for each case, so nothing from an earlier failed load carries over.
        ShipSelection loaded;
        EXPECT_EQ(0, loaded.Load(stream)) << c.what;
    }
}

}  // namespace
