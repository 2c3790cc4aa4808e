#pragma once
// What the font and image tools make: an RGBA picture holding many small symbols and the table of their
// rectangles. Written as a DDS file in A8R8G8B8 and, beside it, the binary ".tuv" table of the same name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/mesh/TuvWriter.h"

namespace symbols {

struct SymbolImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // r, g, b, a bytes, rows from the top
    imd::TuvDescription tuv;    // pixel rectangles on the image's size
};

// The ".tuv" file that goes with an image file: the same path with the extension ".tuv".
std::string CompanionTuvPath(const std::string& imagePath);

// The frame of the tools: reads the text source, makes the picture with build(text, image, error), writes
// the table beside the target and the image as the target. The tool's exit code: 0, or 1 after a message.
using BuildSymbolImage = std::function<bool(const std::string& text, SymbolImage& out, std::string& error)>;
int ConvertToSymbolImage(const char* tool, const char* source, const char* target,
                         const BuildSymbolImage& build);

// Runs statement(words, error) for every line of a description that has words ('#' starts a comment); at the
// first line refused, false with "line <n>: " and the reason.
using Statement = std::function<bool(const std::vector<std::string>& words, std::string& error)>;
bool ForEachStatement(const std::string& text, const Statement& statement, std::string& error);

// A size a texture can have everywhere: a power of two from 1 to 1024.
bool IsTextureSide(uint32_t side);

}  // namespace symbols
