#pragma once
// Little-endian numbers of bytes already in memory, in the forms the binary files store them (the file-field
// readers of core/File.h read the same forms from a file): p points at 2 or 4 bytes of a buffer. Any thread.
// Inline: the mesh and sound readers call them once per value of large buffers.
#include <cstdint>
#include <cstring>

inline uint16_t LoadUInt16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t LoadUInt32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A float as its 4 IEEE bytes.
inline float LoadFloat(const uint8_t* p) {
    const uint32_t bits = LoadUInt32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
