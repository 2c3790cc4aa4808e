/*
 * Checks the plane tests that decide whether points, spheres and sphere sets are in view, and the
 * ways to build the planes: by hand, from a projection matrix, or from an apex and four far
 * corners. A point is inside when it lies on or in front of each plane, with the normals pointing
 * inwards. The queries return 1 or 0, and the outside and inside tests are not opposites: a sphere
 * crossing a plane is neither outside nor wholly inside.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Matrix4.h"
#include "core/SphereSet.h"
#include "core/Transform.h"
#include "render/ViewFrustum.h"

namespace {

// A left-handed perspective projection of 60 degrees (aspect 0.75) from near to far.
Matrix4 Perspective(float nearPlane, float farPlane) {
    Matrix4 p;
    for (float& e : p.m) e = 0.0f;
    // The vertical angle is 0.75 * 60 = 45 degrees, so At(1, 1) is 1 / tan(22.5 degrees) = 2.414
    // and At(0, 0) is 0.75 of that, 1.811.
    const float a = 0.75f, v = a * 60.0f * 0.017453292f;
    p.At(1, 1) = 1.0f / std::tan(v * 0.5f);
    p.At(0, 0) = a * p.At(1, 1);
    p.At(2, 2) = farPlane / (farPlane - nearPlane);
    // Carries the view depth into w. Together with the two z terms, depth after the division runs
    // from 0 at the near plane to 1 at the far plane.
    p.At(2, 3) = 1.0f;
    p.At(3, 2) = -nearPlane * farPlane / (farPlane - nearPlane);
    return p;
}

// One plane: x >= 0.
ViewFrustum HalfSpace() {
    ViewFrustum f;
    f.SetPlaneCount(1);
    f.GetPlane(0) = {Vec3::AxisX, 0.0f};
    return f;
}

TEST(ViewFrustumTest, PointsAndSpheresAgainstOnePlane) {
    const ViewFrustum f = HalfSpace();
    EXPECT_EQ(0, f.IsPointOutside({0.0f, 5.0f, 0.0f}));  // on the plane is inside
    EXPECT_EQ(1, f.IsPointOutside({-0.001f, 0.0f, 0.0f}));
    // A sphere of radius 1 whose centre lies 0.5 outside: neither outside nor wholly inside.
    EXPECT_EQ(0, f.IsSphereOutside({-0.5f, 0.0f, 0.0f}, 1.0f));
    // The last argument selects the question: 0 accepts a sphere that reaches inside, 1 demands
    // the whole sphere. At distance -0.5 with radius 1 the first holds and the second does not.
    EXPECT_EQ(1, f.IsSphereInside({-0.5f, 0.0f, 0.0f}, 1.0f, 0));
    EXPECT_EQ(0, f.IsSphereInside({-0.5f, 0.0f, 0.0f}, 1.0f, 1));
    // A sphere that just touches the plane from within, distance 1 and radius 1, still counts as
    // wholly inside.
    EXPECT_EQ(1, f.IsSphereInside({1.0f, 0.0f, 0.0f}, 1.0f, 1));
    EXPECT_EQ(1, f.IsSphereOutside({-1.5f, 0.0f, 0.0f}, 1.0f));
    // Without planes there is nothing to be outside of, however far away the centre is.
    EXPECT_EQ(0, ViewFrustum().IsSphereOutside({-1e9f, 0.0f, 0.0f}, 0.0f));
}

TEST(ViewFrustumTest, PlaneCountChangesOnlyForANewCount) {
    ViewFrustum f = HalfSpace();
    EXPECT_EQ(0, f.SetPlaneCount(1));
    EXPECT_FLOAT_EQ(1.0f, f.GetPlane(0).normal.x);
    // A negative count is brought to zero, which still counts as a change from 1.
    EXPECT_EQ(1, f.SetPlaneCount(-3));
    EXPECT_EQ(0, f.GetPlaneCount());
}

TEST(ViewFrustumTest, BoundsAreTheirPartSpheresSoABoundWithoutPartsIsOutsideAndWhollyInside) {
    const ViewFrustum f = HalfSpace();
    SphereSet bound;
    bound.bound = {10.0f, {2.0f, 0.0f, 0.0f}};
    // Without part spheres: outside even with the main sphere in view, wholly inside whatever the main
    // sphere.
    EXPECT_EQ(1, f.IsBoundOutside(bound));
    // With no parts, the question whether some part reaches inside gets 0, and the question
    // whether all parts are wholly inside gets 1.
    EXPECT_EQ(0, f.IsBoundInside(bound, 0));
    EXPECT_EQ(1, f.IsBoundInside(bound, 1));
    bound.bound.centre.x = -20.0f;
    EXPECT_EQ(1, f.IsBoundInside(bound, 1));
    bound.bound.centre.x = 2.0f;

    bound.bound.radius = 10.0f;
    // The main sphere at x = 2 with radius 10 crosses the plane, so it rejects nothing and the
    // part spheres decide the next results.
    bound.SetCount(2);
    bound.At(0) = {1.0f, {-5.0f, 0.0f, 0.0f}};
    bound.At(1) = {1.0f, {-3.0f, 0.0f, 0.0f}};
    EXPECT_EQ(1, f.IsBoundOutside(bound));  // every part outside
    bound.At(1).centre.x = 5.0f;
    EXPECT_EQ(0, f.IsBoundOutside(bound));
    EXPECT_EQ(0, f.IsBoundInside(bound, 1));
    bound.At(0).centre.x = 3.0f;
    EXPECT_EQ(1, f.IsBoundInside(bound, 1));
    bound.bound.centre.x = -20.0f;  // main sphere outside: outside whatever the parts
    EXPECT_EQ(1, f.IsBoundOutside(bound));
}

TEST(ViewFrustumTest, PerspectiveMatrixBoundsTheViewDepth) {
    ViewFrustum f;
    ViewFrustum::FromMatrix(Perspective(0.1f, 1000.0f), f);
    ASSERT_EQ(6, f.GetPlaneCount());
    EXPECT_EQ(0, f.IsPointOutside({0.0f, 0.0f, 500.0f}));
    EXPECT_EQ(1, f.IsPointOutside({0.0f, 0.0f, 0.05f}));
    EXPECT_EQ(1, f.IsPointOutside({0.0f, 0.0f, 1500.0f}));
    EXPECT_EQ(1, f.IsPointOutside({0.0f, 0.0f, -10.0f}));
    // The side planes: x / z up to tan(22.5 degrees) / 0.75 = 0.5523.
    EXPECT_EQ(0, f.IsPointOutside({5.5f, 0.0f, 10.0f}));
    EXPECT_EQ(1, f.IsPointOutside({5.6f, 0.0f, 10.0f}));
    EXPECT_EQ(0, f.IsPointOutside({0.0f, -4.1f, 10.0f}));
    EXPECT_EQ(1, f.IsPointOutside({0.0f, -4.2f, 10.0f}));
    // Unit normals make the plane value a true distance, which the comparison with a sphere radius
    // relies on.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(1.0f, Vec3::Length(f.GetPlane(i).normal), 1e-5f);
}

TEST(ViewFrustumTest, TransformCarriesThePlanesWithTheCamera) {
    ViewFrustum f;
    ViewFrustum::FromMatrix(Perspective(0.1f, 1000.0f), f);
    Transform camera;
    camera.position = {0.0f, 0.0f, -10.0f};
    ViewFrustum::Transform(f, camera);
    // The near plane moves with the camera to z = -10 + 0.1 = -9.9, so -9.95 is too close and -9
    // is in view.
    EXPECT_EQ(1, f.IsPointOutside({0.0f, 0.0f, -9.95f}));
    EXPECT_EQ(0, f.IsPointOutside({0.0f, 0.0f, -9.0f}));

    // Turned to look along +X.
    ViewFrustum turned;
    ViewFrustum::FromMatrix(Perspective(0.1f, 1000.0f), turned);
    Transform side;
    side.rotation = Quaternion::FromDirection(Vec3::AxisX);
    ViewFrustum::Transform(turned, side);
    EXPECT_EQ(0, turned.IsPointOutside({50.0f, 0.0f, 0.0f}));
    EXPECT_EQ(1, turned.IsPointOutside({0.0f, 0.0f, 50.0f}));
}

TEST(ViewFrustumTest, PyramidFromPointsWithAndWithoutANearPlane) {
    const Vec3 apex{0.0f, 0.0f, 0.0f};
    // Far corners at depth 10, passed as a selection rectangle passes them.
    const Vec3 p1{5.0f, -5.0f, 10.0f}, p2{-5.0f, -5.0f, 10.0f}, p3{5.0f, 5.0f, 10.0f}, p4{-5.0f, 5.0f, 10.0f};
    ViewFrustum open;
    // A near distance of 0 leaves out the near plane: four sides and the far plane remain, and
    // points right at the apex are accepted.
    ViewFrustum::FromPoints(open, apex, p1, p2, p3, p4, 0.0f);
    ASSERT_EQ(5, open.GetPlaneCount());
    EXPECT_EQ(0, open.IsPointOutside({0.0f, 0.0f, 0.01f}));
    EXPECT_EQ(0, open.IsPointOutside({0.0f, 0.0f, 10.0f}));
    EXPECT_EQ(1, open.IsPointOutside({0.0f, 0.0f, 10.5f}));
    // Halfway to the corners, at depth 5, the pyramid is only 2.5 wide to each side, so x = 3 is
    // outside.
    EXPECT_EQ(1, open.IsPointOutside({3.0f, 0.0f, 5.0f}));

    ViewFrustum near;
    ViewFrustum::FromPoints(near, apex, p1, p2, p3, p4, 2.0f);
    ASSERT_EQ(6, near.GetPlaneCount());
    EXPECT_EQ(1, near.IsPointOutside({0.0f, 0.0f, 1.9f}));
    EXPECT_EQ(0, near.IsPointOutside({0.0f, 0.0f, 2.1f}));
}

}  // namespace
