/*
 * Checks how a camera's placement becomes screen points, world directions, frustums and view loads
 * on the device. The projection comes from the engine, so the fixture starts it before each test.
 * Screen points read back run from 0 to 1 with y down, while the directions and rectangles given
 * to the camera use -1 to 1 with y up. The tests render a camera before projecting with it; the
 * frustum queries rebuild a stale frustum themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "core/MathExpect.h"
#include "render/Camera.h"
#include "render/SceneRoot.h"

namespace {

class CameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(0, InitEngine());  // projection: 60 degrees, near 0.1, far 1000
    }
    // Loads the camera's view for the current placement.
    void Look(Camera& camera) {
        // A camera that has not moved skips loading its view, so it is marked as moved first.
        camera.Invalidate(SceneNode::kInvalidateMoved);
        camera.Render(1.0f);
    }
};

TEST_F(CameraTest, WorldToScreenAndTheEdgesOfTheScreen) {
    Camera camera;
    Look(camera);
    struct Case {
        Vec3 point;
        int32_t inside;
        float x, y;
    };
    const float edge = 10.0f / engine->GetProjection().At(0, 0);  // x of the left edge at depth 10
    // An edge lies at -1 or 1 after projection and maps to 0 or 1 on the screen: 1.01 times the
    // left edge gives (1 - 1.01) / 2 = -0.005, 0.999 times gives 0.0005. Screen y runs down, so a
    // high point has a small y.
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, 1, 0.5f, 0.5f},
        {{0.0f, 0.0f, -10.0f}, 0, 0.5f, 0.5f},  // behind: projected z below 0
        {{-edge * 1.01f, 0.0f, 10.0f}, 0, -0.005f, 0.5f},
        {{-edge * 0.999f, 0.0f, 10.0f}, 1, 0.0005f, 0.5f},
        {{0.0f, 9.99f / engine->GetProjection().At(1, 1), 10.0f}, 1, 0.5f, 0.0005f},  // near the top edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        Vec3 screen;
        EXPECT_EQ(c.inside, Camera::WorldToScreen(c.point, camera, screen));
        EXPECT_NEAR(c.x, screen.x, 1e-4f);
        EXPECT_NEAR(c.y, screen.y, 1e-4f);
    }
    Vec3 pixels{0.5f, 0.25f, 3.0f};
    // On the 800 by 600 screen 0.5 becomes 400 and 0.25 becomes 150; z is passed through.
    ScaleToScreenPixels(pixels);
    EXPECT_TRUE(VecNear(pixels, {400.0f, 150.0f, 3.0f}));
}

TEST_F(CameraTest, AMovedCameraProjectsFromItsNewPlacement) {
    Camera camera;
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    camera.SetRotation(Quaternion::FromDirection(Vec3::AxisX));
    Look(camera);
    Vec3 screen;
    EXPECT_EQ(1, Camera::WorldToScreen({20.0f, 0.0f, -10.0f}, camera, screen));
    EXPECT_TRUE(VecNear(screen, {0.5f, 0.5f, screen.z}));
    // Seen from the camera, which faces +X, the origin lies exactly to the side, at depth 0, so it
    // is not inside.
    EXPECT_EQ(0, Camera::WorldToScreen({0.0f, 0.0f, 0.0f}, camera, screen));

    Vec3 forward;
    Camera::ScreenToWorldDirection(forward, camera, 0.0f, 0.0f);
    EXPECT_TRUE(VecNear(forward, Vec3::AxisX));
    // A direction through the screen projects back onto the same point.
    Vec3 through;
    Camera::ScreenToWorldDirection(through, camera, 0.5f, -0.25f);
    EXPECT_NEAR(1.0f, Vec3::Length(through), 1e-5f);
    ASSERT_EQ(1, Camera::WorldToScreen(camera.GetWorldPosition() + through * 50.0f, camera, screen));
    // 0.5 right of the centre is (1 + 0.5) / 2 = 0.75; -0.25 is below it, so y is (1 + 0.25) / 2 =
    // 0.625.
    EXPECT_NEAR(0.75f, screen.x, 1e-4f);
    EXPECT_NEAR(0.625f, screen.y, 1e-4f);
}

TEST_F(CameraTest, SelectionFrustumThroughAScreenRectangle) {
    Camera camera;
    const float topLeft[2] = {-0.5f, 0.5f}, bottomRight[2] = {0.5f, -0.5f};
    ViewFrustum f;
    Camera::FrustumFromScreenRect(camera, topLeft, bottomRight, f, 100.0f);
    // Four sides and an end plane at the given distance of 100.
    ASSERT_EQ(5, f.GetPlaneCount());
    EXPECT_EQ(0, f.IsPointOutside({0.0f, 0.0f, 50.0f}));
    EXPECT_EQ(1, f.IsPointOutside({0.0f, 0.0f, 101.0f}));
    Vec3 corner;
    Camera::ScreenToWorldDirection(corner, camera, 0.45f, 0.45f);
    EXPECT_EQ(0, f.IsPointOutside(corner * 20.0f));
    Camera::ScreenToWorldDirection(corner, camera, 0.55f, 0.45f);
    EXPECT_EQ(1, f.IsPointOutside(corner * 20.0f));

    // Given from the top-right to the bottom-left corner, every plane faces out.
    const float topRight[2] = {0.5f, 0.5f}, bottomLeft[2] = {-0.5f, -0.5f};
    Camera::FrustumFromScreenRect(camera, topRight, bottomLeft, f, 100.0f);
    for (const Vec3& p : {Vec3{0.0f, 0.0f, 50.0f}, Vec3{0.0f, 0.0f, 150.0f}, Vec3{0.0f, 0.0f, -50.0f}})
        EXPECT_EQ(1, f.IsPointOutside(p));

    // A rectangle without width is 0.001 wide (to the right of a, so a must be the bottom corner); distance 0
    // reaches the far plane.
    const float a[2] = {0.2f, -0.5f}, b[2] = {0.2f, 0.5f};
    Camera::FrustumFromScreenRect(camera, a, b, f, 0.0f);
    ASSERT_EQ(5, f.GetPlaneCount());
    Vec3 inside;
    // The strip runs from 0.2 to 0.201, so 0.2005 is inside and 0.2015 just past its right side.
    Camera::ScreenToWorldDirection(inside, camera, 0.2005f, 0.0f);
    EXPECT_EQ(0, f.IsPointOutside(inside * 990.0f));
    EXPECT_EQ(1, f.IsPointOutside(inside * 1010.0f));
    Camera::ScreenToWorldDirection(inside, camera, 0.2015f, 0.0f);
    EXPECT_EQ(1, f.IsPointOutside(inside * 500.0f));
}

TEST_F(CameraTest, TheWorldFrustumIsRebuiltOnlyAfterAMove) {
    Camera camera;
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    EXPECT_EQ(1, Camera::IsSphereInView(camera, Vec3::Zero, 1.0f));
    EXPECT_EQ(0, camera.IsFrustumStale());
    EXPECT_EQ(1, Camera::IsSphereInView(camera, {0.0f, 0.0f, 500.0f}, 1.0f));
    EXPECT_EQ(0, camera.IsFrustumStale());

    // A move of the parent reaches the camera too.
    SceneNode rig;
    camera.AttachTo(&rig, Transform::InheritFull);
    EXPECT_EQ(1, camera.IsFrustumStale());
    rig.SetPosition({0.0f, 0.0f, 20.0f});
    EXPECT_EQ(0, Camera::IsSphereInView(camera, Vec3::Zero, 1.0f));
    // The camera is now at z 10 and looks away from the origin; a sphere of radius 11 around the
    // origin reaches 1 in front of the camera.
    EXPECT_EQ(1, Camera::IsSphereInView(camera, Vec3::Zero, 11.0f));
    // The rig is declared later and so destroyed first; the camera has to leave it before that.
    camera.AttachTo(nullptr, Transform::InheritFull);
}

TEST_F(CameraTest, AStillCameraDoesNotReloadTheView) {
    SceneNode root;
    Camera* camera = new Camera();
    camera->AttachTo(&root, Transform::InheritFull);
    root.BeginUpdate();
    Commands().Clear();
    camera->Render(0.5f);  // attached in the update before: loaded once
    EXPECT_EQ(1u, Matching("SetTransform View").size());
    root.BeginUpdate();
    root.BeginUpdate();
    Commands().Clear();
    camera->Render(0.5f);
    EXPECT_EQ(0u, Matching("SetTransform View").size());

    camera->Translate({1.0f, 0.0f, 0.0f});
    camera->Render(0.5f);
    EXPECT_EQ(1u, Matching("SetTransform View").size());
}

TEST_F(CameraTest, DebugDrawAddsTheViewPyramid) {
    Camera camera;
    camera.SetDebugFlags(SceneNode::kDebugAxes);
    camera.Render(1.0f);
    // Three axes, four lines to the far corners, four edges of the far rectangle.
    ASSERT_EQ(22, engine->GetDebugLineEntryCount());
    const float h = 1000.0f * std::tan(engine->GetHalfFovY());
    EXPECT_EQ(0xffffffffu, engine->GetDebugLineEntry(6).color);
    EXPECT_TRUE(VecNear(engine->GetDebugLineEntry(7).position,
                        {-1000.0f * std::tan(engine->GetHalfFovX()), h, 1000.0f}, 0.05f));
}

}  // namespace
