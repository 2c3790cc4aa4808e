// fonttool: builds a font of the game (a ".fnt" image and the ".tuv" glyph table beside it) from its text
// description.
// Usage: fonttool [--fonts <folder>] <description> <output.fnt> [<description> <output.fnt> ...]
// The face is looked up in the font folder: the one given, else the folder found when the build was set up.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/ImageCodec.h"
#include "tools/EachPair.h"
#include "tools/font/FontBuilder.h"

#ifndef ORVANE_FONT_FOLDER
#define ORVANE_FONT_FOLDER "/usr/share/fonts/truetype/dejavu"
#endif

int main(int argc, char** argv) {
    std::string folder = ORVANE_FONT_FOLDER;
    int first = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--fonts") == 0) {
        folder = argv[2];
        first = 3;
    }
    const symbols::BuildSymbolImage build = [&folder](const std::string& text, symbols::SymbolImage& font,
                                                      std::string& error) {
        fonttool::FontDescription description;
        if (!fonttool::ParseFontDescription(text, description, error)) return false;
        const std::string facePath = folder + "/" + description.face;
        std::vector<uint8_t> face;
        if (platform::gfx::ReadFileBytes(facePath, face) != platform::gfx::kOk)
            return (error = "cannot read the face " + facePath, false);
        return fonttool::BuildFont(face, description.pixels, font, error);
    };
    return tools::ForEachPair(
        argc, argv, first, "usage: fonttool [--fonts <folder>] <description> <output.fnt> [...]",
        [&build](const char* description, const char* output) {
            return symbols::ConvertToSymbolImage("fonttool", description, output, build);
        });
}
