/*
 * Turns a text description of pixel rectangles into a texture coordinate set. The parser collects
 * the base size and a flat list of rectangles, and either writer then walks that list in order, so
 * a rectangle's index is its place in the description. The text writer keeps pixels beside the
 * base size, while the binary one divides by it and therefore relies on the parser's check that
 * both sides are above zero.
 */
#include "tools/mesh/TuvWriter.h"

#include <cstdio>
#include <sstream>

#include "tools/mesh/ImdWriter.h"

namespace imd {

bool ParseTuvText(const std::string& text, TuvDescription& out, std::string& error) {
    // Drops rectangles left from an earlier parse; after a failure, out still holds what was read
    // before the bad line.
    out = TuvDescription();
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    int lineNumber = 0;
    // The default base of 1 x 1 looks like a real one, so only this flag tells whether a base was
    // given.
    bool hasBase = false;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!SplitWords(line, words)) return (error = where + "unterminated quote", false);
        if (words.empty()) continue;
        float f[4];
        auto numbers = [&](size_t count) {
            // The count must match exactly, so surplus words are refused too.
            if (words.size() != count + 1) return false;
            for (size_t i = 0; i < count; ++i) {
                if (!ParseFloat(words[i + 1], f[i])) return false;
            }
            return true;
        };
        if (words[0] == "base") {
            if (!numbers(2) || f[0] <= 0.0f || f[1] <= 0.0f)
                return (error = where + "base needs a size", false);
            out.baseWidth = f[0];
            out.baseHeight = f[1];
            hasBase = true;
        } else if (words[0] == "rect") {
            if (!numbers(4)) return (error = where + "rect needs left top right bottom", false);
            out.rects.push_back({f[0], f[1], f[2], f[3]});
        } else if (words[0] == "grid") {
            if (!hasBase) return (error = where + "grid before base", false);
            if (!numbers(2) || f[0] < 1.0f || f[1] < 1.0f)
                return (error = where + "grid needs columns rows", false);
            // Fractions are cut off: 2.9 columns become 2.
            const int columns = static_cast<int>(f[0]);
            const int rows = static_cast<int>(f[1]);
            const float w = out.baseWidth / static_cast<float>(columns);
            const float h = out.baseHeight / static_cast<float>(rows);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    // With base 256 128 and grid 4 2, row 1 column 2 gives 128 64 192 128, the
                    // seventh rectangle added.
                    out.rects.push_back({w * static_cast<float>(column), h * static_cast<float>(row),
                                         w * static_cast<float>(column + 1),
                                         h * static_cast<float>(row + 1)});
                }
            }
        } else {
            return (error = where + "unknown statement " + words[0], false);
        }
    }
    if (!hasBase) return (error = "no base size", false);
    return true;
}

std::string WriteTuvText(const TuvDescription& tuv) {
    std::string text = "TUVTXT\nTUVCOUNT " + std::to_string(tuv.rects.size()) + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "TUVBASE %g %g\n", tuv.baseWidth, tuv.baseHeight);
    text += line;
    for (const auto& r : tuv.rects) {
        std::snprintf(line, sizeof line, "%g %g %g %g\n", r[0], r[1], r[2], r[3]);
        text += line;
    }
    return text;
}

std::string WriteTuvBinary(const TuvDescription& tuv) {
    ChunkWriter out;
    out.Raw("TUVBIN\n", 7);
    out.Int(static_cast<int32_t>(tuv.rects.size()));
    for (const auto& r : tuv.rects) {
        // On a 256 x 128 base, 128 64 192 128 becomes 0.5, 0.5, 0.75, 1.
        const float left = r[0] / tuv.baseWidth, top = r[1] / tuv.baseHeight;
        const float right = r[2] / tuv.baseWidth, bottom = r[3] / tuv.baseHeight;
        const float corners[8] = {left, top, right, top, left, bottom, right, bottom};
        for (const float f : corners) out.Float(f);
    }
    return out.Bytes();
}

}  // namespace imd
