/*
 * Reads and writes the binary stars file: magic, length-prefixed texture name, radius, segment
 * count, then the counted sprite stars and the counted point stars. Reading stops at the first
 * failure with a code for the section that broke, and keeps the records completed so far. Reader
 * and writer must keep the same field order, since nothing in the file names its fields.
 */
#include "render/StarsFile.h"

#include <algorithm>
#include <cstring>

#include "core/File.h"

namespace {

// 1 only when all bytes arrived.
int ReadBytes(File& file, void* out, int32_t count) {
    int32_t got = 0;
    return file.Read(out, count, &got) && got == count;
}

// Bytes between the position and the end; 0 when the file cannot tell.
int64_t Remaining(const File& file) {
    const int64_t size = file.GetSize();
    const int64_t position = file.GetPosition();
    if (size < 0 || position < 0 || position > size) return 0;
    return size - position;
}

// A record count that the rest of the file can hold (after the count itself).
// Room for the records the rest of the file can hold, never more: a damaged count reads until the file ends.
size_t RecordsThatFit(File& file, int32_t count, int32_t recordSize) {
    if (count <= 0) return 0;
    // With 240 bytes left and 24-byte records, a count of 1000000 reserves room for 10.
    return static_cast<size_t>(std::min<int64_t>(count, Remaining(file) / recordSize));
}

// Bytes per record in the file: a sprite star is 12 for the direction plus 4 each for colour, size
// and symbol; a point star is 12 for the position plus 4 for the colour. Change them together with
// the read loops.
constexpr int32_t kSpriteRecordSize = 24;
constexpr int32_t kPointRecordSize = 16;

}  // namespace

StarsFileResult ReadStarsFile(File& file, StarsFileData& out) {
    out = StarsFileData();
    char magic[sizeof kStarsFileMagic];
    if (!ReadBytes(file, magic, sizeof magic) || std::memcmp(magic, kStarsFileMagic, sizeof magic) != 0)
        return kStarsFileBadMagic;

    int32_t length = 0;
    // The length is checked against the bytes left before it sizes the buffer, so a damaged value
    // cannot ask for a huge allocation.
    if (!ReadInt32(file, length) || length < 0 || length > Remaining(file)) return kStarsFileBadHeader;
    if (length > 0 && !ReadBytes(file, out.textureName.Reserve(length), length)) return kStarsFileBadHeader;
    if (!ReadFloat(file, out.radius) || !ReadInt32(file, out.segments)) return kStarsFileBadHeader;

    int32_t count = 0;
    if (!ReadInt32(file, count)) return kStarsFileBadSprites;
    out.sprites.reserve(RecordsThatFit(file, count, kSpriteRecordSize));
    // A zero or negative count runs no pass and reading goes on with the point stars.
    for (int32_t i = 0; i < count; ++i) {
        SpriteStarRecord star;
        uint32_t symbol = 0;
        if (!ReadVec3(file, star.direction) || !ReadUInt32(file, star.color) || !ReadFloat(file, star.size) ||
            !ReadUInt32(file, symbol))
            return kStarsFileBadSprites;
        star.symbol = static_cast<int32_t>(symbol);
        out.sprites.push_back(star);
    }

    if (!ReadInt32(file, count)) return kStarsFileBadPoints;
    out.points.reserve(RecordsThatFit(file, count, kPointRecordSize));
    for (int32_t i = 0; i < count; ++i) {
        PointStarRecord star;
        if (!ReadVec3(file, star.position) || !ReadUInt32(file, star.color)) return kStarsFileBadPoints;
        out.points.push_back(star);
    }
    return kStarsFileOk;
}

int WriteStringToStream(const String& text, File& file) {
    if (!file.IsOpen() || !(file.GetMode() & kFileWrite)) return 0;
    if (!WriteUInt32(file, static_cast<uint32_t>(text.Length()))) return 0;
    // No terminator is written, and an empty text is stored as its zero length alone.
    return text.Length() == 0 || file.Write(text.Text(), text.Length(), nullptr);
}

int WriteStarsFile(File& file, const StarsFileData& data) {
    // A failed step clears ok for good but the later writes still run, so a result of 0 can leave
    // a partly written file behind.
    int ok = file.Write(kStarsFileMagic, sizeof kStarsFileMagic, nullptr);
    ok &= WriteStringToStream(data.textureName, file);
    ok &= WriteFloat(file, data.radius);
    ok &= WriteUInt32(file, static_cast<uint32_t>(data.segments));
    ok &= WriteUInt32(file, static_cast<uint32_t>(data.sprites.size()));
    for (const SpriteStarRecord& star : data.sprites) {
        ok &= WriteVec3(file, star.direction);
        ok &= WriteUInt32(file, star.color);
        ok &= WriteFloat(file, star.size);
        ok &= WriteUInt32(file, static_cast<uint32_t>(star.symbol));
    }
    ok &= WriteUInt32(file, static_cast<uint32_t>(data.points.size()));
    for (const PointStarRecord& star : data.points) {
        ok &= WriteVec3(file, star.position);
        ok &= WriteUInt32(file, star.color);
    }
    return ok;
}
