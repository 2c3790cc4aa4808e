// Camera motions and camera targets: orbit ranges, the focus limit, look-at limits, following, and targets
// that follow game objects through tracking nodes.
#include <cmath>

#include "CameraFixture.h"
#include "core/MathExpect.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/CameraTarget.h"
#include "render/SceneNode.h"

namespace {

// A game object as the camera sees it: its node, size, deleted and active flags and reference count.
struct TestSubject final : CameraSubject {
    SceneNode* GetSubjectNode() const override { return node; }
    float GetSubjectRadius() const override { return radius; }
    int32_t IsSubjectDeleted() const override { return deleted; }
    int32_t IsSubjectActive() const override { return active; }
    void AddSubjectReference() override { ++pointerCount; }
    void ReleaseSubjectReference() override { --pointerCount; }

    SceneNode* node = nullptr;
    float radius = 0.0f;
    int32_t deleted = 0;
    int32_t active = 1;
    int32_t pointerCount = 0;
};

constexpr float kDegree = kPi / 180.0f;

class CameraMotionTest : public CameraFixture {
protected:
    CameraManager manager;
};

TEST_F(CameraMotionTest, OrbitParametersKeepToTheirRanges) {
    struct Case {
        float azimuth, elevation, expectedAzimuth, expectedElevation;
    };
    // Azimuth wraps by 2pi: 7.0 becomes about 0.717, -1.0 about 5.283. Elevation, measured from
    // the up pole, is cut instead: 0 is raised to 5 degrees, and 3.2, about 183 degrees, comes
    // down to 175.
    const Case cases[] = {
        {7.0f, 0.0f, 7.0f - 2.0f * kPi, 5.0f * kDegree},
        {1.0f, 3.2f, 1.0f, 175.0f * kDegree},
        {-1.0f, 1.0f, 2.0f * kPi - 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CameraMotion> motion(
            manager.CreateOrbitMotion(new PointTarget(Vec3::Zero), c.azimuth, c.elevation, 10.0f));
        auto* orbit = static_cast<OrbitCameraMotion*>(motion.get());
        EXPECT_NEAR(c.expectedAzimuth, orbit->azimuth.value, 1e-5f);
        EXPECT_NEAR(c.expectedElevation, orbit->elevation.value, 1e-5f);
    }
}

TEST_F(CameraMotionTest, OrbitSitsAboveLevelOrBelowItsTargetAndLooksAtIt) {
    const Vec3 target{1.0f, 2.0f, 3.0f};
    std::unique_ptr<CameraMotion> motion(
        manager.CreateOrbitMotion(new PointTarget(target), 0.0f, 0.0f, 10.0f));
    auto* orbit = static_cast<OrbitCameraMotion*>(motion.get());
    orbit->UpdatePose();
    EXPECT_NEAR(10.0f * std::cos(5.0f * kDegree), orbit->position.y - target.y, 1e-3f);
    orbit->SetElevation(kPi / 2.0f);
    orbit->SetAzimuth(kPi / 2.0f);
    orbit->UpdatePose();
    // At 90 degrees from the pole the camera is level with its target, and the azimuth of 90
    // degrees lays the distance along +X: 1 + 10 = 11.
    EXPECT_TRUE(Near(orbit->position, {11.0f, 2.0f, 3.0f}, 1e-3f));
    EXPECT_TRUE(Near(Quaternion::GetDirection(orbit->rotation), {-1.0f, 0.0f, 0.0f}, 1e-3f));
    // UpdatePose clears needsUpdate but leaves changed set, because ApplyToNode still has to copy
    // the position and clears that flag itself.
    EXPECT_EQ(0, orbit->needsUpdate);
    EXPECT_EQ(1, orbit->changed);
    // Position and rotation setters do not apply to an orbit.
    orbit->SetPosition({100.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(orbit->position, {11.0f, 2.0f, 3.0f}, 1e-3f));
}

TEST_F(CameraMotionTest, ZoomingInStopsExactlyOnTheFocusLimit) {
    auto* point = new PointTarget(Vec3::Zero);
    ValueRange::SetValue(point->radius, 2.0f);
    std::unique_ptr<CameraMotion> motion(manager.CreateOrbitMotion(point, 0.0f, kPi / 2.0f, 10.0f));
    auto* orbit = static_cast<OrbitCameraMotion*>(motion.get());
    orbit->UpdatePose();
    // Moving -8 from 10 asks for a distance of 2, nearer than this limit of 1.5 target radii over
    // the tangent of the half angle. The move is shortened to end on it, not refused.
    const float limit = 1.5f * 2.0f / std::tan(engine.GetHalfFovX());
    orbit->MoveToFocus(-8.0f);
    EXPECT_FLOAT_EQ(limit, orbit->distance.value);
    orbit->UpdatePose();
    orbit->MoveToFocus(50.0f);  // zooming out: only the distance range holds it
    EXPECT_FLOAT_EQ(limit + 50.0f, orbit->distance.value);
    EXPECT_EQ(0, orbit->SetDistanceRange(5.0f, 5.0f));
    EXPECT_EQ(1, orbit->SetDistanceRange(1.0f, 20.0f));
    EXPECT_EQ(20.0f, orbit->distance.value);
}

TEST_F(CameraMotionTest, LookAtRefusesTurnsPastItsPitchLimits) {
    std::unique_ptr<CameraMotion> motion(
        manager.CreateLookAtMotion(new PointTarget(Vec3::Zero), {0, 0, -10}));
    auto* look = static_cast<LookAtCameraMotion*>(motion.get());
    look->UpdatePose();  // level: 90 degrees from the up pole
    // From level, 85 degrees either way leaves only 5 to a pole. The turn is refused whole, with
    // pendingPitch still 0, not cut down to fit.
    EXPECT_EQ(0, look->RotateVertical(85.0f * kDegree));
    EXPECT_EQ(0, look->RotateVertical(-85.0f * kDegree));
    EXPECT_EQ(0.0f, look->pendingPitch);
    // Turns are only stored here; UpdatePose applies them and sets both pending values back to 0,
    // so a second update does not turn again.
    EXPECT_EQ(1, look->RotateVertical(0.5f));
    EXPECT_EQ(0.5f, look->pendingPitch);
    look->RotateHorizontal(kPi / 2.0f);
    look->UpdatePose();
    EXPECT_EQ(0.0f, look->pendingPitch);
    EXPECT_EQ(0.0f, look->pendingYaw);
    EXPECT_NEAR(10.0f, Vec3::Length(look->position), 1e-3f);  // turned about the target
    EXPECT_TRUE(Near(Quaternion::GetDirection(look->rotation), Vec3::Normalized(-look->position), 1e-4f));
    // The camera never passes inside the target's radius.
    look->MoveToFocus(-50.0f);
    EXPECT_NEAR(0.0001f, Vec3::Length(look->position), 1e-3f);
}

TEST_F(CameraMotionTest, FollowOnATargetWithoutRotationIsAPlainOrbit) {
    // A point target has no rotation to follow, so the pi and 0.3 given here do not count: the
    // position equals that of an orbit with azimuth 0, elevation 5 degrees and distance 10.
    std::unique_ptr<CameraMotion> follow(
        manager.CreateFollowMotion(new PointTarget({5, 0, 0}), kPi, 0.3f, 0.5f));
    std::unique_ptr<CameraMotion> orbit(
        manager.CreateOrbitMotion(new PointTarget({5, 0, 0}), 0.0f, 0.08726646f, 10));
    follow->UpdatePose();
    orbit->UpdatePose();
    EXPECT_TRUE(Near(follow->position, orbit->position));
    EXPECT_EQ(0, follow->MoveForward(1.0f));
}

TEST_F(CameraMotionTest, FollowSnapsToItsStationThenClosesHalfTheGapPerUpdate) {
    SceneNode ship;
    TestSubject object;
    object.node = &ship;
    std::unique_ptr<CameraMotion> motion(
        manager.CreateFollowMotion(manager.CreateObjectTarget(&object), kPi, 20.0f * kDegree, 0.5f));
    auto* follow = static_cast<FollowCameraMotion*>(motion.get());
    follow->UpdatePose();
    EXPECT_EQ(0, follow->firstUpdate);
    EXPECT_NEAR(kPi, follow->azimuth.value, 1e-5f);  // behind a ship heading along +Z
    // The 20 degrees are counted up from level, elevation from the up pole: 90 - 20 = 70.
    EXPECT_NEAR(70.0f * kDegree, follow->elevation.value, 1e-5f);
    ship.SetRotation(Quaternion::FromAxisAngle(Vec3::AxisY, 0.4f));
    EXPECT_EQ(1, follow->NeedsUpdate());
    follow->UpdatePose();
    // The ship's turn moved the station to pi + 0.4. At a factor of 0.5 this update covers 0.2 of
    // the gap and the next one half of the remaining 0.2.
    EXPECT_NEAR(kPi + 0.2f, follow->azimuth.value, 1e-5f);
    follow->UpdatePose();
    EXPECT_NEAR(kPi + 0.3f, follow->azimuth.value, 1e-5f);
    follow->freeLook = 0;
    EXPECT_EQ(0, follow->RotateHorizontal(1.0f));
}

TEST_F(CameraMotionTest, FreeMotionKeepsYawPitchAndItsBox) {
    const Vec3 eye{0.0f, 5.0f, 0.0f};
    // The first argument is a point to look at, not a direction: from y 5 to (0, 4, 1) the view
    // runs along (0, -1, 1), and downward pitch is positive.
    std::unique_ptr<CameraMotion> motion(manager.CreateDirectionMotion({0.0f, 5.0f - 1.0f, 1.0f}, eye));
    auto* free = static_cast<FreeCameraMotion*>(motion.get());
    EXPECT_NEAR(kPi / 4.0f, free->pitch.value, 1e-5f);  // looking 45 degrees down
    EXPECT_NEAR(0.0f, free->yaw.value, 1e-5f);
    // The corners need not be ordered: x runs from 10 to -10 here, y from 4 to 10, and each axis
    // is sorted into boxMin and boxMax.
    free->SetBox({10.0f, 4.0f, 10.0f}, {-10.0f, 10.0f, -10.0f});
    EXPECT_EQ(-10.0f, free->boxMin[0]);
    EXPECT_EQ(10.0f, free->boxMax[0]);
    free->UpdatePose();
    // Moving along the view towards the floor of the box stops on it.
    free->MoveToFocus(-10.0f);
    // Ten along a view 45 degrees down would lose about 7.07 in height, from 5 to -2.07; the floor
    // of the box is at 4.
    EXPECT_NEAR(4.0f, free->position.y, 1e-4f);
    free->SetPosition({50.0f, 5.0f, 0.0f});
    free->UpdatePose();
    EXPECT_EQ(10.0f, free->position.x);
    free->RotateVertical(10.0f);
    EXPECT_NEAR(89.0f * kDegree, free->pitch.value, 1e-5f);
    free->pitchFromMove = 1;
    free->MoveForward(0.5f);  // turns up instead of moving
    EXPECT_NEAR(89.0f * kDegree - 0.5f, free->pitch.value, 1e-5f);
}

TEST_F(CameraMotionTest, LevelRotationDropsTheRoll) {
    const Quaternion rolled = Quaternion::Mul(Quaternion::FromAxisAngle(Vec3::AxisZ, 0.7f),
                                              Quaternion::FromAxisAngle(Vec3::AxisY, 1.0f));
    std::unique_ptr<CameraMotion> motion(manager.CreateFixedMotion(Vec3::Zero, rolled));
    motion->LevelRotation();
    // Without roll the camera's own X axis is level, so its rotated y must be 0. Levelling may
    // turn the camera only about its view direction, which therefore stays the same.
    Vec3 x = Vec3::AxisX;
    Quaternion::RotateVector(motion->rotation, x);
    EXPECT_NEAR(0.0f, x.y, 1e-5f);
    EXPECT_TRUE(Near(Quaternion::GetDirection(motion->rotation), Quaternion::GetDirection(rolled)));
}

TEST_F(CameraMotionTest, ObjectTargetFollowsItsNodeAndDiesWithIt) {
    // On the heap because the test deletes it halfway to see the target die; a local node would be
    // destroyed a second time.
    auto* node = new SceneNode;
    TestSubject object;
    object.node = node;
    object.radius = 8.0f;
    std::unique_ptr<CameraTarget> target(manager.CreateObjectTarget(&object));
    EXPECT_EQ(1, object.pointerCount);
    EXPECT_EQ(2.0f, target->radius.value);  // a quarter of the object's radius
    node->SetPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(1, target->HasChanged());
    target->Update();
    EXPECT_TRUE(Near(target->position, {1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(0, target->HasChanged());
    EXPECT_EQ(1, target->IsAlive());
    delete node;
    // Deleting the node is enough: without an Update the target reports not alive, has given back
    // its reference to the object and has no rotation to offer.
    EXPECT_EQ(0, target->IsAlive());
    EXPECT_EQ(0, object.pointerCount);
    Quaternion rotation;
    EXPECT_EQ(0, target->GetRotation(rotation));
}

TEST_F(CameraMotionTest, ADetachedTrackingNodeStopsItsSourceWithoutDeletingItself) {
    SceneNode followed;
    SceneNode elsewhere;
    NodeSource source(&followed);
    // The source follows through a node of its own that it hangs under the followed one, here
    // child 0. Moving that child to another parent marks the source dead, and its radius then
    // reads 0.
    SceneNode* tracking = followed.GetChild(0);
    ASSERT_NE(nullptr, tracking);
    tracking->AttachTo(&elsewhere, 1);
    EXPECT_EQ(1, source.dead);
    EXPECT_EQ(0.0f, source.GetRadius());
}

TEST_F(CameraMotionTest, GroupTargetCentresOnItsLiveSources) {
    SceneNode a, b, c;
    a.SetPosition({-2.0f, 0.0f, 0.0f});
    b.SetPosition({2.0f, 0.0f, 0.0f});
    TestSubject objects[3];
    SceneNode* nodes[3] = {&a, &b, &c};
    EngineListOf<CameraSubject> list;
    for (int i = 0; i < 3; ++i) {
        objects[i].node = nodes[i];
        // The third object is inactive, so the group takes two sources from a list of three.
        objects[i].active = i < 2;
        list.Append(&objects[i]);
    }
    std::unique_ptr<CameraTarget> target(manager.CreateGroupTarget(list));
    auto* group = static_cast<GroupTarget*>(target.get());
    EXPECT_EQ(2, group->GetSourceCount());
    EXPECT_EQ(1, group->HasChanged());
    group->Update();
    EXPECT_TRUE(Near(group->position, Vec3::Zero));
    // The centre of x -2 and 2 is 0, and the radius of 2 reaches from there to either node; the
    // objects' own radius is 0.
    EXPECT_FLOAT_EQ(2.0f, group->radius.value);
    // Every source dead: the group reports not alive and keeps its last centre.
    group->GetSource(0)->Release();
    group->GetSource(1)->Release();
    group->Update();
    EXPECT_EQ(0, group->IsAlive());
    EXPECT_TRUE(Near(group->position, Vec3::Zero));
    EXPECT_EQ(0, objects[0].pointerCount);

    for (TestSubject& object : objects) object.active = 0;
    std::unique_ptr<CameraTarget> empty(manager.CreateGroupTarget(list));
    EXPECT_EQ(0, static_cast<GroupTarget*>(empty.get())->GetSourceCount());
}

TEST_F(CameraMotionTest, AppliedPoseCopiesThePositionOnlyWhenChangedAndRocksOutsideTheMap) {
    SceneNode camera;
    std::unique_ptr<CameraMotion> motion(manager.CreateFixedMotion({1.0f, 0.0f, 0.0f}, Quaternion::Identity));
    motion->rockVertical = 0.1f;
    CameraMotion::ApplyToNode(camera, *motion);
    EXPECT_TRUE(Near(camera.GetLocal().position, {1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(0, motion->changed);
    const Vec3 rocked = Quaternion::GetDirection(camera.GetLocal().rotation);
    EXPECT_NEAR(-std::sin(0.1f), rocked.y, 1e-5f);  // pitched about its own X axis
    // The first call cleared changed, so the second leaves this position alone. The rotation is
    // written again all the same: with the map shown the rocking is left out, although
    // rockVertical is still 0.1.
    camera.SetPosition({9.0f, 9.0f, 9.0f});
    ShowMap(1);
    CameraMotion::ApplyToNode(camera, *motion);
    EXPECT_TRUE(Near(camera.GetLocal().position, {9.0f, 9.0f, 9.0f}));
    EXPECT_TRUE(Near(Quaternion::GetDirection(camera.GetLocal().rotation), Vec3::AxisZ));
}

}  // namespace
