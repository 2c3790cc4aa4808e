/*
 * Checks how a texture is divided into symbol rectangles, either by a regular grid or by a
 * coordinates file, and how the texture manager shares the resulting sets. The grid arithmetic is
 * tested without an engine; the other tests need InitEngine first and then write their textures
 * before asking for them. When an image or a coordinates file cannot be read, the manager still
 * returns a set with one rectangle and logs the error.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "render/TuvSet.h"

namespace {

using TuvSetTest = SceneFixture;

void ExpectTuvRect(const TuvRect& rect, float left, float top, float right, float bottom) {
    const TuvRect expected = TuvRect::FromEdges(left, top, right, bottom);
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(expected.uv[k], rect.uv[k]) << "value " << k;
}

TEST(TuvSetGridTest, CellsAreNumberedRowByRowAndBeyondTheGridIsTheWholeArea) {
    TuvRect rect;
    // Cells of 0.125 x 0.5 in a 1 x 1 area make 8 columns and 2 rows. Index 9 is therefore column
    // 1 of row 1, index 7 ends row 0, and 16 is the first index past the grid.
    EXPECT_EQ(1, TuvSet::GridCellRect(rect, 9, 0.125f, 0.5f, 1.0f, 1.0f));
    ExpectTuvRect(rect, 0.125f, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(1, TuvSet::GridCellRect(rect, 7, 0.125f, 0.5f, 1.0f, 1.0f));
    ExpectTuvRect(rect, 0.875f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(0, TuvSet::GridCellRect(rect, 16, 0.125f, 0.5f, 1.0f, 1.0f));
    ExpectTuvRect(rect, 0.0f, 0.0f, 1.0f, 1.0f);
    // Degenerate cells have no grid.
    EXPECT_EQ(0, TuvSet::GridCellRect(rect, 0, 0.0f, 0.5f, 2.0f, 1.0f));
    ExpectTuvRect(rect, 0.0f, 0.0f, 2.0f, 1.0f);
}

TEST_F(TuvSetTest, GridOfTheLoadedTexture) {
    ASSERT_EQ(0, InitEngine());
    WriteTexture("sprites.dds", 256, 256);
    WriteTexture("banner.dds", 128, 64);
    TuvSet* grid = textures->GetSymbollTexture(16, "sprites.dds", 64, 64, -1);
    ASSERT_EQ(16, grid->GetRectCount());
    // 256 / 64 gives 4 columns, so cell 5 is column 1 of row 1 and starts at 64/256 = 0.25 both
    // ways.
    ExpectTuvRect(grid->GetRects()[5], 0.25f, 0.25f, 0.5f, 0.5f);
    // Shared by name and symbol count.
    EXPECT_EQ(grid, textures->GetSymbollTexture(16, "sprites.dds", 64, 64, -1));
    EXPECT_NE(grid, textures->GetSymbollTexture(4, "sprites.dds", 128, 128, -1));

    // With -1 for both cell sizes the single symbol covers the whole texture.
    TuvSet* whole = textures->GetSymbollTexture(1, "banner.dds", -1, -1, -1);
    ASSERT_EQ(1, whole->GetRectCount());
    ExpectTuvRect(whole->GetRects()[0], 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(TextureResource::kSymbol, whole->m_kind);
    EXPECT_EQ(0, whole->GetPriority());
}

TEST_F(TuvSetTest, GridWithoutImageKeepsTheDefaultRectangleAndWarns) {
    ASSERT_EQ(0, InitEngine());
    TuvSet* set = textures->GetSymbollTexture(8, "absent.dds", 16, 16, -1);
    // Eight symbols were requested but one rectangle exists, so callers must index by GetRectCount
    // and not by the number they asked for.
    EXPECT_EQ(1, set->GetRectCount());
    EXPECT_TRUE(Logged("TextureManager::GetSymbollTexture: error while init 8 symbols in 'absent.dds'\n"));
}

TEST_F(TuvSetTest, CoordinatesFileAndFonts) {
    ASSERT_EQ(0, InitEngine());
    WriteTexture("cursor.dds", 64, 64);
    WriteFile("data/texture/cursor.tuv", "TUVTXT\nTUVCOUNT 2\nTUVBASE 64 64\n0 0 32 32\n32 0 64 32\n");
    TuvSet* cursor = textures->GetSymbollTextureWithCoords("cursor.dds", "cursor.tuv", -1);
    ASSERT_EQ(2, cursor->GetRectCount());
    ExpectTuvRect(cursor->GetRects()[1], 0.5f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(cursor, textures->GetSymbollTextureWithCoords("cursor.dds", "cursor.tuv", -1));
    // Asking again for the same pair returns the same set and adds a reference to it.
    EXPECT_EQ(2, cursor->GetRefCount());

    // A missing coordinates file leaves the whole texture as the one rectangle.
    TuvSet* lost = textures->GetSymbollTextureWithCoords("cursor.dds", "lost.tuv", -1);
    // The image is the same as before, but another coordinates name makes a separate set.
    EXPECT_NE(cursor, lost);
    EXPECT_EQ(1, lost->GetRectCount());
    EXPECT_TRUE(Logged("LoadTUV error: cant open file DATA\\TEXTURE\\lost.tuv\n"));
    EXPECT_TRUE(
        Logged("TextureManager::GetSymbollTextureWithCoords: error while load coor file 'lost.tuv'\n"));

    WriteTexture("fonts/system.fnt", 32, 32);
    WriteFile("data/texture/fonts/system.tuv", "TUVTXT\nTUVCOUNT 1\nTUVBASE 32 32\n0 0 8 8\n");
    // The bare name is expanded to an image path and a coordinates path under FONTS. The rectangle
    // then comes from 8/32 = 0.25.
    TuvSet* font = textures->GetFontTexture("system");
    EXPECT_EQ(TextureResource::kFont, font->m_kind);
    EXPECT_STREQ("FONTS\\system.fnt", font->GetName().Text());
    EXPECT_STREQ("FONTS\\system.tuv", font->GetCoordinatesPath().Text());
    EXPECT_EQ(PIXELFORMAT_ARGB_4444, font->GetFormat());
    ASSERT_NE(nullptr, font->GetDeviceTexture());
    ExpectTuvRect(font->GetRects()[0], 0.0f, 0.0f, 0.25f, 0.25f);
}

}  // namespace
