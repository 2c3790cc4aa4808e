/*
 * Holds the seek arithmetic shared by file kinds that count their own position, and the transfer
 * of little-endian numbers and vectors. The typed helpers all end in ReadUInt32 or WriteUInt32,
 * which alone touch the file; floats travel as their bit patterns.
 */
#include "core/File.h"

#include <climits>
#include <cstring>

#include "core/LittleEndian.h"
#include "core/Vec3.h"

int File::SeekWithinSize(int32_t offset, int origin) {
    if (!m_open) return 0;
    // 64 bits wide, so that position plus offset cannot overflow before the range check.
    int64_t target = offset;
    if (origin == kSeekCurrent) {
        target = static_cast<int64_t>(m_position) + offset;
    } else if (origin == kSeekEnd) {
        // With size 10, offset 0 gives 9 and offset 9 gives 0; offset 10 gives -1 and is refused.
        target = static_cast<int64_t>(m_size) - offset - 1;
    }
    // A position before the start would let reads and writes reach memory that is not the file's.
    if (target < 0 || target > INT32_MAX) return 0;
    m_position = static_cast<int32_t>(target);
    return 1;
}

int32_t ReadUInt32(File& file, uint32_t& out) {
    uint8_t bytes[4];
    int32_t got = 0;
    // A short read is a failed one, whatever the file kind reports.
    if (!file.Read(bytes, 4, &got) || got != 4) return 0;
    out = LoadUInt32(bytes);
    return 1;
}

int32_t ReadInt32(File& file, int32_t& out) {
    uint32_t value = 0;
    if (!ReadUInt32(file, value)) return 0;
    out = static_cast<int32_t>(value);
    return 1;
}

int32_t ReadFloat(File& file, float& out) {
    uint32_t bits = 0;
    if (!ReadUInt32(file, bits)) return 0;
    std::memcpy(&out, &bits, 4);
    return 1;
}

int32_t ReadFloats(File& file, float* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Floats read before the failing one stay in out.
        if (!ReadFloat(file, out[i])) return 0;
    }
    return 1;
}

int32_t ReadVec3(File& file, Vec3& out) {
    // Read into a local first, so a failure at y or z does not leave out half changed.
    Vec3 read;
    if (!ReadFloat(file, read.x) || !ReadFloat(file, read.y) || !ReadFloat(file, read.z)) return 0;
    out = read;
    return 1;
}

int32_t WriteUInt32(File& file, uint32_t value) {
    // Shifting makes the byte order independent of the machine: 0x11223344 is written as 44 33 22
    // 11.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return file.Write(bytes, 4, nullptr);
}

int32_t WriteFloat(File& file, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return WriteUInt32(file, bits);
}

int32_t WriteVec3(File& file, const Vec3& value) {
    int32_t result = WriteFloat(file, value.x);
    // No early exit: y and z are still attempted after a failed x, and the result stays 0.
    result &= WriteFloat(file, value.y);
    result &= WriteFloat(file, value.z);
    return result;
}
