// What the hulls ask of a flight about its members' modules: the best guided-rocket range, whether a pilot is
// ready to launch on its task, whether the flight's anti-missile systems destroy a missile, and the aura a
// group's special action puts on the ships of each flight.
#include <gtest/gtest.h>

#include "CrewSceneFixture.h"
#include "RecordingPilotAI.h"
#include "modules/ModuleClasses.h"
#include "modules/RocketModule.h"
#include "modules/RocketParts.h"
#include "modules/SystemModule.h"
#include "render/MeshObject.h"

namespace {

class FlightModulesTest : public CrewSceneFixture {
protected:
    void SetUp() override {
        CrewSceneFixture::SetUp();
        ClassTable::RegisterModuleClasses();
        imd::Mesh ship = EmptyMesh();
        ship.bound = {0.0f, 0.0f, 0.0f, 5.0f};
        for (const char* point : {"ROCKETS:R1", "SYSTEM:S1"}) ship.refPoints.push_back(Point(point));
        WriteMesh("ball", ship);
        WriteBall("launcher", 0.5f);
        WriteFile("data/pfx/AuraFX/glow.afx", "[AURAFX]\ncount=1\n\n[AURAFX_1]\nminSizeFactor=1\n");
        flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("Wing");
    }

    // A ship with a rocket and a system slot, flown by a new pilot of the flight; a ship that is not set up
    // has no mesh.
    ShipCarcass* MakeShip(bool setUp = true) {
        auto* ship = new Corvette();
        ship->SetName("ship");
        ship->SetMeshName("ball");
        ship->SetHitPoints(100.0f);
        ship->SetMass(10.0f);
        ship->m_holderProperties.rockets.Set(1);
        ship->m_holderProperties.systems.Set(1);
        if (setUp) {
            EXPECT_EQ(1, ship->InitInstance());
        }
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName("pilot");
        ship->SetPilot(pilot);
        flight->AddPilot(pilot);
        return ship;
    }

    // A loaded homing launcher of the range with a full magazine, fitted to the ship.
    HomingRocket* FitLauncher(ShipCarcass* ship, float range) {
        auto* launcher = new HomingRocket();
        launcher->SetName("homing");
        launcher->SetMeshName("launcher");
        launcher->max_distance.Set(range);
        launcher->max_rocket_count.Set(3);
        launcher->InitInstance();
        EXPECT_EQ(1, ShipCarcass::AttachModule(launcher, ship, "", 0, 0));
        return launcher;
    }

    // The aura nodes the ship's mesh carries.
    static int32_t Auras(ShipCarcass* ship) {
        MeshObject* mesh = ship->GetMesh();
        int32_t count = 0;
        for (int32_t i = 0; mesh && i < mesh->GetChildCount(); ++i)
            count += mesh->GetChild(i)->GetName().EqualsText("AURAFX@glow.afx") ? 1 : 0;
        return count;
    }

    ShipFlight* flight = nullptr;
};

TEST_F(FlightModulesTest, TheBestRocketMeasureIsTheLongestRangeOfAReadyGuidedLauncher) {
    EXPECT_EQ(0.0f, flight->GetBestRocketMeasure());
    ShipCarcass* first = MakeShip();
    ShipCarcass* second = MakeShip();
    MakeShip();  // no launcher
    HomingRocket* near = FitLauncher(first, 300.0f);
    HomingRocket* far = FitLauncher(second, 800.0f);
    EXPECT_EQ(800.0f, flight->GetBestRocketMeasure());
    far->SetRocketCount(0);
    EXPECT_EQ(300.0f, flight->GetBestRocketMeasure());
    near->ClearLoaded();
    EXPECT_EQ(0.0f, flight->GetBestRocketMeasure());
    // A deleted ship counts no more.
    far->SetRocketCount(3);
    second->DeleteThis();
    EXPECT_EQ(0.0f, flight->GetBestRocketMeasure());
}

TEST_F(FlightModulesTest, APilotIsReadyOnlyWithAGuidedLauncherAndATask) {
    ShipCarcass* ship = MakeShip();
    EXPECT_FALSE(flight->AnyPilotReady());
    FitLauncher(ship, 500.0f);
    ASSERT_EQ(1, ship->HasReadyRocketLauncher());
    auto* pilot = RTTI_cast<GamePilot>(ship->GetPilot());
    ASSERT_NE(nullptr, pilot);
    ASSERT_NE(nullptr, pilot->GetAI());
    // Ready only while the AI acts as its leader says or leads the flight.
    EXPECT_EQ(0, pilot->CheckShipAndTask());
    EXPECT_FALSE(flight->AnyPilotReady());
    RecordingPilotAI::Of(pilot)->leaderOrActing = 1;
    EXPECT_EQ(1, pilot->CheckShipAndTask());
    EXPECT_TRUE(flight->AnyPilotReady());
}

TEST_F(FlightModulesTest, AWingmansAntiMissileSystemCoversTheFlight) {
    ShipCarcass* target = MakeShip();
    ShipCarcass* wingman = MakeShip();
    auto* missile = new HomingSeeker();
    missile->Init(nullptr, target, nullptr, 0);
    auto* other = new GameObject();
    EXPECT_FALSE(flight->AnyFlightAMSCovers(*other)) << "only rocket seekers are covered";
    other->DeleteThis();
    EXPECT_FALSE(flight->AnyFlightAMSCovers(*missile)) << "no anti-missile system in the flight";
    EXPECT_EQ(HomingSeeker::kHoming, missile->GetFlags() & HomingSeeker::kHoming);

    auto* ams = new FlightAMSModule();
    ams->SetName("ams");
    ams->InitInstance();
    ams->SetJammerPower(500.0f);
    ams->EnableFlightMode();
    ASSERT_EQ(1, ShipCarcass::AttachModule(ams, wingman, "", 0, 0));
    EXPECT_TRUE(flight->AnyFlightAMSCovers(*missile));
    EXPECT_EQ(0, missile->GetFlags() & HomingSeeker::kHoming) << "the wingman's system defeated the seeker";
    missile->DeleteThis();
}

TEST_F(FlightModulesTest, AnAuraGoesOnEveryShipButTheExcludedPilotsUntilOneCannotTakeIt) {
    ShipCarcass* leader = MakeShip();
    ShipCarcass* second = MakeShip();
    ShipCarcass* third = MakeShip();
    auto* user = RTTI_cast<GamePilot>(leader->GetPilot());
    EXPECT_TRUE(flight->ApplyAuraToShips("glow.afx", 2.0f, user));
    EXPECT_EQ(0, Auras(leader));
    EXPECT_EQ(1, Auras(second));
    EXPECT_EQ(1, Auras(third));
    // The group passes its user on to each flight.
    EXPECT_EQ(1, flight->GetGroup()->ApplyToShips("glow.afx", 2.0f, user));
    EXPECT_EQ(0, Auras(leader));
    EXPECT_EQ(2, Auras(third));

    // A ship without a mesh refuses the aura: the ships after it go without.
    ShipFlight* broken = teams->CreateTeam("U")->CreateGroup("H")->CreateFlight("Broken");
    flight = broken;
    ShipCarcass* first = MakeShip();
    MakeShip(false);
    ShipCarcass* last = MakeShip();
    EXPECT_FALSE(broken->ApplyAuraToShips("glow.afx", 2.0f, nullptr));
    EXPECT_EQ(1, Auras(first));
    EXPECT_EQ(0, Auras(last));
    EXPECT_TRUE(teams->CreateTeam("V")->CreateGroup("")->CreateFlight("")->ApplyAuraToShips("glow.afx", 1.0f,
                                                                                            nullptr));
}

// An action without an aura asks for ".afx": every ship takes it and shows nothing.
TEST_F(FlightModulesTest, AnActionWithoutAnAuraPassesOverEveryShip) {
    ShipCarcass* first = MakeShip();
    ShipCarcass* second = MakeShip();
    EXPECT_TRUE(flight->ApplyAuraToShips(".afx", 2.0f, nullptr));
    EXPECT_EQ(1, flight->GetGroup()->ApplyToShips(".afx", 2.0f, nullptr));
    EXPECT_EQ(0, Auras(first));
    EXPECT_EQ(0, Auras(second));
}

}  // namespace
