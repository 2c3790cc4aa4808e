#include <initializer_list>

#include "MathExpect.h"
#include "core/SphereSet.h"
#include "core/Transform.h"

namespace {

SphereSet MakeSet(const Sphere& bound, std::initializer_list<Sphere> spheres) {
    SphereSet set;
    set.bound = bound;
    set.SetCount(static_cast<int>(spheres.size()));
    int i = 0;
    for (const Sphere& s : spheres) set.At(i++) = s;
    return set;
}

// A moving set whose bound has radius 0.5 at the origin; with k's radius 0.5 the reach is 1.
const SphereSet kMover = MakeSet({0.5f, {0, 0, 0}}, {});

}  // namespace

TEST(SphereSet, FindOverlapChecksBoundsThenPairsInOrder) {
    const SphereSet a = MakeSet({3, {0, 0, 0}}, {{1, {-2, 0, 0}}, {1, {2, 0, 0}}});
    const SphereSet apart = MakeSet({3, {0, 4, 0}}, {{1, {-2, 4, 0}}, {1, {2, 4, 0}}});
    // Sphere 0 of b meets a's sphere 1, sphere 1 of b meets a's sphere 0: the outer loop is over a.
    const SphereSet b = MakeSet({3, {0, 1, 0}}, {{1, {2, 1.5f, 0}}, {1, {-2, 1.5f, 0}}});
    const SphereSet farAway = MakeSet({1, {100, 0, 0}}, {{1, {-2, 0, 0}}});  // bound decides
    const SphereSet empty = MakeSet({3, {0, 0, 0}}, {});
    struct Case {
        const SphereSet& other;
        int result, i, j;
    };
    const Case cases[] = {{apart, 0, -1, -1}, {b, 1, 0, 1}, {farAway, 0, -1, -1}, {empty, 0, -1, -1}};
    for (const Case& c : cases) {
        int i = -1, j = -1;
        EXPECT_EQ(SphereSet::FindOverlap(a, c.other, i, j), c.result);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.j);
    }
}

TEST(SphereSet, IntersectRayTakesTheNearestSubSphere) {
    const SphereSet s = MakeSet({10, {0, 0, 10}}, {{1, {0, 0, 15}}, {1, {0, 0, 8}}, {1, {5, 0, 10}}});
    EXPECT_NEAR(SphereSet::IntersectRay({0, 0, 0}, {0, 0, 1}, s), 7.0f, 1e-5f);
    EXPECT_EQ(SphereSet::IntersectRay({0, 3, 0}, {0, 0, 1}, s), -1.0f);    // inside the bound only
    EXPECT_EQ(SphereSet::IntersectRay({0, 0, -30}, {0, 1, 0}, s), -1.0f);  // misses the bound
    const SphereSet hidden = MakeSet({1, {0, 5, 50}}, {{1, {0, 0, 8}}});   // the bound decides
    EXPECT_EQ(SphereSet::IntersectRay({0, 0, 0}, {0, 0, 1}, hidden), -1.0f);
}

TEST(SphereSet, Sweeps) {
    struct Case {
        const char* what;
        Vec3 d, target;
        int test, testBehind;
        float distance;
        Vec3 contact;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {0, 0, 5}, 1, 1, 4.0f, {0, 0, 4.5f}},
        {"too short", {0, 0, 3}, {0, 0, 5}, 0, 0, -1.0f, {}},
        {"behind", {0, 0, 10}, {0, 0, -5}, 0, 0, -1.0f, {}},
        {"overlapping at the start", {0, 0, 10}, {0, 0, -0.5f}, 0, 1, -1.0f, {}},
        {"zero sweep", {0, 0, 0}, {0, 0, 0.5f}, 0, 0, -1.0f, {}},
        {"beside the path", {0, 0, 10}, {0, 1.5f, 5}, 0, 0, -1.0f, {}},
        // Grazing at 0.6 off the path: contact 0.8 before the nearest point.
        {"grazing", {0, 0, 10}, {0.6f, 0, 5}, 1, 1, 4.2f, {0.3f, 0, 4.6f}},
        // Touches within the length though the centre of k lies beyond it.
        {"reached at the end", {0, 0, 4.5f}, {0, 0, 5}, 1, 1, 4.0f, {0, 0, 4.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sphere k{0.5f, c.target};
        EXPECT_EQ(SphereSet::SweepTest(c.d, k, kMover, 0), c.test);
        EXPECT_EQ(SphereSet::SweepTest(c.d, k, kMover, 1), c.testBehind);
        Vec3 contact{};
        EXPECT_NEAR(SphereSet::SweepContact(c.d, k, kMover, contact), c.distance, 1e-5f);
        if (c.distance >= 0) {
            EXPECT_TRUE(VecNear(contact, c.contact));
        }
    }
}

TEST(SphereSet, SweepContactBeyondTheMoveIsMissed) {
    // The path's nearest point lies within reach, the first contact does not.
    Vec3 contact;
    EXPECT_EQ(SphereSet::SweepContact({0, 0, 4.1f}, {0.5f, {0, 0.6f, 5}}, kMover, contact), -1.0f);
    EXPECT_NEAR(SphereSet::SweepContact({0, 0, 4.3f}, {0.5f, {0, 0.6f, 5}}, kMover, contact), 4.2f, 1e-5f);
}

TEST(SphereSet, TransformSpheresAndGetSphere) {
    SphereSet s = MakeSet({9, {0, 0, 0}}, {{1, {1, 1, 1}}, {2, {0, 0, 0}}});
    Transform t = Transform::Make({0, 0, 10}, Quaternion::Identity);
    t.SetScale({1, -3, 2});
    SphereSet::TransformSpheres(t, s);
    EXPECT_EQ(s.At(0).radius, -3.0f);
    EXPECT_TRUE(VecNear(s.At(0).centre, {1, -3, 12}));
    EXPECT_EQ(s.At(1).radius, -6.0f);
    EXPECT_EQ(s.bound.radius, 9.0f);  // the bound is the caller's

    EXPECT_EQ(&SphereSet::GetSphere(s, 1), &s.At(1));
    EXPECT_EQ(&SphereSet::GetSphere(s, 2), &s.bound);
    EXPECT_EQ(&SphereSet::GetSphere(s, -1), &s.bound);

    SphereSet copy = MakeSet({1, {5, 5, 5}}, {{1, {}}, {1, {}}, {1, {}}, {1, {}}});
    SphereSet::Assign(copy, s);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.bound.radius, 9.0f);
    EXPECT_TRUE(VecNear(copy.At(0).centre, s.At(0).centre, 0.0f));
    copy.SetCount(3);
    EXPECT_EQ(copy.At(2).radius, 0.0f);
}
