/*
 * Loads a mesh file into one memory block, checks its header and walks its chunks, handing each
 * body to the visitor. ReadChunkFile starts the walk, ReadChunkList loops over ReadChunk, and
 * OnChunk calls ReadChunkList again for the chunks nested in a node. A 0 from a reader or handler
 * passes up and ends the whole walk.
 */
#include "render/ChunkVisitor.h"

#include <cstring>

#include "core/Log.h"
#include "core/String.h"
#include "core/VFSFile.h"

namespace {

// Three 4-byte fields; a chunk's stored size includes them, so size 12 means an empty body.
constexpr int32_t kChunkHeaderSize = 12;

// The tag as printable text for log lines.
const char* TagText(uint32_t tag, char (&out)[5]) {
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((tag >> (8 * i)) & 0xff);
        // Unprintable bytes become '?', so a damaged tag puts no control characters in the log.
        out[i] = c >= 32 && c < 127 ? c : '?';
    }
    out[4] = 0;
    return out;
}

// A chunk body: a read-only view of its bytes in the file's block, which outlives every handler. The
// handler sees exactly the body, so it can neither read past it nor reach the file system.
class ChunkBody : public VFSFile {
public:
    int View(const uint8_t* data, int32_t count) {
        m_mode = kFileBorrowMemory;
        return AttachMemory(data, count);
    }
};

}  // namespace

int32_t RemainingBytes(const File& file) {
    if (!file.IsOpen()) return 0;
    const int32_t remaining = file.GetSize() - file.GetPosition();
    return remaining > 0 ? remaining : 0;
}

int32_t ReadSizedString(File& file, String& out) {
    if (!file.IsOpen() || !(file.GetMode() & kFileRead)) return 0;
    int32_t count = 0;
    // The count is checked before Reserve, so a damaged count cannot ask for a huge block.
    if (!ReadInt32(file, count) || count < 0 || count > RemainingBytes(file)) return 0;
    // Filled apart from out, which keeps its old text when the read fails.
    String text;
    char* characters = text.Reserve(count);
    if (count > 0 && !file.Read(characters, count, nullptr)) return 0;
    out = text;
    return 1;
}

int32_t ChunkVisitor::AcceptFileKind(uint32_t kind) {
    return kind == ChunkTag("IDFM") ? 1 : 0;
}

int32_t ChunkVisitor::OnChunk(uint32_t tag, int32_t extra, VFSFile& body) {
    switch (tag) {
        case ChunkTag("GNFO"):
            // OnNodeInfo must leave the position just after its own fields, because the nested
            // chunks are read from there.
            if (!OnNodeInfo(body)) return 0;
            // The top list runs at nesting 1, so lists 1 to 16 are read and a node inside the
            // sixteenth is refused.
            if (m_nesting >= kMaxNesting) {
                LogError("ReadChunk: chunks nested deeper than %i levels\n", kMaxNesting);
                return 0;
            }
            return ReadChunkList(body, *this);
        case ChunkTag("GVTX"):
            return OnVertices(body);
        case ChunkTag("GMAT"):
            return OnMaterial(body);
        case ChunkTag("GNIN"):
            return OnNodeIndex(body);
        case ChunkTag("GREF"):
            return OnRefpoint(body);
        case ChunkTag("GBND"):
            return OnBounds(body);
        case ChunkTag("GELP"):
            return OnEllipsoid(body);
        default:
            return 1;
    }
}

int32_t ReadChunk(ChunkVisitor& visitor, VFSFile& region) {
    uint32_t tag = 0;
    int32_t size = 0;
    int32_t extra = 0;
    const int32_t start = region.GetPosition();
    if (!ReadUInt32(region, tag) || !ReadInt32(region, size) || !ReadInt32(region, extra)) {
        LogError("ReadChunk: chunk header cut short at offset %i\n", start);
        return 0;
    }
    const int32_t bodySize = size - kChunkHeaderSize;
    char tagText[5];
    // Size 40 needs 28 body bytes; with 27 left the chunk is refused.
    if (size < kChunkHeaderSize || bodySize > RemainingBytes(region)) {
        LogError("ReadChunk: chunk \"%s\" at offset %i has size %i, outside its region\n",
                 TagText(tag, tagText), start, size);
        return 0;
    }
    ChunkBody body;
    if (!body.View(region.GetData() + region.GetPosition(), bodySize)) return 0;
    if (!visitor.OnChunk(tag, extra, body)) return 0;
    // Handlers move the body's own position, so the region steps over the chunk here: start 12 and
    // size 40 give 52.
    region.Seek(start + size, kSeekStart);
    return 1;
}

int32_t ReadChunkList(VFSFile& region, ChunkVisitor& visitor) {
    ++visitor.m_nesting;
    int32_t result = 1;
    while (region.GetPosition() < region.GetSize()) {
        if (!ReadChunk(visitor, region)) {
            result = 0;
            // Leaves by break so that the nesting count is lowered on failure too.
            break;
        }
    }
    --visitor.m_nesting;
    return result;
}

int32_t ReadChunkFile(File& file, ChunkVisitor& visitor) {
    visitor.m_file = &file;
    visitor.m_nesting = 0;
    visitor.m_fileSize = 0;
    int32_t result = 0;
    VFSFile whole;
    if (file.IsOpen() && whole.FillFromFile(file.GetSize(), file, kFileRead | kFileBorrowMemory)) {
        visitor.m_fileSize = whole.GetSize();
        uint32_t magic = 0;
        int32_t version = 0;
        uint32_t kind = 0;
        // The version is read to reach the kind; its value is not tested.
        if (ReadUInt32(whole, magic) && ReadInt32(whole, version) && ReadUInt32(whole, kind) &&
            magic == ChunkTag("LIBF") && visitor.AcceptFileKind(kind)) {
            result = ReadChunkList(whole, visitor);
        } else {
            LogError("ReadChunkFile: \"%s\" is not a mesh file\n", file.GetName().Text());
        }
    }
    visitor.m_file = nullptr;
    visitor.m_fileSize = 0;
    return result;
}
