// The data tools' text forms: the demo meshes they describe load in the engine, broken descriptions are named
// by line, and ".tuv" files of both forms read back as written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "MeshFixture.h"
#include "render/FlareList.h"
#include "render/MeshMaterialRecord.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/TuvRectArray.h"
#include "support/SourceTree.h"
#include "tools/mesh/MeshDescription.h"
#include "tools/mesh/TuvWriter.h"

namespace {

std::string ReadSource(const std::string& relative) {
    std::ifstream in(SourceTreePath(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MeshToolTest : public MeshFixture {
protected:
    // Writes the demo data's description of the mesh as "data/object/<name>.imd".
    void BuildDemoMesh(const std::string& name) {
        imd::Mesh mesh;
        std::string error;
        ASSERT_TRUE(imd::ParseMeshText(ReadSource("data/DATA/OBJECT/" + name + ".imd.txt"), mesh, error))
            << error;
        WriteMesh(name, mesh);
    }
};

TEST_F(MeshToolTest, TheDemoShipLoadsWithItsModuleLightsAndEngine) {
    BuildDemoMesh("empty_mesh");
    BuildDemoMesh("demo_turret");
    BuildDemoMesh("demo_ship");
    MeshObject ship("demo_ship");
    ASSERT_EQ(1, ship.GetLoadResult());
    EXPECT_EQ(2, ship.GetSubMeshCount());
    EXPECT_EQ(5, ship.GetRefPointCount());
    EXPECT_EQ(3, ship.GetLocalBound().GetCount());
    EXPECT_NE(nullptr, ship.FindRefPointByType(InternedString("FIRE")));  // its engine
    EXPECT_EQ(2, scene->GetFlareList()->GetEntryCount());
    EXPECT_NE(nullptr, ship.FindRefPoint("SMALLGUN:S1"));
    // The canopy is see-through.
    EXPECT_EQ(3, ship.GetMaterial(1)->blendKind);
    MeshObject* turret = nullptr;
    for (int32_t i = 0; i < ship.GetChildCount(); ++i) {
        if (auto* mesh = dynamic_cast<MeshObject*>(ship.GetChild(i))) turret = mesh;
    }
    ASSERT_NE(nullptr, turret);
    EXPECT_STREQ("DEMO_TURRET", turret->GetMeshName().Text());
    EXPECT_NEAR(30.0f * 0.017453292f, turret->GetSpinRates().y, 1e-6f);

    MeshObject empty("empty_mesh");
    EXPECT_EQ(1, empty.GetLoadResult());
    EXPECT_EQ(0, empty.GetSubMeshCount());
}

TEST(MeshTextTest, BrokenDescriptionsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"material \"m\"\nsubmesh material 0\nvertex 1 2\n", "line 3: vertex needs"},
        {"material m\nsubmesh material 0\nvertex 0 0 0 0 0\nface 0 0 1\n", "line 4: face index"},
        {"material m\nsubmesh material 1\n", "line 2: submesh names a material"},
        {"material m\nlayer 12 x.dds\n", "line 2: layer slot outside"},
        {"refpoint \"FLARE:T1\n", "line 1: unterminated quote"},
        {"# fine\nbogus 1\n", "line 2: unknown statement bogus"},
        {"vertex 0 0 0 0 0\n", "line 1: vertex outside a submesh"},
        {"refpoint \"A:B\" color red\n", "line 1: bad color"},
    };
    for (const Case& c : cases) {
        imd::Mesh mesh;
        std::string error;
        EXPECT_FALSE(imd::ParseMeshText(c.text, mesh, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
}

TEST(MeshTextTest, NormalsComeFromTheWindingUnlessGiven) {
    imd::Mesh mesh;
    std::string error;
    ASSERT_TRUE(
        imd::ParseMeshText("material m\nsubmesh material 0\nvertex 0 0 0 0 0\nvertex 0 1 0 0 0 0 0 1\n"
                           "vertex 1 0 0 0 0\nface 0 1 2\n",
                           mesh, error))
        << error;
    const imd::SubMesh& sub = mesh.subMeshes[0];
    ASSERT_EQ(1u, sub.faceNormals.size());
    EXPECT_EQ(-1.0f, sub.faceNormals[0][2]);
    EXPECT_EQ(-1.0f, sub.vertices[0].nz);
    EXPECT_EQ(1.0f, sub.vertices[1].nz);
}

TEST(TuvWriterTest, BothFormsReadBackAsWritten) {
    imd::TuvDescription tuv;
    std::string error;
    ASSERT_TRUE(imd::ParseTuvText("base 256 128\nrect 0 0 32 16\ngrid 2 2\n", tuv, error)) << error;
    ASSERT_EQ(5u, tuv.rects.size());
    for (const std::string& bytes : {imd::WriteTuvText(tuv), imd::WriteTuvBinary(tuv)}) {
        TuvRectArray table;
        ASSERT_EQ(1, LoadTUV(reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int32_t>(bytes.size()), table));
        ASSERT_EQ(5, table.GetCount());
        EXPECT_FLOAT_EQ(0.125f, table[0].Right());
        EXPECT_FLOAT_EQ(0.125f, table[0].Bottom());
        // Grid cell 3 (row 1, column 1) of the 2 x 2 grid.
        EXPECT_FLOAT_EQ(0.5f, table[4].Left());
        EXPECT_FLOAT_EQ(0.5f, table[4].Top());
        EXPECT_FLOAT_EQ(1.0f, table[4].Right());
    }
    EXPECT_FALSE(imd::ParseTuvText("grid 2 2\n", tuv, error));
    EXPECT_FALSE(imd::ParseTuvText("rect 0 0 1 1\n", tuv, error));
    EXPECT_NE(std::string::npos, error.find("no base size"));
}

}  // namespace
