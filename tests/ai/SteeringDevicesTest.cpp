// The steering devices on a point-mass body: turning stops within a degree, a direction straight behind
// turns a random way, arriving holds the flight together, the skippers push while they turn, station keeping
// turns before it moves, and the obstacle probes ignore light objects.
#include <gtest/gtest.h>

#include <cmath>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/tasks/SteeringDevices.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/Stream.h"

namespace {

constexpr float kDegree = 0.017453292f;
constexpr float kSteerDt = 0.05f;

class SteeringDevicesTest : public AIFixture {
protected:
    float Speed() const { return Vec3::Length(body.velocity); }
    float AngleTo(const Vec3& direction) const { return Vec3::AngleBetween(body.Forward(), direction); }

    PointMassOwner body;
};

TEST_F(SteeringDevicesTest, TurnDeviceStopsWithinADegreeAndTurnsTheShorterWay) {
    struct Case {
        float degrees;
        int answer;
    };
    for (const Case& c : {Case{0.5f, 0}, Case{0.98f, 0}, Case{1.2f, 1}, Case{90.0f, 1}, Case{-170.0f, 1}}) {
        SCOPED_TRACE(c.degrees);
        body = PointMassOwner();
        TurnDevice turn;
        turn.SetOwner(&body);
        const Quaternion target = Quaternion::FromAxisAngle(Vec3::AxisY, c.degrees * kDegree);
        EXPECT_EQ(c.answer, turn.Process(target, kSteerDt));
        EXPECT_EQ(c.answer != 0, body.turnImpulse > 0.0f);
        EXPECT_LE(body.turnImpulse, 6.0f * kSteerDt * body.steeringPower + 1e-3f)
            << "each impulse within dt x power";
        EXPECT_LT(Vec3::Length(body.velocity), 1e-4f) << "turning pairs do not move the centre";
        if (!c.answer) continue;
        // Turning about Y: the spin has the sign of the shorter way.
        EXPECT_GT(body.spin.y * c.degrees, 0.0f);
        // The last degree is not pushed for: the turn slows to a stop at about a degree off.
        for (int frame = 0; frame < 400; ++frame)
            body.Frame(kSteerDt, [&] { turn.Process(target, kSteerDt); });
        const Vec3 wanted = Quaternion::GetDirection(target);
        EXPECT_LT(AngleTo(wanted), 1.1f * kDegree);
        EXPECT_LT(Vec3::Length(body.spin), 0.01f);
    }
}

TEST_F(SteeringDevicesTest, HeadingDeviceFacesTheDirectionAndTurnsAnyWayFromStraightBehind) {
    HeadingDevice heading;
    heading.SetOwner(&body);
    const Vec3 aside{1.0f, 0.0f, 1.0f};
    for (int frame = 0; frame < 600; ++frame) body.Frame(kSteerDt, [&] { heading.Process(aside, kSteerDt); });
    EXPECT_LT(AngleTo(aside), 1.5f * kDegree);
    // A zero direction asks for nothing.
    body.Frame(kSteerDt, [&] { heading.Process(Vec3(), kSteerDt); });
    EXPECT_EQ(0.0f, body.turnImpulse);

    // Straight behind: the axis comes from the random generator, so two seeds turn two ways.
    Vec3 spins[2];
    for (int run = 0; run < 2; ++run) {
        body = PointMassOwner();
        Random::Seed(run == 0 ? 7u : 12345u);
        heading.Process(-Vec3::AxisZ, kSteerDt);
        spins[run] = Vec3::Normalized(body.spin);
        EXPECT_GT(Vec3::Length(body.spin), 0.0f);
    }
    EXPECT_FALSE(Vec3::NearlyEqual(spins[0], spins[1], 0.01f));
}

TEST_F(SteeringDevicesTest, ArriveDeviceKeepsToTheSlowestOfTheFlightAndTheLeaderBehindIt) {
    ShipFlight* trio = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    const float slowest = trio->GetSlowestMaxSpeed();
    struct Case {
        const char* name;
        ShipFlight* flight;
        int leader;
        float speed;
    };
    for (const Case& c : {Case{"lone", nullptr, 0, body.maxSpeed}, Case{"wingman", trio, 0, slowest},
                          Case{"leader of three", trio, 1, 0.7f * slowest}}) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.flight = c.flight;
        body.leader = c.leader;
        body.maxSpeed = 1000.0f;  // the flight's limit is what holds
        if (!c.flight) body.maxSpeed = 20.0f;
        ArriveDevice arrive(1.0f);
        arrive.SetOwner(&body);
        const Vec3 far{0.0f, 0.0f, 1.0e6f};
        for (int frame = 0; frame < 4000; ++frame)
            body.Frame(kSteerDt, [&] { arrive.Process(far, kSteerDt); });
        EXPECT_NEAR(c.speed, Speed(), 0.01f * c.speed);
    }
    // Near the point the speed shrinks with the distance, and inside the radius nothing is asked.
    body = PointMassOwner();
    ArriveDevice arrive(3.0f);
    arrive.SetOwner(&body);
    const Vec3 point{0.0f, 0.0f, 50.0f};
    for (int frame = 0; frame < 2000; ++frame) body.Frame(kSteerDt, [&] { arrive.Process(point, kSteerDt); });
    EXPECT_LT(Vec3::Length(point - body.position), 3.5f);
    EXPECT_LT(Speed(), 0.5f);
    body.velocity = Vec3();
    body.Frame(kSteerDt, [&] { arrive.Process(body.position, kSteerDt, 10.0f); });
    EXPECT_EQ(0.0f, Vec3::LengthSquared(body.steering));
    // A given speed is taken within one frame's thrust.
    body.Frame(kSteerDt, [&] { arrive.Process(Vec3{0.0f, 0.0f, 1000.0f}, kSteerDt, 10.0f); });
    EXPECT_NEAR(kSteerDt * body.GetMaxImpulse(), Vec3::Length(body.steering), 1e-3f);
}

TEST_F(SteeringDevicesTest, SmallShipSkipperPushesWhileTurningAndArrivesOnceAligned) {
    struct Case {
        float degrees;
        float distance;
        bool arrives;
        bool pushes;
    };
    // Just past the ten degrees of alignment, and well within it.
    for (const Case& c : {Case{11.0f, 100.0f, false, true}, Case{11.0f, 5.0f, false, false},
                          Case{5.0f, 100.0f, true, false}, Case{0.0f, 2.0f, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.distance);
        body = PointMassOwner();
        SmallShipSkipperDevice skipper(3.0f, 10.0f * kDegree);
        skipper.SetOwner(&body);
        const float a = c.degrees * kDegree;
        const Vec3 point{c.distance * std::sin(a), 0.0f, c.distance * std::cos(a)};
        body.Frame(kSteerDt, [&] { skipper.Process(point, kSteerDt, 15.0f); });
        const Vec3 push = Vec3::AxisZ * (kSteerDt * body.GetMaxImpulse() * 0.3f);
        if (c.pushes) {
            EXPECT_TRUE(Vec3::NearlyEqual(push, body.steering, 1e-4f));
        } else if (c.arrives) {
            EXPECT_LT(Vec3::AngleBetween(body.steering, point), kDegree);
        } else {
            EXPECT_EQ(0.0f, Vec3::LengthSquared(body.steering));
        }
        EXPECT_EQ(c.distance > 3.0f, body.turnImpulse > 0.0f) << "within the radius nothing turns";
    }
    // The plain skipper only turns while it is off the point.
    body = PointMassOwner();
    SkipperDevice skipper(3.0f, 10.0f * kDegree);
    skipper.SetOwner(&body);
    body.Frame(kSteerDt, [&] { skipper.Process(Vec3{100.0f, 0.0f, 100.0f}, kSteerDt); });
    EXPECT_EQ(0.0f, Vec3::LengthSquared(body.steering));
    EXPECT_GT(body.turnImpulse, 0.0f);
    // Flown on, it gets there.
    const Vec3 goal{100.0f, 20.0f, 100.0f};
    for (int frame = 0; frame < 4000; ++frame) body.Frame(kSteerDt, [&] { skipper.Process(goal, kSteerDt); });
    EXPECT_LT(Vec3::Length(goal - body.position), 3.5f);
}

TEST_F(SteeringDevicesTest, StationKeepingTurnsToAStillPlaceBeforeItMovesAndMatchesAFastOne) {
    StationKeepingDevice keeping;
    keeping.SetOwner(&body);
    const float a = 20.0f * kDegree;
    const Vec3 place{30.0f * std::sin(a), 0.0f, 30.0f * std::cos(a)};
    body.Frame(kSteerDt, [&] { keeping.Process(place, Vec3(), kSteerDt); });
    EXPECT_EQ(0.0f, Vec3::LengthSquared(body.steering));
    EXPECT_GT(body.turnImpulse, 0.0f);
    bool movedEarly = false;
    int frame = 0;
    for (; frame < 400 && Vec3::LengthSquared(body.steering) == 0.0f; ++frame) {
        const float before = AngleTo(place - body.position);
        body.Frame(kSteerDt, [&] { keeping.Process(place, Vec3(), kSteerDt); });
        movedEarly |= Vec3::LengthSquared(body.steering) != 0.0f && before >= 15.0f * kDegree;
    }
    EXPECT_FALSE(movedEarly);
    EXPECT_NE(0.0f, Vec3::LengthSquared(body.steering)) << "moves once within 15 degrees";
    for (; frame < 4000; ++frame) body.Frame(kSteerDt, [&] { keeping.Process(place, Vec3(), kSteerDt); });
    EXPECT_LT(Vec3::Length(place - body.position), 2.0f);

    // A fast place (half the top speed): near it, the ship takes its velocity; far ahead it flies at its
    // top speed; far and off the nose it only turns.
    struct Case {
        const char* name;
        Vec3 place;
        Vec3 wanted;  // the velocity the steering heads for; zero: none
    } cases[] = {
        {"near", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 10.0f}},
        {"far ahead", {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 20.0f}},
        {"far aside", {50.0f, 0.0f, 0.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.Frame(kSteerDt, [&] { keeping.Process(c.place, Vec3{0.0f, 0.0f, 10.0f}, kSteerDt); });
        if (Vec3::LengthSquared(c.wanted) == 0.0f) {
            EXPECT_EQ(0.0f, Vec3::LengthSquared(body.steering));
        } else {
            EXPECT_LT(Vec3::AngleBetween(body.steering, c.wanted), 0.001f);
            for (int frame = 0; frame < 100; ++frame)
                body.Frame(kSteerDt, [&] {
                    keeping.Process(body.position + c.place, Vec3{0.0f, 0.0f, 10.0f}, kSteerDt);
                });
            EXPECT_TRUE(Vec3::NearlyEqual(c.wanted, body.velocity, 0.5f));
        }
    }
}

TEST_F(SteeringDevicesTest, LevelDeviceBringsTheNoseHorizontal) {
    LevelDevice level;
    level.SetOwner(&body);
    body.orientation = Quaternion::FromAxisAngle(Vec3::Normalized(Vec3{1.0f, 0.0f, 0.3f}), 0.8f);
    for (int frame = 0; frame < 600; ++frame) body.Frame(kSteerDt, [&] { level.Process(kSteerDt); });
    EXPECT_NEAR(0.0f, body.Forward().y, 0.02f);
    Vec3 up = Vec3::AxisY;
    Quaternion::RotateVector(body.orientation, up);
    EXPECT_GT(up.y, 0.999f);
    EXPECT_EQ(1, level.Process(0.0f)) << "no time, no turn";
}

TEST_F(SteeringDevicesTest, ObstacleProbesIgnoreLightObjectsAndLookNoFartherThanTheGoal) {
    parameters->m_collisionAvoidanceDistance = 2.0f;
    auto* rock = RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"));
    body.velocity = Vec3{0.0f, 0.0f, 10.0f};
    body.obstacle = rock;
    struct Case {
        float rockMass;
        Vec3 goal;
        bool along;
        bool found;
        Vec3 asked;
    };
    const Case cases[] = {
        {5.0f, {0, 0, 100}, true, true, {0, 0, 20}},   // look-ahead: velocity x 2
        {0.9f, {0, 0, 100}, true, false, {0, 0, 20}},  // under a tenth of the ship's 10
        {1.0f, {0, 0, 100}, false, true, {0, 0, 30}},  // toward: top speed x 0.75 x 2
        {5.0f, {0, 0, 12}, false, true, {0, 0, 12}},   // a nearer goal cuts the look-ahead
        {5.0f, {0, 0, 0.5f}, true, false, {}},         // the goal within 1: nothing asked
    };
    for (const Case& c : cases) {
        rock->SetMass(c.rockMass);
        body.askedObstacleAt = Vec3();
        BaseCarcass* found =
            c.along ? FindObstacleAlongVelocity(c.goal, body) : FindObstacleTowardPoint(c.goal, body);
        EXPECT_EQ(c.found ? rock : nullptr, found) << c.rockMass << " " << c.goal.z;
        EXPECT_TRUE(Vec3::NearlyEqual(c.asked, body.askedObstacleAt, 1e-4f)) << c.goal.z;
    }
}

TEST_F(SteeringDevicesTest, DevicesSaveTheirSettingsInOrder) {
    SmallShipSkipperDevice skipper(3.0f, 0.25f);
    StationKeepingDevice keeping;
    LevelDevice level;
    level.value = 4.5f;
    WayCheckTimer timer;
    timer.period = 0.99f;
    MemoryStream stream;
    ASSERT_TRUE(skipper.SaveState(stream) && keeping.SaveState(stream) && level.SaveState(stream) &&
                timer.SaveState(stream));
    // skipper: radius, angle, arrive radius; keeping: near distance, arrive radius; level: its float;
    // timer: value and period. Turning devices write nothing.
    EXPECT_EQ(4 * (3 + 2 + 1 + 2), stream.GetSize());
    SmallShipSkipperDevice skipper2(0.0f, 0.0f);
    StationKeepingDevice keeping2;
    LevelDevice level2;
    WayCheckTimer timer2;
    ASSERT_TRUE(skipper2.LoadState(stream) && keeping2.LoadState(stream) && level2.LoadState(stream) &&
                timer2.LoadState(stream));
    EXPECT_EQ(4.5f, level2.value);
    EXPECT_EQ(0.99f, timer2.period);
    MemoryStream cut;
    WriteFloat(cut, 1.0f);
    EXPECT_EQ(0, skipper2.LoadState(cut));
}

}  // namespace
