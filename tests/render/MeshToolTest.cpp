// The data tools' text forms: the demo meshes they describe load in the engine, broken descriptions are named
// by line, and ".tuv" files of both forms read back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A file that can't be opened is not reported here: nothing is inserted into the stream and the
// result is an empty text. Binary mode keeps the line endings as they are on disk.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(SourceTreePath(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each mesh down the whole path: the text description is parsed into an imd::Mesh, WriteMesh
// stores that in the form the engine reads, and a MeshObject built from the same name loads it
// back. A mesh therefore has to be built before the MeshObject that asks for it.
class MeshToolTest : public MeshFixture {
protected:
    // Writes the demo data's description of the mesh as "data/object/<name>.imd".
    void BuildDemoMesh(const std::string& name) {
        imd::Mesh mesh;
        std::string error;
        // A failed assertion returns from this helper only, so nothing is written and the calling
        // test goes on. The check of GetLoadResult in the caller is what then stops the test.
        ASSERT_TRUE(imd::ParseMeshText(ReadSource("data/DATA/OBJECT/" + name + ".imd.txt"), mesh, error))
            << error;
        WriteMesh(name, mesh);
    }
};

TEST_F(MeshToolTest, TheDemoShipLoadsWithItsModuleLightsAndEngine) {
    // All the meshes are written before the first MeshObject is made, since loading the ship also
    // brings in the turret as its child.
    BuildDemoMesh("empty_mesh");
    BuildDemoMesh("demo_turret");
    BuildDemoMesh("demo_ship");
    MeshObject ship("demo_ship");
    ASSERT_EQ(1, ship.GetLoadResult());
    EXPECT_EQ(2, ship.GetSubMeshCount());
    EXPECT_EQ(5, ship.GetRefPointCount());
    EXPECT_EQ(3, ship.GetLocalBound().GetCount());
    EXPECT_NE(nullptr, ship.FindRefPointByType(InternedString("FIRE")));  // its engine
    // The flares are counted in the scene's list and not on the ship: loading the ship is what
    // puts its lights there.
    EXPECT_EQ(2, scene->GetFlareList()->GetEntryCount());
    EXPECT_NE(nullptr, ship.FindRefPoint("SMALLGUN:S1"));
    // The canopy is see-through.
    EXPECT_EQ(3, ship.GetMaterial(1)->blendKind);
    // The children can be nodes of other kinds, so the cast picks out the meshes. If there were
    // several, the last one would be kept.
    MeshObject* turret = nullptr;
    for (int32_t i = 0; i < ship.GetChildCount(); ++i) {
        if (auto* mesh = dynamic_cast<MeshObject*>(ship.GetChild(i))) turret = mesh;
    }
    ASSERT_NE(nullptr, turret);
    // The mesh was written as "demo_turret", but the name it reports is in upper case.
    EXPECT_STREQ("DEMO_TURRET", turret->GetMeshName().Text());
    // The factor is pi / 180: 30 degrees come back as about 0.5236 radians, turning about the y
    // axis.
    EXPECT_NEAR(30.0f * 0.017453292f, turret->GetSpinRates().y, 1e-6f);

    // A mesh without submeshes still counts as loaded, so the load result and not the submesh
    // count tells an empty mesh from a failed one.
    MeshObject empty("empty_mesh");
    EXPECT_EQ(1, empty.GetLoadResult());
    EXPECT_EQ(0, empty.GetSubMeshCount());
}

// The portal's glows add their light onto the view, drawn after the solid meshes and textured (blend mode 8):
// drawn solid, their squares would cover the portal's opening.
TEST_F(MeshToolTest, ThePortalGlowsAddTheirLightOntoTheView) {
    for (const char* name : {"portalglow1", "portalglow2", "portalglow3"}) {
        // Each glow is written and loaded in the same pass; the name is streamed into the messages
        // because the assertions are shared by all three.
        BuildDemoMesh(name);
        MeshObject glow(name);
        ASSERT_EQ(1, glow.GetLoadResult()) << name;
        EXPECT_EQ(8, glow.GetMaterial(0)->blendKind) << name;
    }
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
        {"box 0 0 0 1 1 1\n", "line 1: box outside a submesh"},
        {"material m\nsubmesh material 0\nbox 0 0 0 1 1\n", "line 3: box needs"},
        {"material m\nsubmesh material 0\nblock 0 0 0 1 1 1\n", "line 3: block needs eight corners"},
        {"material m\nsubmesh material 0\ntube 0 0 0 1 1 2 2\n", "line 3: tube needs"},
        {"material m\nsubmesh material 0\ntube 0 0 0 -1 1 2 6\n", "line 3: tube needs"},
        {"uvscale 0\n", "line 1: uvscale needs"},
    };
    for (const Case& c : cases) {
        // A fresh mesh for each case keeps what a failed parse had already stored out of the next
        // one.
        imd::Mesh mesh;
        std::string error;
        EXPECT_FALSE(imd::ParseMeshText(c.text, mesh, error)) << c.text;
        // Only the start of the message is looked for, so the wording after it can change without
        // touching the table.
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
}

TEST(MeshTextTest, NormalsComeFromTheWindingUnlessGiven) {
    imd::Mesh mesh;
    std::string error;
    // A vertex takes five numbers, or eight when its normal is given. The edges from vertex 0 are
    // (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1), so the winding gives -1.
    // Vertex 1 states a normal of +1 and must keep it, although the face it belongs to points the
    // other way.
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

// The shapes of the text form: every face flat, turned outwards (its winding and its normals agree, pointing
// away from the shape's middle), corners that meet leave out the faces without area, and the texture
// repeats by the scale or fits each face once.
TEST(MeshTextTest, ShapesTurnTheirFlatFacesOutwards) {
    // Face counts are triangles: a box has 6 sides of 2. The pyramid starts from the same 12 and
    // loses 2 at the tip and 1 on each of its four slopes, which leaves 6. The six-sided tube has
    // 6 * 2 around it and 4 for each end. The middle only has to lie inside the shape, as all of
    // them are convex.
    const struct {
        const char* shape;
        size_t faces;
        float middle[3];
    } shapes[] = {
        {"box -1 -2 -3 1 2 3", 12, {0, 0, 0}},
        // A pyramid: the front's four corners meet at the tip, so the front and its edges' halves go.
        {"block -1 -1 0  1 -1 0  1 1 0  -1 1 0  0 0 2  0 0 2  0 0 2  0 0 2", 6, {0, 0, 0.5f}},
        {"tube 0 0 0 1 0.5 4 6", 6 * 2 + 4 * 2, {0, 0, 2}},
        // Corners given in the other order turn the same way.
        {"block -1 1 0  1 1 0  1 -1 0  -1 -1 0  -1 1 2  1 1 2  1 -1 2  -1 -1 2", 12, {0, 0, 1}},
    };
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.shape);
        imd::Mesh mesh;
        std::string error;
        ASSERT_TRUE(
            imd::ParseMeshText(std::string("material m\nsubmesh material 0\n") + c.shape + "\n", mesh, error))
            << error;
        imd::SubMesh& sub = mesh.subMeshes[0];
        ASSERT_EQ(c.faces, sub.faces.size());
        // This must be a copy, because the list is cleared on the next line. ComputeNormals then
        // fills it again from the winding alone, so comparing the two shows that the stored
        // normals and the corner order agree.
        const std::vector<std::array<float, 3>> given = sub.faceNormals;
        sub.faceNormals.clear();
        imd::ComputeNormals(sub);
        for (size_t i = 0; i < sub.faces.size(); ++i) {
            float centre[3] = {0, 0, 0};
            for (uint16_t index : sub.faces[i]) {
                const imd::Vertex& v = sub.vertices[index];
                // All three corners carry the normal of their own face. This holds only while
                // neighbouring faces don't share vertices; a shared corner could match just one of
                // them.
                EXPECT_NEAR(given[i][0], v.nx, 1e-5f);
                EXPECT_NEAR(given[i][1], v.ny, 1e-5f);
                EXPECT_NEAR(given[i][2], v.nz, 1e-5f);
                centre[0] += v.x / 3;
                centre[1] += v.y / 3;
                centre[2] += v.z / 3;
            }
            float outwards = 0.0f;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(given[i][k], sub.faceNormals[i][k], 1e-4f) << "face " << i;
                // Adds up the dot product of the normal and the way from the shape's middle to the
                // face's centre, which is positive when the face looks outwards. For the box's
                // side at x = 1 it is 1 * 1 = 1; a reversed face would give -1.
                outwards += (centre[k] - c.middle[k]) * given[i][k];
            }
            EXPECT_GT(outwards, 0.0f) << "face " << i;
        }
    }

    imd::Mesh mesh;
    std::string error;
    ASSERT_TRUE(
        imd::ParseMeshText("material m\nsubmesh material 0\nuvscale 4\nbox 0 0 0 8 2 1\n"
                           "uvscale fit\nbox 0 0 0 8 2 1\n",
                           mesh, error))
        << error;
    float most = 0.0f;
    const std::vector<imd::Vertex>& vertices = mesh.subMeshes[0].vertices;
    // Two boxes of 6 faces with 4 corners each make 48 vertices. They are stored in the order of
    // the text, so the first 24 belong to the box with the scale and the rest to the fitted one.
    ASSERT_EQ(48u, vertices.size());
    for (size_t i = 0; i < 24; ++i) most = std::max(most, std::fabs(vertices[i].u));
    EXPECT_EQ(2.0f, most) << "8 units at 4 a repeat";
    // A fitted face spans the texture once whatever its size, so its corners can only have the
    // coordinates 0 and 1.
    for (size_t i = 24; i < 48; ++i) {
        EXPECT_TRUE(vertices[i].u == 0.0f || vertices[i].u == 1.0f) << vertices[i].u;
        EXPECT_TRUE(vertices[i].v == 0.0f || vertices[i].v == 1.0f) << vertices[i].v;
    }
}

TEST(TuvWriterTest, BothFormsReadBackAsWritten) {
    imd::TuvDescription tuv;
    std::string error;
    ASSERT_TRUE(imd::ParseTuvText("base 256 128\nrect 0 0 32 16\ngrid 2 2\n", tuv, error)) << error;
    // One rectangle plus the four cells of the 2 x 2 grid, in the order they are written.
    ASSERT_EQ(5u, tuv.rects.size());
    // Both forms go through the same LoadTUV with no hint which one it gets, so it has to tell
    // them apart from the bytes.
    for (const std::string& bytes : {imd::WriteTuvText(tuv), imd::WriteTuvBinary(tuv)}) {
        TuvRectArray table;
        ASSERT_EQ(1, LoadTUV(reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int32_t>(bytes.size()), table));
        ASSERT_EQ(5, table.GetCount());
        // Pixels are divided by the base size: 32 / 256 and 16 / 128 both give 0.125.
        EXPECT_FLOAT_EQ(0.125f, table[0].Right());
        EXPECT_FLOAT_EQ(0.125f, table[0].Bottom());
        // Grid cell 3 (row 1, column 1) of the 2 x 2 grid.
        EXPECT_FLOAT_EQ(0.5f, table[4].Left());
        EXPECT_FLOAT_EQ(0.5f, table[4].Top());
        EXPECT_FLOAT_EQ(1.0f, table[4].Right());
    }
    // The description still holds the base size of the successful parse above, yet both texts
    // fail: each text has to state its own base.
    EXPECT_FALSE(imd::ParseTuvText("grid 2 2\n", tuv, error));
    EXPECT_FALSE(imd::ParseTuvText("rect 0 0 1 1\n", tuv, error));
    EXPECT_NE(std::string::npos, error.find("no base size"));
}

}  // namespace
