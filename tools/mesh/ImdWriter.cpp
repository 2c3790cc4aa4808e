/*
 * Serialises a mesh in memory as nested chunks, each a tag, a size, one extra value and a body.
 * Begin writes a zero size and remembers where the chunk starts; End takes the latest start and
 * patches the size in, so every Begin needs its End. The chunk functions append to the writer they
 * are given, and WriteImd decides which of them land inside "GNFO" and which follow it. Fields
 * carry no names or padding, so the order of the calls is the format.
 */
#include "tools/mesh/ImdWriter.h"

#include <cstring>

namespace imd {

void ChunkWriter::FileHeader(const char kind[4], int32_t version) {
    Tag("LIBF");
    Int(version);
    Tag(kind);
}

void ChunkWriter::Begin(const char tag[4], int32_t extra) {
    m_open.push_back(m_bytes.size());
    Tag(tag);
    m_lastSizeOffset = m_bytes.size();
    Int(0);
    Int(extra);
}

// The size counts from the tag, so the 12 bytes of tag, size and extra are in it: six floats in
// "GELP" give 12 + 24 = 36. With no chunk open this does nothing.
void ChunkWriter::End() {
    if (m_open.empty()) return;
    const size_t start = m_open.back();
    m_open.pop_back();
    // The size field follows the four tag bytes. Inner chunks are closed first, so the outer size
    // covers them whole.
    PatchInt(start + 4, static_cast<int32_t>(m_bytes.size() - start));
}

// Shifts rather than a memory copy, so the order does not depend on the host: 0x12345678 becomes
// 78 56 34 12.
void ChunkWriter::UInt(uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    m_bytes.append(bytes, 4);
}

void ChunkWriter::Int(int32_t value) {
    UInt(static_cast<uint32_t>(value));
}

void ChunkWriter::Short(uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    m_bytes.append(bytes, 2);
}

void ChunkWriter::Float(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    UInt(bits);
}

// Takes exactly four characters without looking for a terminator, so a shorter tag must not be
// passed.
void ChunkWriter::Tag(const char tag[4]) {
    m_bytes.append(tag, 4);
}

void ChunkWriter::SizedString(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    m_bytes.append(text);
}

void ChunkWriter::Raw(const void* data, size_t size) {
    m_bytes.append(static_cast<const char*>(data), size);
}

// The four bytes must already exist; this overwrites and never grows the buffer.
void ChunkWriter::PatchInt(size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

namespace {

void Colour(ChunkWriter& out, const Color4& c) {
    out.Float(c.r);
    out.Float(c.g);
    out.Float(c.b);
    out.Float(c.a);
}

}  // namespace

void WriteMaterialChunk(ChunkWriter& out, const Material& material) {
    out.Begin("GMAT");
    out.SizedString(material.name);
    out.Int(material.value);
    out.Int(material.blend);
    Colour(out, material.ambient);
    Colour(out, material.diffuse);
    Colour(out, material.specular);
    Colour(out, material.emissive);
    out.Float(material.power);
    out.Int(static_cast<int32_t>(material.layers.size()));
    for (const MaterialLayer& layer : material.layers) {
        out.Int(layer.slot);
        out.SizedString(layer.texture);
        out.Float(layer.value);
    }
    out.End();
}

void WriteSubMeshChunk(ChunkWriter& out, const SubMesh& subMesh) {
    // A copy, because ComputeNormals writes to its argument and the caller's sub-mesh is const.
    SubMesh filled = subMesh;
    ComputeNormals(filled);
    out.Begin("GVTX");
    out.Int(filled.material);
    out.Int(0);
    out.Int(static_cast<int32_t>(filled.vertices.size()));
    out.Int(static_cast<int32_t>(filled.faces.size()));
    for (const Vertex& v : filled.vertices) {
        out.Float(v.x);
        out.Float(v.y);
        out.Float(v.z);
        out.Float(v.u);
        out.Float(v.v);
    }
    for (const auto& face : filled.faces) {
        for (const uint16_t index : face) out.Short(index);
    }
    // Normals form a block of their own after the faces, not part of the five-float vertex records
    // above.
    for (const Vertex& v : filled.vertices) {
        out.Float(v.nx);
        out.Float(v.ny);
        out.Float(v.nz);
    }
    // No count is written for these: ComputeNormals has made one per face, so the face count above
    // covers them.
    for (const auto& n : filled.faceNormals) {
        out.Float(n[0]);
        out.Float(n[1]);
        out.Float(n[2]);
    }
    out.End();
}

void WriteRefPointChunk(ChunkWriter& out, const std::vector<RefPoint>& refPoints) {
    out.Begin("GREF");
    out.Int(static_cast<int32_t>(refPoints.size()));
    for (const RefPoint& point : refPoints) {
        out.SizedString(point.name);
        for (const float f : point.matrix) out.Float(f);
        for (const float f : point.scale) out.Float(f);
        out.UInt(point.color);
    }
    out.End();
}

void WriteBoundsChunk(ChunkWriter& out, const Sphere& bound, const std::vector<Sphere>& spheres) {
    out.Begin("GBND");
    out.Float(bound.x);
    out.Float(bound.y);
    out.Float(bound.z);
    out.Float(bound.radius);
    out.Int(static_cast<int32_t>(spheres.size()));
    for (const Sphere& s : spheres) {
        out.Float(s.x);
        out.Float(s.y);
        out.Float(s.z);
        out.Float(s.radius);
    }
    out.End();
}

void WriteEllipsoidChunk(ChunkWriter& out, const std::array<float, 6>& ellipsoid) {
    out.Begin("GELP");
    for (const float f : ellipsoid) out.Float(f);
    out.End();
}

std::string WriteImd(const Mesh& mesh) {
    ChunkWriter out;
    out.FileHeader();
    out.Begin("GNFO");
    // The sub-mesh count follows these seven zeros, 12 + 28 = 40 bytes after the start of the
    // chunk.
    for (int i = 0; i < 7; ++i) out.Int(0);
    out.Int(static_cast<int32_t>(mesh.subMeshes.size()));
    out.Int(0);
    for (const Material& material : mesh.materials) WriteMaterialChunk(out, material);
    for (const SubMesh& subMesh : mesh.subMeshes) WriteSubMeshChunk(out, subMesh);
    // Closed only here, so the size of "GNFO" spans the materials and sub-meshes.
    out.End();
    if (!mesh.refPoints.empty()) WriteRefPointChunk(out, mesh.refPoints);
    // Spheres alone also bring the chunk; the bound then goes out as the mesh holds it.
    if (mesh.hasBound || !mesh.spheres.empty()) WriteBoundsChunk(out, mesh.bound, mesh.spheres);
    if (mesh.hasEllipsoid) WriteEllipsoidChunk(out, mesh.ellipsoid);
    return out.Bytes();
}

}  // namespace imd
