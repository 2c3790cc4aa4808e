/*
 * The body under test is seven mass points, a centre and six tips, held in shape by distance
 * constraints between them. Impulses given to points wait until Step, which turns them into
 * motion, splits long frames into sub-steps and records positions in a ring used to detect rest.
 * The tests check the layout, the impulse limit, the thresholds for moves and turns, the stopping
 * of slow drift, the repair of a folded shape and the saved form. Most use a body without damping,
 * so that speeds and momentum can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "support/LogCapture.h"
#include "world/KinematicCarcass.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A body as hulls make it, with a chosen mass and no damping unless asked.
KinematicCarcass Body(float mass, float damping = 0.0f) {
    // Sizes of 1 put each tip half a unit from the centre, which is where the 0.5 in the turning
    // test comes from.
    return KinematicCarcass({}, mass, damping, 1.0f, 1.0f, 1.0f, 200.0f, 0.0001f);
}

// Sums mass times velocity over the points. Use it on bodies of finite mass only, since infinite
// mass times zero speed gives NaN.
Vec3d Momentum(const KinematicCarcass& body) {
    Vec3d sum;
    for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
        sum += body.GetPoint(point).velocity * body.GetPoint(point).mass;
    return sum;
}

std::vector<uint8_t> Bytes(KinematicCarcass& body) {
    MemoryStream stream;
    EXPECT_EQ(1, body.Save(stream));
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Hands back the result of Load instead of checking it, because the damaged streams are expected
// to give 0.
int LoadBytes(KinematicCarcass& body, const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    return body.Load(stream);
}

TEST(KinematicCarcassTest, PointsLieAtHalfTheSizesWithTheMassShares) {
    // The sizes run along z, x and y in that order: 4, 2 and 6 put the tips at 2, 1 and 3 from the
    // centre. The centre takes 28% of the mass and each tip 12%, so 10 splits into 2.8 and six
    // times 1.2.
    KinematicCarcass body({1.0, 2.0, 3.0}, 10.0f, 0.35f, 4.0f, 2.0f, 6.0f, 200.0f, 0.0001f);
    const struct {
        int point;
        Vec3d offset;
        double mass;
    } expected[] = {{0, {0, 0, 0}, 2.8}, {1, {0, 0, 2}, 1.2}, {2, {0, 0, -2}, 1.2}, {3, {-1, 0, 0}, 1.2},
                    {4, {1, 0, 0}, 1.2}, {5, {0, 3, 0}, 1.2}, {6, {0, -3, 0}, 1.2}};
    for (const auto& e : expected) {
        const PhysicsParticle& p = body.GetPoint(e.point);
        EXPECT_EQ(Vec3d({1.0, 2.0, 3.0}) + e.offset, p.position) << e.point;
        EXPECT_NEAR(e.mass, p.mass, 1e-6) << e.point;
        EXPECT_NEAR(0.35, p.damping, 1e-7);
    }
    EXPECT_NEAR(10.0, body.GetTotalMass(), 1e-5);
    // Every pair of the seven points is joined: 7 x 6 / 2 = 21.
    EXPECT_EQ(21u, body.GetParticleSet().GetConstraints().size());
    const Quaternion q = body.GetOrientation();
    // A quaternion and its negative are the same rotation, so the sign of w is left open.
    EXPECT_NEAR(1.0, std::fabs(q.w), 1e-6);
    // Numbers outside 0 to 6, on either side, fall back to the last point.
    EXPECT_EQ(body.GetPointParticle(6), body.GetPointParticle(9));
    EXPECT_EQ(body.GetPointParticle(6), body.GetPointParticle(-1));
}

TEST(KinematicCarcassTest, InfiniteBodyKeepsItsPlaceAndImpulses) {
    // A mass of zero or below stands for an infinite one. Step then neither moves the body nor
    // uses up the impulse, which still reads 100 afterwards.
    for (float mass : {0.0f, -5.0f}) {
        KinematicCarcass body = Body(mass);
        EXPECT_TRUE(std::isinf(body.GetTotalMass()));
        body.AddImpulseToPoint(0, {100.0, 0.0, 0.0});
        body.Step(0.1f);
        EXPECT_EQ(Vec3d{}, body.GetPosition());
        EXPECT_EQ(100.0, body.GetImpulse(0).x);
    }
}

TEST(KinematicCarcassTest, FramesAboveTheLimitRunInSubSteps) {
    // Every sub-step advances the rest ring by one position; a drifting body moves by speed x the stepped
    // time.
    const struct {
        // The expected time is taken from the same float as the step, so rounding of the literal
        // does not count as an error. The second case is the longest frame here that still runs
        // whole, while 0.1 is split in three.
        float dt;
        int subSteps;
        double time;
    } cases[] = {
        {0.047f, 1, 0.047f},
        {0.04766666666666667f, 1, 0.04766666666666667f},
        {0.1f, 3, 0.1f},
        {1.0f / 30, 1, 1.0f / 30},
    };
    for (const auto& c : cases) {
        KinematicCarcass body = Body(10.0f);
        // An impulse of speed times mass gives every point the same velocity, so no constraint is
        // stretched and the drift stays exact: 2 x 0.1 moves the body 0.2.
        for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
            body.AddImpulseToPoint(point, Vec3d{0.0, 0.0, 2.0} * body.GetPoint(point).mass);
        body.Step(c.dt);
        // The index names the place last written, so one sub-step leaves 0 and three leave 2.
        EXPECT_EQ(c.subSteps - 1, body.m_ringIndex.Get()) << c.dt;
        EXPECT_NEAR(2.0 * c.time, body.GetPosition().z, 1e-6) << c.dt;
    }
}

TEST(KinematicCarcassTest, ImpulsesAreCutToFiftyTimesTheMass) {
    // The limit goes by the mass of the whole body: 50 x 10 = 500, so 1000 is cut and 400 passes
    // untouched. Going by the centre's own 2.8 would give 140.
    const struct { double length, expectedMomentum; } cases[] = {{1000.0, 500.0}, {400.0, 400.0}};
    for (const auto& c : cases) {
        KinematicCarcass body = Body(10.0f);
        body.AddImpulseToPoint(0, {c.length, 0.0, 0.0});
        body.AddImpulseToPoint(9, {1e6, 0.0, 0.0});  // no such point: ignored
        body.Step(1.0f / 30);
        // The constraints only move mass against mass, so the body's momentum is the applied impulse.
        EXPECT_NEAR(c.expectedMomentum, Momentum(body).x, 1e-6 * c.length) << c.length;
    }
}

TEST(KinematicCarcassTest, SmallMovesAndTurnsAreIgnored) {
    KinematicCarcass body = Body(10.0f);
    // A move of 0.0005 is below the threshold and must leave the position exactly as it was; 2.0
    // is above it.
    body.SetPosition({0.0005, 0.0, 0.0});
    EXPECT_EQ(Vec3d{}, body.GetPosition());
    body.SetPosition({2.0, 0.0, 0.0});
    EXPECT_EQ(2.0, body.GetPosition().x);

    const Vec3 yAxis{0.0f, 1.0f, 0.0f};
    const struct {
        double degrees;
        bool turns;
    } cases[] = {{0.05, false}, {0.2, true}, {90.0, true}};
    for (const auto& c : cases) {
        KinematicCarcass turned = Body(10.0f);
        turned.SetOrientation(Quaternion::FromAxisAngle(yAxis, static_cast<float>(c.degrees * kPi / 180.0)));
        // The nose starts on the z axis with x exactly 0, so any turn about y that is carried out
        // shows here, and an ignored one leaves a true zero. At 90 degrees the whole half length
        // of 0.5 lies along x, on either side.
        const double x = turned.GetPoint(1).position.x;
        EXPECT_EQ(c.turns, x != 0.0) << c.degrees;
        if (c.degrees == 90.0) {
            EXPECT_NEAR(0.5, std::fabs(x), 1e-6);
        }
    }
}

TEST(KinematicCarcassTest, DriftingBodyIsStoppedOnceItsAveragesSettle) {
    // Also away from the origin after Place: the rest detection restarts from nothing there.
    for (const Vec3d start : {Vec3d{}, Vec3d{500.0, -20.0, 75.0}}) {
        KinematicCarcass body = Body(10.0f);
        body.Place(start, Quaternion::Identity);
        for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
            body.AddImpulseToPoint(point, Vec3d{0.001, 0.0, 0.0} * body.GetPoint(point).mass);
        // One frame per place just fills the ring. The drift must survive until then, because the
        // averages are judged only once the ring is full, and the next step brings every point to
        // a stop.
        for (int frame = 0; frame < KinematicCarcass::kRingLength; ++frame) body.Step(1.0f / 30);
        EXPECT_EQ(1, body.m_ringFull.Get());
        EXPECT_NEAR(0.001, body.GetPoint(0).velocity.x, 1e-9);
        body.Step(1.0f / 30);
        for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
            EXPECT_EQ(Vec3d{}, body.GetPoint(point).velocity) << point;
    }

    // A body that is really moving is left alone.
    KinematicCarcass fast = Body(10.0f);
    for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
        fast.AddImpulseToPoint(point, Vec3d{1.0, 0.0, 0.0} * fast.GetPoint(point).mass);
    // Forty frames go well past the filling of the ring, so the rest check has had its chance to
    // stop this body and must have declined.
    for (int frame = 0; frame < 40; ++frame) fast.Step(1.0f / 30);
    EXPECT_NEAR(1.0, fast.GetPoint(0).velocity.x, 1e-9);
}

TEST(KinematicCarcassTest, SetSizeKeepsEachAxisAndRebuildsTheLengths) {
    KinematicCarcass body = Body(10.0f);
    // Turned first, so that resizing has to work along the body's own axes and not those of the
    // world.
    body.SetOrientation(Quaternion::FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.5f));
    const Quaternion before = body.GetOrientation();
    body.SetSize(4.0f, 2.0f, 6.0f);
    const Vec3d c = body.GetPosition();
    EXPECT_NEAR(2.0, Vec3d::Length(body.GetPoint(1).position - c), 1e-6);
    EXPECT_NEAR(1.0, Vec3d::Length(body.GetPoint(4).position - c), 1e-6);
    EXPECT_NEAR(3.0, Vec3d::Length(body.GetPoint(6).position - c), 1e-6);
    EXPECT_NEAR(1.0, std::fabs(Quaternion::Dot(before, body.GetOrientation())), 1e-6);
    for (const DistanceConstraint& constraint : body.GetParticleSet().GetConstraints()) {
        const Vec3d a = body.GetParticleSet().Find(constraint.first)->position;
        const Vec3d b = body.GetParticleSet().Find(constraint.second)->position;
        // Rest lengths left at the old size would make the next step pull the points back to it.
        EXPECT_NEAR(Vec3d::Length(b - a), constraint.restLength, 1e-12);
    }
}

// The worst share by which a length between two points is off its rest length (the particle ids are the
// point numbers).
double WorstStretch(const KinematicCarcass& body) {
    // Measured as a fraction of the rest length, so long and short constraints count alike: a
    // length of 3.43 against a rest length of 3.5 gives 0.02.
    double worst = 0.0;
    for (const DistanceConstraint& c : body.GetParticleSet().GetConstraints()) {
        const double length = Vec3d::Length(body.GetPoint(static_cast<int>(c.first)).position -
                                            body.GetPoint(static_cast<int>(c.second)).position);
        worst = std::max(worst, std::fabs(length - c.restLength) / c.restLength);
    }
    return worst;
}

// The nose tip's speed about the centre.
double NoseSpin(const KinematicCarcass& body) {
    // Taking off the centre's velocity removes the drift, so a body that flies without turning
    // gives 0.
    return Vec3d::Length(body.GetPoint(1).velocity - body.GetPoint(0).velocity);
}

TEST(KinematicCarcassTest, BodyKnockedIntoATangleIsLaidOutAnew) {
    // A fighter's body (as hulls make it) struck on the nose, as when two fighters collide nose to tail: back
    // past its centre, the body folds flat and would shake there, held by its own constraints; sideways, it
    // only spins, and is left to.
    const struct {
        Vec3d direction;
        bool tangles;
    } cases[] = {{{0.1294, 0.4830, -0.8660}, true}, {{1.0, 0.0, 0.0}, false}};
    for (const auto& c : cases) {
        // A new capture for each case, so that the line count below belongs to this knock alone.
        testsupport::LogCapture log;
        KinematicCarcass body({}, 18.1f, 0.35f, 7.0f, 7.0f, 7.0f, 200.0f, 0.0001f);
        // The nose holds 12% of 18.1, about 2.17, so the impulse is about 311, well under the
        // limit of 50 x 18.1 = 905, and is not cut. In a sub-step of a third of 0.1 s the nose
        // alone would travel about 4.8, some 4.1 of it backwards in the first case, which carries
        // it past the centre 3.5 away.
        body.AddImpulseToPoint(1, c.direction * (143.0 * body.GetPoint(1).mass));
        body.Step(0.1f);
        EXPECT_EQ(c.tangles ? 1u : 0u, log.Lines().size()) << c.tangles;
        if (c.tangles) {
            EXPECT_NE(std::string::npos, log.Text().find("a tangled shape was laid out anew"));
            // It goes on with the knock's momentum and without the spin.
            EXPECT_NEAR(0.0, NoseSpin(body), 1e-9);
        } else {
            EXPECT_LT(10.0, NoseSpin(body));
        }
        // Ten more seconds let the shape settle. Both bodies must end within 0.1% of their lengths
        // and nearly free of spin, whether or not they were laid out anew.
        for (int frame = 0; frame < 100; ++frame) body.Step(0.1f);
        EXPECT_LT(WorstStretch(body), 0.001) << c.tangles;
        EXPECT_LT(NoseSpin(body), 1.0) << c.tangles;
    }
}

TEST(KinematicCarcassTest, NaNImpulseIsLoggedAndApplied) {
    testsupport::LogCapture log;
    KinematicCarcass body = Body(10.0f);
    // The impulse acts at the centre, so it ends up on point 0. The NaN is reported once and still
    // passed on, not replaced by zero.
    body.ApplyImpulseAtPosition({std::nan(""), 1.0, 2.0}, {});
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[0].find("ApplyImpulseAtPosition((nan 1.000000 2.000000), pos)"));
    EXPECT_TRUE(std::isnan(body.GetImpulse(0).x));
}

TEST(KinematicCarcassTest, StreamRoundTripsEveryField) {
    KinematicCarcass body({3.0, 4.0, 5.0}, 12.0f, 0.35f, 2.0f, 2.0f, 2.0f, 200.0f, 0.0001f);
    // A spin, a partly filled ring, an impulse still waiting and a set flag give the stream values
    // that a new body would not have.
    body.AddImpulseToPoint(1, {0.0, 3.0, 0.0});
    body.Step(0.1f);
    body.AddImpulseToPoint(4, {1.0, 0.0, 0.0});
    body.m_aiFlag.Set(1);
    const std::vector<uint8_t> bytes = Bytes(body);
    // The sum is 3624 bytes. A change to the saved fields has to be carried over here and to the
    // offsets in the test of damaged streams.
    EXPECT_EQ(6u * 12 + 3 * 24 + 7 * 24 + 30 * 72 + 7 * 4 + (24 + 7 * 108 + 8 + 21 * 16), bytes.size());

    // Made with another mass, damping and size, so equal bytes show that the load replaced them
    // all.
    KinematicCarcass loaded = Body(1.0f);
    ASSERT_EQ(1, LoadBytes(loaded, bytes));
    EXPECT_EQ(bytes, Bytes(loaded));
    EXPECT_EQ(1, loaded.m_aiFlag.Get());
    // Both go on alike.
    body.Step(0.1f);
    loaded.Step(0.1f);
    // Comparing after a further step also catches state that steers the motion but was left out of
    // the stream.
    EXPECT_EQ(Bytes(body), Bytes(loaded));
}

// A damaged form fails the load and leaves a body that still steps.
TEST(KinematicCarcassTest, DamagedStreamsFailTheLoad) {
    KinematicCarcass body = Body(10.0f);
    body.Step(0.1f);
    const std::vector<uint8_t> good = Bytes(body);
    const size_t idsAt = 6 * 12 + 3 * 24 + 7 * 24 + 30 * 72;
    const size_t ringIndexValue = 12 + 4;

    std::vector<std::vector<uint8_t>> damaged;
    // The cuts leave nothing at all, end among the first fields, stop right before the point ids,
    // split the third id, and drop only the last byte.
    for (size_t cut : {size_t{0}, size_t{20}, idsAt, idsAt + 10, good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    damaged.push_back(good);
    damaged.back()[idsAt + 4 * 3] = 99;  // point 3 names a particle the set does not hold
    damaged.push_back(good);
    damaged.back()[ringIndexValue] = 30;  // beyond the ring
    damaged.push_back(good);
    damaged.back()[ringIndexValue] = 29;  // the last place, but the ring is not full
    damaged.push_back(good);
    for (int i = 0; i < 4; ++i) damaged.back()[ringIndexValue + size_t(i)] = 0xfe;  // -2

    for (size_t i = 0; i < damaged.size(); ++i) {
        KinematicCarcass loaded = Body(10.0f);
        EXPECT_EQ(0, LoadBytes(loaded, damaged[i])) << i;
        // Nothing is compared here: the steps only have to run through. Forty of them go right
        // round the ring, so an index left out of range by the failed load would be used.
        for (int frame = 0; frame < 40; ++frame) loaded.Step(1.0f / 30);
    }
}

}  // namespace
