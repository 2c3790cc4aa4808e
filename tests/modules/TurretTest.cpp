// Turrets: the meshes and limits they set up from their reference points, turning within the angular speeds
// and the rise limits, the choice of targets (commanded, automatic, re-chosen each switch period), reach, and
// firing barrel by barrel. Fixed seed and steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "WeaponFixture.h"
#include "core/EngineList.h"
#include "core/MemoryStream.h"
#include "modules/TurretModule.h"
#include "support/LogCapture.h"
#include "world/GamePointer.h"

namespace {

// Twenty frames make a second, so a speed of 90 degrees per second turns 4.5 degrees a frame.
constexpr float kTurretStep = 0.05f;
// Radians in one degree: the turret takes its speeds and limits in degrees but reports its angles
// in radians.
constexpr float kDegree = 0.017453292f;

// Stands in for the world's view of who is hostile: range queries are answered from a list the
// test fills, and declarations of hostility are recorded instead of acted on.
class TurretHooks : public ShipHooks {
public:
    int32_t CollectHostileShipsInRange(ShipCarcass& ship, EngineList& out, float range) override {
        // The list is emptied first, so it holds the answer to this query alone. Comparing squared
        // lengths saves the root, and a ship exactly at the range still counts. The result is 1
        // even if nobody is found.
        out.Clear();
        for (ShipCarcass* hostile : hostiles)
            if (!hostile->IsDeleted() &&
                Vec3::LengthSquared(hostile->GetPosition() - ship.GetPosition()) <= range * range)
                out.Append(hostile);
        return 1;
    }
    void DeclareHostile(ShipCarcass&, BaseCarcass& target) override { declared.push_back(&target); }

    // Plain pointers that own nothing; ships marked as deleted are skipped by the query above.
    std::vector<ShipCarcass*> hostiles;
    std::vector<BaseCarcass*> declared;
};

class TurretTest : public WeaponFixture {
protected:
    void SetUp() override {
        // Runs first, so that nothing in it can replace the hooks and the switch period set below.
        WeaponFixture::SetUp();
        WorldHooks::Install(&turretHooks);
        // One second, which is 20 of the test's frames.
        parameters->m_turretTargetSwitchPeriod = 1.0f;
        imd::Mesh ship = Ball(2.0f);
        // The turret stands 2.5 above the ship's middle and its guns point another 0.5 above that,
        // which puts the barrels at a height of 3.
        ship.refPoints.push_back(Point("TURRET:T1", {0.0f, 2.5f, 0.0f}));
        WriteMesh("turret_ship", ship);
        imd::Mesh body = Ball(0.5f);
        body.refPoints.push_back(
            Point("TURRETGUNS:MinRiseAngle=-10 MaxRiseAngle=60 BarrelsMeshName=turret_barrels",
                  {0.0f, 0.5f, 0.0f}));
        WriteMesh("turret_body", body);
        // The bodies from here on differ from the first only in their guns point: no limits at
        // all, an empty MaxRiseAngle, and a barrels mesh that does not exist.
        imd::Mesh plain = Ball(0.5f);
        plain.refPoints.push_back(Point("TURRETGUNS:BarrelsMeshName=turret_barrels", {0.0f, 0.5f, 0.0f}));
        WriteMesh("plain_body", plain);
        imd::Mesh empty = Ball(0.5f);
        empty.refPoints.push_back(
            Point("TURRETGUNS:MaxRiseAngle=\"\" BarrelsMeshName=turret_barrels", {0.0f, 0.5f, 0.0f}));
        WriteMesh("empty_body", empty);
        imd::Mesh lost = Ball(0.5f);
        lost.refPoints.push_back(Point("TURRETGUNS:BarrelsMeshName=no_such_barrels", {0.0f, 0.5f, 0.0f}));
        WriteMesh("lost_body", lost);
        imd::Mesh barrels = Ball(0.3f);
        // Three gun points side by side, so the barrel index runs from 0 to 2 and then wraps.
        for (float x : {-0.2f, 0.0f, 0.2f}) barrels.refPoints.push_back(Point("GUNPOINT:G", {x, 0.0f, 1.0f}));
        WriteMesh("turret_barrels", barrels);
    }

    // A piloted corvette with a turret place above its middle, facing +z.
    Corvette* TurretShip(const Vec3& position) {
        // Targets are built here too, so they have a turret place as well, but carry no turret
        // unless Turret is called for them.
        auto* ship = new Corvette();
        ship->SetName("carrier");
        ship->SetMeshName("turret_ship");
        ship->SetHitPoints(100.0f);
        ship->SetMass(50.0f);
        ship->m_holderProperties.turrets.Set(1);
        EXPECT_EQ(1, ship->InitInstance());
        ship->SetPosition(position, 1);
        auto* pilot = new GameObject();
        pilot->GenerateUniqID();
        ship->SetPilot(pilot);
        return ship;
    }

    // At the test's step these speeds give 4.5 degrees of azimuth and 2.25 degrees of elevation a
    // frame. The values are set before the module is attached.
    TurretModule* Turret(ShipCarcass* ship, const char* mesh = "turret_body") {
        auto* turret = MakeModule<TurretModule>("turret");
        turret->SetMeshName(mesh);
        turret->azimuth_rotation_speed.Set(90.0f);
        turret->rise_angle_rotation_speed.Set(45.0f);
        turret->burst_count.Set(3);
        turret->rate_of_fire.Set(0.3f);
        turret->recharge_time.Set(0.5f);
        turret->viewing_angle.Set(5.0f);
        turret->max_distance.Set(500.0f);
        turret->bulletParams.damage.Set(5.0f);
        turret->bulletParams.speed.Set(200.0f);
        EXPECT_EQ(1, ShipCarcass::AttachModule(turret, ship, "", 0, 0));
        return turret;
    }

    void Run(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) Frame(kTurretStep);
    }

    TurretHooks turretHooks;
    testsupport::LogCapture log;
};

TEST_F(TurretTest, TheBarrelsTakeTheirLimitsMeshAndGunPointsFromTheTurretsPoint) {
    Corvette* ship = TurretShip(Vec3::Zero);
    TurretModule* turret = Turret(ship);
    // The ships stand 50 apart, so that they do not overlap.
    TurretModule* plain = Turret(TurretShip({0.0f, 50.0f, 0.0f}), "plain_body");
    Frame(kTurretStep);
    ASSERT_NE(nullptr, turret->GetBarrelsMesh());
    EXPECT_NEAR(-10.0f * kDegree, turret->GetLowestElevation(), 1e-6f);
    EXPECT_NEAR(60.0f * kDegree, turret->GetHighestElevation(), 1e-6f);
    EXPECT_STRCASEEQ("turret_barrels", turret->GetBarrelsMeshName().Text());
    EXPECT_EQ(3, turret->GetGunPointCount());
    EXPECT_EQ(0, turret->GetBarrelIndex());
    EXPECT_EQ(0.0f, plain->GetLowestElevation()) << "no MinRiseAngle";
    EXPECT_EQ(1.5707964f, plain->GetHighestElevation()) << "no MaxRiseAngle";
    // The barrels sit on the body, above the hull.
    EXPECT_NEAR(3.0f, turret->GetTurretOrigin().y, 1e-4f);
    // Asked before the ship with the missing barrels is built below, because its complaints go
    // into the same log.
    EXPECT_EQ(std::string::npos, log.Text().find("SetupMeshes")) << "set up without complaint";
    EXPECT_EQ(std::string::npos, log.Text().find("GunPoints"));

    // Before its set-up a turret rises nowhere; an empty MaxRiseAngle is the 90 degrees of none.
    auto* fresh = new TurretModule();
    // Never attached, this one has read no guns point, so its limit is 0 and not the 90 degrees a
    // point without MaxRiseAngle gives.
    EXPECT_EQ(0.0f, fresh->GetHighestElevation());
    fresh->DeleteThis();
    TurretModule* empty = Turret(TurretShip({0.0f, 100.0f, 0.0f}), "empty_body");
    // Barrels that do not load have no gun points: both are said, and no barrel is the next.
    TurretModule* lost = Turret(TurretShip({0.0f, 150.0f, 0.0f}), "lost_body");
    Frame(kTurretStep);
    EXPECT_EQ(1.5707964f, empty->GetHighestElevation());
    // -1 means there is no barrel to fire from, as opposed to 0 for the first of several.
    EXPECT_EQ(-1, lost->GetBarrelIndex());
    EXPECT_NE(std::string::npos, log.Text().find("No barrels mesh loaded!"));
    EXPECT_NE(std::string::npos, log.Text().find("GunPoints"));
}

TEST_F(TurretTest, TurretsTurnAtTheirSpeedsWithinTheirRiseLimits) {
    Corvette* ship = TurretShip(Vec3::Zero);
    TurretModule* turret = Turret(ship);
    Frame(kTurretStep);
    // A point to the right and up: 90 degrees of azimuth, 45 of elevation from the barrels.
    const Vec3 origin = turret->GetTurretOrigin();
    // Seen from the barrels this lies 100 to the side and 100 up, with nothing ahead, hence 90
    // degrees of azimuth and 45 of elevation.
    const Vec3 right = origin + Vec3{100.0f, 100.0f, 0.0f};
    float previous = turret->GetAzimuth();
    // Five steps cover 22.5 of the 90 degrees, so each is a full step and none is shortened by
    // arriving.
    for (int i = 0; i < 5; ++i) {
        turret->TurnTowards(right, kTurretStep);
        const float now = turret->GetAzimuth();
        EXPECT_NEAR(90.0f * kTurretStep * kDegree, std::fabs(now - previous), 1e-3f)
            << "one step of 90 deg/s";
        previous = now;
    }
    // The remaining 67.5 degrees need 15 steps; the surplus shows that the turret stops at the
    // wanted angle and does not swing past it.
    for (int i = 0; i < 60; ++i) turret->TurnTowards(right, kTurretStep);
    // Only the size is checked, so the test does not depend on which side counts as positive.
    EXPECT_NEAR(90.0f * kDegree, std::fabs(turret->GetAzimuth()), 1e-3f);
    EXPECT_NEAR(45.0f * kDegree, turret->GetElevation(), 1e-3f);
    // The barrels now point at it.
    const Vec3 forward = Quaternion::GetDirection(turret->GetAttachPoint().GetWorldRotation());
    EXPECT_LT(Vec3::AngleBetween(forward, right - origin), 2.0f * kDegree);
    // Straight up is as high as they rise, with azimuth 0 wanted.
    for (int i = 0; i < 80; ++i) turret->TurnTowards(origin + Vec3{0.0f, 100.0f, 0.0f}, kTurretStep);
    // The target asks for 90 degrees of elevation, and the limit of 60 from the body's guns point
    // holds it there.
    EXPECT_NEAR(60.0f * kDegree, turret->GetElevation(), 1e-3f);
    EXPECT_NEAR(0.0f, turret->GetAzimuth(), 1e-3f);
    // Below the lowest elevation a target is out of reach.
    Corvette* below = TurretShip({0.0f, -100.0f, 50.0f});
    Corvette* ahead = TurretShip({0.0f, 3.0f, 150.0f});
    // From barrels at height 3 this ship lies 103 down and 50 ahead, about -64 degrees, far under
    // the lowest -10. The one ahead is level with them.
    EXPECT_EQ(0, turret->CanReach(below));
    EXPECT_EQ(1, turret->CanReach(ahead));
}

TEST_F(TurretTest, AnAutomaticTurretFiresBarrelByBarrelAtAHostile) {
    Corvette* ship = TurretShip(Vec3::Zero);
    TurretModule* turret = Turret(ship);
    // Level with the barrels and about 11 degrees to the side, so the turret has to turn before it
    // bears.
    Corvette* enemy = TurretShip({30.0f, 3.0f, 150.0f});
    turretHooks.hostiles = {enemy};
    std::vector<int32_t> barrels;
    int32_t last = turret->GetBarrelIndex();
    // At most 200 frames, or 10 seconds; if fewer than four changes come by then, the comparison
    // below fails instead of the loop running on.
    for (int i = 0; i < 200 && barrels.size() < 4; ++i) {
        Frame(kTurretStep);
        // The index is looked at once a frame, and only a change is noted, as the mark of a shot.
        if (turret->GetBarrelIndex() != last) barrels.push_back(last = turret->GetBarrelIndex());
    }
    EXPECT_EQ(enemy, turret->GetTarget());
    // The index starts at 0, so the first shot shows as 1; after barrel 2 it wraps back to 0.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0, 1}), barrels);
}

TEST_F(TurretTest, TheSavedFormEndsWithTheCommandedTargetsId) {
    Corvette* ship = TurretShip(Vec3::Zero);
    TurretModule* turret = Turret(ship);
    Corvette* target = TurretShip({0.0f, 3.0f, 120.0f});
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);  // the target is bound later
    // The case without a target must come first, because the commanded target stays set on the
    // same turret. The cast gives both list elements one type.
    for (Corvette* commanded : {static_cast<Corvette*>(nullptr), target}) {
        SCOPED_TRACE(commanded ? "a commanded target" : "none");
        if (commanded) turret->SetTarget(commanded, 1, 0);
        MemoryStream out;
        ASSERT_EQ(1, turret->SaveState(out));
        std::vector<char> bytes(static_cast<size_t>(out.GetSize()));
        ASSERT_EQ(1, out.Read(bytes.data(), out.GetSize()));
        ASSERT_GE(bytes.size(), 4u);
        uint32_t id = 0;
        std::memcpy(&id, bytes.data() + bytes.size() - 4, 4);
        // With no commanded target the id is written as 0, so the section has its last four bytes
        // in both cases.
        EXPECT_EQ(commanded ? commanded->GetUniqID().Get() : 0u, id);

        TurretModule read;
        MemoryStream whole;
        whole.Write(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(1, read.LoadState(whole));
        EXPECT_EQ(0, whole.GetSize()) << "bytes left unread";
        TurretModule cut;
        MemoryStream shorter;
        // Two bytes short cuts into the target's id, the last thing read, and the load must report
        // that as a failure.
        shorter.Write(bytes.data(), static_cast<int>(bytes.size()) - 2);
        EXPECT_EQ(0, cut.LoadState(shorter));
    }
    // The modules that loaded with this table are already gone at the end of each round. The
    // global is reset so that later tests do not find a deleted table.
    delete g_PendingPointerTable;
    g_PendingPointerTable = nullptr;
}

TEST_F(TurretTest, CommandedTargetsAndTheSwitchPeriod) {
    Corvette* ship = TurretShip(Vec3::Zero);
    TurretModule* turret = Turret(ship);
    Corvette* neutral = TurretShip({0.0f, 3.0f, 120.0f});
    turret->SetTarget(neutral, 1, 0);
    EXPECT_EQ(neutral, turret->GetCommandedTarget());
    Frame(kTurretStep);
    EXPECT_EQ(neutral, turret->GetTarget()) << "commanded";
    EXPECT_EQ(1, turret->GetTargetMode());
    // Exactly one entry: the command is declared once.
    EXPECT_EQ((std::vector<BaseCarcass*>{neutral}), turretHooks.declared) << "its side turns hostile";
    // Switching automatic targeting off drops the commanded target along with the current one, at
    // once and without waiting for a frame.
    turret->DisableAutoTargeting();
    EXPECT_EQ(nullptr, turret->GetTarget());
    EXPECT_EQ(nullptr, turret->GetCommandedTarget());

    // Automatic again with two hostiles: each switch period a new random choice among them.
    Corvette* a = TurretShip({-40.0f, 3.0f, 150.0f});
    Corvette* b = TurretShip({40.0f, 3.0f, 150.0f});
    // Both are well within the range of 500, and the neutral ship is left out, so it must not be
    // chosen.
    turretHooks.hostiles = {a, b};
    turret->EnableAutoTargeting();
    std::set<GameObject*> chosen;
    // 400 frames are 20 seconds, or about 20 switch periods, enough for both ships to have been
    // picked.
    for (int i = 0; i < 400; ++i) {
        Frame(kTurretStep);
        chosen.insert(turret->GetTarget());
    }
    // A frame without a target would have put a null into the set, so equality also shows that the
    // turret had one in every frame.
    EXPECT_EQ((std::set<GameObject*>{a, b}), chosen);
    EXPECT_EQ(0, turret->GetTargetMode()) << "chosen targets are not announced";
}

}  // namespace
