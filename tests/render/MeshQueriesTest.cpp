// Mesh bounds and intersection queries on the world bound volume, with mesh children answering for their
// parent.
#include <gtest/gtest.h>

#include <cfloat>

#include "MeshFixture.h"
#include "render/Box3.h"
#include "render/Camera.h"
#include "render/MeshObject.h"
#include "render/SceneRoot.h"
#include "render/SpriteProjection.h"
#include "render/ViewFrustum.h"

namespace {

class MeshQueriesTest : public MeshFixture {
protected:
    // A mesh whose bound sphere of radius 10 holds part spheres of radius 1 at x = -5 and x = 5.
    imd::Mesh TwoParts() {
        imd::Mesh mesh = Triangle();
        mesh.hasBound = true;
        mesh.bound = {0, 0, 0, 10};
        mesh.spheres = {{-5, 0, 0, 1}, {5, 0, 0, 1}};
        return mesh;
    }

    static SphereSet Volume(const Vec3& centre, float radius) {
        SphereSet volume;
        volume.bound = {radius, centre};
        volume.SetCount(1);
        volume.At(0) = {radius, centre};
        return volume;
    }
};

TEST(Box3Test, GrowingMovesOnlyTheFaceTowardsThePoint) {
    Box3 box{{0, 0, 0}, {1, 1, 1}};
    box.AddPoint({3, 0, 0});
    EXPECT_EQ(1.0f, box.centre.x);
    EXPECT_EQ(2.0f, box.halfExtents.x);
    EXPECT_EQ(1.0f, box.halfExtents.y);
    box.AddPoint({0, -5, 0.5f});
    EXPECT_EQ(-2.0f, box.centre.y);
    EXPECT_EQ(3.0f, box.halfExtents.y);
    EXPECT_EQ(0.0f, box.centre.z);
    Box3 other{{10, 0, 0}, {1, 1, 1}};
    box.AddBox(other);
    EXPECT_EQ(-1.0f, box.Minimum().x);
    EXPECT_EQ(11.0f, box.Maximum().x);
}

TEST_F(MeshQueriesTest, AScaledMeshHasItsPartSpheresScaledInWorldSpace) {
    WriteMesh("parts", TwoParts());
    MeshObject mesh("parts");
    mesh.SetPosition({100, 0, 0});
    mesh.SetScale({2, 2, 2});
    const SphereSet& world = mesh.GetWorldBoundingBox();
    EXPECT_EQ(20.0f, world.bound.radius);
    ASSERT_EQ(2, world.GetCount());
    EXPECT_EQ(2.0f, world.At(1).radius);
    EXPECT_EQ(110.0f, world.At(1).centre.x);
    // A mirrored node keeps positive radii.
    mesh.SetScale({-3, 1, 1});
    EXPECT_EQ(3.0f, mesh.GetWorldBoundingBox().At(0).radius);
}

TEST_F(MeshQueriesTest, RaysHitFrontFacingTrianglesOnly) {
    WriteMesh("tri", Triangle());
    MeshObject mesh("tri");
    mesh.SetPosition({0, 0, 10});
    // From the side the face normal points to (-z), at the triangle's inside.
    EXPECT_FLOAT_EQ(10.0f, mesh.RayIntersectGeometry({0.2f, 0.2f, 0}, {0, 0, 1}, 0));
    // From behind, along the face normal: no hit.
    EXPECT_EQ(-1.0f, mesh.RayIntersectGeometry({0.2f, 0.2f, 20}, {0, 0, -1}, 0));
    // Beside the triangle.
    EXPECT_EQ(-1.0f, mesh.RayIntersectGeometry({2, 2, 0}, {0, 0, 1}, 0));
    // A scaled mesh keeps the world ray's distance.
    mesh.SetScale({2, 2, 2});
    EXPECT_FLOAT_EQ(10.0f, mesh.RayIntersectGeometry({1.5f, 0.2f, 0}, {0, 0, 1}, 0));
}

TEST_F(MeshQueriesTest, ChildrenAnswerForAMeshWithoutPartSpheres) {
    imd::Mesh child = TwoParts();
    WriteMesh("child", child);
    imd::Mesh parent = Triangle();
    parent.hasBound = true;
    parent.bound = {0, 0, 0, 1};
    parent.refPoints = {Point("MODULE:CHILD", {0, 0, 50})};
    WriteMesh("parent", parent);
    MeshObject mesh("parent");
    ASSERT_EQ(1, mesh.GetChildCount());
    auto* module = dynamic_cast<MeshObject*>(mesh.GetChild(0));

    MeshObject* hit = reinterpret_cast<MeshObject*>(1);
    EXPECT_EQ(-1.0f, mesh.RayIntersectSpheres({0, 0, -10}, {0, 0, 1}, 0, &hit, 1.0f));
    EXPECT_EQ(nullptr, hit);
    EXPECT_FLOAT_EQ(54.0f, mesh.RayIntersectSpheres({5, 0, -5}, {0, 0, 1}, 1, &hit, 1.0f));
    EXPECT_EQ(module, hit);
    // A larger radius factor is hit earlier.
    EXPECT_FLOAT_EQ(53.0f, mesh.RayIntersectSpheres({5, 0, -5}, {0, 0, 1}, 1, &hit, 2.0f));

    EXPECT_EQ(0, mesh.SphereIntersects({0.5f, {0, 0, 0}}));
    EXPECT_EQ(1, mesh.SphereIntersects({0.5f, {5, 0, 50.5f}}));
    EXPECT_EQ(0, mesh.SphereIntersects({0.5f, {0, 0, 50}}));  // inside the child's bound, between its parts

    int32_t pair[2] = {-1, -1};
    SphereSet volume = Volume({-5, 0, 51}, 0.5f);
    EXPECT_EQ(1, mesh.VolumeIntersects(volume, pair, &hit));
    EXPECT_EQ(module, hit);
    EXPECT_EQ(0, pair[0]);
    EXPECT_EQ(0, pair[1]);
}

TEST_F(MeshQueriesTest, MeshesCollideThroughTheirPartSpheres) {
    WriteMesh("parts", TwoParts());
    MeshObject a("parts");
    MeshObject b("parts");
    b.SetPosition({0, 15, 0});
    EXPECT_EQ(0, a.Collides(&b));  // the bounds overlap, no parts do
    b.SetPosition({10, 1, 0});
    EXPECT_EQ(1, a.Collides(&b));
    b.SetPosition({0, 30, 0});
    EXPECT_EQ(0, a.Collides(&b));
}

TEST_F(MeshQueriesTest, MovingVolumesFindTheNearestPartSphere) {
    WriteMesh("parts", TwoParts());
    MeshObject mesh("parts");
    SphereSet moving = Volume({5, 0, -20}, 1.0f);
    MeshObject* hit = nullptr;
    Vec3 contact;
    EXPECT_FLOAT_EQ(18.0f, mesh.RayIntersect(moving, {0, 0, 40}, &hit, contact, -1.0f));
    EXPECT_EQ(&mesh, hit);
    EXPECT_FLOAT_EQ(-1.0f, contact.z);
    hit = nullptr;
    EXPECT_FLOAT_EQ(18.0f, mesh.RayIntersectDeep(moving, {0, 0, 40}, &hit, contact));
    EXPECT_EQ(&mesh, hit);
    // Missing the bound sphere altogether.
    SphereSet far = Volume({50, 0, -20}, 1.0f);
    EXPECT_EQ(-1.0f, mesh.RayIntersect(far, {0, 0, 40}, &hit, contact, -1.0f));
    EXPECT_EQ(-1.0f, mesh.RayIntersectDeep(far, {0, 0, 40}, &hit, contact));
}

TEST_F(MeshQueriesTest, FrustumModesTellCutFromWhollyInside) {
    WriteMesh("parts", TwoParts());
    MeshObject mesh("parts");
    // One plane: inside where x >= 0.
    ViewFrustum frustum;
    frustum.SetPlaneCount(1);
    frustum.GetPlane(0) = {{1, 0, 0}, 0.0f};
    EXPECT_EQ(1, mesh.IntersectsFrustum(frustum, 0));
    EXPECT_EQ(0, mesh.IntersectsFrustum(frustum, 1));
    mesh.SetPosition({20, 0, 0});
    EXPECT_EQ(1, mesh.IntersectsFrustum(frustum, 1));
    mesh.SetPosition({-20, 0, 0});
    EXPECT_EQ(0, mesh.IntersectsFrustum(frustum, 0));
    // The bound cut by the plane, every part outside: not in view.
    frustum.GetPlane(0) = {{1, 0, 0}, -13.0f};
    EXPECT_EQ(0, mesh.IntersectsFrustum(frustum, 0));
}

// A mesh without part spheres is in view only through its module meshes, and wholly inside when its bound
// sphere is.
TEST_F(MeshQueriesTest, AMeshWithoutPartSpheresIsInViewThroughItsModulesAlone) {
    imd::Mesh bare = Triangle();
    bare.hasBound = true;
    bare.bound = {0, 0, 0, 10};
    WriteMesh("bare", bare);
    imd::Mesh holder = bare;
    holder.refPoints = {Point("MODULE:PARTS", {0, 0, 0})};
    WriteMesh("parts", TwoParts());
    WriteMesh("holder", holder);
    MeshObject alone("bare");
    MeshObject carrying("holder");
    ASSERT_EQ(1, carrying.GetChildCount());
    // One plane: inside where x >= 0.
    ViewFrustum frustum;
    frustum.SetPlaneCount(1);
    frustum.GetPlane(0) = {{1, 0, 0}, 0.0f};
    const struct {
        float x;
        int32_t alone0, alone1, carrying0;
    } cases[] = {
        {0.0f, 0, 0, 1},    // cut by the plane: the module's part sphere at x = 5 is in view
        {20.0f, 0, 1, 1},   // wholly inside
        {-20.0f, 0, 0, 0},  // wholly outside
        {-5.5f, 0, 0, 1},   // only the module's part at x = -0.5 reaches in
    };
    for (const auto& c : cases) {
        alone.SetPosition({c.x, 0, 0});
        carrying.SetPosition({c.x, 0, 0});
        EXPECT_EQ(c.alone0, alone.IntersectsFrustum(frustum, 0)) << c.x;
        EXPECT_EQ(c.alone1, alone.IntersectsFrustum(frustum, 1)) << c.x;
        EXPECT_EQ(c.carrying0, carrying.IntersectsFrustum(frustum, 0)) << c.x;
    }
}

TEST_F(MeshQueriesTest, TheLocalBoxJoinsTheSubMeshBoxes) {
    imd::Mesh source = Triangle();
    source.subMeshes.push_back(source.subMeshes[0]);
    for (auto& v : source.subMeshes[1].vertices) v.z = 4.0f;
    WriteMesh("boxes", source);
    MeshObject mesh("boxes");
    mesh.ResetSubMeshBounds();
    EXPECT_EQ(1, mesh.IsLocalBoxValid());
    EXPECT_EQ(2.0f, mesh.GetLocalBox().centre.z);
    EXPECT_EQ(2.0f, mesh.GetLocalBox().halfExtents.z);
    EXPECT_EQ(0.5f, mesh.GetLocalBox().halfExtents.x);
}

// A marked mesh's part spheres hide a point from the scene's camera; the point's own radius keeps its object
// from hiding it, and a point out of view is hidden.
TEST_F(MeshQueriesTest, AMeshBetweenThePointAndTheCameraHidesIt) {
    WriteMesh("parts", TwoParts());
    SceneRoot scene;
    Camera* camera = scene.GetActiveCamera();
    camera->SetPosition({0.0f, 0.0f, -10.0f});
    camera->SetRotation(Quaternion::Identity);
    camera->Render(1.0f);
    MeshObject mesh("parts");
    mesh.SetVisibleMark(1);
    const struct {
        Vec3 point;
        float radius;
        int32_t visible;
    } cases[] = {
        {{15.0f, 0.0f, 20.0f}, 0.0f, 0},  // behind the part sphere at x = 5
        {{0.0f, 0.0f, 20.0f}, 0.0f, 1},   // between the part spheres
        {{5.0f, 0.0f, 0.0f}, 2.0f, 1},    // the object's own sphere
        {{0.0f, 0.0f, -20.0f}, 0.0f, 0},  // behind the camera
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, IsPointVisible(c.point, c.radius)) << c.point.x << " " << c.point.z;
    // An alternate camera in use, looking the other way, does not change what the active camera sees.
    Camera alternate;
    alternate.SetPosition({0.0f, 0.0f, 40.0f});
    alternate.SetRotation(Quaternion::FromDirection({0.0f, 0.0f, 1.0f}));
    alternate.Render(1.0f);
    scene.SetAlternateCamera(&alternate, 1);
    ASSERT_EQ(&alternate, scene.GetCameraInUse());
    EXPECT_EQ(1, IsPointVisible({0.0f, 0.0f, 20.0f}, 0.0f));
    scene.SetAlternateCamera(nullptr, 0);
    mesh.SetVisibleMark(0);
    EXPECT_EQ(1, IsPointVisible({15.0f, 0.0f, 20.0f}, 0.0f)) << "an unmarked mesh hides nothing";
}

}  // namespace
