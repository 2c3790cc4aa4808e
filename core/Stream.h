#pragma once
// The two byte-stream interfaces every Save and Load talks to. Values go little-endian, field by field:
// 32-bit integers as 4 bytes, floats as their 4 IEEE bytes. The file and memory streams implement them.
#include <cstdint>

struct Quaternion;
struct Vec3;

class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads exactly count bytes into buffer: 1 when all of them were read, else 0.
    virtual int Read(void* buffer, int count) = 0;
    virtual int GetPosition() const = 0;
    virtual int GetSize() = 0;
};

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Writes count bytes: 1 when all of them were written, else 0.
    virtual int Write(const void* buffer, int count) = 0;
};

// A signed 32-bit value as 4 little-endian bytes; 1 on success.
int WriteInt32(OutputStream& stream, int32_t value);
// Reads 4 little-endian bytes; value is set only on success (1).
int ReadInt32(InputStream& stream, int32_t& value);

// A float as its 4 IEEE bytes, a vector as x, y, z, a quaternion as x, y, z, w: 1 when every transfer
// succeeded. A read leaves its value untouched on failure.
int WriteFloat(OutputStream& stream, float value);
int ReadFloat(InputStream& stream, float& value);
int WriteVec3(OutputStream& stream, const Vec3& value);
int ReadVec3(InputStream& stream, Vec3& value);
int WriteQuaternion(OutputStream& stream, const Quaternion& value);
int ReadQuaternion(InputStream& stream, Quaternion& value);
