// The mothership's cargo pickup: which floating object it draws in first, that only the player's mothership
// standing (nearly) still pulls, that a load already coming fast enough is pushed no further, and what comes
// on board: into the mothership's hold, its sign gone, told in the game log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/tactics/CargoCollector.h"
#include "core/EngineList.h"
#include "world/Inventory.h"
#include "world/KinematicCarcass.h"
#include "world/PilotlessSign.h"

namespace {

constexpr float kPickupDt = 0.05f;

class CargoCollectorTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        parameters->m_moduleAdsorbtionRadius = 500.0f;
        parameters->m_moduleAdsorbtionSpeed = 10.0f;
        body.mothership = 1;
        body.size = 2.0f;
        collector.SetOwner(&body);
    }

    // A fighter of the hull database at the point, with a pilot of the database when piloted.
    ShipCarcass* Fighter(const Vec3& at, bool piloted) {
        auto* ship = RTTI_cast<ShipCarcass>(piloted ? Seat("Plain", "interceptor")->GetShip()
                                                    : modules->CreateCarcass("interceptor"));
        EXPECT_NE(nullptr, ship);
        if (ship) ship->SetPosition(at, 1);
        return ship;
    }

    PointMassOwner body;
    CargoCollector collector;
};

// The game log's lines with their seconds, and texts that show they were localised.
class OnBoardHooks final : public TestCrewHooks {
public:
    String Localize(const char* key) override { return String(("<" + std::string(key) + ">").c_str()); }
    void AddGameLogMessageFor(const char* text, float seconds) override {
        shown.emplace_back(text);
        lifetimes.push_back(seconds);
    }
    std::vector<std::string> shown;
    std::vector<float> lifetimes;
};

// Piloted fighters and hulls of other kinds are never cargo; of the rest the nearest comes first, and of two
// at the same distance the first listed.
TEST_F(CargoCollectorTest, TheNearestPilotlessInterceptorIsChosenFirst) {
    ShipCarcass* piloted = Fighter({0, 0, 10}, true);
    ShipCarcass* far = Fighter({0, 0, 300}, false);
    ShipCarcass* near = Fighter({0, 0, 100}, false);
    ShipCarcass* same = Fighter({0, 100, 0}, false);
    auto* carrier = RTTI_cast<ShipCarcass>(modules->CreateCarcass("carrier"));
    ASSERT_NE(nullptr, carrier);
    carrier->SetPosition({0, 0, 5}, 1);
    const struct {
        const char* name;
        std::vector<ShipCarcass*> listed;
        ShipCarcass* chosen;
    } cases[] = {
        {"nothing", {}, nullptr},
        {"only a piloted fighter and a carrier", {piloted, carrier}, nullptr},
        {"the nearer of two", {far, piloted, near}, near},
        {"the first of equals", {same, near}, same},
        {"the first of equals, listed the other way", {near, same}, near},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineList list;
        for (ShipCarcass* ship : c.listed) list.Append(ship);
        EXPECT_EQ(c.chosen, CargoCollector::ChooseCargo(list, Vec3()));
    }
}

// Only the player's mothership that moves at most one unit a second pulls (the beam shows while it does).
TEST_F(CargoCollectorTest, OnlyTheStillMothershipPulls) {
    Fighter({0, 0, 100}, false);
    const struct {
        const char* name;
        int mothership;
        float speed;
        bool pulls;
    } cases[] = {
        {"still", 1, 0.0f, true},
        {"slow", 1, 0.9f, true},
        {"moving", 1, 1.1f, false},
        {"an enemy carrier", 0, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body.mothership = c.mothership;
        body.velocity = {0.0f, 0.0f, c.speed};
        collector.Update(kPickupDt);
        EXPECT_EQ(c.pulls, collector.GetBeam() != nullptr);
        collector.Release();
    }
}

// The pull speeds a load up toward the ship only while it comes slower than the pickup speed (10 here).
TEST_F(CargoCollectorTest, ALoadComingFastEnoughIsPushedNoFurther) {
    const struct {
        const char* name;
        float towardShip;
        bool pushed;
    } cases[] = {
        {"at rest", 0.0f, true},
        {"coming slowly", 5.0f, true},
        {"coming at the pickup speed", 10.5f, false},
        {"coming faster", 20.0f, false},
        {"drifting away", -5.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShipCarcass* load = Fighter({0, 0, 300}, false);
        KinematicCarcass& moving = load->GetBody();
        load->ApplyImpulseAtPosition({0.0f, 0.0f, -c.towardShip * load->GetMass()}, load->GetPosition());
        moving.Step(kPickupDt);
        moving.ClearImpulses();
        ASSERT_NEAR(c.towardShip, -load->GetBodyVelocity().z, 0.5f);
        collector.Update(kPickupDt);
        // The push goes to the first tracked point, toward the ship (-Z).
        const double pushed = -moving.GetImpulse(1).z;
        if (c.pushed) {
            EXPECT_NEAR(10.0f * load->GetMass() * kPickupDt, pushed, 1e-3);
        } else {
            EXPECT_EQ(0.0, pushed);
        }
        load->DeleteThis();
        collector.Release();
    }
}

// A pilotless fighter within reach comes on board: it goes into the mothership's hold, loses the sign that
// marked it, and the game log tells it for three seconds in the player's words.
TEST_F(CargoCollectorTest, AFighterTakenOnBoardGoesIntoTheHoldWithoutItsSign) {
    OnBoardHooks hooks;
    CrewHooks::Install(&hooks);
    teams->CreatePlayer();
    AddPlayerPilot("Mothership", "Ace", "carrier");
    GameModules::Inventory* hold = teams->GetPlayer()->GetMothershipInventory();
    ASSERT_NE(nullptr, hold);
    const int32_t held = hold->GetItemCount();

    auto* fighter = RTTI_cast<Interceptor>(Fighter({0, 0, 100}, false));
    ASSERT_NE(nullptr, fighter);
    auto& sign = const_cast<PilotlessSign&>(fighter->GetPilotlessSign());
    Interceptor::ShowPilotlessSign(sign, fighter->GetMesh());
    ASSERT_EQ(1, sign.Exists());
    collector.Update(kPickupDt);
    EXPECT_TRUE(hooks.shown.empty()) << "out of reach, only pulled";
    EXPECT_EQ(1, sign.Exists());

    fighter->SetPosition({0, 0, 1}, 1);
    collector.Update(kPickupDt);
    EXPECT_EQ(0, sign.Exists());
    EXPECT_EQ(held + 1, hold->GetItemCount());
    EXPECT_LE(0, hold->FindItemIndexForObject(fighter));
    ASSERT_EQ(1u, hooks.shown.size());
    const std::string& told = hooks.shown.front();
    EXPECT_EQ(0u, told.find("<#UI_CargoOnBoard> <")) << told;
    EXPECT_EQ('>', told.back()) << told;
    EXPECT_EQ(3.0f, hooks.lifetimes.front());
    collector.Release();
    CrewHooks::Install(&crewHooks);
}

}  // namespace
