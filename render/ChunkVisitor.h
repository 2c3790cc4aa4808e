#pragma once
// The chunk container of ".imd" mesh files: a 12-byte header ("LIBF", a value, the file kind), then chunks of
// a 12-byte header (tag, total size, extra value) and a body. The reader is generic: it reads the file into
// memory in one piece, walks the chunks and hands each body, as a memory file of its own over the body's
// bytes, to a ChunkVisitor; the mesh object is the visitor.
//
// Every size and count comes from outside, so the reader checks a chunk's size against the bytes of its
// region and bounds how deeply chunks nest; a refused chunk is logged and ends the read with 0. Main thread
// only.
#include <cstdint>

class File;
class String;
class VFSFile;

// A chunk tag as the four bytes appear in the file, read as a little-endian number.
constexpr uint32_t ChunkTag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

class ChunkVisitor {
public:
    // Chunks nested deeper than this inside "GNFO" bodies are refused.
    static constexpr int32_t kMaxNesting = 16;

    ChunkVisitor() = default;
    virtual ~ChunkVisitor() = default;
    ChunkVisitor(const ChunkVisitor&) = delete;
    ChunkVisitor& operator=(const ChunkVisitor&) = delete;

    // 1 only for the kind "IDFM".
    virtual int32_t AcceptFileKind(uint32_t kind);
    // The dispatcher by tag: each known tag to its handler ("GNFO" then reads its nested chunks); unknown
    // tags are accepted unread (1).
    virtual int32_t OnChunk(uint32_t tag, int32_t extra, VFSFile& body);
    // The handlers; each reads its chunk body and returns 1 for success or 0.
    virtual int32_t OnNodeInfo(VFSFile& body) = 0;
    virtual int32_t OnVertices(VFSFile& body) = 0;
    virtual int32_t OnMaterial(VFSFile& body) = 0;
    virtual int32_t OnNodeIndex(VFSFile& body) = 0;
    virtual int32_t OnRefpoint(VFSFile& body) = 0;
    virtual int32_t OnBounds(VFSFile& body) = 0;
    virtual int32_t OnEllipsoid(VFSFile& body) = 0;

    // The file being read (null outside ReadChunkFile).
    File* GetFile() const { return m_file; }
    // The size of the file being read; 0 outside ReadChunkFile.
    int32_t GetFileSize() const { return m_fileSize; }

private:
    friend int32_t ReadChunkFile(File& file, ChunkVisitor& visitor);
    friend int32_t ReadChunkList(VFSFile& region, ChunkVisitor& visitor);

    File* m_file = nullptr;
    int32_t m_fileSize = 0;
    int32_t m_nesting = 0;
};

// Reads an open file: header, then every chunk to its end. 1 when all was read and every handler succeeded.
int32_t ReadChunkFile(File& file, ChunkVisitor& visitor);
// One chunk at the region's position; the region is left at the chunk's end whatever the handler read. 1 or
// 0.
int32_t ReadChunk(ChunkVisitor& visitor, VFSFile& region);
// Chunks from the region's position to its end; the first failure ends the list with 0.
int32_t ReadChunkList(VFSFile& region, ChunkVisitor& visitor);

// An int32 byte count, then that many bytes of text. 0 when the file is not open for reading, the count is
// negative or larger than what remains, or a read fails.
int32_t ReadSizedString(File& file, String& out);
// The bytes that remain after the file's position (0 for a closed file).
int32_t RemainingBytes(const File& file);
