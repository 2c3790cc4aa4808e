// Formations: the built-in places, the script formation's call and cache, the world places and each ship's
// place in its flight, the name rules of the flight's control and the rebuild after a load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CrewFixture.h"
#include "CrewSceneFixture.h"
#include "core/MemoryStream.h"
#include "world/ScriptParam.h"

namespace {

void ExpectNear(const Vec3& expected, const Vec3& actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// A script function "wing" answering place i at (i, size, count), and "short" answering two places only.
class FormationScripts : public ScriptParam::Backend {
public:
    FormationScripts() { ScriptParam::SetBackend(this); }
    ~FormationScripts() override { ScriptParam::SetBackend(nullptr); }
    int32_t HasFunction(const char* name) override { return Known(name); }
    int32_t Call(const char* name, const ScriptParam::ValueList& arguments, ScriptParam::ValueList& results,
                 std::string&) override {
        if (!Known(name)) return kNoFunction;
        calls.push_back(name);
        const int32_t given = std::string(name) == "short" ? 2 : results.Size();
        for (int32_t i = 0; i < given && i < results.Size(); ++i) {
            results[i].kind = ScriptParam::Value::kVector;
            results[i].vector = Vec3{static_cast<float>(i), static_cast<float>(arguments[0].number),
                                     static_cast<float>(arguments[1].number)};
        }
        return 1;
    }
    std::vector<std::string> calls;

private:
    static int32_t Known(const char* name) {
        return std::string(name) == "wing" || std::string(name) == "short";
    }
};

bool Logged(const testsupport::LogCapture& log, const char* text) {
    return log.Text().find(text) != std::string::npos;
}

using FlightFormationTest = CrewFixture;

TEST_F(FlightFormationTest, TheBuiltInFormationPlacesTheWingmenBehindAndBesideTheLeader) {
    for (const char* name : {"DefaultShipFormation", "shipFormation"}) {
        std::unique_ptr<FlightFormation> formation(FlightAIControl::CreateFormation(name));
        ASSERT_NE(nullptr, dynamic_cast<DefaultFlightFormation*>(formation.get())) << name;
        FormationPlaces places;
        formation->GetPlaces(10.0f, 3, places);
        const Vec3 expected[] = {{0, 0, 0},    {20, 0, -30},  {-20, 0, -40},
                                 {0, 20, -60}, {0, -10, -70}, {0, 0, -100}};
        for (size_t i = 0; i < places.size(); ++i)
            ExpectNear(expected[i], places[i], name + std::to_string(i));
    }
    std::unique_ptr<FlightFormation> lower(FlightAIControl::CreateFormation("defaultShipFormation"));
    auto* script = dynamic_cast<ScriptFlightFormation*>(lower.get());
    ASSERT_NE(nullptr, script) << "names are told apart by case";
    EXPECT_STREQ("defaultShipFormation", script->GetFunction().Text());
    EXPECT_EQ(nullptr, FlightAIControl::CreateFormation(""));
    EXPECT_EQ(nullptr, FlightAIControl::CreateFormation(nullptr));
}

TEST_F(FlightFormationTest, AScriptFormationAsksTheScriptsOnlyWhenSizeOrCountChange) {
    FormationScripts scripts;
    ScriptFlightFormation wing("wing");
    FormationPlaces places;
    wing.GetPlaces(4.0f, 3, places);
    ExpectNear({5, 4, 3}, places[5], "size and count reach the function");
    wing.GetPlaces(4.0f, 3, places);
    EXPECT_EQ(1u, scripts.calls.size()) << "cached";
    wing.GetPlaces(4.0f, 2, places);
    wing.GetPlaces(5.0f, 2, places);
    EXPECT_EQ(3u, scripts.calls.size());
    ExpectNear({2, 5, 2}, places[2], "the new places");

    // Fewer than six tables: the rest are the leader's place, reported.
    ScriptFlightFormation few("short");
    few.GetPlaces(1.0f, 6, places);
    ExpectNear({1, 1, 6}, places[1], "given");
    ExpectNear({0, 0, 0}, places[2], "missing");
    EXPECT_TRUE(Logged(log, "ScriptParam:GetVector3(3 arg) isn't a Vector3"));

    // No function: every place is the leader's, and it is reported once for the size and count.
    ScriptFlightFormation missing("noSuchFormation");
    missing.GetPlaces(1.0f, 2, places);
    for (const Vec3& place : places) ExpectNear({0, 0, 0}, place, "missing function");
    EXPECT_TRUE(Logged(log, "noSuchFormation not exist in scriptspace"));
}

TEST_F(FlightFormationTest, WorldPlacesTurnWithTheLeaderAndRunOnBehindTheSixth) {
    DefaultFlightFormation formation;
    std::vector<Vec3> places;
    // The leader heads along +X at (100, 5, 0); its side axis is then -Z.
    const Quaternion east = Quaternion::FromDirection(Vec3{1, 0, 0});
    FlightFormation::ComputePlaces(formation, east, {100, 5, 0}, 3, 10.0f, places);
    ASSERT_EQ(3u, places.size()) << "a flight of three gets three places";
    ExpectNear({100, 5, 0}, places[0], "the leader");
    ExpectNear({70, 5, -20}, places[1], "first wingman");
    ExpectNear({60, 5, 20}, places[2], "second wingman");
    // Seven and eight ships: the places past the six continue straight behind.
    FlightFormation::ComputePlaces(formation, Quaternion::Identity, {0, 0, 0}, 8, 10.0f, places);
    ASSERT_EQ(8u, places.size());
    ExpectNear({0, 0, -200}, places[6], "seventh");
    ExpectNear({0, 0, -300}, places[7], "eighth");
}

using FlightFormationSceneTest = CrewSceneFixture;

TEST_F(FlightFormationSceneTest, EachShipOfAFlightIsToldItsPlaceAroundTheLevelLeader) {
    WriteBall("ball", 5.0f);
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("F");
    const Vec3 leader{100.0f, 20.0f, -50.0f};
    ShipCarcass* ships[3];
    for (int32_t i = 0; i < 3; ++i) {
        ships[i] =
            MakePilotedShip(nullptr, "", leader + Vec3{40.0f * static_cast<float>(i), 0.0f, 0.0f}, 1.0f);
        flight->AddPilot(static_cast<GamePilot*>(ships[i]->GetPilot()));
    }
    // Nose up and to the east: only the heading counts, so the formation stays level.
    ships[0]->SetOrientation(Quaternion::FromDirection(Vec3{1, 1, 0}), 1);
    const float a = 2.0f * flight->GetLargestShipSize();
    ASSERT_GT(a, 0.0f);
    const Vec3 expected[] = {leader, leader + Vec3{-1.5f * a, 0, -a}, leader + Vec3{-2 * a, 0, a}};
    for (int32_t i = 0; i < 3; ++i) {
        Vec3 place, velocity{9, 9, 9};
        flight->GetAIControl().WhereIsMyPosition(*ships[i], place, velocity);
        ExpectNear(expected[i], place, "ship " + std::to_string(i));
        ExpectNear({0, 0, 0}, velocity, "the leader's velocity");
    }
    // A ship of no member keeps the leader's place.
    ShipCarcass* stranger = MakePilotedShip(nullptr, "", {0.0f, 0.0f, 0.0f}, 1.0f);
    Vec3 place, velocity;
    flight->GetAIControl().WhereIsMyPosition(*stranger, place, velocity);
    ExpectNear(leader, place, "stranger");
}

// Every member asks with the flight's own count, so a steady flight's script formation is run once however
// often its ships ask, and each ship gets its own place of that count.
TEST_F(FlightFormationSceneTest, AScriptFormationOfASteadyFlightRunsOnce) {
    FormationScripts scripts;
    WriteBall("ball", 5.0f);
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("F");
    ShipCarcass* ships[3];
    for (int32_t i = 0; i < 3; ++i) {
        ships[i] = MakePilotedShip(nullptr, "", Vec3{40.0f * static_cast<float>(i), 0.0f, 0.0f}, 1.0f);
        flight->AddPilot(static_cast<GamePilot*>(ships[i]->GetPilot()));
    }
    ASSERT_EQ(1, flight->SetFormation("wing"));
    const float size = flight->GetLargestShipSize();
    for (int update = 0; update < 30; ++update)
        for (int32_t i = 0; i < 3; ++i) {
            Vec3 place, velocity;
            flight->GetAIControl().WhereIsMyPosition(*ships[i], place, velocity);
            // The function's place i is (i, size, count), turned by the leader's heading along +Z.
            if (update == 0) ExpectNear({static_cast<float>(i), size, 3.0f}, place, std::to_string(i));
        }
    EXPECT_EQ(1u, scripts.calls.size());
}

TEST_F(FlightFormationTest, TheControlKeepsTheNameAndALoadBuildsTheFormationAgain) {
    FormationScripts scripts;
    ShipFlight* flight = MakeFlight("T", "G", {"lead", "one"});
    FlightAIControl& control = flight->GetAIControl();
    FlightFormation* built = control.formationObject.get();
    EXPECT_EQ(1, control.SetFormation("DefaultShipFormation", 0));
    EXPECT_EQ(built, control.formationObject.get()) << "the same name without force builds nothing";
    EXPECT_EQ(1, control.SetFormation("DefaultShipFormation", 1));
    EXPECT_NE(nullptr, dynamic_cast<DefaultFlightFormation*>(control.formationObject.get()));
    EXPECT_EQ(1, flight->SetFormation("wing"));
    EXPECT_NE(nullptr, dynamic_cast<ScriptFlightFormation*>(control.formationObject.get()));

    MemoryStream stream;
    ASSERT_EQ(1, flight->SaveState(stream));
    StartPendingTable();
    auto* loaded = new ShipFlight();
    ASSERT_EQ(1, loaded->LoadState(stream));
    GamePointer::ResolvePending();
    EXPECT_STREQ("wing", loaded->GetFormationName().Text());
    auto* rebuilt = dynamic_cast<ScriptFlightFormation*>(loaded->GetAIControl().formationObject.get());
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_STREQ("wing", rebuilt->GetFunction().Text());
    loaded->DeleteThis();
}

}  // namespace
