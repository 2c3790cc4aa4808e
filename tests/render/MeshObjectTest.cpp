// Mesh objects: reference points turned into module meshes, engine trails and glows; spin; the effects and
// engine-power switches; drawing into the device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshFixture.h"
#include "fx/EngineFX.h"
#include "fx/TailFX.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/SubMesh.h"

namespace {

// The effects library's trail and glow nodes of a mesh's FIRE points.
TailFX* Trail(MeshObject& mesh, int32_t i) {
    return dynamic_cast<TailFX*>(mesh.GetTrail(i));
}
EngineFX* Glow(MeshObject& mesh, int32_t i) {
    return dynamic_cast<EngineFX*>(mesh.GetEngineGlow(i));
}

constexpr float kPi = 3.14159265f;

class MeshObjectTest : public MeshFixture {
protected:
    // A mesh file of one triangle with the reference points.
    void WriteWithPoints(const std::string& name, const std::vector<imd::RefPoint>& points) {
        imd::Mesh mesh = Triangle();
        mesh.refPoints = points;
        WriteMesh(name, mesh);
    }

    MeshObject* ChildMesh(MeshObject& parent, int32_t index) {
        return dynamic_cast<MeshObject*>(parent.GetChild(index));
    }

    int CountLogged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : log.Lines()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(MeshObjectTest, ModulePointsAttachSpinningMeshesFoundWhateverTheCase) {
    WriteMesh("barrel", Triangle());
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
    EXPECT_FLOAT_EQ(kPi / 2, spinning->GetSpinRates().y);
    EXPECT_EQ(0.0f, spinning->GetSpinRates().x);
    EXPECT_EQ(2.0f, spinning->GetLocal().position.y);
    EXPECT_EQ(Transform::InheritFull, spinning->GetInheritMode());
    // Attached as a static subtree: drawn without interpolation until it moves.
    EXPECT_EQ(1, spinning->IsUnchangedSinceUpdateStart());
    EXPECT_EQ(1, spinning->HasNoUpdateYet());

    MeshObject* idle = ChildMesh(hull, 1);
    EXPECT_EQ(1, idle->IsSpinning());
    EXPECT_EQ(0.0f, idle->GetSpinRates().y);
    EXPECT_EQ(0, ChildMesh(hull, 2)->IsSpinning());
    EXPECT_EQ(2, hull.CountSpinningChildren());

    spinning->Update2(1.0f);
    const Quaternion expected = Quaternion::FromAxisAngle(Vec3::AxisY, kPi / 2);
    EXPECT_NEAR(expected.y, spinning->GetLocal().rotation.y, 1e-6f);
    EXPECT_NEAR(expected.w, spinning->GetLocal().rotation.w, 1e-6f);
}

TEST_F(MeshObjectTest, ModulesThatIncludeEachOtherAreRefused) {
    WriteWithPoints("loopy", {Point("MODULE:LOOPY")});
    WriteWithPoints("ping", {Point("MODULE:PONG")});
    WriteWithPoints("pong", {Point("MODULE:PING")});
    MeshObject loopy("loopy");
    EXPECT_EQ(1, loopy.GetLoadResult());
    EXPECT_EQ(0, loopy.GetChildCount());
    EXPECT_EQ(1, CountLogged("MeshObject::OnRF_Module: in mesh(loopy) LOOP REFERENCES!"));
    EXPECT_EQ(1, CountLogged(
                     "MeshObject::ProcessRefPoints: while processing RefPoint(MODULE:LOOPY) in mesh(loopy)"));

    // Through two files: the inner one refuses to load the outer one again.
    MeshObject ping("ping");
    ASSERT_EQ(1, ping.GetChildCount());
    MeshObject* pong = ChildMesh(ping, 0);
    EXPECT_STREQ("PONG", pong->GetMeshName().Text());
    EXPECT_EQ(0, pong->GetChildCount());
    EXPECT_EQ(1, CountLogged("in mesh(PONG) LOOP REFERENCES!"));
}

TEST_F(MeshObjectTest, AMissingModuleShowsTheEmptyMeshAndABrokenOneIsDeleted) {
    WriteMeshBytes("cracked", "LIBF\1\0\0\0IDFMGNFO");
    WriteWithPoints("hull", {Point("MODULE:GHOST", {0, 1, 0}), Point("MODULE:CRACKED")});
    Layer* objects = layers.GetLayer(LAYER_OBJECTS);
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

TEST_F(MeshObjectTest, FirePointsMakeTrailsAndGlowsFromTheirTokens) {
    WriteFile("data/pfx/EngineFX/trail.tl",
              "[TailFX]\ntextureName=smoke.dds\nmaxSegmentsCount=7\nsegmentLength=0.5\nsizeGrowSpeed=2\n");
    WriteFile("data/pfx/EngineFX/glow.efx", "[EngineFX]\ntextureName=flame.dds\npowerChangeSpeed=0.5\n");
    imd::RefPoint loaded = Point("FIRE:trail.tl glow.efx", {0, 0, -3});
    loaded.scale = {0.5f, 0.8f, 3.0f};
    loaded.color = 0xff102030;
    imd::RefPoint plain = Point("FIRE:spark.dds", {1, 0, -3});
    plain.scale = {0.9f, 0.4f, 1.0f};
    WriteWithPoints("engine", {loaded, plain});
    MeshObject mesh("engine");
    ASSERT_EQ(2, mesh.GetTrailCount());
    ASSERT_EQ(2, mesh.GetEngineGlowCount());

    const TailParams& fromFile = Trail(mesh, 0)->GetParams();
    EXPECT_STREQ("smoke.dds", fromFile.textureName.Text());
    EXPECT_EQ(7, fromFile.maxSegmentsCount);
    EXPECT_EQ(0.5f, fromFile.segmentLength);
    EXPECT_EQ(2.0f, fromFile.sizeGrowSpeed);
    EXPECT_EQ(0xff102030u, fromFile.segmentColor);
    EXPECT_EQ(0.5f, fromFile.segmentWidth);
    EXPECT_EQ(6.0f, fromFile.segmentLiveTime);
    EXPECT_EQ(-3.0f, Trail(mesh, 0)->GetLocal().position.z);

    const TailParams& defaults = Trail(mesh, 1)->GetParams();
    EXPECT_STREQ("SPARK.DDS", defaults.textureName.Text());
    EXPECT_EQ(100, defaults.maxSegmentsCount);
    EXPECT_FLOAT_EQ(0.3f, defaults.segmentLength);
    EXPECT_EQ(0.4f, defaults.segmentWidth);

    const EngineFX& glow = *Glow(mesh, 0);
    EXPECT_STREQ("flame.dds", glow.GetProperties().textureName.Text());
    EXPECT_EQ(0.5f, glow.GetProperties().powerChangeSpeed);
    EXPECT_EQ(1.5f, glow.GetSize().z);
    EXPECT_EQ(0.8f, glow.GetSize().y);
    EXPECT_EQ(-3.0f, glow.GetLocal().position.z);
    // No glow file named: "not_specified.efx", absent, keeps the built-in properties.
    EXPECT_STREQ("fire.dds", Glow(mesh, 1)->GetProperties().textureName.Text());

    // Processing ends with every trail stopped and reset.
    EXPECT_EQ(0, Trail(mesh, 0)->m_running);
    EXPECT_EQ(0, mesh.AreTrailsActive());
}

TEST_F(MeshObjectTest, EnginePowerAndTheEffectsSwitchDriveTheTrails) {
    imd::RefPoint fire = Point("FIRE:spark.dds");
    fire.scale = {1, 1, 2};
    WriteWithPoints("engine", {fire});
    MeshObject mesh("engine");
    TailFX& trail = *Trail(mesh, 0);

    mesh.SetEnginePower(0.2f);
    EXPECT_EQ(0, trail.m_running);
    mesh.SetEnginePower(0.21f);
    EXPECT_EQ(1, trail.m_running);
    EXPECT_FLOAT_EQ(0.21f, Glow(mesh, 0)->GetPower());
    EXPECT_FLOAT_EQ(0.8f, trail.m_strength);  // raised to 0.2 x segmentLiveTime

    mesh.SetEffectsEnabled(0);
    EXPECT_EQ(0, trail.m_running);
    EXPECT_EQ(0.0f, trail.m_strength);
    EXPECT_EQ(0, Glow(mesh, 0)->m_enabled);
    mesh.SetEnginePower(0.9f);  // a disabled mesh never starts its trails
    EXPECT_EQ(0, trail.m_running);

    // Stopping again still resets.
    trail.m_strength = 0.5f;
    mesh.SetEffectsEnabled(0);
    EXPECT_EQ(0.0f, trail.m_strength);
    mesh.SetEffectsEnabled(1);
    EXPECT_EQ(1, trail.m_running);
    EXPECT_EQ(1, Glow(mesh, 0)->m_enabled);

    mesh.SetRefPointEffectsState(0x12345678);
    EXPECT_EQ(0x12345678u, trail.GetParams().segmentColor);
    EngineFX::SetPower(Glow(mesh, 0), 1.5f);
    EXPECT_EQ(1.0f, Glow(mesh, 0)->GetPower());
}

TEST_F(MeshObjectTest, EngineEffectsAreSwappedAndRestored) {
    WriteFile("data/pfx/EngineFX/boost.efx", "[EngineFX]\ntextureName=boost.dds\n");
    WriteWithPoints("engine", {Point("FIRE:a.dds"), Point("FIRE:b.dds")});
    MeshObject mesh("engine");
    EXPECT_EQ(0, mesh.SetEngineFX("missing.efx"));
    EXPECT_EQ(0, mesh.InitEngineFX());  // nothing pending
    EXPECT_EQ(1, mesh.SetEngineFX("boost.efx"));
    EXPECT_STREQ("boost.dds", Glow(mesh, 1)->GetProperties().textureName.Text());
    EXPECT_EQ(1, mesh.InitEngineFX());
    EXPECT_EQ(nullptr, Glow(mesh, 0)->GetPending());
}

TEST_F(MeshObjectTest, UnknownPointsWarnAndTheOthersAreStillHandled) {
    WriteMesh("barrel", Triangle());
    WriteWithPoints("hull",
                    {Point("nocolon"), Point("MODULE:BARREL"), Point("SMALLGUN:S1"), Point("HANGARIN:H")});
    MeshObject hull("hull");
    EXPECT_EQ(1,
              CountLogged("MeshObject::ProcessRefPoints: RefPoint(UNKNOWN:) in mesh(hull) is unknown type"));
    EXPECT_EQ(1, hull.GetChildCount());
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
    Vec3::MulMatrix4Rotation(byMatrix, mesh.GetRefPoint(0)->m_matrix);
    EXPECT_NEAR(byMatrix.x, forward.x, 1e-6f);
    EXPECT_NEAR(byMatrix.z, forward.z, 1e-6f);
    EXPECT_NEAR(1.0f, std::fabs(forward.x), 1e-6f);
}

TEST_F(MeshObjectTest, OpaqueSubMeshesDrawAtOnceAndBlendedOnesWaitInTheTransparentList) {
    imd::Mesh source = Triangle();
    imd::Material glass;
    glass.diffuse.a = 0.5f;
    source.materials.push_back(glass);
    source.subMeshes.push_back(source.subMeshes[0]);
    source.subMeshes[1].material = 1;
    WriteMesh("window", source);
    MeshObject mesh("window");
    mesh.SetVisibleMark(1);
    Commands().Clear();
    mesh.Render(0.0f);
    EXPECT_EQ(1u, Matching("DrawIndexedPrimitive").size());
    ASSERT_EQ(1, scene->GetTransparentList().Count());
    EXPECT_EQ(mesh.GetSubMesh(1), scene->GetTransparentList().GetAt(0));

    // Hidden, disabled or out of view: nothing.
    Commands().Clear();
    mesh.m_enabled = 0;
    mesh.Render(0.0f);
    mesh.m_enabled = 1;
    mesh.SetVisibleMark(0);
    mesh.Render(0.0f);
    EXPECT_EQ(0u, Matching("DrawIndexedPrimitive").size());
}

}  // namespace
