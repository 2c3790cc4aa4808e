/*
 * Tests the managers that share geometry and materials, and the ray, box and radius calculations
 * that read a mesh's device buffers. Meshes are asked for by name and size, then filled through
 * locked buffers. A resource without references is first tagged for release and removed by the
 * next UpdatePass3, so the tests look at the tag and at the object count on both sides of that
 * call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SceneFixture.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/RenderGeometry.h"
#include "render/SubMesh.h"
#include "render/VertexBuffer.h"

namespace {

class MeshManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
    }

    // Writes the positions (normal and texture coordinates left 0) and the 16-bit indices into the buffers.
    static void Fill(MeshResource* mesh, const std::vector<Vec3>& positions,
                     const std::vector<uint16_t>& indices) {
        // A vertex takes 32 bytes: 12 for the position, 12 for the normal and 8 for the texture
        // coordinates. Lock counts vertices or indices, not bytes. A failed assertion leaves just
        // this function, and the caller carries on.
        VertexBuffer* vertices = mesh->GetGeometry()->GetVertexBuffer();
        ASSERT_EQ(1, vertices->Lock(kLockWrite, 0, static_cast<int32_t>(positions.size())));
        auto* bytes = static_cast<uint8_t*>(vertices->GetLockedData());
        std::memset(bytes, 0, positions.size() * 32);
        for (size_t i = 0; i < positions.size(); ++i) std::memcpy(bytes + i * 32, &positions[i], 12);
        vertices->Unlock();
        IndexBuffer* buffer = mesh->GetGeometry()->GetIndexBuffer();
        ASSERT_EQ(1, buffer->Lock(kLockWrite, 0, static_cast<int32_t>(indices.size())));
        std::memcpy(buffer->GetLockedData(), indices.data(), indices.size() * 2);
        buffer->Unlock();
    }

    // Two unit squares facing -Z, at z = 0 and z = 10, as four triangles.
    MeshResource* TwoWalls() {
        int32_t created = 0;
        MeshResource* mesh = meshes->GetMesh("walls#0", 8, 12, created);
        Fill(mesh,
             {{-1, -1, 0},
              {-1, 1, 0},
              {1, -1, 0},
              {1, 1, 0},
              {-1, -1, 10},
              {-1, 1, 10},
              {1, -1, 10},
              {1, 1, 10}},
             {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
        // The ray test needs a normal for each triangle and leaves out those without one. Filling
        // the buffers does not supply them.
        mesh->m_faceNormals.Resize(4);
        for (int i = 0; i < 4; ++i) mesh->m_faceNormals[i] = {0.0f, 0.0f, -1.0f};
        return mesh;
    }
};

TEST_F(MeshManagerTest, GeometryIsSharedByNameAndTakenBackFromAPendingRelease) {
    EXPECT_TRUE(Logged("Init Mesh manager\n"));
    int32_t created = 0;
    MeshResource* mesh = meshes->GetMesh("ship#0", 4, 6, created);
    EXPECT_EQ(1, created);
    ASSERT_NE(nullptr, mesh->GetGeometry());
    EXPECT_EQ(4, mesh->GetGeometry()->GetVertexBuffer()->GetCount());
    EXPECT_EQ(6, mesh->GetGeometry()->GetIndexBuffer()->GetCount());
    EXPECT_EQ(mesh, meshes->GetMesh("ship#0", 4, 6, created));
    EXPECT_EQ(0, created);
    // Names are compared with their case, so this makes a second mesh.
    EXPECT_NE(mesh, meshes->GetMesh("SHIP#0", 4, 6, created));
    EXPECT_EQ(1, created);

    // Two releases answer the two GetMesh calls that returned this mesh. At no references it is
    // tagged, but it stays findable until UpdatePass3.
    mesh->Release();
    mesh->Release();
    EXPECT_EQ(1, mesh->GetTag());
    EXPECT_EQ(mesh, meshes->GetMesh("ship#0", 4, 6, created));
    EXPECT_EQ(0, mesh->GetTag());
    layers.UpdatePass3(0.0f);
    // Taking the mesh back cleared its tag, so the update leaves both meshes alone.
    EXPECT_EQ(2, meshes->GetObjectCount());

    mesh->Release();
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(1, meshes->GetObjectCount());
}

TEST_F(MeshManagerTest, RayHitsTheFacingTriangleOfTheSmallestDistanceBehindTheOriginToo) {
    MeshResource* walls = TwoWalls();
    const struct {
        Vec3 origin, direction;
        float distance;
    } cases[] = {
        {{0, 0, -5}, {0, 0, 1}, 5.0f},        // the near wall
        {{0.5f, 0.5f, 5}, {0, 0, 1}, -5.0f},  // between the walls: the near one, behind the origin
        {{0, 0, 15}, {0, 0, 1}, -15.0f},      // both walls behind the origin: the farther back
        {{0, 0, 15}, {0, 0, -1}, -1.0f},      // walls facing away
        {{3, 0, -5}, {0, 0, 1}, -1.0f},       // beside the walls
        {{1, 1, -5}, {0, 0, 1}, 5.0f},        // a corner counts as inside
    };
    // The smallest signed distance wins, negative ones included: from z = 5 the walls lie at -5
    // and 5, giving -5; from z = 15 they lie at -15 and -5, giving -15. A miss returns -1, the
    // same value as a hit one unit behind the origin.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.distance, walls->IntersectRay(c.direction, c.origin))
            << c.origin.x << " " << c.origin.y << " " << c.origin.z;

    walls->ComputeBounds();
    // The vertices span z from 0 to 10, hence centre 5 and half extent 5.
    EXPECT_EQ(5.0f, walls->m_boxCentre.z);
    EXPECT_EQ(1.0f, walls->m_boxHalfExtents.x);
    EXPECT_EQ(5.0f, walls->m_boxHalfExtents.z);

    // Without geometry the answer is that of a miss.
    MeshResource bare;
    EXPECT_EQ(-1.0f, bare.IntersectRay({0, 0, 1}, {0, 0, 0}));
}

TEST_F(MeshManagerTest, SubMeshRadiusIsTheFarthestVertex) {
    SubMesh sub;
    sub.m_geometry = TwoWalls();
    EXPECT_EQ(1, sub.ComputeRadius());
    // The farthest corner is (1, 1, 10): 1 + 1 + 100 = 102. The distance is taken from the
    // sub-mesh's centre, which stays at 0 and does not move to the middle of the box.
    EXPECT_FLOAT_EQ(std::sqrt(102.0f), sub.m_radius);
    EXPECT_EQ(0.0f, sub.m_centre.z);
}

TEST_F(MeshManagerTest, MaterialsAreFoundByAllTheirValues) {
    EXPECT_TRUE(Logged("Init material manager\n"));
    const MaterialRecord values = *MakeMaterial({1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 8.0f);
    auto* older = new MaterialResource();
    older->m_values = values;
    auto* newer = new MaterialResource();
    newer->m_values = values;
    // Of two equal materials, the one created last is found.
    EXPECT_EQ(newer, materials->FindMaterial(values));

    MaterialRecord otherPower = values;
    otherPower.power = 9.0f;
    EXPECT_EQ(nullptr, materials->FindMaterial(otherPower));

    // Released when unreferenced only once its creator allows it.
    older->AddRef();
    older->Release();
    EXPECT_EQ(0, older->GetTag());
    // Until this is set, dropping the last reference leaves the tag at 0 and the material stays.
    // The flag acts at the next release, hence the second AddRef and Release.
    older->m_releaseWhenUnreferenced = 1;
    older->AddRef();
    older->Release();
    EXPECT_EQ(1, older->GetTag());
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(1, materials->GetObjectCount());

    // Releasing the unused resources takes those that may not go by themselves too, but none in use.
    auto* held = new MaterialResource();
    held->AddRef();
    // Takes newer although its flag was not set, while the reference on held keeps that one.
    ReleaseUnusedResources(*materials);
    EXPECT_EQ(1, newer->GetTag());
    EXPECT_EQ(0, held->GetTag());
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(1, materials->GetObjectCount());
    held->Release();
}

TEST(IntersectTrianglesTest, TrianglesWithBadIndicesAreLeftOut) {
    const Vec3 positions[] = {{-1, -1, 2}, {-1, 1, 2}, {1, -1, 2}};
    // The first triangle names vertex 7 of 3 and is skipped; the second is hit at z = 2.
    const int32_t indices[] = {0, 1, 7, 0, 1, 2};
    const Vec3 normals[] = {{0, 0, -1}, {0, 0, -1}};
    EXPECT_FLOAT_EQ(2.0f,
                    IntersectTriangles({0, 0, 1}, {-0.5f, -0.5f, 0}, positions, 3, indices, 2, normals, 2));
    // With one normal, the second triangle has none and is left out as well, so nothing is hit.
    EXPECT_EQ(-1.0f, IntersectTriangles({0, 0, 1}, {-0.5f, -0.5f, 0}, positions, 3, indices, 2, normals, 1));
}

}  // namespace
