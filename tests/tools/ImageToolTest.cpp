/*
 * Draws pictures from short text descriptions and compares single texels with values worked out by
 * hand, and checks that the built demo cursors load through the engine. The description tests need
 * no engine: Draw turns a text into an image with its cell rectangles, and At reads one texel of
 * it. The cursor test goes from built files copied into the program folder through the texture
 * manager to symbols measured by the fixture. The last test compares whole error messages, so a
 * change of their wording shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SymbolFixture.h"
#include "tools/image/ImageDescription.h"

namespace {

using ImageToolTest = SymbolFixture;

// The r, g, b, a bytes of a texel.
struct Texel {
    int r, g, b, a;
};
// Rows follow each other without padding: in an image 8 wide, texel (2, 1) starts at byte (1 * 8 +
// 2) * 4 = 40. The caller keeps x and y inside the image.
Texel At(const symbols::SymbolImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A refused text fails the running test with its message but does not stop it; the image then
// comes back as the call left it.
symbols::SymbolImage Draw(const std::string& text) {
    symbols::SymbolImage image;
    std::string error;
    EXPECT_TRUE(imagetool::DrawImageDescription(text, image, error)) << error;
    return image;
}

TEST_F(ImageToolTest, DemoCursorImagesLoadWithOneSymbolPerFrameKindAndDirection) {
    ASSERT_EQ(0, InitEngine());
    const struct {
        const char* name;
        int symbols;
        int side;
    } cursors[] = {{"cur16", 1, 16}, {"cur_addition", 16, 16}, {"cur-scrl", 4, 32}};
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.name);
        const std::string base = std::string("DATA/TEXTURE/CURSOR/") + c.name;
        InstallBuilt(base + ".dds");
        InstallBuilt(base + ".tuv");
        const std::string texture = std::string("CURSOR\\") + c.name + ".dds";
        const std::string coordinates = std::string("CURSOR\\") + c.name + ".tuv";
        TuvSet* set = textures->GetSymbollTextureWithCoords(texture.c_str(), coordinates.c_str(), 2);
        // Both assertions must hold before the symbols are measured: SymbolSize uses the texture
        // and indexes the rectangles without a check of its own.
        ASSERT_NE(nullptr, set->GetDeviceTexture());
        ASSERT_EQ(c.symbols, set->GetRectCount());
        for (int i = 0; i < c.symbols; ++i) {
            int width = 0, height = 0;
            SymbolSize(set, i, width, height);
            EXPECT_EQ(c.side, width) << i;
            EXPECT_EQ(c.side, height) << i;
            // InkTexels gives -1 for a texture it cannot read, such as one not in ARGB 4444, so
            // this catches that as well as an empty symbol.
            EXPECT_GT(InkTexels(set, i), 0) << i;
        }
    }
    EXPECT_FALSE(Logged("(ERROR)"));
    EXPECT_FALSE(WarnedBesidesTheSettings());
}

// The corners count from the cell's left edge at 4, so -2 to 10 becomes 2 to 14 in the image.
// Columns 2 and 3 would be painted if the cell did not cut the shape.
TEST(ImageDescriptionTest, ShapesArePlacedFromTheirCellAndCutAtItsEdges) {
    const symbols::SymbolImage image = Draw(
        "image 8 4\n"
        "cell 4 0 8 4\n"
        "colour 0xff00ff00\n"
        "polygon -2 -2  10 -2  10 10  -2 10   # far past the cell\n");
    ASSERT_EQ(8u, image.width);
    ASSERT_EQ(4u, image.height);
    ASSERT_EQ(1u, image.tuv.rects.size());
    EXPECT_EQ((std::array<float, 4>{4, 0, 8, 4}), image.tuv.rects[0]);
    EXPECT_EQ(8.0f, image.tuv.baseWidth);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const Texel t = At(image, x, y);
            if (x < 4) {
                EXPECT_EQ(0, t.a) << x << "," << y;
            } else {
                EXPECT_EQ(255, t.a) << x << "," << y;
                EXPECT_EQ(0, t.r);
                EXPECT_EQ(255, t.g);
            }
        }
    }
}

// Coverage becomes alpha: texel 2 spans 2 to 3 and the shape ends at 2.5, so 0.5 * 255 = 127.5 is
// rounded to 128.
TEST(ImageDescriptionTest, EdgesAreAntialiasedAndTouchingShapesShareOneOutline) {
    // Half of texel 2 is covered.
    EXPECT_EQ(128, At(Draw("image 4 1\ncell 0 0 4 1\npolygon 0 0  2.5 0  2.5 1  0 1\n"), 2, 0).a);

    // The two rectangles meet at x = 8. Outlining each by itself would draw a dark line down that
    // seam, through columns 7 and 8.
    const symbols::SymbolImage image = Draw(
        "image 16 16\n"
        "cell 0 0 16 16\n"
        "outline 0xff000000\n"
        "polygon 2 4  8 4  8 12  2 12\n"
        "polygon 8 4  14 4  14 12  8 12\n");
    // Inside both halves and across their seam: white fill.
    for (const uint32_t x : {4u, 7u, 8u, 11u}) {
        const Texel t = At(image, x, 8);
        EXPECT_EQ(255, t.a) << x;
        EXPECT_EQ(255, t.r) << x;
    }
    // The texel row just outside: the dark edge; two rows out: nothing, transparent white.
    const Texel edge = At(image, 8, 3);
    EXPECT_EQ(255, edge.a);
    EXPECT_EQ(0, edge.r);
    EXPECT_EQ(0, At(image, 8, 2).a);
    EXPECT_EQ(0, At(image, 0, 8).a);
    EXPECT_EQ(255, At(image, 0, 8).r);

    // With "empty black" the texels no shape touches are transparent black; a half-covered one keeps the
    // shape's colour.
    const symbols::SymbolImage dark =
        Draw("image 4 1\nempty black\ncell 0 0 4 1\npolygon 0 0  2.5 0  2.5 1  0 1\n");
    // The colour is not scaled by the coverage: red stays 255 at alpha 128.
    const Texel half = At(dark, 2, 0), none = At(dark, 3, 0);
    EXPECT_EQ(128, half.a);
    EXPECT_EQ(255, half.r);
    EXPECT_EQ(0, none.a);
    EXPECT_EQ(0, none.r + none.g + none.b);
}

// Hull textures: plates with their gaps, a share of them at random, and glow that sets the alpha where the
// shapes cover instead of blending over it.
TEST(ImageDescriptionTest, PanelsLeaveTheirGapsAndGlowSetsTheAlpha) {
    // The numbers after "panels" are left, top, right, bottom, columns, rows, gap, shade, share
    // and seed. Two columns over 16 texels are 8 wide each, and the gap of 2 leaves 6 for the
    // plate: 0 to 5 and 8 to 13.
    const symbols::SymbolImage plates = Draw(
        "image 16 16\ncell 0 0 16 16\ncolour 0xff000000\npolygon 0 0 16 0 16 16 0 16\n"
        "colour 0xff808080\npanels 0 0 16 16 2 2 2 0 1 1\n");
    // Inside each plate the fill, in the two pixels at its right and bottom the black below.
    for (const uint32_t x : {0u, 5u, 8u, 13u}) EXPECT_EQ(128, At(plates, x, 3).r) << x;
    for (const uint32_t x : {6u, 7u, 14u, 15u}) EXPECT_EQ(0, At(plates, x, 3).r) << x;
    EXPECT_EQ(0, At(plates, 3, 7).r);

    // Shade moves each plate's brightness within its bound; a share of none draws none.
    const symbols::SymbolImage shaded = Draw(
        "image 64 64\ncell 0 0 64 64\ncolour 0xff808080\n"
        "panels 0 0 64 64 8 8 0 0.25 1 7\n");
    // Eight by eight plates without a gap are 8 texels a side, so steps of 8 read each plate once.
    // A shade of 0.25 allows 128 * 0.75 = 96 to 128 * 1.25 = 160.
    int lowest = 255, highest = 0;
    for (uint32_t y = 0; y < 64; y += 8)
        for (uint32_t x = 0; x < 64; x += 8) {
            lowest = std::min(lowest, At(shaded, x, y).r);
            highest = std::max(highest, At(shaded, x, y).r);
        }
    EXPECT_GE(lowest, 96);
    EXPECT_LE(highest, 160);
    EXPECT_LT(lowest, highest);
    const symbols::SymbolImage none = Draw("image 8 8\ncell 0 0 8 8\npanels 0 0 8 8 2 2 0 0 0 1\n");
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(0, At(none, x, x).a);

    // An opaque picture whose window glows: its alpha 255 inside, 0 around; blending again after "off".
    const symbols::SymbolImage lit = Draw(
        "image 16 16\ncell 0 0 16 16\nglow 0\ncolour 0xff404040\npolygon 0 0 16 0 16 16 0 16\n"
        "glow 1\ncolour 0xffffff00\npolygon 4 4 12 4 12 12 4 12\nglow off\ncolour 0x80000000\n"
        "polygon 0 0 2 0 2 2 0 2\n");
    EXPECT_EQ(0, At(lit, 14, 14).a);
    EXPECT_EQ(64, At(lit, 14, 14).r);
    EXPECT_EQ(255, At(lit, 8, 8).a);
    EXPECT_EQ(255, At(lit, 8, 8).r);
    EXPECT_EQ(0, At(lit, 8, 8).b);
    EXPECT_EQ(128, At(lit, 1, 1).a);

    // Grain moves every pixel by up to its amount, the same way for the same seed.
    const std::string grainy =
        "image 32 32\ncell 0 0 32 32\ncolour 0xff808080\npolygon 0 0 32 0 32 32 0 32\n"
        "grain 0.25 9\n";
    const symbols::SymbolImage once = Draw(grainy), twice = Draw(grainy);
    EXPECT_EQ(once.rgba, twice.rgba);
    bool varied = false;
    for (uint32_t x = 0; x < 32; ++x) {
        const int r = At(once, x, 5).r;
        // The bounds are 128 * 0.75 = 96 and 128 * 1.25 = 160, each with one step to spare for
        // rounding.
        EXPECT_GE(r, 95);
        EXPECT_LE(r, 161);
        varied = varied || r != 128;
    }
    EXPECT_TRUE(varied);
}

TEST(ImageDescriptionTest, BrokenStatementsAreRefusedWithTheirLine) {
    // Lines count from 1, and a faulty statement is reported with its line; a text that lacks an
    // image or a cell gets a message without one. Limits are covered too: "cell 8 8 8 16" has no
    // width, and "polygon 0 0 4 4 4" leaves a corner without its y.
    const struct {
        const char* text;
        const char* error;
    } broken[] = {
        {"cell 0 0 4 4\n", "line 1: cell before image"},
        {"image 12 16\n", "line 1: image needs a width and a height, powers of two up to 1024"},
        {"image 2048 16\n", "line 1: image needs a width and a height, powers of two up to 1024"},
        {"image 16 16\nimage 16 16\n", "line 2: a second image"},
        {"image 16 16\ncell 8 8 24 16\n", "line 2: cell needs left top right bottom inside the image"},
        {"image 16 16\ncell 8 8 8 16\n", "line 2: cell needs left top right bottom inside the image"},
        {"image 16 16\ncell 0 0 16 16\npolygon 0 0 4 4\n", "line 3: polygon needs three corners or more"},
        {"image 16 16\ncell 0 0 16 16\npolygon 0 0 4 4 4\n", "line 3: polygon needs three corners or more"},
        {"image 16 16\ncell 0 0 16 16\ndisc 4 4 nan\n", "line 3: not a number: nan"},
        {"image 16 16\ncell 0 0 16 16\ndisc 4 4 0\n", "line 3: disc needs x y radius"},
        {"image 16 16\ncell 0 0 16 16\nring 4 4 3\n", "line 3: ring needs x y radius width"},
        {"image 16 16\ncell 0 0 16 16\nline 0 0 4 4 -1\n", "line 3: line needs x0 y0 x1 y1 width"},
        {"image 16 16\ncolour green\n", "line 2: colour needs a colour 0xAARRGGBB"},
        {"image 16 16\ncell 0 0 16 16\nstar 4 4 3\n", "line 3: unknown statement star"},
        {"image 16 16\ncell 0 0 16 16\nglow 2\n", "line 3: glow needs a level 0..1 or off"},
        {"image 16 16\nempty white\n", "line 2: empty needs black"},
        {"image 16 16\ncell 0 0 16 16\ngrain 0.5\n", "line 3: grain needs an amount 0..1 and a seed"},
        {"image 16 16\ncell 0 0 16 16\npanels 0 0 16 16 0 2 0 0 1 1\n",
         "line 3: panels needs left top right bottom columns rows gap shade share seed"},
        {"# nothing\n", "no image"},
        {"image 16 16\ndisc 4 4 3\n", "no cell"},
    };
    for (const auto& c : broken) {
        symbols::SymbolImage image;
        std::string error;
        EXPECT_FALSE(imagetool::DrawImageDescription(c.text, image, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

}  // namespace
