// The demo meshes' text sources, read as the mesh tool reads them: faces that must be seen from one side
// turn that side out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "support/SourceTree.h"
#include "tools/mesh/MeshDescription.h"

namespace {

imd::Mesh Read(const std::string& name) {
    std::ifstream file(SourceTreePath("data/DATA/OBJECT/" + name + ".imd.txt"), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    imd::Mesh mesh;
    std::string error;
    EXPECT_TRUE(imd::ParseMeshText(text.str(), mesh, error)) << name << ": " << error;
    for (imd::SubMesh& subMesh : mesh.subMeshes) imd::ComputeNormals(subMesh);
    return mesh;
}

// The portal's glows face out of its front (+z), where ships come from and the camera looks at them.
TEST(MeshDataTest, ThePortalGlowsFaceOutOfThePortalsFront) {
    for (const char* name : {"portalglow1", "portalglow2", "portalglow3"}) {
        const imd::Mesh mesh = Read(name);
        ASSERT_FALSE(mesh.subMeshes.empty()) << name;
        for (const imd::SubMesh& subMesh : mesh.subMeshes)
            for (const auto& normal : subMesh.faceNormals) EXPECT_GT(normal[2], 0.99f) << name;
    }
}

// The demo portal's ring turns every face outwards: away from the ring's middle line, and its two flat sides
// away from each other.
TEST(MeshDataTest, TheDemoPortalsRingFacesOutwards) {
    const imd::Mesh mesh = Read("demo_portal");
    ASSERT_EQ(1u, mesh.subMeshes.size());
    const imd::SubMesh& ring = mesh.subMeshes[0];
    ASSERT_EQ(ring.faces.size(), ring.faceNormals.size());
    for (size_t i = 0; i < ring.faces.size(); ++i) {
        float centre[3] = {0.0f, 0.0f, 0.0f};
        for (uint16_t index : ring.faces[i]) {
            centre[0] += ring.vertices[index].x / 3.0f;
            centre[1] += ring.vertices[index].y / 3.0f;
            centre[2] += ring.vertices[index].z / 3.0f;
        }
        const auto& n = ring.faceNormals[i];
        const float radial = centre[0] * n[0] + centre[1] * n[1];
        const float across = centre[2] * n[2];
        // The outer rim looks outwards, the inner rim into the opening, the sides along z.
        const float distance = std::sqrt(centre[0] * centre[0] + centre[1] * centre[1]);
        if (std::fabs(n[2]) > 0.9f) {
            EXPECT_GT(across, 0.0f) << "face " << i;
        } else if (distance > 3.5f) {
            EXPECT_GT(radial, 0.0f) << "face " << i;
        } else {
            EXPECT_LT(radial, 0.0f) << "face " << i;
        }
    }
}

}  // namespace
