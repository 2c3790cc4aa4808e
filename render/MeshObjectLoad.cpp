// The mesh object's chunk handlers: what the reader builds from each chunk of an ".imd" file. Every count and
// index comes from the file, so each is checked against the bytes of its chunk before anything is made.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/LittleEndian.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/TypedName.h"
#include "core/VFSFile.h"
#include "render/MaterialManager.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshManager.h"
#include "render/MeshMaterialRecord.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/RenderGeometry.h"
#include "render/SubMesh.h"
#include "render/VertexBuffer.h"

namespace {

// The smallest "GVTX" chunk: header and the four leading values.
constexpr int32_t kMinVertexChunk = 12 + 16;
// Bytes of one reference point without its name text: count, matrix, scale, colour.
constexpr int32_t kMinRefPointBytes = 4 + 64 + 12 + 4;
// Largest count whose last vertex, 65535, still fits a 16-bit index.
constexpr int32_t kMaxVertices = 65536;  // 16-bit indices

// Every channel is read even after one fails, and the result is 1 only when all four succeeded. A
// caller may ignore it, as OnMaterial does.
int32_t ReadColour(File& file, RenderColor& out) {
    // One read a statement: the channels' order in the file is r, g, b, a.
    int32_t result = ReadFloat(file, out.r);
    result &= ReadFloat(file, out.g);
    result &= ReadFloat(file, out.b);
    result &= ReadFloat(file, out.a);
    return result;
}

// Whether a point of this type may share its full name with another.
bool DuplicatesAllowed(const InternedString& type) {
    using namespace RefPointType;
    // These types may repeat a full name within one mesh. OnRefpoint replaces the later duplicate
    // of any other type, which keeps FindRefPoint by name unambiguous for them.
    return type == Get(FLARE) || type == Get(FIRE) || type == Get(MODULE) || type == Get(TRACTORBEAM) ||
           type == Get(TURRET) || type == Get(GUNPOINT);
}

// Fills a new geometry from the chunk body at its current position (the sizes are already checked): V
// positions with texture coordinates, 3F indices, V normals into the 32-byte vertex layout, then F face
// normals. The resource's copies of the positions and indices for its ray tests and its box are made in the
// same pass, rather than read back out of the buffers. 0 when a buffer cannot be written or an index names
// no vertex.
int32_t FillGeometry(MeshResource& mesh, const uint8_t* data, int32_t vertexCount, int32_t faceCount) {
    RenderGeometry* geometry = mesh.GetGeometry();
    // Missing buffers are tolerated here and refused below only when there is something to write
    // into them, so an empty mesh passes without either.
    VertexBuffer* vertices = geometry ? geometry->GetVertexBuffer() : nullptr;
    IndexBuffer* indices = geometry ? geometry->GetIndexBuffer() : nullptr;
    const int32_t indexCount = 3 * faceCount;
    const uint8_t* positions = data;
    // The four blocks lie back to back. With 4 vertices and 2 faces the positions take bytes 0 to
    // 79, the indices 80 to 91, the normals 92 to 139 and the face normals 140 to 163.
    const uint8_t* indexData = positions + 20 * static_cast<size_t>(vertexCount);
    const uint8_t* normals = indexData + 2 * static_cast<size_t>(indexCount);
    const uint8_t* faceNormals = normals + 12 * static_cast<size_t>(vertexCount);

    // The indices are checked as they are copied: one pass over them.
    if (indexCount > 0) {
        if (!indices || !indices->Lock(kLockWriteAll, 0, indexCount)) return 0;
        auto* out = static_cast<uint16_t*>(indices->GetLockedData());
        mesh.m_indices.ResizeForOverwrite(indexCount);
        int32_t* copy = mesh.m_indices.Data();
        uint16_t largest = 0;
        for (int32_t i = 0; i < indexCount; ++i) {
            const uint16_t index = LoadUInt16(indexData + 2 * i);
            out[i] = index;
            // The resource's copy widens each index to 32 bits, while the index buffer keeps 16.
            copy[i] = index;
            largest = index > largest ? index : largest;
        }
        indices->Unlock();
        // Tested after the unlock, so the refusal does not leave the buffer locked. Without
        // vertices the largest index is at least 0 and the test refuses any faces.
        if (largest >= vertexCount) {
            LogError("MeshObject::OnVertices: \"%s\" names vertex %i of %i\n", mesh.m_name.Text(), largest,
                     vertexCount);
            return 0;
        }
    }
    if (vertexCount > 0) {
        if (!vertices || !vertices->Lock(kLockWriteAll, 0, vertexCount)) return 0;
        auto* out = static_cast<float*>(vertices->GetLockedData());
        mesh.m_positions.Resize(vertexCount);
        Vec3* copy = mesh.m_positions.Data();
        // The box's corners as six scalars, so they stay in registers through the loop.
        float lowX = FLT_MAX, lowY = FLT_MAX, lowZ = FLT_MAX;
        // The highs start at -FLT_MAX, not FLT_MIN, which is the smallest positive normal value
        // and would be wrong for a mesh lying wholly below zero.
        float highX = -FLT_MAX, highY = -FLT_MAX, highZ = -FLT_MAX;
        for (int32_t i = 0; i < vertexCount; ++i, out += 8) {
            const uint8_t* p = positions + 20 * i;
            const uint8_t* n = normals + 12 * i;
            const float x = LoadFloat(p), y = LoadFloat(p + 4), z = LoadFloat(p + 8);
            copy[i] = {x, y, z};
            // The same comparisons as MeshResource::ComputeBounds.
            lowX = x < lowX ? x : lowX;
            lowY = y < lowY ? y : lowY;
            lowZ = z < lowZ ? z : lowZ;
            highX = x > highX ? x : highX;
            highY = y > highY ? y : highY;
            highZ = z > highZ ? z : highZ;
            // The vertex is reordered on the way: the file keeps the texture coordinates right
            // behind the position and the normals in a later block, while the buffer wants
            // position, normal, texture coordinates, eight floats in all.
            out[0] = x;
            out[1] = y;
            out[2] = z;
            out[3] = LoadFloat(n);
            out[4] = LoadFloat(n + 4);
            out[5] = LoadFloat(n + 8);
            out[6] = LoadFloat(p + 12);
            out[7] = LoadFloat(p + 16);
        }
        // Before the unlock: no corner has to live across a call.
        mesh.SetBox({lowX, lowY, lowZ}, {highX, highY, highZ});
        vertices->Unlock();
    } else {
        // With no vertices the loop's starting corners would give an inverted box, so the resource
        // works out its own from its positions.
        mesh.ComputeBounds();
    }
    // Face normals go only into the resource and not into either buffer, so they need no lock.
    mesh.m_faceNormals.Resize(faceCount);
    for (int32_t i = 0; i < faceCount; ++i) {
        const uint8_t* f = faceNormals + 12 * i;
        mesh.m_faceNormals[i] = {LoadFloat(f), LoadFloat(f + 4), LoadFloat(f + 8)};
    }
    return 1;
}

}  // namespace

// Sizes the sub-mesh array from the declared count. It has to run before the vertex chunks,
// because OnVertices refuses a sub-mesh number beyond this array.
int32_t MeshObject::OnNodeInfo(VFSFile& body) {
    int32_t ignored[7];
    int32_t count = 0;
    int32_t last = 0;
    int32_t result = 1;
    for (int32_t& value : ignored) result &= ReadInt32(body, value);
    result &= ReadInt32(body, count);
    result &= ReadInt32(body, last);
    if (!result) return 0;
    const int32_t fileSize = GetFileSize() > body.GetSize() ? GetFileSize() : body.GetSize();
    // Each sub-mesh needs a vertex chunk of at least 28 bytes, so a 2800-byte file can declare at
    // most 100. The 64-bit product keeps a huge count from wrapping past the test.
    if (count < 0 || static_cast<int64_t>(count) * kMinVertexChunk > fileSize) {
        LogError("MeshObject::OnNodeInfo: \"%s\" declares %i sub-meshes\n", m_meshName.Text(), count);
        return 0;
    }
    // A matching count keeps the existing sub-meshes; OnVertices then releases and replaces what
    // each one holds.
    if (static_cast<int32_t>(m_subMeshes.size()) != count) {
        m_subMeshes.clear();
        for (int32_t i = 0; i < count; ++i) m_subMeshes.push_back(std::make_unique<SubMesh>());
    }
    return 1;
}

// Appends one material record, which vertex chunks later name by its position in m_materials. The
// record joins the list before anything is read, so it stays there even when the chunk is refused.
int32_t MeshObject::OnMaterial(VFSFile& body) {
    auto* material = new MeshMaterialRecord();
    m_materials.Append(material);
    int32_t blendMode = 0;
    // The name's, the colours' and the texture names' reads are not part of the result.
    ReadSizedString(body, material->name);
    int32_t result = ReadInt32(body, material->materialValue);
    result &= ReadInt32(body, blendMode);
    MaterialRecord& values = material->values;
    ReadColour(body, values.ambient);
    ReadColour(body, values.diffuse);
    ReadColour(body, values.specular);
    ReadColour(body, values.emissive);
    result &= ReadFloat(body, values.power);

    int32_t blendKind = 0;
    // Only a diffuse alpha below 1 selects a blend kind here; an opaque material, or a mode
    // outside 0 to 2, stays at 0. This must come before the normalising below, which overwrites
    // the alpha with 1.
    if (values.diffuse.a < 1.0f) {
        if (blendMode == 0) blendKind = 2;
        if (blendMode == 1) blendKind = 3;
        if (blendMode == 2) blendKind = 4;
    }
    const MainINI* settings = Root::GetMainINI();
    if (settings && settings->NormalizeMaterials) {
        const RenderColor white{1.0f, 1.0f, 1.0f, 1.0f};
        values.ambient = values.diffuse = values.specular = white;
        values.power = 50.0f;
        // Blended materials lose their highlight under the setting, while opaque ones keep white
        // specular with power 50.
        if (blendKind != 0) {
            values.specular = {0.0f, 0.0f, 0.0f, 0.0f};
            values.power = 0.0f;
        }
    }

    int32_t layerCount = 0;
    result &= ReadInt32(body, layerCount);
    // A layer takes at least its slot index, name count and value.
    if (!result || layerCount < 0 || static_cast<int64_t>(layerCount) * 12 > RemainingBytes(body)) {
        LogError("MeshObject::OnMaterial: material of \"%s\" cut short or with %i layers\n",
                 m_meshName.Text(), layerCount);
        return 0;
    }
    for (int32_t i = 0; i < layerCount; ++i) {
        int32_t slot = 0;
        String texture;
        float slotValue = 0.0f;
        int32_t layerRead = ReadInt32(body, slot);
        ReadSizedString(body, texture);
        layerRead &= ReadFloat(body, slotValue);
        if (!layerRead) return 0;
        // The slot indexes two fixed arrays of the record, so it is checked before use. A slot
        // listed twice keeps the last name and value.
        if (slot < 0 || slot >= MeshMaterialRecord::kSlotCount) {
            LogError("MeshObject::OnMaterial: material \"%s\" of \"%s\" uses texture slot %i\n",
                     material->name.Text(), m_meshName.Text(), slot);
            return 0;
        }
        material->textureNames[slot] = texture;
        material->slotValues[slot] = slotValue;
    }
    // Texture layers move a blended kind up by 5: alpha 0.5 with mode 1 gives 3, and 8 once there
    // is a layer. An opaque material stays at 0 here, and a texture in slot 6 then makes it 2, not
    // 7, because that test comes second.
    if (layerCount > 0 && blendKind != 0) blendKind += 5;
    if (!material->textureNames[6].IsEmpty() && blendKind == 0) blendKind = 2;
    material->blendKind = blendKind;
    return 1;
}

// Fills the next sub-mesh: shared geometry by name, shared material by value, and a texture layer
// of its own. The node info and the material it names must have been read before, since both the
// sub-mesh number and the material index are checked against them.
int32_t MeshObject::OnVertices(VFSFile& body) {
    int32_t materialIndex = 0;
    int32_t ignored = 0;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    if (!ReadInt32(body, materialIndex) || !ReadInt32(body, ignored) || !ReadInt32(body, vertexCount) ||
        !ReadInt32(body, faceCount)) {
        return 0;
    }
    // The number is taken before the checks, so a chunk refused below still uses one up and later
    // chunks keep their own numbers.
    const int32_t number = m_subMeshCounter++;
    // A vertex takes 20 bytes of position and texture coordinates plus 12 of normal; a face takes
    // 6 of indices plus 12 of normal. FillGeometry relies on this test and reads without further
    // checks. It also bounds the face count, so tripling it cannot overflow.
    const int64_t needed = 32 * static_cast<int64_t>(vertexCount) + 18 * static_cast<int64_t>(faceCount);
    if (vertexCount < 0 || faceCount < 0 || vertexCount > kMaxVertices || needed > RemainingBytes(body)) {
        LogError(
            "MeshObject::OnVertices: sub-mesh %i of \"%s\" with %i vertices and %i faces does not fit its "
            "chunk\n",
            number, m_meshName.Text(), vertexCount, faceCount);
        return 0;
    }
    if (materialIndex < 0 || materialIndex >= m_materials.Count()) {
        LogError("MeshObject::OnVertices: sub-mesh %i of \"%s\" names material %i of %i\n", number,
                 m_meshName.Text(), materialIndex, m_materials.Count());
        return 0;
    }
    if (number >= static_cast<int32_t>(m_subMeshes.size())) {
        LogError("MeshObject::OnVertices: \"%s\" has more sub-meshes than the %i it declares\n",
                 m_meshName.Text(), static_cast<int32_t>(m_subMeshes.size()));
        return 0;
    }
    MeshManager* meshes = Root::GetMeshManager();
    MaterialManager* materials = Root::GetMaterialManager();
    if (!meshes || !materials) return 0;

    String geometryName;
    geometryName.Format("%s_#%i", m_meshName.Text(), number);
    int32_t created = 0;
    // The name joins mesh and number, such as "hull_#0", so a second mesh of the same name gets
    // the same geometry. In that case created stays 0 and the vertex data of this chunk is not
    // read.
    MeshResource* geometry = meshes->GetMesh(geometryName.Text(), vertexCount, 3 * faceCount, created);
    if (created) {
        const MainINI* settings = Root::GetMainINI();
        if (settings && settings->TraceLoadMesh) LogInfo("(STAT):\tLoading MESH: %s\n", geometryName.Text());
        if (!FillGeometry(*geometry, body.GetData() + body.GetPosition(), vertexCount, faceCount)) {
            // Nobody may share a geometry that was never filled.
            geometry->m_name = "";
            geometry->Release();
            return 0;
        }
    }

    SubMesh& subMesh = *m_subMeshes[static_cast<size_t>(number)];
    // The sub-mesh takes over the reference obtained above without adding one, and gives back the
    // one it held before.
    if (subMesh.m_geometry) subMesh.m_geometry->Release();
    subMesh.m_geometry = geometry;

    const MeshMaterialRecord& record = *m_materials.GetAt(materialIndex);
    // Sub-meshes with equal material values share one resource; a new one is made only when none
    // matches.
    MaterialResource* material = materials->FindMaterial(record.values);
    if (!material) {
        material = new MaterialResource();
        material->m_values = record.values;
        material->m_releaseWhenUnreferenced = 1;
    }
    // The new reference is taken before the old one is released, so a material replaced by itself
    // does not drop to zero in between.
    material->AddRef();
    if (subMesh.m_material) subMesh.m_material->Release();
    subMesh.m_material = material;

    delete subMesh.m_textureLayer;
    subMesh.m_textureLayer = MaterialTextureLayer::Create(record);
    subMesh.m_owner = this;
    // The cached local box no longer matches the geometry just installed.
    m_localBoxValid = 0;
    return 1;
}

// Builds the points in file order and only stores them; attaching modules, trails and flares is
// left to ProcessRefPoints. Points appended before a failed read stay in the list.
int32_t MeshObject::OnRefpoint(VFSFile& body) {
    int32_t count = 0;
    if (!ReadInt32(body, count)) return 0;
    if (count < 0 || static_cast<int64_t>(count) * kMinRefPointBytes > RemainingBytes(body)) {
        LogError("MeshObject::OnRefpoint: \"%s\" declares %i reference points\n", m_meshName.Text(), count);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        String rawName;
        float matrix[16];
        Vec3 scale;
        uint32_t color = 0;
        if (!ReadSizedString(body, rawName) || !ReadFloats(body, matrix, 16) || !ReadFloat(body, scale.x) ||
            !ReadFloat(body, scale.y) || !ReadFloat(body, scale.z) || !ReadUInt32(body, color)) {
            return 0;
        }
        // Rounding noise from the file is removed: a scale of 1.0000005 on each axis becomes
        // exactly 1.
        if (Vec3::NearlyEqual(scale, Vec3::One, 1e-6f)) scale = Vec3::One;
        InternedString type;
        TypedName::ParseType(rawName.Text(), type);
        // The search covers the points appended so far, so the first holder of a name keeps it.
        // The replacement name is not checked again and may therefore occur several times, each
        // time with its own matrix, scale and colour.
        if (!DuplicatesAllowed(type) && FindRefPoint(rawName.Text())) {
            LogWarning("MeshObject::OnRefpoint: Found dublicate RefPoint name %s, replaces with '%s'\n",
                       rawName.Text(), "empty_mesh");
            rawName = "Module:empty_mesh";
        }
        auto* point = new RefPoint(scale, rawName.Text(), matrix);
        point->m_color = color;
        m_refPoints.Append(point);
    }
    return 1;
}

// Sets the bound sphere, then the part spheres, both in the mesh's local space. The bound sphere
// is already set when the part count turns out to be bad.
int32_t MeshObject::OnBounds(VFSFile& body) {
    Vec3 centre;
    float radius = 0.0f;
    ReadFloat(body, centre.x);
    ReadFloat(body, centre.y);
    ReadFloat(body, centre.z);
    // The reads run in order, so a chunk too short for the centre also fails here; one check
    // covers all four.
    if (!ReadFloat(body, radius)) return 0;
    SetBoundSphere(radius, centre);
    int32_t count = 0;
    if (!ReadInt32(body, count)) return 0;
    // A part sphere is four floats, 16 bytes, so the count is bounded before SetCount makes room
    // for it.
    if (count < 0 || static_cast<int64_t>(count) * 16 > RemainingBytes(body)) {
        LogError("MeshObject::OnBounds: \"%s\" declares %i part spheres\n", m_meshName.Text(), count);
        return 0;
    }
    SphereSet& bound = ChangeLocalBound();
    bound.SetCount(count);
    for (int32_t i = 0; i < count; ++i) {
        Sphere& sphere = bound.At(i);
        if (!ReadFloat(body, sphere.centre.x) || !ReadFloat(body, sphere.centre.y) ||
            !ReadFloat(body, sphere.centre.z) || !ReadFloat(body, sphere.radius)) {
            return 0;
        }
    }
    // The cached world volume was derived from the old spheres and has to be recomputed on the
    // next query.
    m_worldBoundValid = 0;
    return 1;
}

// The ellipsoid is optional: a short chunk leaves the mesh without a new one and still returns 1,
// so it does not fail the load.
int32_t MeshObject::OnEllipsoid(VFSFile& body) {
    float values[6] = {0, 0, 0, 0, 0, 0};
    if (ReadFloats(body, values, 6)) {
        m_ellipsoid.centre = {values[0], values[1], values[2]};
        // Half extents are kept non-negative, so -2 in the file becomes 2.
        m_ellipsoid.halfExtents = {std::fabs(values[3]), std::fabs(values[4]), std::fabs(values[5])};
        m_hasEllipsoid = 1;
    }
    return 1;
}
