// The mothership's cargo pickup: which floating object it draws in first, and that only the player's
// mothership standing (nearly) still pulls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/tactics/CargoCollector.h"
#include "core/EngineList.h"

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

}  // namespace
