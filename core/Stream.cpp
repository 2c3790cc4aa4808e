/*
 * Reduces larger values to 32-bit integers: a float passes its bit pattern to the integer
 * functions, and vectors and quaternions go through the float functions one component at a time.
 * Writers attempt every component even after a failure, while readers stop at the first one.
 */
#include "core/Stream.h"

#include <cstring>

#include "core/LittleEndian.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"

int WriteInt32(OutputStream& stream, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // The shifts fix the byte order whatever the machine's own is: 0x12345678 goes out as 78 56 34
    // 12.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return stream.Write(bytes, 4);
}

int ReadInt32(InputStream& stream, int32_t& value) {
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4)) return 0;
    value = static_cast<int32_t>(LoadUInt32(bytes));
    return 1;
}

int WriteFloat(OutputStream& stream, float value) {
    int32_t bits = 0;
    // Copies the bits; a cast would convert the number, turning 1.5 into 1.
    std::memcpy(&bits, &value, sizeof bits);
    return WriteInt32(stream, bits);
}

int ReadFloat(InputStream& stream, float& value) {
    int32_t bits = 0;
    if (!ReadInt32(stream, bits)) return 0;
    std::memcpy(&value, &bits, sizeof value);
    return 1;
}

int WriteVec3(OutputStream& stream, const Vec3& value) {
    int result = WriteFloat(stream, value.x);
    result &= WriteFloat(stream, value.y);
    result &= WriteFloat(stream, value.z);
    return result;
}

int ReadVec3(InputStream& stream, Vec3& value) {
    // Collected locally so that a failure at z does not leave the caller with a new x and y; bytes
    // already read stay consumed.
    Vec3 read;
    if (!ReadFloat(stream, read.x) || !ReadFloat(stream, read.y) || !ReadFloat(stream, read.z)) return 0;
    value = read;
    return 1;
}

int WriteQuaternion(OutputStream& stream, const Quaternion& value) {
    int result = WriteFloat(stream, value.x);
    result &= WriteFloat(stream, value.y);
    result &= WriteFloat(stream, value.z);
    result &= WriteFloat(stream, value.w);
    return result;
}

int ReadQuaternion(InputStream& stream, Quaternion& value) {
    Quaternion read;
    if (!ReadFloat(stream, read.x) || !ReadFloat(stream, read.y) || !ReadFloat(stream, read.z) ||
        !ReadFloat(stream, read.w))
        return 0;
    value = read;
    return 1;
}
