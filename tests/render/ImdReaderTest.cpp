// The ".imd" reader: chunk walking, what each chunk handler builds, and the refusal of broken files.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "MeshFixture.h"
#include "core/MainINI.h"
#include "render/MeshManager.h"
#include "render/MeshMaterialRecord.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/RenderGeometry.h"
#include "render/SubMesh.h"
#include "render/VertexBuffer.h"

namespace {

// The fixture's folder already holds empty_mesh.imd, the mesh shown in place of a refused file.
// Tests that expect the fallback depend on it.
class ImdReaderTest : public MeshFixture {
protected:
    // Loads a mesh that the test owns.
    std::unique_ptr<MeshObject> Load(const std::string& name) {
        return std::make_unique<MeshObject>(name.c_str());
    }

    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int CountLogged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : log.Lines()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(ImdReaderTest, HeaderOnlyLoadsWithNothingInIt) {
    imd::ChunkWriter out;
    out.FileHeader();
    WriteMeshBytes("bare", out.Bytes());
    auto mesh = Load("bare");
    EXPECT_EQ(1, mesh->GetLoadResult());
    EXPECT_EQ(0, mesh->GetSubMeshCount());
    EXPECT_EQ(0, mesh->GetMaterialCount());
    EXPECT_EQ(0, mesh->GetRefPointCount());
    // The mesh keeps its own name, which shows that an empty file was accepted and not replaced by
    // the fallback.
    EXPECT_STREQ("bare", mesh->GetMeshName().Text());
    // No "GBND" and no geometry: the bound comes from the (absent) vertices.
    EXPECT_EQ(0.0f, mesh->GetLocalBound().bound.radius);
}

TEST_F(ImdReaderTest, GeometryBoundsAndEllipsoidArriveAsWritten) {
    imd::Mesh source = Triangle();
    // The middle vertex gets a normal of its own, so that a wrong stride or a wrong field order
    // shows up when the buffer is read back.
    source.subMeshes[0].vertices[1].nx = 0.5f;
    source.subMeshes[0].vertices[1].hasNormal = true;
    source.hasBound = true;
    // Three numbers for the centre, then the radius.
    source.bound = {1.0f, 2.0f, 3.0f, 4.0f};
    source.spheres = {{0.5f, 0.0f, 0.0f, 1.5f}};
    source.hasEllipsoid = true;
    // The last three numbers give the half extents. Two of them are negative on purpose, because
    // the reader is expected to drop the sign: -2 arrives as 2 and -4 as 4.
    source.ellipsoid = {1.0f, 1.0f, 1.0f, -2.0f, 3.0f, -4.0f};
    WriteMesh("tri", source);
    auto mesh = Load("tri");
    ASSERT_EQ(1, mesh->GetLoadResult());
    ASSERT_EQ(1, mesh->GetSubMeshCount());
    SubMesh* sub = mesh->GetSubMesh(0);
    ASSERT_NE(nullptr, sub->m_geometry);
    // Geometry is named after the mesh and the index of the sub-mesh. Sharing between meshes
    // depends on this name.
    EXPECT_STREQ("tri_#0", sub->m_geometry->m_name.Text());
    EXPECT_EQ(mesh.get(), sub->m_owner);
    ASSERT_NE(nullptr, sub->m_material);
    ASSERT_NE(nullptr, sub->m_textureLayer);

    // Position, normal, texture coordinates per 32-byte vertex.
    VertexBuffer* vertices = sub->m_geometry->GetGeometry()->GetVertexBuffer();
    // The pointer from GetLockedData is used only between this lock and the Unlock below.
    ASSERT_EQ(1, vertices->Lock(kLockReadOnly, 0, 3));
    const auto* v = static_cast<const float*>(vertices->GetLockedData());
    // A vertex of 32 bytes is 8 floats, so the second one starts at v[8]: position 0 1 0, normal
    // 0.5 0 0, texture coordinates 0 1.
    const float second[8] = {0, 1, 0, 0.5f, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(second[i], v[8 + i]) << i;
    vertices->Unlock();
    ASSERT_EQ(1, sub->m_geometry->m_faceNormals.Count());
    EXPECT_FLOAT_EQ(-1.0f, sub->m_geometry->m_faceNormals[0].z);

    const SphereSet& bound = mesh->GetLocalBound();
    EXPECT_EQ(4.0f, bound.bound.radius);
    EXPECT_EQ(3.0f, bound.bound.centre.z);
    ASSERT_EQ(1, bound.GetCount());
    EXPECT_EQ(1.5f, bound.At(0).radius);
    EXPECT_EQ(0.5f, bound.At(0).centre.x);
    ASSERT_EQ(1, mesh->HasEllipsoid());
    EXPECT_EQ(2.0f, mesh->GetEllipsoid().halfExtents.x);
    EXPECT_EQ(4.0f, mesh->GetEllipsoid().halfExtents.z);
}

// The copies for ray tests and the box are made while the buffers are filled: they must be what copying
// them back out of the device buffers gives.
TEST_F(ImdReaderTest, RayTestCopiesAndBoxMatchTheDeviceBuffers) {
    imd::Mesh source;
    // A sub-mesh must name an existing material, so even a test about geometry needs one.
    source.materials.emplace_back();
    // Three cells a side give 4 * 4 = 16 vertices and 9 * 2 * 3 = 54 indices, the counts asserted
    // below.
    source.subMeshes.push_back(imd::MakeGrid(3, 10.0f));
    // Moving the grid off the origin and tilting it gives the box a centre and a height that
    // cannot be mistaken for zeros. Over a width of 10 the height changes by 2.5, so the half
    // extent in y is 1.25.
    for (imd::Vertex& vertex : source.subMeshes[0].vertices) {
        vertex.x += 5.0f;
        vertex.y = vertex.x * 0.25f - 7.0f;
    }
    WriteMesh("grid", source);
    auto mesh = Load("grid");
    ASSERT_EQ(1, mesh->GetLoadResult());
    MeshResource& geometry = *mesh->GetSubMesh(0)->m_geometry;
    // Taken as copies, because the same members are cleared and filled again below.
    const EngineArray<Vec3> positions = geometry.m_positions;
    const EngineArray<int32_t> indices = geometry.m_indices;
    const Vec3 centre = geometry.m_boxCentre, halfExtents = geometry.m_boxHalfExtents;
    ASSERT_EQ(16, positions.Count());
    ASSERT_EQ(54, indices.Count());

    // Without clearing, the comparison could pass on the old contents even if CopyGeometry did
    // nothing.
    geometry.m_positions.Clear();
    geometry.m_indices.Clear();
    ASSERT_EQ(1, geometry.CopyGeometry());
    // This writes the box members again, so it must come after their old values were saved and
    // after the positions are back.
    geometry.ComputeBounds();
    ASSERT_EQ(positions.Count(), geometry.m_positions.Count());
    for (int i = 0; i < positions.Count(); ++i) {
        // Exact equality is intended here, and the box is compared with a tolerance of 0 as well:
        // both routes must give the same floats, not merely close ones.
        EXPECT_EQ(positions[i].x, geometry.m_positions[i].x) << i;
        EXPECT_EQ(positions[i].y, geometry.m_positions[i].y) << i;
        EXPECT_EQ(positions[i].z, geometry.m_positions[i].z) << i;
    }
    ASSERT_EQ(indices.Count(), geometry.m_indices.Count());
    for (int i = 0; i < indices.Count(); ++i) EXPECT_EQ(indices[i], geometry.m_indices[i]) << i;
    EXPECT_TRUE(Vec3::NearlyEqual(centre, geometry.m_boxCentre, 0.0f));
    EXPECT_TRUE(Vec3::NearlyEqual(halfExtents, geometry.m_boxHalfExtents, 0.0f));
    EXPECT_FLOAT_EQ(1.25f, halfExtents.y);
}

TEST_F(ImdReaderTest, UnknownChunksAndShortHandlersDoNotDisturbTheNextChunk) {
    imd::ChunkWriter out;
    out.FileHeader();
    // No handler knows this tag, so the reader has to step over the chunk by its size.
    out.Begin("ABCD", 7);
    out.Raw("junk junk", 9);
    out.End();
    out.Begin("GNIN");
    out.Int(99);
    out.End();
    // An ellipsoid chunk longer than its handler reads.
    out.Begin("GELP");
    for (int i = 0; i < 6; ++i) out.Float(1.0f);
    // These bytes lie past the six floats that the handler uses. If the walk went on from where
    // the handler stopped instead of from the end of the chunk, it would take them for the next
    // chunk's header.
    out.Raw("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
    out.End();
    imd::WriteBoundsChunk(out, {0, 0, 0, 7.0f}, {});
    WriteMeshBytes("skips", out.Bytes());
    auto mesh = Load("skips");
    EXPECT_EQ(1, mesh->GetLoadResult());
    EXPECT_EQ(1, mesh->HasEllipsoid());
    // The bounds chunk comes last, so a radius of 7 shows that the walk was still in step after
    // the chunks before it.
    EXPECT_EQ(7.0f, mesh->GetLocalBound().bound.radius);
    EXPECT_EQ(0, mesh->GetLocalBound().GetCount());
}

TEST_F(ImdReaderTest, WithoutBoundsChunkTheBoundReachesTheFarthestVertex) {
    imd::Mesh source = Triangle();
    // The vertex now lies at (3, 4), which is 5 away from the origin, the point the radius is
    // measured from.
    source.subMeshes[0].vertices[2].x = 3.0f;
    source.subMeshes[0].vertices[2].y = 4.0f;
    WriteMesh("nobound", source);
    auto mesh = Load("nobound");
    EXPECT_FLOAT_EQ(5.0f, mesh->GetLocalBound().bound.radius);
}

// Each case writes a file the reader must refuse: the mesh shows "empty_mesh" instead, attaches nothing the
// broken file named, and the log names both the problem and the refused mesh.
struct BrokenFile {
    const char* what;
    // A function, so that the bytes of a case are built when its turn comes.
    std::function<std::string()> bytes;
    // A part of the message that the refusal must log. It ties the case to its own check, so that
    // a file refused for another reason fails the test.
    const char* logged;
};

// The chunk holds nine integers, and the eighth is the number of sub-meshes. The file is otherwise
// well formed, so the count alone decides.
std::string WithGnfoCount(int32_t count) {
    imd::ChunkWriter out;
    out.FileHeader();
    out.Begin("GNFO");
    for (int i = 0; i < 7; ++i) out.Int(0);
    out.Int(count);
    out.Int(0);
    out.End();
    return out.Bytes();
}

// One material, and a sub-mesh chunk with the given header and the data of a triangle.
std::string WithVertexChunk(int32_t declaredSubMeshes, int32_t materialIndex, int32_t vertexCount,
                            int32_t faceCount, uint16_t lastIndex, int chunks = 1) {
    imd::ChunkWriter out;
    out.FileHeader();
    out.Begin("GNFO");
    for (int i = 0; i < 7; ++i) out.Int(0);
    out.Int(declaredSubMeshes);
    out.Int(0);
    // The GNFO chunk is still open, so the material and the sub-meshes are nested in it. The
    // material comes first, so that index 0 is valid by the time a sub-mesh names it.
    imd::Material material;
    imd::WriteMaterialChunk(out, material);
    for (int c = 0; c < chunks; ++c) {
        out.Begin("GVTX");
        out.Int(materialIndex);
        out.Int(0);
        out.Int(vertexCount);
        out.Int(faceCount);
        // The data are those of three vertices and one face whatever the header claims. A header
        // with 100000 vertices therefore asks for far more than its chunk holds.
        for (int i = 0; i < 3 * 5; ++i) out.Float(0.0f);
        out.Short(0);
        out.Short(1);
        out.Short(lastIndex);
        for (int i = 0; i < 3 * 3 + 3; ++i) out.Float(0.0f);
        // Closes the sub-mesh chunk; the End after the loop closes GNFO around all of them.
        out.End();
    }
    out.End();
    return out.Bytes();
}

// The tail must come without a file header, since one is written here; callers cut the first 12
// bytes off a complete file. The point names a mesh that exists, so it would bring in a child if
// it were processed, and the tests can check that none appears.
std::string WithModulePointThen(const std::string& brokenTail) {
    imd::ChunkWriter out;
    out.FileHeader();
    imd::RefPoint point;
    point.name = "MODULE:empty_mesh";
    imd::WriteRefPointChunk(out, {point});
    return out.Bytes() + brokenTail;
}

TEST_F(ImdReaderTest, BrokenFilesAreRefusedAndFallBackToTheEmptyMesh) {
    // The first two rows pass the length 12 because their text contains zero bytes, at which a
    // plain C string would end. Each of them spoils just one of the two tags that make up a valid
    // header.
    const std::vector<BrokenFile> cases = {
        {"wrong magic", [] { return std::string("LIBX\1\0\0\0IDFM", 12); }, "is not a mesh file"},
        {"wrong kind", [] { return std::string("LIBF\1\0\0\0IDFX", 12); }, "is not a mesh file"},
        {"chunk size below its header",
         [] {
             imd::ChunkWriter out;
             out.FileHeader();
             out.Begin("GBND");
             out.End();
             // The size counts the 12-byte chunk header as well, so 8 is less than the smallest
             // possible chunk.
             out.PatchInt(out.LastSizeOffset(), 8);
             return out.Bytes();
         },
         "outside its region"},
        {"chunk size past the end of the file",
         [] {
             imd::ChunkWriter out;
             out.FileHeader();
             imd::WriteBoundsChunk(out, {0, 0, 0, 1}, {});
             out.PatchInt(out.LastSizeOffset(), 4096);
             return out.Bytes();
         },
         "outside its region"},
        {"file cut inside a chunk", [] { return WithVertexChunk(1, 0, 3, 1, 2).substr(0, 150); },
         "outside its region"},
        {"nested chunk past its parent",
         [] {
             // The inner chunk is really 12 + 20 = 32 bytes. Its size is raised by 8, so it
             // reaches into the padding written after GNFO was closed. Those bytes are inside the
             // file, so only a check against the parent chunk can refuse this; a check against the
             // file's end would let it pass.
             imd::ChunkWriter out;
             out.FileHeader();
             out.Begin("GNFO");
             for (int i = 0; i < 9; ++i) out.Int(0);
             imd::WriteBoundsChunk(out, {0, 0, 0, 1}, {});
             // The offset has to be taken before the outer chunk is closed, while the inner one is
             // still the last.
             const size_t inner = out.LastSizeOffset();
             out.End();
             out.Raw("padding!", 8);
             out.PatchInt(inner, 12 + 20 + 8);
             return out.Bytes();
         },
         "outside its region"},
        {"negative sub-mesh count", [] { return WithGnfoCount(-1); }, "declares -1 sub-meshes"},
        {"sub-mesh count beyond the file", [] { return WithGnfoCount(1000000); },
         "declares 1000000 sub-meshes"},
        {"vertex count beyond the chunk", [] { return WithVertexChunk(1, 0, 100000, 1, 2); },
         "does not fit its chunk"},
        {"negative face count", [] { return WithVertexChunk(1, 0, 3, -1, 2); }, "does not fit its chunk"},
        {"face index past the vertices", [] { return WithVertexChunk(1, 0, 3, 1, 3); },
         "names vertex 3 of 3"},
        {"material index past the materials", [] { return WithVertexChunk(1, 1, 3, 1, 2); },
         "names material 1 of 1"},
        {"negative material index", [] { return WithVertexChunk(1, -1, 3, 1, 2); }, "names material -1 of 1"},
        {"more sub-mesh chunks than declared", [] { return WithVertexChunk(1, 0, 3, 1, 2, 2); },
         "more sub-meshes than the 1"},
        {"texture slot outside 0..11",
         [] {
             imd::ChunkWriter out;
             out.FileHeader();
             imd::Material material;
             // Slots run from 0 to 11, so 12 is the first one that does not exist.
             material.layers = {{12, "x.dds", 0.0f}};
             imd::WriteMaterialChunk(out, material);
             return out.Bytes();
         },
         "uses texture slot 12"},
        {"layer count beyond the chunk",
         [] {
             imd::ChunkWriter out;
             out.FileHeader();
             imd::Material material;
             imd::WriteMaterialChunk(out, material);
             // Without layers the chunk ends with its layer count, so the last four bytes of the
             // file are the number to spoil. The two cases after this one use the same trick on
             // their own counts.
             out.PatchInt(out.Bytes().size() - 4, 50000000);
             return out.Bytes();
         },
         "with 50000000 layers"},
        {"reference point count beyond the chunk",
         [] {
             imd::ChunkWriter out;
             out.FileHeader();
             imd::WriteRefPointChunk(out, {});
             // The chunk was written with no points at all, so any count above 0 is already too
             // large for it.
             out.PatchInt(out.Bytes().size() - 4, 1000);
             return out.Bytes();
         },
         "declares 1000 reference points"},
        {"part sphere count beyond the chunk",
         [] {
             imd::ChunkWriter out;
             out.FileHeader();
             imd::WriteBoundsChunk(out, {0, 0, 0, 1}, {});
             // This is the largest 32-bit signed integer. Multiplied by the size of a sphere it no
             // longer fits 32 bits, so the case also catches a size check that wraps round.
             out.PatchInt(out.Bytes().size() - 4, 0x7fffffff);
             return out.Bytes();
         },
         "declares 2147483647 part spheres"},
        {"chunks nested too deeply",
         [] {
             std::string body;
             // Built from the inside out: each pass wraps the bytes made so far in another chunk.
             // The nine zeros declare no sub-meshes, which is valid, so nothing but the depth of
             // 40 is wrong.
             for (int level = 0; level < 40; ++level) {
                 imd::ChunkWriter chunk;
                 chunk.Begin("GNFO");
                 for (int i = 0; i < 9; ++i) chunk.Int(0);
                 chunk.Raw(body.data(), body.size());
                 chunk.End();
                 body = chunk.Bytes();
             }
             imd::ChunkWriter out;
             out.FileHeader();
             // The file header is put in front once, after the nesting is complete.
             return out.Bytes() + body;
         },
         "nested deeper than"},
        {"a module point before a broken chunk",
         [] { return WithModulePointThen(WithGnfoCount(-5).substr(12)); }, "declares -5 sub-meshes"},
    };
    for (const BrokenFile& broken : cases) {
        SCOPED_TRACE(broken.what);
        WriteMeshBytes("broken", broken.bytes());
        // The log keeps growing over the cases, and each of them logs the same "not loaded" line.
        // Searching only the lines added from here on keeps an earlier case from satisfying a
        // later one.
        const size_t linesBefore = log.Lines().size();
        auto mesh = Load("broken");
        // The result stays 0 even though the fallback itself loads, so a caller can tell a
        // replaced mesh from a good one.
        EXPECT_EQ(0, mesh->GetLoadResult());
        EXPECT_STREQ("empty_mesh", mesh->GetMeshName().Text());
        // A replaced mesh also has its debug sphere switched on.
        EXPECT_NE(0, mesh->GetDebugFlags() & SceneNode::kDebugSphere);
        // This matters for the last case, whose point would add a child if it were processed.
        EXPECT_EQ(0, mesh->GetChildCount());
        EXPECT_EQ(1.0f, mesh->GetLocalBound().bound.radius);  // the empty mesh's
        std::string logged;
        for (size_t i = linesBefore; i < log.Lines().size(); ++i) logged += log.Lines()[i];
        EXPECT_NE(std::string::npos, logged.find(broken.logged)) << logged;
        EXPECT_NE(std::string::npos, logged.find("Mesh file not loaded: \"broken\"")) << logged;
    }
}

// Nothing read before a failure is rolled back: the reference points stay beside what the empty mesh brings,
// and they are not processed.
TEST_F(ImdReaderTest, WhatWasReadBeforeAFailureStays) {
    // The cut removes the 12 bytes of the second file header, which would otherwise stand where a
    // chunk is expected.
    WriteMeshBytes("broken", WithModulePointThen(WithGnfoCount(-5).substr(12)));
    auto mesh = Load("broken");
    EXPECT_EQ(0, mesh->GetLoadResult());
    EXPECT_STREQ("empty_mesh", mesh->GetMeshName().Text());
    ASSERT_EQ(1, mesh->GetRefPointCount());
    // The type before the colon is split off and the name is stored in capitals, so
    // "MODULE:empty_mesh" leaves EMPTY_MESH here.
    EXPECT_STREQ("EMPTY_MESH", mesh->GetRefPoint(0)->m_name.Text());
    EXPECT_EQ(0, mesh->GetChildCount());
    EXPECT_EQ(1.0f, mesh->GetLocalBound().bound.radius);  // the empty mesh's
}

// A material's result leaves out the reads of its name and of its layers' texture names: a broken name or
// texture name alone does not fail the file.
TEST_F(ImdReaderTest, MaterialNamesAreNotPartOfTheMaterialsResult) {
    imd::ChunkWriter out;
    out.FileHeader();
    // Written value by value, because the negative name lengths are the point of the test.
    out.Begin("GMAT");
    out.Int(-1);  // the name: no such length
    out.Int(7);   // material value
    out.Int(0);   // blend mode
    for (int i = 0; i < 16; ++i) out.Float(0.5f);
    out.Float(20.0f);  // power
    out.Int(1);        // one layer
    out.Int(1);        // slot
    out.Int(-1);       // its texture name: no such length
    out.Float(0.25f);  // slot value
    out.End();
    WriteMeshBytes("names", out.Bytes());
    auto mesh = Load("names");
    EXPECT_EQ(1, mesh->GetLoadResult());
    ASSERT_EQ(1, mesh->GetMaterialCount());
    const MeshMaterialRecord& material = *mesh->GetMaterial(0);
    // This value follows directly after the broken name. Reading 7 shows that a refused length
    // uses up its own four bytes and no more, so the reader stays in step.
    EXPECT_EQ(7, material.materialValue);
    EXPECT_EQ(20.0f, material.values.power);
    EXPECT_TRUE(material.textureNames[1].IsEmpty());
    // The same holds after the broken texture name: the slot's name stays empty, but its value
    // still arrives. Both arrays are indexed by slot, not by the order of the layers.
    EXPECT_EQ(0.25f, material.slotValues[1]);
}

TEST_F(ImdReaderTest, AMissingFileFallsBackWithoutReading) {
    auto mesh = Load("nowhere");
    EXPECT_EQ(0, mesh->GetLoadResult());
    EXPECT_STREQ("empty_mesh", mesh->GetMeshName().Text());
    // The failure is reported once; falling back must not repeat the message.
    EXPECT_EQ(1, CountLogged("Mesh file not loaded: \"nowhere\""));
    EXPECT_EQ(0, MeshObject::FileExists("nowhere"));
    // The file on disk is empty_mesh.imd, so the lookup does not depend on case.
    EXPECT_EQ(1, MeshObject::FileExists("EMPTY_MESH"));
}

TEST_F(ImdReaderTest, WithoutTheFallbackFileAFailedMeshIsAnEmptyNode) {
    std::remove(files.Folder().File("data/object/empty_mesh.imd").c_str());
    // This must follow the deletion. A listing made while the file was there could otherwise still
    // report it.
    PathResolver::ForgetListings();
    auto mesh = Load("nowhere");
    EXPECT_EQ(0, mesh->GetLoadResult());
    EXPECT_EQ(0.0f, mesh->GetLocalBound().bound.radius);
    // The ray runs straight through the origin, yet the answer is -1, meaning no hit: a node
    // without bounds has nothing to strike, and the query must still work on it.
    EXPECT_EQ(-1.0f, mesh->RayIntersectSpheres({0, 0, -5}, {0, 0, 1}, 1, nullptr, 1.0f));
}

TEST_F(ImdReaderTest, ASecondMeshOfTheSameFileSharesItsGeometry) {
    // Switches on the "(STAT)" lines that are counted below, so it has to be set before the first
    // load.
    settings->TraceLoadMesh = 1;
    imd::Mesh source = Triangle();
    // The two sub-meshes hold equal data but still get separate geometry, because sharing goes by
    // the name, and twice_#0 differs from twice_#1.
    source.subMeshes.push_back(source.subMeshes[0]);
    WriteMesh("twice", source);
    auto first = Load("twice");
    auto second = Load("twice");
    ASSERT_EQ(2, second->GetSubMeshCount());
    EXPECT_EQ(first->GetSubMesh(0)->m_geometry, second->GetSubMesh(0)->m_geometry);
    EXPECT_EQ(first->GetSubMesh(1)->m_geometry, second->GetSubMesh(1)->m_geometry);
    EXPECT_NE(first->GetSubMesh(0)->m_geometry, first->GetSubMesh(1)->m_geometry);
    // One reference for each of the two meshes.
    EXPECT_EQ(2, first->GetSubMesh(0)->m_geometry->GetRefCount());
    // Logged once for two loads: the second mesh found the geometry by name and did not build it
    // again.
    EXPECT_EQ(1, CountLogged("(STAT):\tLoading MESH: twice_#0"));
    EXPECT_EQ(1, CountLogged("(STAT):\tLoading MESH: twice_#1"));
    // Equal material values share one material.
    EXPECT_EQ(first->GetSubMesh(0)->m_material, second->GetSubMesh(1)->m_material);
}

TEST_F(ImdReaderTest, MaterialBlendKindsFollowAlphaModeLayersAndSlotSix) {
    struct Case {
        float diffuseAlpha;
        int32_t blendMode;
        std::vector<int32_t> slots;
        int32_t blendKind;
    };
    // At alpha 0.5, modes 0, 1 and 2 give kinds 2, 3 and 4 without layers. With a layer, modes 0
    // and 1 give 7 and 8, and mode 5 gives 0. At alpha 1 the kind is 0 whatever the mode, except
    // that a texture in slot 6 makes it 2. At alpha 0.5 slot 6 counts like any other layer and
    // gives 7.
    const std::vector<Case> cases = {
        {0.5f, 1, {1, 2}, 8}, {1.0f, 0, {6}, 2}, {1.0f, 0, {}, 0},  {1.0f, 2, {1}, 0}, {0.5f, 0, {}, 2},
        {0.5f, 1, {}, 3},     {0.5f, 2, {}, 4},  {0.5f, 0, {1}, 7}, {0.5f, 5, {1}, 0}, {0.5f, 0, {6}, 7},
    };
    imd::Mesh source;
    for (const Case& c : cases) {
        imd::Material material;
        material.diffuse.a = c.diffuseAlpha;
        material.blend = c.blendMode;
        for (int32_t slot : c.slots)
            material.layers.push_back({slot, "t" + std::to_string(slot) + ".dds", 0.25f});
        source.materials.push_back(material);
    }
    WriteMesh("blends", source);
    auto mesh = Load("blends");
    ASSERT_EQ(static_cast<int32_t>(cases.size()), mesh->GetMaterialCount());
    // Materials keep the order of the file, so case i is checked against material i.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].blendKind, mesh->GetMaterial(static_cast<int32_t>(i))->blendKind)
            << "material " << i;
    }
    const MeshMaterialRecord& first = *mesh->GetMaterial(0);
    EXPECT_STREQ("t2.dds", first.textureNames[2].Text());
    EXPECT_EQ(0.25f, first.slotValues[2]);
    // The first case fills slots 1 and 2 only; a slot that no layer names keeps an empty name.
    EXPECT_TRUE(first.textureNames[3].IsEmpty());
}

TEST_F(ImdReaderTest, NormalisedMaterialsAreWhiteAndBlendedOnesLoseTheirShine) {
    // Set before the load, because the values are replaced while the file is read.
    settings->NormalizeMaterials = 1;
    imd::Mesh source;
    source.materials.resize(2);
    source.materials[0].ambient = {0.2f, 0.3f, 0.4f, 1.0f};
    // The 5 must not survive: an opaque material comes out with a power of 50, whatever the file
    // says.
    source.materials[0].power = 5.0f;
    source.materials[1].diffuse.a = 0.5f;
    WriteMesh("normalised", source);
    auto mesh = Load("normalised");
    const MaterialRecord& opaque = mesh->GetMaterial(0)->values;
    EXPECT_EQ(1.0f, opaque.ambient.g);
    EXPECT_EQ(1.0f, opaque.diffuse.a);
    EXPECT_EQ(1.0f, opaque.specular.r);
    EXPECT_EQ(50.0f, opaque.power);
    const MaterialRecord& blended = mesh->GetMaterial(1)->values;
    // The alpha of 0.5 still selects the blend kind, so normalising does not turn the material
    // opaque. It does lose its specular colour and its power.
    EXPECT_EQ(2, mesh->GetMaterial(1)->blendKind);
    EXPECT_EQ(0.0f, blended.specular.r);
    EXPECT_EQ(0.0f, blended.power);
}

TEST_F(ImdReaderTest, ReferencePointNamesTypesAndDuplicates) {
    imd::Mesh source;
    imd::RefPoint nearUnit = Point("Smallgun:s1", {1, 2, 3});
    // Both values are within a millionth of 1 and are expected to snap to exactly 1, so that the
    // point counts as unscaled.
    nearUnit.scale = {1.0000005f, 0.9999995f, 1.0f};
    nearUnit.color = 0x80112233;
    imd::RefPoint scaled = Point("bigGun:b1");
    scaled.scale = {2.0f, 1.0f, 1.0f};
    // The second point repeats the first once case is ignored. The two GUNPOINT entries are also
    // equal, but that type may repeat. The last two names before the scaled point have no colon,
    // and a colon with nothing after it.
    source.refPoints = {nearUnit,
                        Point("SMALLGUN:S1"),
                        Point("GUNPOINT:GP"),
                        Point("GUNPOINT:GP"),
                        Point("nocolon"),
                        Point("Turret:"),
                        scaled};
    WriteMesh("points", source);
    auto mesh = Load("points");
    ASSERT_EQ(7, mesh->GetRefPointCount());
    struct Expected {
        const char* type;
        const char* name;
    };
    // Of the repeated SMALLGUN pair the first stays and the second turns into a MODULE point for
    // the empty mesh. It keeps its place, so the indices of the later points do not shift. A name
    // without a colon gets the type UNKNOWN and an empty name.
    const Expected expected[7] = {{"SMALLGUN", "S1"}, {"MODULE", "EMPTY_MESH"}, {"GUNPOINT", "GP"},
                                  {"GUNPOINT", "GP"}, {"UNKNOWN", ""},          {"TURRET", ""},
                                  {"BIGGUN", "B1"}};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(expected[i].type, mesh->GetRefPoint(i)->m_type.Text()) << i;
        EXPECT_STREQ(expected[i].name, mesh->GetRefPoint(i)->m_name.Text()) << i;
    }
    // The odd spelling belongs to the logged message and must be matched as it is.
    EXPECT_EQ(1,
              CountLogged("MeshObject::OnRefpoint: Found dublicate RefPoint name SMALLGUN:S1, replaces with "
                          "'empty_mesh'"));
    const RefPoint& first = *mesh->GetRefPoint(0);
    EXPECT_EQ(1.0f, first.m_scale.x);
    EXPECT_EQ(1.0f, first.m_scale.y);
    EXPECT_EQ(0x80112233u, first.m_color);
    EXPECT_EQ(3.0f, first.GetPosition().z);
    // With the scale snapped to 1 the transform carries no scale. The last point, stretched to 2
    // in x, keeps its own.
    EXPECT_EQ(0, first.GetTransform().hasScale);
    EXPECT_EQ(1, mesh->GetRefPoint(6)->GetTransform().hasScale);
}

}  // namespace
