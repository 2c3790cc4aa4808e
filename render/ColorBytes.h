#pragma once
// Colours that description files give as four bytes (alpha, red, green, blue: the INI colour-bytes form), as
// the packed ARGB values the renderer draws with.
#include <cstdint>

struct ColorValue;
class INIFile;

// Each channel (0..1) back to the byte it was read from (rounded, clamped).
uint32_t ColorValueToARGB(const ColorValue& color);
// The key's colour bytes, or the default when the key is missing or does not hold four numbers 0..255.
uint32_t ReadColorBytesARGB(INIFile& ini, const char* section, const char* key, uint32_t defaultValue);
