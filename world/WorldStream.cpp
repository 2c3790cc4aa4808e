/*
 * Turns floats into 32-bit integers for the integer stream functions and back; the vector and
 * quaternion functions are built from these float calls.
 */
#include "world/WorldStream.h"

#include <cstring>

#include "core/Stream.h"

int WriteFloat(OutputStream& stream, float value) {
    int32_t bits = 0;
    // Copies the bit pattern without numeric conversion: 1.0f is passed on as 0x3F800000, not as
    // 1.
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
    return WriteFloat(stream, value.x) & WriteFloat(stream, value.y) & WriteFloat(stream, value.z);
}

int ReadVec3(InputStream& stream, Vec3& value) {
    // Collects the components locally, so a failure at z cannot leave the caller with a new x and
    // y.
    Vec3 read;
    if (!ReadFloat(stream, read.x) || !ReadFloat(stream, read.y) || !ReadFloat(stream, read.z)) return 0;
    value = read;
    return 1;
}

int WriteQuaternion(OutputStream& stream, const Quaternion& value) {
    return WriteFloat(stream, value.x) & WriteFloat(stream, value.y) & WriteFloat(stream, value.z) &
           WriteFloat(stream, value.w);
}

int ReadQuaternion(InputStream& stream, Quaternion& value) {
    Quaternion read;
    // Stops at the first failed component; those read before it are not put back.
    if (!ReadFloat(stream, read.x) || !ReadFloat(stream, read.y) || !ReadFloat(stream, read.z) ||
        !ReadFloat(stream, read.w))
        return 0;
    value = read;
    return 1;
}
