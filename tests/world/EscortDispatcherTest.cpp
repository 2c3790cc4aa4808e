// The escort places around a hull: the rings and columns of the built-in pattern, the escorters' order by id,
// the places in the world, the script's places, and the saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HangarFixture.h"
#include "HullFixture.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "core/UniqID.h"
#include "support/LogCapture.h"
#include "world/EscortDispatcher.h"
#include "world/PilotSkills.h"

namespace {

using EscortDispatcherTest = HullFixture;

// Checks where escorters are placed around a hull and how the register of escorters is kept and
// saved. An escorter's index comes from the order of the registered ids, the index gives an
// offset, and the offset is turned and moved with the hull. While script perks are on, a script
// function supplies the offset instead, and the tests replace that function with small lambdas.
// The switch is shared static state, so the tests that turn it on turn it off again at their end.
// Positions are compared within 0.001 on each axis.
void ExpectRoughly(const Vec3& expected, const Vec3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

// Index 0 lies at 30 degrees on the radius: 38 * cos 30 = 32.908 and 38 * sin 30 = 19. Index 8 is
// further out, at 1.5 * 38 = 57. From 18 on, even and odd indices take the two sides at 36 and
// -36, and each pair sits 36 behind the last, from -38 to -74. Index -1 gives no offset.
TEST(EscortPlaces, RingsThenTwoColumnsBehindTheHull) {
    // A hull of size 40: the rings' radius is 38.
    struct Case {
        int32_t index;
        Vec3 offset;
    } cases[] = {{0, {32.908f, 19.0f, -7.6f}},     {3, {0.0f, -38.0f, -7.6f}},   {8, {57.0f, 0.0f, -26.6f}},
                 {17, {-32.908f, -19.0f, -38.0f}}, {18, {36.0f, 0.0f, -38.0f}},  {19, {-36.0f, 0.0f, -38.0f}},
                 {20, {36.0f, 0.0f, -74.0f}},      {21, {-36.0f, 0.0f, -74.0f}}, {-1, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases)
        ExpectRoughly(c.offset, EscortDispatcher::GetPlaceOffset(c.index, 40.0f),
                      std::to_string(c.index).c_str());
}

TEST_F(EscortDispatcherTest, EscortersAreOrderedByIdAndMoveUpWhenOneLeaves) {
    testsupport::LogCapture log;
    SpaceCarcass* hull = MakeHull();
    EscortDispatcher& escorts = hull->GetEscortDispatcher();
    EXPECT_EQ(hull, escorts.GetOwner());
    EXPECT_EQ(0.0f, escorts.GetLargestEscorterSize());
    // The sizes 5, 12 and 3 are out of order, so the indices 0, 1 and 2 below can only follow the
    // ids.
    const int32_t a = escorts.Register(5.0f);
    const int32_t b = escorts.Register(12.0f);
    const int32_t c = escorts.Register(3.0f);
    EXPECT_EQ(0, escorts.GetEscorterIndex(a));
    EXPECT_EQ(1, escorts.GetEscorterIndex(b));
    EXPECT_EQ(2, escorts.GetEscorterIndex(c));
    EXPECT_EQ(12.0f, escorts.GetLargestEscorterSize());
    escorts.Unregister(b);
    // Removing the same id twice does no harm: the second call leaves the others in place. With 12
    // gone the largest size falls back to 5, and the third escorter moves from index 2 to 1.
    escorts.Unregister(b);
    EXPECT_EQ(1, escorts.GetEscorterIndex(c));
    EXPECT_EQ(5.0f, escorts.GetLargestEscorterSize());

    // Places in the world: the offset turned with the hull and moved to its position; one not registered is
    // given the hull's position.
    hull->SetPosition({100.0f, 0.0f, 0.0f}, 1);
    // A quarter turn about Y, so an offset that was not turned with the hull would miss the
    // expected place.
    hull->SetOrientation(Quaternion::FromAxisAngle(Vec3::AxisY, 3.14159265f * 0.5f), 1);
    // The velocity starts at nines, so the zeros expected later show that the call really wrote
    // it.
    Vec3 place, velocity{9, 9, 9};
    escorts.QueryEscorterPositionAndVelocity(a, place, velocity);
    Vec3 offset = EscortDispatcher::GetPlaceOffset(0, hull->GetSize());
    // Turns the offset in place, so it has to happen before the hull's position is added.
    Quaternion::RotateVector(hull->GetOrientation(), offset);
    ExpectRoughly(hull->GetPosition() + offset, place, "the first place");
    ExpectRoughly(Vec3(), velocity, "the hull rests");
    // An id that is not registered is logged and gets a zero offset, which leaves the hull's own
    // position.
    escorts.QueryEscorterPositionAndVelocity(b, place, velocity);
    ExpectRoughly(hull->GetPosition(), place, "not registered");
    EXPECT_NE(std::string::npos,
              log.Text().find("EscortDispatcher::GetEscorterIndex(EscorterID id) : requiested id is not "
                              "regidtered\n"));

    // Without an owner nothing is given.
    EscortDispatcher loose;
    // Recognisable values that have to survive: without an owner the call logs and returns without
    // writing either output.
    Vec3 untouched{1, 2, 3}, still{4, 5, 6};
    loose.QueryEscorterPositionAndVelocity(a, untouched, still);
    ExpectRoughly({1, 2, 3}, untouched, "no owner");
    ExpectRoughly({4, 5, 6}, still, "no owner");
    EXPECT_NE(std::string::npos,
              log.Text().find("EscortDispatcher::QueryEscorterPositionAndVelocity() : owner is NULL\n"));
}

TEST_F(EscortDispatcherTest, WithScriptPerksTheScriptGivesThePlaces) {
    HangarScripts scripts;
    SpaceCarcass* hull = MakeHull();
    EscortDispatcher& escorts = hull->GetEscortDispatcher();
    escorts.Register(4.0f);
    // The second of two escorters, so its index is 1, and its size of 6 is the largest.
    const int32_t second = escorts.Register(6.0f);
    PilotSkills::SetUsesScriptPerks(1);
    // Returns its three arguments as the vector, so the resulting place shows what was passed and
    // in which order: 2, 6 and 1. The hull stands at the origin, unturned, and adds nothing.
    scripts.functions["escortDispatcher"] = [](const std::vector<ScriptParam::Value>& in) {
        return std::vector<ScriptParam::Value>{
            HangarScripts::Vector({static_cast<float>(in[0].number), static_cast<float>(in[1].number),
                                   static_cast<float>(in[2].number)})};
    };
    Vec3 place, velocity;
    escorts.QueryEscorterPositionAndVelocity(second, place, velocity);
    ExpectRoughly({2.0f, 6.0f, 1.0f}, place, "the owner's size, the largest escorter's and the index");
    scripts.functions["escortDispatcher"] = [](const std::vector<ScriptParam::Value>&) {
        return std::vector<ScriptParam::Value>{HangarScripts::Number(3)};
    };
    escorts.QueryEscorterPositionAndVelocity(second, place, velocity);
    ExpectRoughly(Vec3(), place, "no vector: no offset");
    // Puts the static switch back, so that later tests get the built-in pattern again.
    PilotSkills::SetUsesScriptPerks(0);
}

// Whatever keeps the script from giving a vector, the escorter is placed on the hull and the log says that no
// vector came back, after the missing function's own line when there is no function.
TEST_F(EscortDispatcherTest, WithoutAScriptVectorTheHullsPositionIsGivenAndLogged) {
    const std::string notAVector =
        "(ERROR) [ScriptSystem]Error - ScriptParam:GetVector3(1 arg) isn't a Vector3";
    const std::string missing =
        "[ScriptSystem] ScriptParam' function escortDispatcher not exist in scriptspace!!!";
    struct Case {
        const char* what;
        bool defined;
        // The complete log expected for the case, in order; an additional line fails the test too.
        std::vector<std::string> lines;
    } cases[] = {
        {"no function", false, {missing, notAVector}},
        {"a number", true, {notAVector}},
    };
    HangarScripts scripts;
    SpaceCarcass* hull = MakeHull();
    // Away from the origin, so the hull's position cannot be mistaken for a zero vector or for the
    // ones that place starts with.
    hull->SetPosition({10.0f, 20.0f, 30.0f}, 1);
    EscortDispatcher& escorts = hull->GetEscortDispatcher();
    const int32_t id = escorts.Register(4.0f);
    PilotSkills::SetUsesScriptPerks(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the function of the case before, so that a case marked as not defined really
        // finds none.
        scripts.functions.clear();
        if (c.defined)
            scripts.functions["escortDispatcher"] = [](const std::vector<ScriptParam::Value>&) {
                return std::vector<ScriptParam::Value>{HangarScripts::Number(3)};
            };
        // Created anew for each case, after the set-up, so it holds only the lines of this one
        // query.
        testsupport::LogCapture log;
        Vec3 place{1, 1, 1}, velocity;
        escorts.QueryEscorterPositionAndVelocity(id, place, velocity);
        ExpectRoughly(hull->GetPosition(), place, c.what);
        EXPECT_EQ(c.lines, testsupport::UnstampedLines(log.Text()));
    }
    PilotSkills::SetUsesScriptPerks(0);
}

TEST_F(EscortDispatcherTest, TheSavedFormIsACountAndPairs) {
    SpaceCarcass* hull = MakeHull();
    EscortDispatcher& escorts = hull->GetEscortDispatcher();
    const int32_t a = escorts.Register(5.0f);
    const int32_t b = escorts.Register(7.5f);
    MemoryStream stream;
    ASSERT_EQ(1, escorts.SaveState(stream));
    // A count of 4 bytes and two pairs of id and size at 8 bytes each make 20.
    EXPECT_EQ(20, stream.GetSize());
    // Has no owner; loading, indices and sizes work without one.
    EscortDispatcher loaded;
    ASSERT_EQ(1, loaded.LoadState(stream));
    EXPECT_EQ(1, loaded.GetEscorterIndex(b));
    EXPECT_EQ(7.5f, loaded.GetLargestEscorterSize());
    // The map is emptied first; a negative count reads no pair, a count beyond the stream fails at the end.
    struct Case {
        int32_t count;
        int result;
        // The index of the first escorter after the load, -1 when it is absent. With a count of 3
        // and one pair in the stream the load fails, yet the pair already read stays, so the index
        // is 0.
        int32_t indexOfA;
    } cases[] = {{-1, 1, -1}, {0, 1, -1}, {1, 1, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        MemoryStream saved;
        ASSERT_EQ(1, escorts.SaveState(saved));
        // Fills the dispatcher with both escorters again, so that each case shows the old entries
        // being dropped, even when the load fails or reads nothing.
        ASSERT_EQ(1, loaded.LoadState(saved));
        ASSERT_EQ(1, loaded.GetEscorterIndex(b));
        MemoryStream damaged;
        WriteInt32(damaged, c.count);
        WriteInt32(damaged, a);
        WriteFloat(damaged, 1.0f);
        EXPECT_EQ(c.result, loaded.LoadState(damaged));
        EXPECT_EQ(-1, loaded.GetEscorterIndex(b));
        EXPECT_EQ(c.indexOfA, loaded.GetEscorterIndex(a));
    }
}

}  // namespace
