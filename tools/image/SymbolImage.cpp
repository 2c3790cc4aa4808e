/*
 * Shared steps for turning a text description into a symbol image. ConvertToSymbolImage runs the
 * caller's builder, encodes its pixels as DDS and writes the glyph or cell table beside the
 * target, while ForEachStatement splits a description into statements for such builders.
 */
#include "tools/image/SymbolImage.h"

#include <sstream>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/ImageCodec.h"
#include "tools/mesh/ConvertFile.h"
#include "tools/mesh/MeshDescription.h"

namespace symbols {

namespace gfx = platform::gfx;

// A dot counts only after the last slash: "out/font.fnt" gives "out/font.tuv", but "a.b/font"
// gives "a.b/font.tuv".
std::string CompanionTuvPath(const std::string& imagePath) {
    const size_t slash = imagePath.find_last_of('/');
    const size_t dot = imagePath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? imagePath.substr(0, dot) : imagePath) + ".tuv";
}

int ConvertToSymbolImage(const char* tool, const char* source, const char* target,
                         const BuildSymbolImage& build) {
    return imd::ConvertFile(
        tool, source, target, [&](const std::string& text, std::string& bytes, std::string& error) {
            SymbolImage image;
            if (!build(text, image, error)) return false;
            gfx::Image dds;
            std::vector<uint8_t> encoded;
            // The size is checked first because ImageFromRgba gets a bare pointer and could not
            // notice a short buffer.
            if (image.rgba.size() != size_t(image.width) * image.height * 4 ||
                gfx::ImageFromRgba(image.rgba.data(), image.width, image.height, gfx::Format::A8R8G8B8,
                                   dds) != gfx::kOk ||
                gfx::WriteDds(dds, encoded) != gfx::kOk)
                return (error = "cannot encode the image", false);
            const std::string table = imd::WriteTuvBinary(image.tuv);
            const std::string tablePath = CompanionTuvPath(target);
            // The table is written before the image bytes are handed back, so a failure here fails
            // the whole conversion.
            if (gfx::WriteFileAtomically(tablePath, std::vector<uint8_t>(table.begin(), table.end())) !=
                gfx::kOk)
                return (error = "cannot write " + tablePath, false);
            bytes.assign(encoded.begin(), encoded.end());
            return true;
        });
}

// Stops at the first failure and puts the line number before its reason. Blank lines are skipped
// but still counted.
bool ForEachStatement(const std::string& text, const Statement& statement, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::string reason;
        if (!imd::SplitWords(line, words)) {
            reason = "unterminated quote";
        } else if (words.empty() || statement(words, reason)) {
            continue;
        }
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    }
    return true;
}

bool IsTextureSide(uint32_t side) {
    // Zero needs its own test, as it would pass the bit test. 64 & 63 is 0, while 96 & 95 is 64
    // and is refused.
    return side >= 1 && side <= 1024 && (side & (side - 1)) == 0;
}

}  // namespace symbols
