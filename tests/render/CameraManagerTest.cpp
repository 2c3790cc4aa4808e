// The camera manager: inertia filters, the console variables, modes and blends, paths and rocking.
#include <cmath>

#include "CameraFixture.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/CameraPath.h"
#include "render/CameraTarget.h"
#include "render/SceneNode.h"
#include "support/TestRoot.h"

namespace {

TEST(InertiaFilterTest, DecaysSnapsReversesAndClamps) {
    struct Case {
        float value, input, expected;
    };
    InertiaFilter filter;
    filter.SetDeadZone(0.01f);
    // SetClamp sorts its two bounds, so the limits become -10 and 10.
    filter.SetClamp(10.0f, -10.0f);  // given in the wrong order
    // With no input the value is multiplied by 0.85, and a result inside the dead zone becomes 0:
    // 0.011 * 0.85 = 0.00935 is below 0.01. Opposing input first cuts the value to 30 %, so 1 with
    // -1 gives 0.3 - 1 = -0.7. Input in the same direction is added without decay: 9.5 + 1 = 10.5,
    // clamped to 10.
    const Case cases[] = {
        {1.0f, 0.0f, 0.85f},                               // no input: decay
        {0.011f, 0.0f, 0.0f},                              // decayed into the dead zone: snaps
        {-0.02f, 0.0f, -0.017f},                           // outside the dead zone
        {1.0f, -1.0f, 0.3f - 1.0f},                        // opposing input: cut to 30 % first
        {0.0f, -1.0f, -1.0f},                              // from rest
        {-1.0f, 2.0f, -0.3f + 2.0f}, {9.5f, 1.0f, 10.0f},  // clamped
        {-9.5f, -1.0f, -10.0f},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so no row depends on the result of the one before.
        filter.value = c.value;
        EXPECT_NEAR(c.expected, filter.Step(c.input), 1e-6f) << c.value << " " << c.input;
    }
}

class CameraManagerTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        manager = std::make_unique<CameraManager>();
        root.Set(&Root::g_CameraManager, manager.get());
        manager->RegisterConsoleVars();
        manager->SetCameraNode(&camera);
    }
    void TearDown() override {
        // The manager's destructor unregisters its console variables, so it has to run before the
        // base class ends the root that the console hangs on.
        manager.reset();
        CameraFixture::TearDown();
    }
    float Stored(const char* name) { return console.GetVariable(name).values.GetAt(0)->AsFloat(); }
    // The tests hand the motion to SetMotion and do not delete it; only one taken back with
    // DetachMotion is theirs to free.
    CameraMotion* FixedAt(const Vec3& position) {
        return manager->CreateFixedMotion(position, Quaternion::Identity);
    }

    SceneNode camera;
    std::unique_ptr<CameraManager> manager;
};

TEST_F(CameraManagerTest, StartsWithItsOwnValuesAndTheRotationFiltersClamped) {
    EXPECT_EQ(50.0f, g_CameraMoveDivisor);
    for (int32_t i = 0; i < CameraManager::kInputCount; ++i)
        EXPECT_FLOAT_EQ(0.85f, manager->GetFilter(i).decay);
    // Filters 0 and 1 turn the camera and are held to -10 to 10. Filter 2 keeps the largest finite
    // float as its maximum, which is no limit in practice.
    EXPECT_EQ(10.0f, manager->GetFilter(0).maximum);
    EXPECT_EQ(-10.0f, manager->GetFilter(1).minimum);
    EXPECT_EQ(3.4028235e38f, manager->GetFilter(2).maximum);
    EXPECT_FLOAT_EQ(0.85f, Stored("ui_inertion_move"));
    EXPECT_FLOAT_EQ(50.0f, Stored("ui_inertion_cameramove"));
}

TEST_F(CameraManagerTest, ConsoleValuesAreClampedStoredAndApplied) {
    struct Case {
        const char* line;
        const char* name;
        float stored;
    };
    // The inertia values are held to 0.1 to 0.9 and the drag divisor to 10 to 100. The stored
    // value is the clamped one, so the console shows what is really in force.
    const Case cases[] = {
        {"ui_inertion_rotation 0.95", "ui_inertion_rotation", 0.9f},
        {"ui_inertion_move 0.05", "ui_inertion_move", 0.1f},
        {"ui_inertion_movetofocus 0.5", "ui_inertion_movetofocus", 0.5f},
        {"ui_inertion_cameramove 5", "ui_inertion_cameramove", 10.0f},
        {"ui_inertion_cameramove 500", "ui_inertion_cameramove", 100.0f},
    };
    for (const Case& c : cases) {
        console.Execute(String(c.line), 1, 0);
        EXPECT_FLOAT_EQ(c.stored, Stored(c.name)) << c.line;
    }
    // One variable can drive several filters: the rotation value reaches both 0 and 1, the move
    // value 3 and the focus value 4. Only the decay changes; the reversal factor stays at 0.3.
    EXPECT_FLOAT_EQ(0.9f, manager->GetFilter(0).decay);
    EXPECT_FLOAT_EQ(0.9f, manager->GetFilter(1).decay);
    EXPECT_FLOAT_EQ(0.1f, manager->GetFilter(3).decay);
    EXPECT_FLOAT_EQ(0.5f, manager->GetFilter(4).decay);
    EXPECT_FLOAT_EQ(0.3f, manager->GetFilter(4).reversal);
    // The move inertia leaves the drag divisor alone.
    EXPECT_FLOAT_EQ(100.0f, g_CameraMoveDivisor);
    console.Execute(String("ui_inertion_move 0.7"), 1, 0);
    EXPECT_FLOAT_EQ(100.0f, g_CameraMoveDivisor);
}

TEST_F(CameraManagerTest, TheDestructorUnregistersTheVariables) {
    manager.reset();
    // The root would otherwise keep pointing at the deleted manager. TearDown's own reset then
    // finds an empty pointer and does nothing.
    root->g_CameraManager = nullptr;
    EXPECT_EQ(0, console.Exists("ui_inertion_rotation"));
    EXPECT_EQ(0, console.Exists("ui_inertion_cameramove"));
}

TEST_F(CameraManagerTest, SetMotionSwitchesAtOnceOrBlends) {
    // SetMotion returns 1 when it starts a blend and 0 when it switches at once, as a duration of
    // 0 makes it do.
    EXPECT_EQ(0, manager->SetMotion(FixedAt({0, 0, 0}), 0.0f));
    EXPECT_EQ(CameraManager::kModeDirect, manager->GetMode());
    manager->Update(0.1f);
    EXPECT_TRUE(Near(camera.GetLocal().position, Vec3::Zero));

    manager->SetMotion(FixedAt({10, 0, 0}), 2.0f);
    EXPECT_EQ(CameraManager::kModeBlend, manager->GetMode());
    EXPECT_EQ(2.0f, manager->GetBlendDuration());
    manager->Update(1.0f);  // half way: eased by a quarter sine
    // Progress p is eased as sin(p * pi / 2). At p = 0.5 that is sin(pi / 4), about 0.707, so the
    // camera is already at 7.07 of 10.
    EXPECT_NEAR(10.0f * std::sin(0.25f * 3.14159274f), camera.GetLocal().position.x, 1e-4f);
    manager->Update(1.0f);
    EXPECT_TRUE(Near(camera.GetLocal().position, {10, 0, 0}));
    EXPECT_EQ(CameraManager::kModeDirect, manager->GetMode());

    // A negative duration asks the manager to work one out from the distance, here from the camera
    // at (10, 0, 0) to (10, 0, 100).
    EXPECT_EQ(1, manager->SetMotion(FixedAt({10, 0, 100}), -1.0f));
    EXPECT_FLOAT_EQ(2.0f, manager->GetBlendDuration());  // 100 units at 50 per second

    // Setting no motion also ends the blend that is still running.
    manager->SetMotion(nullptr, 0.0f);
    EXPECT_EQ(CameraManager::kModeNone, manager->GetMode());
}

TEST_F(CameraManagerTest, ABlendOfNoDistanceEndsAtTheNextUpdate) {
    camera.SetPosition({3, 0, 0});
    // The derived duration is 0 because the camera is already there. It still begins as a blend,
    // and an update with no time step is enough to finish it.
    EXPECT_EQ(1, manager->SetMotion(FixedAt({3, 0, 0}), -1.0f));
    EXPECT_EQ(0.0f, manager->GetBlendDuration());
    manager->Update(0.0f);
    EXPECT_EQ(CameraManager::kModeDirect, manager->GetMode());
}

TEST_F(CameraManagerTest, DirectStepFeedsTheFilteredInputsScaledByTheTimeStep) {
    manager->SetMotion(FixedAt({0, 0, 0}), 0.0f);
    // The input is a velocity: from rest the filter gives 4, and half a second moves the camera 2
    // units. Update then clears the input, so it has to be set again for each step.
    manager->SetInput(CameraManager::kMoveForward, 4.0f);
    EXPECT_EQ(1, manager->IsInputPending());
    manager->Update(0.5f);
    EXPECT_NEAR(2.0f, camera.GetLocal().position.z, 1e-5f);
    EXPECT_EQ(0, manager->IsInputPending());
    EXPECT_EQ(0.0f, manager->GetInput(CameraManager::kMoveForward));
    manager->Update(0.5f);  // the velocity decays
    // Without input the velocity falls to 4 * 0.85 = 3.4, which adds 1.7 in half a second and
    // brings z to 3.7.
    EXPECT_NEAR(2.0f + 4.0f * 0.85f * 0.5f, camera.GetLocal().position.z, 1e-4f);
    EXPECT_EQ(1, manager->SetFocusInput(1.0f));
    manager->SetMotion(FixedAt({0, 0, 0}), 1.0f);
    EXPECT_EQ(0, manager->SetFocusInput(1.0f));  // only in direct mode
}

TEST_F(CameraManagerTest, WithoutANodeOrAMotionTheManagerFallsBackToNone) {
    manager->SetMotion(FixedAt({0, 0, 0}), 0.0f);
    manager->SetInput(0, 1.0f);
    manager->SetCameraNode(nullptr);
    // The missing node is noticed in Update, which falls back to no mode and drops the waiting
    // input so that it cannot act later.
    manager->Update(0.1f);
    EXPECT_EQ(CameraManager::kModeNone, manager->GetMode());
    EXPECT_EQ(0, manager->IsInputPending());
    Vec3 position;
    // The motion is still held after the fallback and supplies the position without a node. Once
    // it is detached there is nothing left to ask.
    EXPECT_EQ(1, manager->GetCameraPosition(position));
    // Detaching passes ownership to the caller, hence the delete.
    CameraMotion* detached = manager->DetachMotion();
    ASSERT_NE(nullptr, detached);
    delete detached;
    EXPECT_EQ(0, manager->GetCameraPosition(position));
    EXPECT_EQ(nullptr, manager->DetachMotion());
}

TEST_F(CameraManagerTest, PathModePlaysAStartedPathAndReturnsToDirect) {
    CameraMotion* motion = FixedAt({0, 0, 0});
    // The path belongs to the motion, so this pointer stays usable only as long as the manager
    // keeps that motion.
    auto* path = static_cast<PoseCameraPath*>(motion->GetFixedPosePath(0));
    path->positions.AddKey(0.0f, {0, 0, 0});
    path->positions.AddKey(1.0f, {0, 0, 8});
    path->repeatCount = 1;
    manager->SetMotion(motion, 0.0f);
    EXPECT_EQ(0, manager->PlayMotionPath(0.0f));  // never started
    EXPECT_EQ(CameraManager::kModeDirect, manager->GetMode());
    // A time of 0 marks the path as started; before that PlayMotionPath refuses and leaves the
    // mode alone.
    path->time = 0.0f;
    manager->SetPaused(1);
    EXPECT_EQ(1, manager->PlayMotionPath(0.0f));
    // Playing a path also lifts the pause set just before.
    EXPECT_EQ(0, manager->IsPaused());
    EXPECT_EQ(CameraManager::kModePath, manager->GetMode());
    manager->Update(0.5f);
    // Half way between the keys at 0 and 1 second, z is half of 8.
    EXPECT_NEAR(4.0f, camera.GetLocal().position.z, 1e-5f);
    manager->Update(0.5f);
    manager->Update(0.5f);  // past the end
    // With a repeat count of 1 the path is not run again; the camera stays at the last key and
    // direct mode takes over.
    EXPECT_EQ(CameraManager::kModeDirect, manager->GetMode());
    EXPECT_NEAR(8.0f, camera.GetLocal().position.z, 1e-5f);

    path->time = 0.0f;
    manager->PlayMotionPath(1.0f);  // a blend first, then the path
    EXPECT_EQ(CameraManager::kModeBlend, manager->GetMode());
    EXPECT_EQ(CameraManager::kModePath, manager->GetModeAfterBlend());
    // The path is only waiting behind the blend and is not playing yet, so there is nothing to
    // stop.
    EXPECT_EQ(0, manager->StopMotionPath());
}

TEST_F(CameraManagerTest, RockingSwaysTheCameraButNotOverTheMap) {
    settings.Camera_Rocking_v = 1.0f;
    settings.Camera_Rocking_v_amp = 0.5f;
    // SetUp made its manager before these settings were changed, so a new one takes its place here
    // and in the root.
    manager = std::make_unique<CameraManager>();
    root.Set(&Root::g_CameraManager, manager.get());
    manager->SetCameraNode(&camera);
    manager->SetMotion(FixedAt({0, 0, 0}), 0.0f);
    manager->Update(1.0f);
    // The rocking angle is amplitude * sin(speed * time): 0.5 * sin(1), about 0.42. A positive
    // angle tips the view down, so the direction's y is -sin(0.42), about -0.41.
    EXPECT_NEAR(0.5f * std::sin(1.0f), manager->GetMotion()->rockVertical, 1e-6f);
    EXPECT_NEAR(-std::sin(manager->GetMotion()->rockVertical),
                Quaternion::GetDirection(camera.GetLocal().rotation).y, 1e-5f);
    ShowMap(1);
    // Removes the tilt left by the first update, so that any tilt found after the blend step would
    // come from rocking over the map.
    camera.SetRotation(Quaternion::Identity);
    manager->SetMotion(FixedAt({0, 0, 0}), 2.0f);
    manager->Update(1.0f);  // blending: the rocking would be scaled, but the map shows
    EXPECT_NEAR(0.0f, Quaternion::GetDirection(camera.GetLocal().rotation).y, 1e-5f);
    settings.CameraRocking = 0;
    manager->Update(0.5f);
    // Switching the rocking off sets the angle back to 0 at the next update instead of leaving the
    // last one in place.
    EXPECT_EQ(0.0f, manager->GetMotion()->rockVertical);
}

TEST_F(CameraManagerTest, TheMotionTargetOfLookingMotionsOnly) {
    manager->SetMotion(FixedAt({0, 0, 0}), 0.0f);
    EXPECT_EQ(nullptr, manager->GetMotionTarget());
    // Handed to the orbit motion and not deleted here. GetMotionTarget has to return this same
    // object, while a fixed motion, which looks at nothing, gives null.
    auto* target = new PointTarget({1, 1, 1});
    manager->SetMotion(manager->CreateOrbitMotion(target, 0.0f, 1.0f, 5.0f), 0.0f);
    EXPECT_EQ(target, manager->GetMotionTarget());
}

}  // namespace
