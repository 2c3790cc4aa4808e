#include "render/StarsFile.h"

#include <cstring>

#include "core/File.h"

namespace {

// Little-endian field readers over a File; each 1 only when all bytes arrived.
int ReadBytes(File& file, void* out, int32_t count) {
    int32_t got = 0;
    return file.Read(out, count, &got) && got == count;
}

int ReadU32(File& file, uint32_t& out) {
    uint8_t b[4];
    if (!ReadBytes(file, b, 4)) return 0;
    out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
    return 1;
}

int ReadI32(File& file, int32_t& out) {
    uint32_t value;
    if (!ReadU32(file, value)) return 0;
    out = static_cast<int32_t>(value);
    return 1;
}

int ReadF32(File& file, float& out) {
    uint32_t value;
    if (!ReadU32(file, value)) return 0;
    std::memcpy(&out, &value, 4);
    return 1;
}

int ReadVec3(File& file, Vec3& out) {
    return ReadF32(file, out.x) && ReadF32(file, out.y) && ReadF32(file, out.z);
}

int WriteU32(File& file, uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return file.Write(b, 4, nullptr);
}

int WriteF32(File& file, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteU32(file, bits);
}

int WriteVec3(File& file, const Vec3& v) {
    int ok = WriteF32(file, v.x);
    ok &= WriteF32(file, v.y);
    ok &= WriteF32(file, v.z);
    return ok;
}

// Bytes between the position and the end; 0 when the file cannot tell.
int64_t Remaining(const File& file) {
    const int64_t size = file.GetSize();
    const int64_t position = file.GetPosition();
    if (size < 0 || position < 0 || position > size) return 0;
    return size - position;
}

// A record count that the rest of the file can hold (after the count itself).
int CountFits(File& file, int32_t count, int32_t recordSize) {
    return count >= 0 && static_cast<int64_t>(count) * recordSize <= Remaining(file);
}

constexpr int32_t kSpriteRecordSize = 24;
constexpr int32_t kPointRecordSize = 16;

}  // namespace

StarsFileResult ReadStarsFile(File& file, StarsFileData& out) {
    out = StarsFileData();
    char magic[sizeof kStarsFileMagic];
    if (!ReadBytes(file, magic, sizeof magic) || std::memcmp(magic, kStarsFileMagic, sizeof magic) != 0)
        return kStarsFileBadMagic;

    int32_t length = 0;
    if (!ReadI32(file, length) || length < 0 || length > Remaining(file)) return kStarsFileBadHeader;
    if (length > 0 && !ReadBytes(file, out.textureName.Reserve(length), length)) return kStarsFileBadHeader;
    if (!ReadF32(file, out.radius) || !ReadI32(file, out.segments)) return kStarsFileBadHeader;
    if (out.segments < 1 || out.segments > kMaxStarSegments) return kStarsFileBadHeader;

    int32_t count = 0;
    if (!ReadI32(file, count) || !CountFits(file, count, kSpriteRecordSize)) return kStarsFileBadSprites;
    out.sprites.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        SpriteStarRecord star;
        uint32_t symbol = 0;
        if (!ReadVec3(file, star.direction) || !ReadU32(file, star.color) || !ReadF32(file, star.size) ||
            !ReadU32(file, symbol))
            return kStarsFileBadSprites;
        star.symbol = static_cast<int32_t>(symbol);
        out.sprites.push_back(star);
    }

    if (!ReadI32(file, count) || !CountFits(file, count, kPointRecordSize)) return kStarsFileBadPoints;
    out.points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        PointStarRecord star;
        if (!ReadVec3(file, star.position) || !ReadU32(file, star.color)) return kStarsFileBadPoints;
        out.points.push_back(star);
    }
    return kStarsFileOk;
}

int WriteStringToStream(const String& text, File& file) {
    if (!file.IsOpen() || !(file.GetMode() & kFileWrite)) return 0;
    if (!WriteU32(file, static_cast<uint32_t>(text.Length()))) return 0;
    return text.Length() == 0 || file.Write(text.Text(), text.Length(), nullptr);
}

int WriteStarsFile(File& file, const StarsFileData& data) {
    int ok = file.Write(kStarsFileMagic, sizeof kStarsFileMagic, nullptr);
    ok &= WriteStringToStream(data.textureName, file);
    ok &= WriteF32(file, data.radius);
    ok &= WriteU32(file, static_cast<uint32_t>(data.segments));
    ok &= WriteU32(file, static_cast<uint32_t>(data.sprites.size()));
    for (const SpriteStarRecord& star : data.sprites) {
        ok &= WriteVec3(file, star.direction);
        ok &= WriteU32(file, star.color);
        ok &= WriteF32(file, star.size);
        ok &= WriteU32(file, static_cast<uint32_t>(star.symbol));
    }
    ok &= WriteU32(file, static_cast<uint32_t>(data.points.size()));
    for (const PointStarRecord& star : data.points) {
        ok &= WriteVec3(file, star.position);
        ok &= WriteU32(file, star.color);
    }
    return ok;
}
