#pragma once
// The two byte-stream interfaces every Save and Load talks to. Values go little-endian, field by field:
// 32-bit integers and floats as 4 bytes. The file and memory streams implement them.
#include <cstdint>

class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads exactly count bytes into buffer: 1 when all of them were read, else 0.
    virtual int Read(void* buffer, int count) = 0;
    virtual int GetPosition() = 0;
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
// A 32-bit float as the 4 little-endian bytes of its bits; the same rules.
int WriteFloat32(OutputStream& stream, float value);
int ReadFloat32(InputStream& stream, float& value);
