#pragma once
// Builds a font of the game from a TrueType face: a glyph for every code page 1251 character from 32 to 255
// (glyph = byte - 32), white with the coverage in alpha, packed into the smallest power-of-two image that
// holds them, and the table of the glyph rectangles. Text planes lay characters side by side by the width of
// their rectangles, so each rectangle is as wide as the character's advance (wider only where the ink would
// be cut) and as high as the line; DEL (0x7F) and the unassigned byte 0x98 have empty rectangles of width 0.
// A character the face lacks shows the face's missing-glyph box. Every separate part of a glyph (the dot of
// an "i") has at least one texel of full ink, so that small parts survive the game's 4-bit alpha.
//
// Text form of the description (one statement a line, '#' starts a comment):
//   face <file name>      a TrueType file of the font folder; a plain file name
//   pixels <height>       the line height in pixels, 6..64
#include <cstdint>
#include <string>
#include <vector>

#include "tools/image/SymbolImage.h"

namespace fonttool {

constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 255;
constexpr int kGlyphCount = kLastCharacter - kFirstCharacter + 1;

struct FontDescription {
    std::string face;
    int32_t pixels = 0;
};

bool ParseFontDescription(const std::string& text, FontDescription& out, std::string& error);
// The glyphs of the face (the bytes of a TrueType file) at the line height; false with the reason.
bool BuildFont(const std::vector<uint8_t>& face, int32_t pixels, symbols::SymbolImage& out,
               std::string& error);

}  // namespace fonttool
