#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SymbolFixture.h"
#include "tools/font/FontBuilder.h"

namespace {

using FontToolTest = SymbolFixture;

constexpr int Glyph(int byte) {
    return byte - 32;
}

std::vector<uint8_t> Face(const char* file) {
    std::vector<uint8_t> bytes;
    platform::gfx::ReadFileBytes(std::string(ORVANE_FONT_FOLDER) + "/" + file, bytes);
    return bytes;
}

TEST_F(FontToolTest, DemoFontsHaveOneGlyphPerCharacterThroughTheTextureManager) {
    ASSERT_EQ(0, InitEngine());
    std::map<std::string, int> inkOfH;
    for (const char* name : {"int01b", "int02", "system"}) {
        SCOPED_TRACE(name);
        InstallBuilt(std::string("DATA/TEXTURE/FONTS/") + name + ".fnt");
        InstallBuilt(std::string("DATA/TEXTURE/FONTS/") + name + ".tuv");
        TuvSet* font = textures->GetFontTexture(name);
        ASSERT_NE(nullptr, font->GetDeviceTexture());
        ASSERT_EQ(fonttool::kGlyphCount, font->GetRectCount());

        int width = 0, lineHeight = 0;
        SymbolSize(font, Glyph('A'), width, lineHeight);
        EXPECT_GT(lineHeight, 0);
        for (const int letter :
             {int('A'), int('a'), int('W'), 0xC6 /* Cyrillic Zhe */, 0xFF /* Cyrillic ya */, 0xB9})
            EXPECT_GT(InkTexels(font, Glyph(letter)), 0) << letter;
        // The blank takes room and shows nothing; the unassigned byte and DEL take none.
        SymbolSize(font, Glyph(' '), width, lineHeight);
        EXPECT_GT(width, 0);
        EXPECT_EQ(0, InkTexels(font, Glyph(' ')));
        for (const int empty : {0x7F, 0x98}) {
            int height = 0;
            SymbolSize(font, Glyph(empty), width, height);
            EXPECT_EQ(0, width) << empty;
        }

        // Every glyph is as high as the line, and no two glyphs share a texel.
        const TuvRectArray& rects = font->GetRects();
        for (int i = 0; i < rects.GetCount(); ++i) {
            int w = 0, h = 0;
            SymbolSize(font, i, w, h);
            EXPECT_EQ(lineHeight, h) << i;
            for (int j = i + 1; j < rects.GetCount(); ++j) {
                const TuvRect& a = rects[i];
                const TuvRect& b = rects[j];
                const bool apart = a.Right() <= b.Left() || b.Right() <= a.Left() || a.Bottom() <= b.Top() ||
                                   b.Bottom() <= a.Top();
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
        inkOfH[name] = InkTexels(font, Glyph('H'));
    }
    // int01b is the bold face at the size of the regular system font.
    EXPECT_GT(inkOfH["int01b"], inkOfH["system"]);
    EXPECT_FALSE(Logged("(ERROR)"));
    EXPECT_FALSE(WarnedBesidesTheSettings());
}

// The separate parts of glyph i of a built font (8-connected texels of at least half ink): each part's
// strongest alpha.
std::vector<int> GlyphParts(const symbols::SymbolImage& font, int i) {
    const auto& rect = font.tuv.rects[size_t(i)];
    const int left = int(rect[0]), top = int(rect[1]), width = int(rect[2]) - left,
              height = int(rect[3]) - top;
    auto alpha = [&](int x, int y) {
        return int(font.rgba[(size_t(top + y) * font.width + left + x) * 4 + 3]);
    };
    std::vector<int> seen(size_t(width) * height, 0);
    std::vector<int> parts;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            if (alpha(x0, y0) < 128 || seen[size_t(y0) * width + x0]) continue;
            int strongest = 0;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[size_t(y0) * width + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                strongest = std::max(strongest, alpha(x, y));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        if (alpha(nx, ny) < 128 || seen[size_t(ny) * width + nx]) continue;
                        seen[size_t(ny) * width + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            parts.push_back(strongest);
        }
    return parts;
}

// The first and last rows of glyph i of a built font that hold a texel the game draws (4-bit alpha above 0).
std::pair<int, int> InkRows(const symbols::SymbolImage& font, int i) {
    const auto& rect = font.tuv.rects[size_t(i)];
    std::pair<int, int> rows{-1, -1};
    for (int y = int(rect[1]); y < int(rect[3]); ++y)
        for (int x = int(rect[0]); x < int(rect[2]); ++x)
            if (font.rgba[(size_t(y) * font.width + x) * 4 + 3] >= 9) {
                if (rows.first < 0) rows.first = y - int(rect[1]);
                rows.second = y - int(rect[1]);
            }
    return rows;
}

// At every size the demo's font descriptions ask for, the dot of "i" and "j", the dots of ":" and the
// diaereses of the Cyrillic yo stand apart from the rest (a row of less than half ink between), and every
// part of them has a texel of full ink: none fades under the game's 4-bit alpha. The round small letters
// line up, and the empty texels are black.
TEST(FontBuilderTest, EveryPartOfAGlyphHasFullInkAtTheDemoSizes) {
    for (const char* name : {"int01b", "int02", "middle", "system"}) {
        std::ifstream file(ORVANE_SOURCE_DATA "/DATA/TEXTURE/FONTS/" + std::string(name) + ".fnt.txt");
        std::stringstream text;
        text << file.rdbuf();
        fonttool::FontDescription description;
        std::string error;
        ASSERT_TRUE(fonttool::ParseFontDescription(text.str(), description, error)) << name << ": " << error;
        symbols::SymbolImage font;
        ASSERT_TRUE(fonttool::BuildFont(Face(description.face.c_str()), description.pixels, font, error))
            << error;
        for (const int letter : {int('i'), int('j'), int(':'), 0xB8 /* Cyrillic yo */}) {
            const std::vector<int> parts = GlyphParts(font, Glyph(letter));
            EXPECT_GE(parts.size(), 2u) << name << " " << letter;
            for (const int strongest : parts) EXPECT_EQ(255, strongest) << name << " " << letter;
        }
        // The game draws every texel of some ink in full: the round small letters reach the rows of the "o",
        // no higher and no lower, so that an "s" is not drawn as tall as a capital.
        const std::pair<int, int> o = InkRows(font, Glyph('o'));
        for (const char letter : {'a', 'c', 'e', 's'})
            EXPECT_EQ(o, InkRows(font, Glyph(letter))) << name << " " << letter;
        // Only the texels of a glyph are coloured; a text drawn adding its colour lights nothing else.
        size_t lit = 0;
        for (size_t texel = 0; texel < font.rgba.size(); texel += 4)
            if (font.rgba[texel + 3] == 0 && (font.rgba[texel] | font.rgba[texel + 1] | font.rgba[texel + 2]))
                ++lit;
        EXPECT_EQ(0u, lit) << name;
    }
}

TEST(FontBuilderTest, DescriptionsTakeAPlainFaceNameAndALineHeight) {
    fonttool::FontDescription description;
    std::string error;
    ASSERT_TRUE(
        fonttool::ParseFontDescription("# comment\nface DejaVuSans.ttf\npixels 12\n", description, error))
        << error;
    EXPECT_EQ("DejaVuSans.ttf", description.face);
    EXPECT_EQ(12, description.pixels);

    const struct {
        const char* text;
        const char* error;
    } broken[] = {
        {"face ../../etc/passwd\npixels 12\n", "line 1: face needs a plain file name"},
        {"face fonts/DejaVuSans.ttf\npixels 12\n", "line 1: face needs a plain file name"},
        {"face \"a b\" c\npixels 12\n", "line 1: face needs a plain file name"},
        {"face DejaVuSans.ttf\npixels 5\n", "line 2: pixels needs a height from 6 to 64"},
        {"face DejaVuSans.ttf\npixels 65\n", "line 2: pixels needs a height from 6 to 64"},
        {"face DejaVuSans.ttf\npixels 12.5\n", "line 2: pixels needs a height from 6 to 64"},
        {"face DejaVuSans.ttf\nsize 12\n", "line 2: unknown statement size"},
        {"pixels 12\n", "no face"},
        {"face DejaVuSans.ttf\n", "no pixels"},
    };
    for (const auto& c : broken) {
        EXPECT_FALSE(fonttool::ParseFontDescription(c.text, description, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(FontBuilderTest, TheLargestHeightFitsAndABrokenFaceIsRefused) {
    symbols::SymbolImage font;
    std::string error;
    ASSERT_TRUE(fonttool::BuildFont(Face("DejaVuSans-Bold.ttf"), 64, font, error)) << error;
    EXPECT_TRUE(symbols::IsTextureSide(font.width));
    EXPECT_TRUE(symbols::IsTextureSide(font.height));
    ASSERT_EQ(size_t(fonttool::kGlyphCount), font.tuv.rects.size());
    for (const auto& r : font.tuv.rects) {
        EXPECT_LE(r[2], static_cast<float>(font.width));
        EXPECT_LE(r[3], static_cast<float>(font.height));
        EXPECT_EQ(64.0f, r[3] - r[1]);
    }

    // Files that are not whole faces never reach the rasteriser.
    std::vector<uint8_t> cut = Face("DejaVuSans.ttf");
    ASSERT_GT(cut.size(), 4096u);
    cut.resize(4096);
    const std::vector<uint8_t> broken[] = {{}, std::vector<uint8_t>(4096, 0x5A), cut};
    for (const auto& face : broken) {
        error.clear();
        EXPECT_FALSE(fonttool::BuildFont(face, 12, font, error));
        EXPECT_EQ("not a TrueType font", error);
    }
}

}  // namespace
