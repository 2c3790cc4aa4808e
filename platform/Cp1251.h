#pragma once
// Conversion between UTF-8 (what the operating system speaks) and code page 1251 (what the game's texts are).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The code page 1251 byte of a Unicode code point, or -1 when the code page has no such character.
int Cp1251FromCodePoint(uint32_t codePoint);

// The Unicode code point of a code page 1251 byte; 0 for the one unassigned byte (0x98).
uint32_t CodePointFromCp1251(unsigned char byte);

// UTF-8 to code page 1251. Characters the code page lacks and broken UTF-8 sequences are dropped.
std::string Utf8ToCp1251(std::string_view utf8);

// Code page 1251 to UTF-8. The one unassigned byte (0x98) is dropped.
std::string Cp1251ToUtf8(std::string_view text);

}  // namespace platform
