// What the AI's tasks ask of it: answers without a ship, the flight's distances and roles, what is in the
// way, and the ranges of the ship's weapons.
#include <memory>
#include <string>
#include <vector>

#include "AIFixture.h"
#include "core/ClassRegistry.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "modules/GunModule.h"
#include "modules/RocketModule.h"
#include "world/SpaceCarcass.h"

namespace {

class PilotAIQueriesTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        // A fighter with room for two small guns and a rocket launcher besides the fixture's hulls.
        imd::Mesh mesh = EmptyMesh();
        mesh.bound = {0.0f, 0.0f, 0.0f, 1.0f};
        mesh.spheres.push_back(mesh.bound);
        for (const char* point : {"SMALLGUN:S1", "SMALLGUN:S2", "ROCKETS:R1"})
            mesh.refPoints.push_back(Point(point, {0.0f, 0.0f, 1.0f}));
        WriteMesh("gunship", mesh);
        std::string hulls = Hulls();
        std::string armed = SmallShip("Corvette", "gunship");
        armed.replace(armed.find("<mesh_name>ball"), 15, "<mesh_name>gunship");
        armed.replace(armed.find("<small_guns>0"), 13, "<small_guns>2");
        armed.replace(armed.find("<rockets>0"), 10, "<rockets>1");
        hulls.insert(hulls.find("</Carcasses>"), armed);
        WriteFile("data/game/carcasses.xml", hulls);
        ASSERT_EQ(1, modules->LoadCarcassXML());
    }

    static bool Same(const Vec3& a, const Vec3& b) { return Vec3::NearlyEqual(a, b, 0.0f) != 0; }
    template <class T>
    static T* Weapon(float range) {
        auto* weapon = new T();
        weapon->SetName("weapon");
        weapon->SetMass(1.0f);
        weapon->InitInstance();
        weapon->max_distance.Set(range);
        return weapon;
    }
};

// An AI whose pilot has no ship, or whose ship is gone, answers every question plainly and moves nothing.
TEST_F(PilotAIQueriesTest, WithoutAShipEveryQueryHasItsPlainAnswer) {
    std::unique_ptr<Serializable> lonely(ClassRegistry::CreateInstance(PilotAI::kClassID));
    std::unique_ptr<Serializable> left(ClassRegistry::CreateInstance(PilotAI::kClassID));
    auto* lone = dynamic_cast<PilotAI*>(lonely.get());
    auto* bereft = dynamic_cast<PilotAI*>(left.get());
    ASSERT_TRUE(lone && bereft);
    GamePilot* pilot = Seat("Ace");
    bereft->OnAttach(pilot);
    ASSERT_NE(nullptr, bereft->GetShip());
    pilot->GetShip()->DeleteThis();
    BaseCarcass* rock = modules->CreateCarcass("rock");
    ASSERT_NE(nullptr, rock);

    for (PilotAI* ai : {lone, bereft}) {
        SCOPED_TRACE(ai == lone ? "no pilot" : "ship gone");
        EXPECT_EQ(nullptr, ai->GetShip());
        const Vec3 point{1, 2, 3};
        const struct {
            const char* name;
            float answer;
        } numbers[] = {
            {"max speed", ai->GetMaxSpeed()},
            {"manoeuvrability", ai->GetManeuverability()},
            {"ship id", static_cast<float>(ai->GetShipID())},
            {"impulse of a speed", ai->SpeedToImpulse(10)},
            {"acceleration of a speed", ai->SpeedToAcceleration(10)},
            {"max impulse", ai->GetMaxImpulse()},
            {"mass", ai->GetMass()},
            {"size", ai->GetSize()},
            {"steering power", ai->GetSteeringPower()},
            {"impulse", static_cast<float>(ai->AddImpulse(point, 0))},
            {"weapons target", static_cast<float>(ai->SetWeaponsTarget(rock, 1))},
            {"guns target", static_cast<float>(ai->SetGunsTarget(rock, 1))},
            {"rockets target", static_cast<float>(ai->SetRocketsTarget(rock, 1))},
            {"clear target", static_cast<float>(ai->ClearWeaponsTarget())},
            {"hostile", static_cast<float>(ai->IsHostile(rock))},
            {"leader", static_cast<float>(ai->IsLeader())},
            {"flight flag", static_cast<float>(ai->SetFlightFlag(1))},
            {"dock", static_cast<float>(ai->DockIntoMothership())},
            {"mothership", static_cast<float>(ai->IsPlayerMothership())},
            {"interceptor", static_cast<float>(ai->IsInterceptor())},
            {"corvette", static_cast<float>(ai->IsCorvette())},
            {"big ship", static_cast<float>(ai->IsBigShip())},
            {"station", static_cast<float>(ai->IsStation())},
            {"cloak on", static_cast<float>(ai->SwitchCloakOn())},
            {"repairers off", static_cast<float>(ai->SwitchRepairersOff())},
            {"repair power", ai->GetRepairPower()},
            {"big gun", static_cast<float>(ai->HasBigGun())},
            {"turret", static_cast<float>(ai->HasTurret())},
        };
        for (const auto& n : numbers) EXPECT_EQ(0.0f, n.answer) << n.name;
        EXPECT_EQ(nullptr, ai->GetFlight());
        EXPECT_EQ(nullptr, ai->FindObstacleAt(point));
        EXPECT_TRUE(Same(Vec3(), ai->GetPosition()));
        EXPECT_TRUE(Same(Vec3(), ai->GetVelocity()));
        EXPECT_TRUE(Same(Vec3(), ai->GetPointPosition(3)));
        EXPECT_TRUE(Same(Vec3(), ai->GetTractorBeamPointToward(point)));
        EXPECT_TRUE(Same(point, ai->WorldToLocalPoint(point)));
        EXPECT_TRUE(Same(point, ai->LocalToWorldDirection(point)));
        EXPECT_TRUE(ai->GetTeamName().IsNull());
        // No flight: the chase distance; a space object is always seen, nothing else without a ship.
        EXPECT_EQ(900.0f, ai->GetEngageDistance());
        EXPECT_EQ(300.0f, ai->GetCloseCombatDistance());
        EXPECT_EQ(1, ai->CanSee(rock, 0));
        EXPECT_EQ(0, ai->CanSee(nullptr, 0));
        std::vector<WeaponRange> ranges;
        WeaponRange longest;
        EXPECT_EQ(0, ai->GetWeaponRanges(ranges));
        EXPECT_EQ(0, ai->GetLongestWeapon(longest));
        EXPECT_TRUE(ranges.empty());
        Vec3 place{7, 7, 7}, velocity{7, 7, 7};
        ai->GetFormationPlace(place, velocity);
        EXPECT_TRUE(Same(Vec3{7, 7, 7}, place));
    }
}

// The engage distance follows the flight: its ambush, its own distance, -1 for none and 0 for the chase
// distance. The leader leads; a wingman's ship is never an obstacle, a stranger's is, and a point at the ship
// itself has none.
TEST_F(PilotAIQueriesTest, TheFlightsDistancesRolesAndObstacles) {
    ShipFlight* flight = Flight("Blue", "Blues", {"Ace", "Plain"});
    PilotAI* lead = AI(flight, 0);
    PilotAI* wing = AI(flight, 1);
    ASSERT_NE(nullptr, lead);
    ASSERT_NE(nullptr, wing);
    const struct {
        int32_t ambush;
        int32_t engage;
        float distance;
    } distances[] = {{1, 250, 400.0f}, {0, 250, 250.0f}, {0, -1, 0.0f}, {0, 0, 900.0f}, {0, -7, 900.0f}};
    for (const auto& d : distances) {
        flight->SetAmbushFlag(d.ambush);
        flight->SetEngageDistance(d.engage);
        EXPECT_EQ(d.distance, lead->GetEngageDistance()) << d.ambush << " " << d.engage;
    }
    EXPECT_EQ(1, lead->IsLeader());
    EXPECT_EQ(0, wing->IsLeader());
    EXPECT_EQ(1, wing->SetFlightFlag(1));
    EXPECT_EQ(1, flight->GetCloakFlag());

    ShipCarcass* own = lead->GetShip();
    ShipCarcass* wingman = wing->GetShip();
    GamePilot* stranger = Seat("Hero");
    own->SetPosition(Vec3{0, 0, 0}, 1);
    wingman->SetPosition(Vec3{0, 0, 200}, 1);
    stranger->GetShip()->SetPosition(Vec3{0, 0, -200}, 1);
    EXPECT_EQ(nullptr, lead->FindObstacleAt(Vec3{0, 0, 0.005f}));
    EXPECT_EQ(nullptr, lead->FindObstacleAt(Vec3{0, 0, 200}));
    EXPECT_EQ(stranger->GetShip(), lead->FindObstacleAt(Vec3{0, 0, -200}));
    // The hull a chase has for its goal is not in its own way; another beside it is, and so is one the
    // way back to the ship crosses.
    parameters->m_assumedFlightSize = 20.0f;
    const uint32_t goal = stranger->GetShip()->GetObjectUniqID();
    EXPECT_EQ(nullptr, lead->FindObstacleAt(Vec3{0, 0, -200}, goal));
    GamePilot* beside = Seat("Plain");
    beside->GetShip()->SetPosition(Vec3{0, 0, -100}, 1);
    EXPECT_EQ(beside->GetShip(), lead->FindObstacleAt(Vec3{0, 0, -200}, goal));
    beside->GetShip()->SetPosition(Vec3{0, 0, -190}, 1);
    EXPECT_EQ(beside->GetShip(), lead->FindObstacleAt(Vec3{0, 0, -200}, goal));
    // Not the player's mothership: the tractor beam starts at the ship.
    EXPECT_TRUE(Same(own->GetPosition(), lead->GetTractorBeamPointToward(Vec3{5, 5, 5})));
}

// A ship sees a ship of another flight when its group's sight holds that flight: near enough for its own
// sensor (a fighter of signature 2 resolves at about 110), not far beyond; a ship of no flight is always
// seen, and a range shorter than the distance hides even a seen ship.
TEST_F(PilotAIQueriesTest, AShipSeesTheFlightsItsGroupsSightHolds) {
    PilotAI* ai = AI(Flight("Blue", "Blues", {"Ace"}), 0);
    ASSERT_NE(nullptr, ai);
    ShipCarcass* near = AI(Flight("Red", "Reds", {"Plain"}), 0)->GetShip();
    ShipCarcass* far = AI(Flight("Red", "Raiders", {"Hero"}), 0)->GetShip();
    ShipCarcass* loner = MakeShip();
    ai->GetShip()->SetPosition(Vec3{0, 0, 0}, 1);
    near->SetPosition(Vec3{0, 0, 80}, 1);
    far->SetPosition(Vec3{0, 0, 3000}, 1);
    loner->SetPosition(Vec3{0, 0, 5000}, 1);
    EXPECT_EQ(1, ai->CanSee(near, 0));
    EXPECT_EQ(0, ai->CanSee(near, 50));
    EXPECT_EQ(0, ai->CanSee(far, 0));
    EXPECT_EQ(1, ai->CanSee(loner, 0));
}

// Two guns of one kind and range and a longer rocket launcher give two ranges, the gun's first; the launcher
// is the longest weapon, and the ship has neither big guns nor turrets.
TEST_F(PilotAIQueriesTest, WeaponRangesAreTheShipsDistinctWeaponsShortestFirst) {
    GamePilot* pilot = Seat("Ace", "gunship");
    PilotAI* ai = AI(pilot);
    ASSERT_NE(nullptr, ai);
    ShipCarcass* ship = ai->GetShip();
    ASSERT_EQ(1, ShipCarcass::AttachModule(Weapon<SmallGun>(600), ship, "", 0, 0));
    ASSERT_EQ(1, ShipCarcass::AttachModule(Weapon<SimpleRocket>(1500), ship, "", 0, 0));
    ASSERT_EQ(1, ShipCarcass::AttachModule(Weapon<SmallGun>(600), ship, "", 0, 0));
    std::vector<WeaponRange> ranges;
    ASSERT_EQ(1, ai->GetWeaponRanges(ranges));
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(600.0f, ranges[0].range);
    EXPECT_EQ(SmallGun::kClassID, ranges[0].classId);
    EXPECT_EQ(1500.0f, ranges[1].range);
    EXPECT_EQ(SimpleRocket::kClassID, ranges[1].classId);
    WeaponRange longest;
    ASSERT_EQ(1, ai->GetLongestWeapon(longest));
    EXPECT_EQ(1500.0f, longest.range);
    EXPECT_EQ(0, ai->HasBigGun());
    EXPECT_EQ(0, ai->HasTurret());
    std::vector<WeaponRange> none;
    EXPECT_EQ(1, ai->GetTurretRanges(none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
