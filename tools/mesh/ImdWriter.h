#pragma once
// Writes ".imd" mesh files: the "LIBF" container of kind "IDFM" with little-endian chunks. WriteImd turns a
// whole mesh model into the bytes the engine reads; ChunkWriter is the layer below it, open to tests that
// need files the model cannot express (unknown chunks, sizes that lie, counts that do not fit).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mesh/MeshDescription.h"

namespace imd {

class ChunkWriter {
public:
    // The 12-byte file header: "LIBF", the version value, the file kind.
    void FileHeader(const char kind[4] = "IDFM", int32_t version = 1);
    // Opens a chunk; its size is filled in by the matching End. Chunks nest.
    void Begin(const char tag[4], int32_t extra = 0);
    void End();
    // The offset of the size field of the chunk most recently opened, for tests that overwrite it.
    size_t LastSizeOffset() const { return m_lastSizeOffset; }

    void Int(int32_t value);
    void UInt(uint32_t value);
    void Short(uint16_t value);
    void Float(float value);
    void Tag(const char tag[4]);
    // An int32 byte count, then the bytes without terminator.
    void SizedString(const std::string& text);
    void Raw(const void* data, size_t size);
    // Overwrites four bytes at an offset with a little-endian int32.
    void PatchInt(size_t offset, int32_t value);

    const std::string& Bytes() const { return m_bytes; }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
    std::vector<size_t> m_open;
    size_t m_lastSizeOffset = 0;
};

// The chunk bodies of the model's parts, each a complete chunk.
void WriteMaterialChunk(ChunkWriter& out, const Material& material);
void WriteSubMeshChunk(ChunkWriter& out, const SubMesh& subMesh);
void WriteRefPointChunk(ChunkWriter& out, const std::vector<RefPoint>& refPoints);
void WriteBoundsChunk(ChunkWriter& out, const Sphere& bound, const std::vector<Sphere>& spheres);
void WriteEllipsoidChunk(ChunkWriter& out, const std::array<float, 6>& ellipsoid);

// The whole file: a "GNFO" chunk with the sub-mesh count holding the materials and the sub-meshes, then the
// reference points, the bounds and the ellipsoid when the model has them.
std::string WriteImd(const Mesh& mesh);

}  // namespace imd
