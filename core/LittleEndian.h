#pragma once
// Little-endian numbers of bytes already in memory, in the forms the binary files store them (the file-field
// readers of core/File.h read the same forms from a file): p points at 2 or 4 bytes of a buffer. Any thread.
#include <cstdint>

uint16_t LoadUInt16(const uint8_t* p);
uint32_t LoadUInt32(const uint8_t* p);
// A float as its 4 IEEE bytes.
float LoadFloat(const uint8_t* p);
