#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GUIFixture.h"
#include "gui/GUIFont.h"
#include "gui/LoadingBar.h"
#include "render/PlaneSymbol.h"

namespace guitest {
namespace {

// A font texture of 256 x 16 pixels whose glyphs are 3 pixels wide for even codes and 5 for odd ones, 12
// pixels high, from code 32.
class GUIFontTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        WriteFont("test", 70, 3, 5, 12);
        WriteFont("small", 64, 3, 5, 12);
    }
};

TEST_F(GUIFontTest, WidthSumsTheGlyphsAndSkipsCharactersWithoutOne) {
    std::unique_ptr<GUIFont> font(GUIFont::Create("test", 1, 1, 1, 1));
    EXPECT_EQ(10, font->size);
    EXPECT_EQ(5 + 3 + 5, font->GetTextWidth("ABC"));  // 65, 66, 67
    EXPECT_EQ(5 + 3 + 5, font->GetTextWidth("A\tB\nC"));
    EXPECT_EQ(5, font->GetTextWidth("A\xE0"));  // 0xE0 lies beyond the table
    EXPECT_EQ(12, font->GetHeight());
    // Size in tenths scales before truncation: 1.5 x 13 = 19.5.
    GUIFont large;
    large.name = "test";
    large.size = 15;
    EXPECT_EQ(19, large.GetTextWidth("ABC"));
    EXPECT_EQ(18, large.GetHeight());
}

TEST_F(GUIFontTest, SameTextIsAnsweredFromTheLastMeasurement) {
    GUIFont font;
    font.name = "test";
    EXPECT_EQ(5, font.GetTextWidth("A"));
    font.size = 20;  // a direct change is not seen for the same text
    EXPECT_EQ(5, font.GetTextWidth("A"));
    GUIFont other;
    other.name = "test";
    other.size = 20;
    font.Assign(other);
    EXPECT_EQ(10, font.GetTextWidth("A"));
}

TEST_F(GUIFontTest, SmallGlyphTableHasNoHeight) {
    GUIFont font;
    font.name = "small";
    EXPECT_EQ(0, font.GetHeight());
    GUIFont missing;
    missing.name = "nothing";
    EXPECT_EQ(0, missing.GetTextWidth("abc"));
}

TEST_F(GUIFontTest, TextPlaneIsColouredScaledLaidOutAndOutOfTheLayers) {
    GUIFont font;
    font.name = "test";
    font.color = ColorValue{1.0f, 0.0f, 0.0f, 1.0f};
    font.size = 20;
    std::unique_ptr<PlaneSymbol> plane(font.CreateTextPlane("AB", 10.0f, 20.0f));
    ASSERT_EQ(2, plane->GetSymbolCount());
    EXPECT_EQ(0xFFFF0000u, plane->GetSymbol(1).colors[3]);
    EXPECT_FLOAT_EQ(10.0f, plane->GetSymbol(0).width);
    EXPECT_FLOAT_EQ(24.0f, plane->GetSymbol(0).height);
    EXPECT_FLOAT_EQ(20.0f, plane->GetSymbol(1).x);
    EXPECT_EQ(0, plane->IsInLayer(layers.GetLayer(LAYER_PLANESYM)));
    // A character without a glyph takes no room, as it measures: it does not show the whole glyph sheet.
    std::unique_ptr<PlaneSymbol> tab(font.CreateTextPlane("A\tB\xE0", 0.0f, 0.0f));
    ASSERT_EQ(4, tab->GetSymbolCount());
    EXPECT_FLOAT_EQ(0.0f, tab->GetSymbol(1).width);
    EXPECT_FLOAT_EQ(10.0f, tab->GetSymbol(2).x);
    EXPECT_FLOAT_EQ(0.0f, tab->GetSymbol(3).width);
    EXPECT_EQ(ParseFontFlags("bold"), FONT_BOLD);
    EXPECT_EQ(ParseFontFlags(""), FONT_NONE);
}

using LoadingBarTest = GUIFixture;

TEST_F(LoadingBarTest, BarTakesItsPlaceFromTheLayoutScaledToTheScreen) {
    WriteFile("DATA/GUI/Loading.scr",
              "[LoadingWindow1]\nBarRect=100 200 500 10\nBarColor=255 255 0 0\n"
              "[LoadingWindow2]\nBarColor=128 0 0 255\n");
    LoadingBar bar(1);
    EXPECT_FLOAT_EQ(78.125f, bar.GetX());
    EXPECT_FLOAT_EQ(156.25f, bar.GetY());
    EXPECT_FLOAT_EQ(7.8125f, bar.GetHeight());
    EXPECT_FLOAT_EQ(390.625f, bar.GetFullWidth());
    EXPECT_EQ(0xFFFF0000u, bar.GetColor());
    EXPECT_EQ(1, bar.GetPlane()->IsInLayer(layers.GetLayer(LAYER_MOUSE)));
    EXPECT_EQ(0, bar.GetPlane()->IsInLayer(layers.GetLayer(LAYER_PLANESYM)));
    EXPECT_FLOAT_EQ(0.0f, bar.GetPlane()->GetSymbol(0).width);
    struct Case {
        float fraction, width;
    };
    for (const Case& test : {Case{-0.5f, 0.0f}, Case{0.5f, 195.3125f}, Case{2.0f, 390.625f}}) {
        bar.SetProgress(test.fraction);
        EXPECT_FLOAT_EQ(test.width, bar.GetPlane()->GetSymbol(0).width) << test.fraction;
        EXPECT_FLOAT_EQ(7.8125f, bar.GetPlane()->GetSymbol(0).height);
    }

    LoadingBar defaults(2);
    EXPECT_FLOAT_EQ(0.0f, defaults.GetX());
    EXPECT_FLOAT_EQ(600.0f, defaults.GetHeight());
    EXPECT_FLOAT_EQ(800.0f, defaults.GetFullWidth());
    EXPECT_EQ(0x800000FFu, defaults.GetColor());
}

// The layout's 800 x 600 stand in the middle of a larger screen, as the loading box does, and the bar with
// them; a screen of 800 x 600 or less (or none yet) places it as the layout says.
TEST_F(LoadingBarTest, OnALargerScreenTheBarStandsInTheMiddleWithTheLayout) {
    WriteFile("DATA/GUI/Loading.scr", "[LoadingWindow3]\nBarRect=410 422 205 10\n");
    struct Case {
        uint32_t width, height;
        float x, y;
    };
    for (const Case& screen : {Case{1280, 1024, 560.3125f, 541.6875f}, Case{1024, 768, 432.3125f, 413.6875f},
                               Case{800, 600, 320.3125f, 329.6875f}, Case{0, 0, 320.3125f, 329.6875f}}) {
        engine->deviceSettings.backBufferWidth = screen.width;
        engine->deviceSettings.backBufferHeight = screen.height;
        LoadingBar bar(3);
        EXPECT_FLOAT_EQ(screen.x, bar.GetX()) << screen.width;
        EXPECT_FLOAT_EQ(screen.y, bar.GetY()) << screen.width;
        EXPECT_FLOAT_EQ(160.15625f, bar.GetFullWidth()) << screen.width;
    }
}

}  // namespace
}  // namespace guitest
