// Mesh objects: reference points turned into module meshes; spin; drawing into the device. The engine
// effects that FIRE points make are the visual effects' (tests/fx).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshFixture.h"
#include "core/MathExpect.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/SubMesh.h"

namespace {

class MeshObjectTest : public MeshFixture {
protected:
    // Null when the child is missing its place as a mesh, that is, when it is another kind of
    // node.
    MeshObject* ChildMesh(MeshObject& parent, int32_t index) {
        return dynamic_cast<MeshObject*>(parent.GetChild(index));
    }

    // Counts lines that contain the text, over the log as it stands. The count is not reset
    // between the steps of a test, so later expectations include earlier messages.
    int CountLogged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : log.Lines()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(MeshObjectTest, ModulePointsAttachSpinningMeshesFoundWhateverTheCase) {
    WriteMesh("barrel", Triangle());
    // The three points spell the name differently, and the file is written in lower case. The
    // loader turns the reference text into upper case, which is why the names below read BARREL.
    WriteWithPoints("hull", {Point("MODULE:barrel ROTATE 0 90 0", {0, 2, 0}),
                             Point("MODULE:BARREL ROTATE", {1, 0, 0}), Point("MODULE:Barrel", {2, 0, 0})});
    MeshObject hull("hull");
    ASSERT_EQ(1, hull.GetLoadResult());
    ASSERT_EQ(3, hull.GetChildCount());

    MeshObject* spinning = ChildMesh(hull, 0);
    ASSERT_NE(nullptr, spinning);
    EXPECT_STREQ("BARREL", spinning->GetMeshName().Text());
    EXPECT_STREQ("MODULE:BARREL ROTATE 0 90 0", spinning->GetAttachmentName().Text());
    EXPECT_EQ(1, spinning->IsSpinning());
    // The ROTATE numbers are degrees per second about x, y and z, kept as radians: 90 becomes pi /
    // 2.
    EXPECT_FLOAT_EQ(kPi / 2, spinning->GetSpinRates().y);
    EXPECT_EQ(0.0f, spinning->GetSpinRates().x);
    EXPECT_EQ(2.0f, spinning->GetLocal().position.y);
    EXPECT_EQ(Transform::InheritFull, spinning->GetInheritMode());
    // Attached as a static subtree: drawn without interpolation until it moves.
    EXPECT_EQ(1, spinning->IsUnchangedSinceUpdateStart());
    EXPECT_EQ(1, spinning->HasNoUpdateYet());

    // ROTATE without numbers still marks the mesh as spinning, with rates of 0, and
    // CountSpinningChildren includes it.
    MeshObject* idle = ChildMesh(hull, 1);
    EXPECT_EQ(1, idle->IsSpinning());
    EXPECT_EQ(0.0f, idle->GetSpinRates().y);
    EXPECT_EQ(0, ChildMesh(hull, 2)->IsSpinning());
    EXPECT_EQ(2, hull.CountSpinningChildren());

    // One second at pi / 2 per second is a quarter turn about y, so y and w both become sin 45 =
    // cos 45 = 0.7071.
    spinning->Update2(1.0f);
    const Quaternion expected = Quaternion::FromAxisAngle(Vec3::AxisY, kPi / 2);
    EXPECT_NEAR(expected.y, spinning->GetLocal().rotation.y, 1e-6f);
    EXPECT_NEAR(expected.w, spinning->GetLocal().rotation.w, 1e-6f);
}

// A module point naming the mesh itself, spelled exactly as the mesh's name, is refused; a mesh loaded under
// another spelling takes its module once, and that module refuses itself. Files that include each other
// stop at the first name already being loaded.
TEST_F(MeshObjectTest, ModulesThatIncludeEachOtherAreRefused) {
    WriteWithPoints("loopy", {Point("MODULE:LOOPY")});
    WriteWithPoints("ping", {Point("MODULE:PONG")});
    WriteWithPoints("pong", {Point("MODULE:PING")});
    MeshObject upper("LOOPY");
    EXPECT_EQ(1, upper.GetLoadResult());
    EXPECT_EQ(0, upper.GetChildCount());
    // The mesh's name and its module's name are the same text here, so the point is refused before
    // any child is made.
    EXPECT_EQ(1, CountLogged("MeshObject::OnRF_Module: in mesh(LOOPY) LOOP REFERENCES!"));
    EXPECT_EQ(1, CountLogged(
                     "MeshObject::ProcessRefPoints: while processing RefPoint(MODULE:LOOPY) in mesh(LOOPY)"));

    MeshObject lower("loopy");
    // "loopy" differs from "LOOPY", so the module is loaded once. Its own point then matches its
    // name and is refused, which brings the count of messages to 2.
    ASSERT_EQ(1, lower.GetChildCount());
    MeshObject* self = ChildMesh(lower, 0);
    EXPECT_STREQ("LOOPY", self->GetMeshName().Text());
    EXPECT_EQ(0, self->GetChildCount());
    EXPECT_EQ(2, CountLogged("MeshObject::OnRF_Module: in mesh(LOOPY) LOOP REFERENCES!"));
    EXPECT_EQ(0, CountLogged("in mesh(loopy) LOOP REFERENCES!"));

    // Through two files: the outer one is met again under its module spelling, which then stops.
    MeshObject ping("ping");
    // The chain is ping, PONG, PING: the last one asks for PONG, which is still being loaded, and
    // gets no child. Without this check the loading would never end.
    ASSERT_EQ(1, ping.GetChildCount());
    MeshObject* pong = ChildMesh(ping, 0);
    EXPECT_STREQ("PONG", pong->GetMeshName().Text());
    ASSERT_EQ(1, pong->GetChildCount());
    MeshObject* again = ChildMesh(*pong, 0);
    EXPECT_STREQ("PING", again->GetMeshName().Text());
    EXPECT_EQ(0, again->GetChildCount());
    EXPECT_EQ(1, CountLogged("in mesh(PING) LOOP REFERENCES!"));
}

TEST_F(MeshObjectTest, AMissingModuleShowsTheEmptyMeshAndABrokenOneIsDeleted) {
    // This file exists but cannot be loaded, whereas none is written for GHOST, so the two points
    // take different failure paths.
    WriteMeshBytes("cracked", "LIBF\1\0\0\0IDFMGNFO");
    WriteWithPoints("hull", {Point("MODULE:GHOST", {0, 1, 0}), Point("MODULE:CRACKED")});
    Layer* objects = layers.GetLayer(LAYER_OBJECTS);
    // The layer may not exist before the first object is made, which counts as no objects.
    const int32_t before = objects ? objects->GetObjectCount() : 0;
    MeshObject hull("hull");
    EXPECT_EQ(1, CountLogged("MeshObject::OnRF_Module: while process RefPoint(MODULE:GHOST), not found "
                             "file(DATA\\OBJECT\\GHOST.IMD)"));
    ASSERT_EQ(1, hull.GetChildCount());
    EXPECT_STREQ("empty_mesh", ChildMesh(hull, 0)->GetMeshName().Text());
    EXPECT_EQ(1, ChildMesh(hull, 0)->GetLoadResult());
    // The cracked module was loaded, failed and deleted: only the hull and the empty mesh are left.
    EXPECT_EQ(1, CountLogged("Mesh file not loaded: \"CRACKED\""));
    EXPECT_EQ(before + 2, layers.GetLayer(LAYER_OBJECTS)->GetObjectCount());
    EXPECT_EQ(1, CountLogged("while processing RefPoint(MODULE:CRACKED) in mesh(hull)"));
}

TEST_F(MeshObjectTest, UnknownPointsWarnAndTheOthersAreStillHandled) {
    WriteMesh("barrel", Triangle());
    WriteWithPoints("hull",
                    {Point("nocolon"), Point("MODULE:BARREL"), Point("SMALLGUN:S1"), Point("HANGARIN:H")});
    MeshObject hull("hull");
    // A name without a colon gets the type UNKNOWN, and the message shows that type instead of the
    // name.
    EXPECT_EQ(1,
              CountLogged("MeshObject::ProcessRefPoints: RefPoint(UNKNOWN:) in mesh(hull) is unknown type"));
    // Just the MODULE point makes a child; the gun and hangar points remain to be looked up.
    EXPECT_EQ(1, hull.GetChildCount());
    // The index counts the unknown point too, so the gun is number 2. Unlike module files, points
    // are looked up with their case.
    EXPECT_EQ(hull.GetRefPoint(2), hull.FindRefPoint("SMALLGUN:S1"));
    EXPECT_EQ(nullptr, hull.FindRefPoint("smallgun:s1"));
    EXPECT_EQ(nullptr, hull.FindRefPoint(nullptr));
    EXPECT_EQ(hull.GetRefPoint(3), hull.FindRefPointByType(RefPointType::Get(RefPointType::HANGARIN)));
    EXPECT_EQ(nullptr, hull.FindRefPointByType(RefPointType::Get(RefPointType::DOCKPOS)));
}

TEST_F(MeshObjectTest, AReferencePointStartsWithAUnitScale) {
    RefPoint point;
    EXPECT_EQ(Vec3::One.x, point.m_scale.x);
    EXPECT_EQ(Vec3::One.z, point.m_scale.z);
    EXPECT_EQ(RefPoint::kDefaultColor, point.m_color);
    // A scale of 1 on each axis is reported as no scale.
    EXPECT_EQ(0, point.GetTransform().hasScale);
}

TEST_F(MeshObjectTest, AReferencePointsRotationComesFromItsMatrix) {
    imd::RefPoint turned = Point("SMALLGUN:S1");
    turned.matrix = imd::AxisAngleMatrix(0, 1, 0, 90);
    WriteWithPoints("turned", {turned});
    MeshObject mesh("turned");
    Vec3 forward = Vec3::AxisZ;
    Quaternion::RotateVector(mesh.GetRefPoint(0)->GetTransform().rotation, forward);
    // The same direction as the matrix turns +Z to.
    Vec3 byMatrix = Vec3::AxisZ;
    // The matrix itself serves as the reference, so the test holds whichever way a positive angle
    // turns.
    Vec3::MulMatrix4Rotation(byMatrix, mesh.GetRefPoint(0)->m_matrix);
    EXPECT_NEAR(byMatrix.x, forward.x, 1e-6f);
    EXPECT_NEAR(byMatrix.z, forward.z, 1e-6f);
    // A quarter turn about y takes +Z onto the x axis. The sign is left open; the check rules out
    // a rotation that was never applied, for which both results would agree at +Z.
    EXPECT_NEAR(1.0f, std::fabs(forward.x), 1e-6f);
}

TEST_F(MeshObjectTest, OpaqueSubMeshesDrawAtOnceAndBlendedOnesWaitInTheTransparentList) {
    imd::Mesh source = Triangle();
    imd::Material glass;
    // Half alpha is what sends the sub-mesh using this material to the transparent list.
    glass.diffuse.a = 0.5f;
    source.materials.push_back(glass);
    source.subMeshes.push_back(source.subMeshes[0]);
    // The new material is meant by index 1, which relies on Triangle() bringing exactly one of its
    // own.
    source.subMeshes[1].material = 1;
    WriteMesh("window", source);
    MeshObject mesh("window");
    // Render draws nothing for a mesh without this mark, as the second half of the test shows.
    mesh.SetVisibleMark(1);
    Commands().Clear();
    mesh.Render(0.0f);
    // One draw for two sub-meshes: the blended one is queued in the scene root's list and not
    // drawn yet.
    EXPECT_EQ(1u, Matching("DrawIndexedPrimitive").size());
    ASSERT_EQ(1, scene->GetTransparentList().Count());
    EXPECT_EQ(mesh.GetSubMesh(1), scene->GetTransparentList().GetAt(0));

    // Hidden, disabled or out of view: nothing.
    Commands().Clear();
    mesh.m_enabled = 0;
    mesh.Render(0.0f);
    // Enabled again before the mark is cleared, so that each of the two calls is stopped by a
    // single condition.
    mesh.m_enabled = 1;
    mesh.SetVisibleMark(0);
    mesh.Render(0.0f);
    EXPECT_EQ(0u, Matching("DrawIndexedPrimitive").size());
}

}  // namespace
