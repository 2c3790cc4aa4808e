// The camera switch: its mode cycle, focusing as the profile asks, the fall back to the free camera when the
// targets go, the orbit's distance limits and its saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CommandingFixture.h"
#include "core/EngineList.h"
#include "core/MainINI.h"
#include "core/Stream.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/InterfaceMap.h"
#include "mission/CameraMovie.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "render/CameraMotion.h"
#include "render/CameraTarget.h"
#include "render/LayerManager.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

// Drives the interface's camera switch over real ships and checks it from two sides: the mode it
// reports, and the motion the camera manager is running. Most tests start with Follow, which gives
// the switch a target and a mode, then change the mode, the targets or the motion and look at both
// sides again. The two can differ: a look or a movie replaces the motion while the switch keeps
// its mode. Saved records go through Load, pointer resolving and AfterLoad, in that order, before
// the mode returns.
class CameraSwitchTest : public CommandingFixture {
protected:
    CameraSwitch& Camera() { return ui->GetCameraSwitch(); }
    // The camera follows the ship in the mode.
    void Follow(GameObject* ship, int32_t mode) {
        // The focus comes first because focusing can itself change the mode; the switch after it
        // then settles the mode the test asked for.
        Camera().FocusOn(ship, 0.0f);
        Camera().Switch(mode, 0.0f, 0, Quaternion::Identity);
        ASSERT_EQ(mode, Camera().GetMode());
    }
};

TEST_F(CameraSwitchTest, ModesCycleAndToggleAsTheKeysAsk) {
    // NextMode goes round three modes, follow to chase to view and back to follow, and leaves the
    // enemy and free cameras as they are. ToggleFocus goes from chase to free, but from free it
    // returns to follow, not to the chase it may have left.
    struct Case {
        int32_t from;
        bool next;  // else ToggleFocus
        int32_t to;
    } cases[] = {{CameraSwitch::kFollow, true, CameraSwitch::kChase},
                 {CameraSwitch::kChase, true, CameraSwitch::kView},
                 {CameraSwitch::kView, true, CameraSwitch::kFollow},
                 {CameraSwitch::kToEnemy, true, CameraSwitch::kToEnemy},
                 {CameraSwitch::kFree, true, CameraSwitch::kFree},
                 {CameraSwitch::kChase, false, CameraSwitch::kFree},
                 {CameraSwitch::kFree, false, CameraSwitch::kFollow}};
    for (const Case& c : cases) {
        Follow(alpha->GetShip(), c.from);
        if (c.next)
            Camera().NextMode(0.0f);
        else
            Camera().ToggleFocus(0.0f);
        EXPECT_EQ(c.to, Camera().GetMode()) << c.from << (c.next ? " next" : " toggle");
    }
    Camera().SetMode(CameraSwitch::kMap);
    Camera().ToggleFocus(0.0f);
    EXPECT_EQ(CameraSwitch::kFollow, Camera().GetMode()) << "the map closes into the follow camera";
}

TEST_F(CameraSwitchTest, FocusingKeepsTheFreeCameraOnlyWhenTheProfileSavesTheCameraType) {
    for (int32_t keep : {0, 1}) {
        host.hasProfile = 1;
        host.profile.saveSelectionCameraType = keep;
        // Each round starts again from the free camera, since the round before may have ended in
        // follow. The ship becomes the target whichever mode is kept.
        Camera().Switch(CameraSwitch::kFree, 0.0f, 0, Quaternion::Identity);
        Camera().FocusOn(beta->GetShip(), 0.0f);
        EXPECT_EQ(keep ? CameraSwitch::kFree : CameraSwitch::kFollow, Camera().GetMode()) << keep;
        EXPECT_EQ(beta->GetShip(), Camera().FirstLiveTarget());
    }
}

TEST_F(CameraSwitchTest, LosingTheOnlyTargetFreesTheCameraAndTheOrbitKeepsItsLimits) {
    host.hasProfile = 1;
    Follow(beta->GetShip(), CameraSwitch::kChase);
    EXPECT_EQ(1, Camera().RemoveTarget(beta->GetShip()));
    EXPECT_EQ(CameraSwitch::kFree, Camera().GetMode());
    EXPECT_EQ(0, Camera().RemoveTarget(beta->GetShip())) << "no longer a target";
    // One distance lies below the lower limit of 2, one above the upper limit of 250 and one
    // between them. It is set before Follow, so entering the mode is what must bring it into
    // range.
    for (float distance : {0.5f, 1000.0f, 40.0f}) {
        Camera().orbitDistance = distance;
        Follow(alpha->GetShip(), CameraSwitch::kFollow);
        EXPECT_GE(Camera().orbitDistance, 2.0f) << distance;
        EXPECT_LE(Camera().orbitDistance, 250.0f) << distance;
    }
}

TEST_F(CameraSwitchTest, TheSavedCameraComesBackInItsModeOnItsTargets) {
    Follow(alpha->GetShip(), CameraSwitch::kView);
    ByteStream stream;
    ASSERT_EQ(1, Camera().Save(stream));
    // The pose is seven floats, three for the position and four for the rotation, 28 bytes. The
    // mode, the target count and the single target take 4 bytes each, 40 in all.
    EXPECT_EQ(28u + 4 + 4 + 4, stream.data.size()) << "pose, mode, one target";

    // Leaving the view mode first means that the mode found after loading can only come from the
    // record.
    Camera().Switch(CameraSwitch::kNone, 0.0f, 0, Quaternion::Identity);
    ASSERT_EQ(1, Camera().Load(stream));
    // The targets are saved as references to objects, so they must be resolved before AfterLoad
    // puts the camera back on them.
    GamePointer::ResolvePending();
    EXPECT_EQ(CameraSwitch::kFree, Camera().GetMode()) << "free until every object is loaded";
    ASSERT_EQ(1, Camera().AfterLoad());
    EXPECT_EQ(CameraSwitch::kView, Camera().GetMode());
    EXPECT_EQ(alpha->GetShip(), Camera().FirstLiveTarget());
}

TEST_F(CameraSwitchTest, TheScriptsViewTurnsOnlyTheFollowCamerasOrbit) {
    Follow(alpha->GetShip(), CameraSwitch::kFollow);
    auto* orbit = static_cast<OrbitCameraMotion*>(cameras->GetMotion());
    // The cast above is unchecked, so the kind is asserted before any of the orbit's fields is
    // read.
    ASSERT_EQ(CameraMotion::kOrbit, orbit->GetKind());
    Camera().SetOrbit(1.0f, 0.5f, 40.0f);
    EXPECT_FLOAT_EQ(1.0f, orbit->azimuth.value);
    EXPECT_FLOAT_EQ(0.5f, orbit->elevation.value);
    EXPECT_FLOAT_EQ(40.0f, orbit->distance.value);
    // The chase camera's orbit follows the target's heading: the view is not the scripts' to set.
    Follow(alpha->GetShip(), CameraSwitch::kChase);
    auto* chase = static_cast<OrbitCameraMotion*>(cameras->GetMotion());
    ASSERT_EQ(CameraMotion::kFollow, chase->GetKind());
    const float distance = chase->distance.value;
    // The distance asked for differs from the current one by 10, so an unchanged value shows that
    // the call was ignored and not that it happened to match.
    Camera().SetOrbit(1.0f, 0.5f, distance + 10.0f);
    EXPECT_EQ(distance, chase->distance.value);
}

TEST_F(CameraSwitchTest, TheRecordHoldsTheMotionThatOutlastsALookOrTheCamerasPoseWithoutAMotion) {
    // Looking at the enemy stops every motion; the record is whole all the same and brings the mode back.
    Follow(alpha->GetShip(), CameraSwitch::kToEnemy);
    ASSERT_EQ(nullptr, cameras->GetMotion());
    const Quaternion tilted = Quaternion::FromAxisAngle(Vec3::AxisX, 0.5f);
    // With no motion running, the camera node is the one source of the pose. Its numbers are all
    // different, so a swapped field would show.
    cameraNode.SetPosition({4.0f, 5.0f, 6.0f});
    cameraNode.SetRotation(tilted);
    ByteStream rest;
    ASSERT_EQ(1, Camera().Save(rest));
    EXPECT_EQ(28u + 4 + 4 + 4, rest.data.size()) << "pose, mode, one target";
    {
        InputStream& in = rest;
        float pose[7];
        for (float& value : pose) ASSERT_EQ(1, ReadFloat(in, value));
        const float expected[7] = {4.0f, 5.0f, 6.0f, tilted.x, tilted.y, tilted.z, tilted.w};
        for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(expected[i], pose[i]) << i;
        // Reading the pose moved the stream on by 28 bytes; Load needs it back at the start of the
        // record.
        rest.position = 0;
    }
    Camera().Switch(CameraSwitch::kNone, 0.0f, 0, Quaternion::Identity);
    ASSERT_EQ(1, Camera().Load(rest));
    GamePointer::ResolvePending();
    ASSERT_EQ(1, Camera().AfterLoad());
    EXPECT_EQ(CameraSwitch::kToEnemy, Camera().GetMode());

    const Quaternion turned = Quaternion::FromAxisAngle(Vec3::AxisY, 1.0f);
    // The look that follows replaces this motion as the current one. The saved pose must still be
    // 1, 2, 3 with this rotation, because that is the camera to return to once the look ends.
    cameras->SetMotion(cameras->CreateFreeMotion({1.0f, 2.0f, 3.0f}, turned), 0.0f);
    Camera().SetMode(CameraSwitch::kFree);
    EngineList ships;
    ships.Append(hostile);
    Camera().LookAtObjects(ships, 0.0f);
    ASSERT_EQ(1, Camera().IsLookingAt());
    ByteStream stream;
    ASSERT_EQ(1, Camera().Save(stream));
    InputStream& in = stream;
    float pose[7];
    for (float& value : pose) ASSERT_EQ(1, ReadFloat(in, value));
    const float expected[7] = {1.0f, 2.0f, 3.0f, turned.x, turned.y, turned.z, turned.w};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(expected[i], pose[i]) << i;
}

TEST_F(CameraSwitchTest, ASecondLookKeepsTheFirstLookAndTheMapTakesTheKeptMotion) {
    cameras->SetMotion(cameras->CreateFreeMotion({}, Quaternion::Identity), 0.0f);
    EngineList first, second;
    first.Append(hostile);
    second.Append(neutral);
    Camera().LookAtObjects(first, 0.0f);
    // The second look keeps whatever motion is current when it begins, and here that is the first
    // look's own motion, not the free motion set at the start.
    CameraMotion* firstLook = cameras->GetMotion();
    Camera().LookAtObjects(second, 0.0f);
    Camera().ReleaseLookAt(0.0f, 0);
    EXPECT_EQ(firstLook, cameras->GetMotion()) << "the motion current at the second look comes back";

    InterfaceMap map;
    // The source is a plain function without captures, so it can reach the local map only through
    // a static pointer, which is set again on each run.
    static InterfaceMap* shown;
    shown = &map;
    SetInterfaceMapSource([] { return shown; });
    CameraMotion* before = cameras->GetMotion();
    Camera().LookAtObjects(first, 0.0f);
    // With 1 passed and a map present, the kept motion is handed to the map instead of going back
    // to the camera manager.
    Camera().ReleaseLookAt(0.0f, 1);
    EXPECT_EQ(0, Camera().IsLookingAt());
    EXPECT_EQ(before, map.GetSavedMotion()) << "closing the map brings back the camera from before the look";
    // The map is a local object, so the source is cleared before it goes out of scope.
    SetInterfaceMapSource(nullptr);
}

// Deleting a hull takes it out of the camera's targets, as in the game.
class TargetHooks final : public WorldHooks {
public:
    // The hooks are installed for as long as this object lives, so it must be destroyed before the
    // camera it refers to.
    explicit TargetHooks(CameraSwitch& camera) : m_camera(camera) { WorldHooks::Install(this); }
    ~TargetHooks() override { WorldHooks::Install(nullptr); }
    void RemoveCameraTarget(BaseCarcass& hull) override { m_camera.RemoveTarget(&hull); }

private:
    CameraSwitch& m_camera;
};

TEST_F(CameraSwitchTest, BackspaceDeletesEveryTargetWhenTheDebugSwitchIsOn) {
    std::unique_ptr<MainINI> own;
    MainINI* settings = MainINI::Instance();
    // If no settings exist, the test makes its own; the owner is declared outside the condition so
    // that the pointer stays valid to the test's end.
    if (!settings) settings = (own = std::make_unique<MainINI>()).get();
    settings->UseBackToDeleteFocus = 1;
    TargetHooks hooks(Camera());
    EngineList ships;
    ships.Append(hostile);
    ships.Append(neutral);
    Camera().FocusOnList(ships, 0.0f);
    Camera().Switch(CameraSwitch::kChase, 0.0f, 0, Quaternion::Identity);
    // The switch acts on the key's release, so that state is written straight into the key table.
    // It is cleared again before the second update, which would otherwise see another release.
    input->GetKeyStates()[platform::KEY_BACK] = KEY_RELEASED;
    Camera().Update();
    EXPECT_TRUE(hostile->IsDeleted());
    EXPECT_TRUE(neutral->IsDeleted());
    EXPECT_EQ(0, Camera().GetTargetCount());
    // A deleted hull is no target by the time it leaves the list: the chase goes on until the hulls' meshes
    // go at the frame's sweep, and the next frame frees the camera.
    EXPECT_EQ(CameraSwitch::kChase, Camera().GetMode());
    input->GetKeyStates()[platform::KEY_BACK] = 0;
    Root::GetLayerManager()->DeleteMarkedObjects();
    cameras->Update(0.1f);
    Camera().Update();
    EXPECT_EQ(CameraSwitch::kFree, Camera().GetMode());
    // The settings may be shared with other tests, so the switch is turned off again.
    settings->UseBackToDeleteFocus = 0;
}

TEST_F(CameraSwitchTest, ATargetCountTheRecordCannotHoldFailsTheLoad) {
    ByteStream stream;
    for (int i = 0; i < 7; ++i) WriteFloat(stream, 0.0f);
    WriteInt32(stream, CameraSwitch::kFollow);
    // The record is a pose, a mode and then a count of a hundred million with no target behind it.
    // The load must fail and leave no targets, not fill the list with entries that were never
    // read.
    WriteInt32(stream, 100000000);
    EXPECT_EQ(0, Camera().Load(stream));
    EXPECT_EQ(0, Camera().GetTargetCount());
}

// Hands over its movie manager only, while it lives.
class DeathOrbitMovies final : public MovieHost {
public:
    // Members are initialised before the constructor's body runs, so the manager already exists
    // when the host is installed.
    DeathOrbitMovies() { MovieHost::Install(this); }
    ~DeathOrbitMovies() override { MovieHost::Install(nullptr); }
    MovieManager* GetMovieManager() const override { return manager.get(); }
    std::unique_ptr<MovieManager> manager = std::make_unique<MovieManager>();
};

TEST_F(CameraSwitchTest, TheLostMothershipsPlaceIsOrbitedAlongItsMovieWhileTheCameraKeepsItsMode) {
    DeathOrbitMovies movies;
    ShipCarcass* wreck = mothership->GetShip();
    wreck->SetPosition({50.0f, 0.0f, -30.0f}, 1);
    Follow(alpha->GetShip(), CameraSwitch::kFollow);
    CameraMotion* following = cameras->GetMotion();
    // Without a movie marked for a lost mothership the call changes nothing, and the very same
    // motion object goes on.
    Camera().PlayDeathOrbit(*wreck);
    EXPECT_EQ(following, cameras->GetMotion()) << "no mothership-dead movie";
    auto* movie = new CameraMovie(kMovieAsimuthCamera);
    movie->mothershipDead = 1;
    movie->length = 4.0f;
    // The two keys span the movie's length of 4, turning the azimuth from 0 to 4 while the
    // elevation and the distance stay the same.
    for (float time : {0.0f, 4.0f}) {
        CameraMovie::AsimuthKey key;
        key.azimuth = time;
        key.elevation = 0.3f;
        key.distance = 120.0f;
        key.time = time;
        movie->asimuthKeys.Add(key);
    }
    movies.manager->AddMovie(movie);
    Camera().PlayDeathOrbit(*wreck);
    CameraMotion* orbit = cameras->GetMotion();
    ASSERT_EQ(CameraMotion::kOrbit, orbit->GetKind());
    EXPECT_EQ(CameraManager::kModePath, cameras->GetMode());
    // The target is a point at the wreck's position of 50, 0, -30 and not the wreck itself, so the
    // orbit doesn't depend on the hull.
    CameraTarget* point = cameras->GetMotionTarget();
    ASSERT_NE(nullptr, point);
    EXPECT_EQ(CameraTarget::kPoint, point->GetKind()) << "the wreck may go; its place stays";
    EXPECT_FLOAT_EQ(50.0f, point->position.x);
    EXPECT_FLOAT_EQ(-30.0f, point->position.z);
    Camera().Update();
    EXPECT_EQ(orbit, cameras->GetMotion()) << "a place is never lost";
    // The camera manager runs a path while the switch still reports follow, so the movie leaves
    // the player's own choice of camera unchanged.
    EXPECT_EQ(CameraSwitch::kFollow, Camera().GetMode());
}

}  // namespace
