#pragma once
// Writes ".tuv" texture coordinate sets in both forms from a list of pixel rectangles on a base image size.
//
// Text form of the description (one statement a line, '#' starts a comment):
//   base width height
//   rect left top right bottom         pixels of the base size
//   grid columns rows                  cells numbered row by row from the top left, appended as rects
#include <array>
#include <string>
#include <vector>

namespace imd {

struct TuvDescription {
    float baseWidth = 1.0f;
    float baseHeight = 1.0f;
    std::vector<std::array<float, 4>> rects;  // left, top, right, bottom in pixels
};

bool ParseTuvText(const std::string& text, TuvDescription& out, std::string& error);
// "TUVTXT": count, base size and one pixel rectangle a line.
std::string WriteTuvText(const TuvDescription& tuv);
// "TUVBIN": the count, then eight normalised floats a rectangle (top left, top right, bottom left, bottom
// right).
std::string WriteTuvBinary(const TuvDescription& tuv);

}  // namespace imd
