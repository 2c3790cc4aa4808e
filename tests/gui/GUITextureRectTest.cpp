/*
 * Checks a group of textured rectangles through the whole chain, from rectangle records through
 * plane symbols to draw commands, with a small texture and coordinate table written before each
 * test. A test changes the group, calls Render so that pending changes reach the planes, then
 * reads the plane symbols or the recorded commands. The list behind LiveNames is shared by all
 * groups in the process, so it is emptied before each test to keep the name counts exact.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GUIFixture.h"
#include "gui/GUITextureRect.h"
#include "render/PlaneSymbol.h"

namespace guitest {
namespace {

// A 64 x 32 sheet whose table has two rectangles: (0, 0)-(32, 16) and (32, 16)-(64, 32).
class GUITextureRectTest : public GUIFixture {
protected:
    // A failed ASSERT in SetUp makes the test body be skipped, so no test runs against an engine
    // that did not start.
    void SetUp() override {
        GUIFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        WriteTexture("GUI/sheet.dds", 64, 32);
        WriteFile("data/texture/GUI/sheet.tuv",
                  "TUVTXT\nTUVCOUNT 2\nTUVBASE 64 32\n0 0 32 16\n32 16 64 32\n");
        sheet.name = InternedString("sheet");
        // Both names are relative to data/texture and use backslashes, while the writes above use
        // forward slashes, so loading also depends on the separators being matched.
        sheet.colorFile = "GUI\\sheet.dds";
        sheet.coordinateFile = "GUI\\sheet.tuv";
        GUITextureRect::LiveNames().clear();
    }

    // A group of one rectangle of the sheet.
    std::unique_ptr<GUITextureRect> One(GUIRect rect, int32_t tuvIndex = 0) {
        // The sheet is passed by address. Being a fixture member, it outlives the group handed
        // back here.
        auto group = std::make_unique<GUITextureRect>("one");
        group->AddSymbolRect(&sheet, tuvIndex, rect);
        return group;
    }

    GUITextureDescription sheet;
};

// A width of 0 is replaced by the symbol's own 64 - 32 = 32, while the given height of 20 stays
// although the symbol is 16 high. The group's size reaches from its origin to the far edges, so
// the offset counts: 5 + 32 = 37 by 6 + 20 = 26.
TEST_F(GUITextureRectTest, MissingDimensionTakesTheSymbolsOwnSize) {
    auto group = One(GUIRect{5, 6, 0, 20}, 1);
    EXPECT_EQ(GUISize({5 + 32, 6 + 20}), group->GetSize());
    GUISymbolRect* rect = group->GetSymbolRect(0);
    EXPECT_EQ(GUIRect({5, 6, 32, 20}), rect->base);
    EXPECT_EQ(GUIRect({5, 6, 32, 20}), rect->displayed);
    ASSERT_NE(nullptr, rect->plane);
    // The symbol sits in slot 0 of the plane, and its index is the table row that was asked for,
    // 1.
    EXPECT_EQ(1, rect->plane->GetSymbol(0).index);
}

// Rendering goes on after the error is logged, leaving the rectangle without a plane and issuing
// no draw. The index in the message is 0, not the 255 that was requested.
TEST_F(GUITextureRectTest, TuvIndex255SelectsNoSymbolAndIsNotDrawn) {
    auto group = One(GUIRect{0, 0, 10, 10}, 255);
    group->Render();
    EXPECT_TRUE(Logged("GUITextureRect::SetPlainSymbol - symbol is NULL or incorrect index (index=0)"));
    EXPECT_EQ(nullptr, group->GetSymbolRect(0)->plane);
    EXPECT_TRUE(Commands().Matching("DrawIndexedPrimitive").empty());
    GUITextureRect empty("empty");
    EXPECT_EQ(GUISize({0, 0}), empty.GetSize());
}

// Growing from 100 x 20 to 150 x 30 adds 50 and 10. An edge whose mode follows the right or bottom
// border shifts by that growth, and the others stay put. Mode 10 holds 2 for the right and 8 for
// the bottom, so 2 alone widens the rectangle to 150 and keeps the height at 20.
TEST_F(GUITextureRectTest, ResizeMovesOrStretchesByTheBorderModes) {
    struct Case {
        int32_t modeLT, modeRB;
        GUIRect result;
    };
    const Case cases[] = {
        {5, 10, {0, 0, 150, 30}},     // stretched with the right and bottom borders
        {10, 10, {50, 10, 100, 20}},  // moved with them
        {5, 5, {0, 0, 100, 20}},      // stays
        {5, 2, {0, 0, 150, 20}},      // right border only
    };
    for (const Case& test : cases) {
        // Resize rewrites the base rectangle, so each case needs a fresh group.
        auto group = One(GUIRect{0, 0, 100, 20});
        group->GetSymbolRect(0)->modeLT = test.modeLT;
        group->GetSymbolRect(0)->modeRB = test.modeRB;
        group->Resize(GUISize{150, 30});
        EXPECT_EQ(test.result, group->GetSymbolRect(0)->base) << test.modeLT << " " << test.modeRB;
        EXPECT_EQ(test.result, group->GetSymbolRect(0)->displayed);
    }
}

// The symbol's place is the group's position plus the rectangle's offset: 100 + 10 and 200 + 20.
// Colours are packed with alpha in the top byte, so opaque red is 0xFFFF0000.
TEST_F(GUITextureRectTest, DrawingPushesPlaceSizeAndColourToThePlane) {
    auto group = One(GUIRect{10, 20, 40, 8});
    group->SetPosition(GUIPoint{100, 200});
    group->SetColor(ColorValue{1.0f, 0.0f, 0.0f, 1.0f});
    group->Render();
    const PlaneSymbolItem& symbol = group->GetSymbolRect(0)->plane->GetSymbol(0);
    EXPECT_FLOAT_EQ(110.0f, symbol.x);
    EXPECT_FLOAT_EQ(220.0f, symbol.y);
    EXPECT_FLOAT_EQ(40.0f, symbol.width);
    EXPECT_FLOAT_EQ(8.0f, symbol.height);
    EXPECT_EQ(0xFFFF0000u, symbol.colors[0]);
    EXPECT_EQ(1u, Commands().Matching("DrawIndexedPrimitive").size());
    // Moving the group moves the symbol by the difference.
    group->SetPosition(GUIPoint{0, 0});
    group->Render();
    EXPECT_FLOAT_EQ(10.0f, group->GetSymbolRect(0)->plane->GetSymbol(0).x);
}

// The mode is 1 at full alpha and 6 at half. Setting white again leaves nothing pending, and a
// change of red alone leaves the blend mode as it is. SetOpaque overrides the alpha, giving 0
// although it is still 0.5.
TEST_F(GUITextureRectTest, OnlyAnAlphaChangeRecomputesTheBlendMode) {
    auto group = One(GUIRect{0, 0, 10, 10});
    group->Render();
    PlaneSymbol* plane = group->GetSymbolRect(0)->plane;
    EXPECT_EQ(1, plane->GetBlendMode());
    group->SetColor(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(0u, group->GetFlags() & GUITextureRect::kBlendPending);
    EXPECT_EQ(0u, group->GetSymbolRect(0)->flags & GUISymbolRect::kColorPending);
    group->SetColor(ColorValue{1.0f, 1.0f, 1.0f, 0.5f});
    group->Render();
    EXPECT_EQ(6, plane->GetBlendMode());
    group->SetColor(ColorValue{0.5f, 1.0f, 1.0f, 0.5f});
    EXPECT_EQ(0u, group->GetFlags() & GUITextureRect::kBlendPending);
    group->SetOpaque(1);
    group->Render();
    EXPECT_EQ(0, plane->GetBlendMode());
}

// The clip starts at (10, 5), so of the 20 x 20 rectangle a part of 10 x 15 remains. The second
// rectangle does not touch the clip area and keeps its full size instead of vanishing.
TEST_F(GUITextureRectTest, ClipShowsTheOverlapAndLeavesOutsideRectanglesWhole) {
    GUITextureRect group("clip");
    group.AddSymbolRect(&sheet, 0, GUIRect{0, 0, 20, 20});
    group.AddSymbolRect(&sheet, 0, GUIRect{100, 100, 10, 10});
    group.SetClipRect(GUIRect{10, 5, 50, 50});
    group.SetFlags(GUITextureRect::kClipEnabled | GUITextureRect::kClipPending, 0);
    group.Render();
    EXPECT_EQ(GUIRect({10, 5, 10, 15}), group.GetSymbolRect(0)->displayed);
    EXPECT_EQ(GUIRect({100, 100, 10, 10}), group.GetSymbolRect(1)->displayed);
    EXPECT_FLOAT_EQ(10.0f, group.GetSymbolRect(0)->plane->GetSymbol(0).width);
    // The second argument names the flags to clear. The full rectangle comes back at the next
    // Render, not at this call.
    group.SetFlags(GUITextureRect::kUnclipPending, GUITextureRect::kClipEnabled);
    group.Render();
    EXPECT_EQ(GUIRect({0, 0, 20, 20}), group.GetSymbolRect(0)->displayed);
}

// Compares the symbol's left and right texture coordinates, which change places when the flip is
// carried out by Render.
TEST_F(GUITextureRectTest, MirrorFlipsAndFlipsBack) {
    auto group = One(GUIRect{0, 0, 10, 10});
    group->Render();
    PlaneSymbol* plane = group->GetSymbolRect(0)->plane;
    const float left = plane->GetSymbol(0).uv[0];
    const float right = plane->GetSymbol(0).uv[2];
    group->GetSymbolRect(0)->SetMirror(GUISymbolRect::kMirrorX);
    group->Render();
    EXPECT_FLOAT_EQ(right, plane->GetSymbol(0).uv[0]);
    group->GetSymbolRect(0)->SetMirror(0);
    group->Render();
    EXPECT_FLOAT_EQ(left, plane->GetSymbol(0).uv[0]);
    // Asking for a flip and taking it back before a draw leaves the symbol alone.
    group->GetSymbolRect(0)->SetMirror(GUISymbolRect::kMirrorY);
    group->GetSymbolRect(0)->SetMirror(0);
    group->Render();
    EXPECT_FLOAT_EQ(left, plane->GetSymbol(0).uv[0]);
    // A vertical flip would not show in the horizontal coordinate above, so the flag is checked as
    // well.
    EXPECT_EQ(0u, group->GetSymbolRect(0)->flags & GUISymbolRect::kMirroredY);
}

// The template is never rendered and so has no plane. The copy makes its own on its first draw and
// carries the mirror request and the colour with it. Clone's result belongs to the caller.
TEST_F(GUITextureRectTest, CloneDrawsThroughItsOwnMirroredPlanes) {
    GUITextureRect templateRect("frame");
    templateRect.AddSymbolRect(&sheet, 0, GUIRect{0, 0, 10, 10})->SetMirror(GUISymbolRect::kMirrorX);
    templateRect.SetColor(ColorValue{0.0f, 1.0f, 0.0f, 1.0f});
    std::unique_ptr<GUITextureRect> copy(templateRect.Clone());
    EXPECT_EQ(2u, GUITextureRect::LiveNames().size());
    copy->Render();
    PlaneSymbol* plane = copy->GetSymbolRect(0)->plane;
    ASSERT_NE(nullptr, plane);
    EXPECT_EQ(nullptr, templateRect.GetSymbolRect(0)->plane);
    EXPECT_GT(plane->GetSymbol(0).uv[0], plane->GetSymbol(0).uv[2]);
    EXPECT_EQ(0xFF00FF00u, plane->GetSymbol(0).colors[0]);
}

TEST_F(GUITextureRectTest, RegistryKeepsOneNamePerLiveGroup) {
    {
        // Equal names are counted separately, so destroying one group must take out one entry, not
        // both.
        GUITextureRect a("a");
        GUITextureRect b("a");
        EXPECT_EQ(2u, GUITextureRect::LiveNames().size());
    }
    EXPECT_TRUE(GUITextureRect::LiveNames().empty());
    {
        GUITextureRect lost("lost");
        // Emptying the list while the group lives makes its destructor miss the name, which is
        // logged when the scope ends.
        GUITextureRect::LiveNames().clear();
    }
    EXPECT_TRUE(Logged("texture not registered: 'lost'"));
}

}  // namespace
}  // namespace guitest
