#include "core/Stream.h"

#include <cstring>

int WriteInt32(OutputStream& stream, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return stream.Write(bytes, 4);
}

int ReadInt32(InputStream& stream, int32_t& value) {
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4)) return 0;
    value =
        static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return 1;
}

int WriteFloat32(OutputStream& stream, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteInt32(stream, bits);
}

int ReadFloat32(InputStream& stream, float& value) {
    int32_t bits;
    if (!ReadInt32(stream, bits)) return 0;
    std::memcpy(&value, &bits, 4);
    return 1;
}
