// Plane symbols, screen sprites and markers on the null device.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ScreenSymbolFixture.h"
#include "render/Camera.h"
#include "render/LayerManager.h"
#include "render/MarkerSprite.h"
#include "render/PlaneSymbol.h"
#include "render/RenderGeometry.h"
#include "render/SceneRoot.h"
#include "render/ScreenSprite.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

using PlaneSymbolTest = ScreenSymbolFixture;

TEST_F(PlaneSymbolTest, ShowRangeTable) {
    struct Case {
        int32_t first, count, result, drawn;
        const char* visible;
    };
    // A negative count stands for the number drawn now: from symbol 2 with 5 drawn, only 3 are
    // left before the end. A count that is too large is cut the same way, so 9 from symbol 3
    // becomes 2. A start outside 0 to 4 returns 0.
    const Case cases[] = {
        {2, -1, 1, 3, "00111"},  // the drawn count, cut to the end
        {0, 0, 1, 5, "11111"},   // empty from 0: every symbol
        {1, 0, 1, 0, "00000"},   // empty further on: none
        {1, 2, 1, 2, "01100"},  {3, 9, 1, 2, "00011"}, {-1, 2, 0, 5, "11111"},  // refused, nothing changed
        {5, 1, 0, 5, "11111"},
    };
    for (const Case& c : cases) {
        // A new plane for each case, because a refused range shows only as the starting state,
        // with all five symbols visible, left untouched.
        PlaneSymbol plane;
        plane.Resize(5, 1);
        EXPECT_EQ(c.result, plane.ShowRange(c.first, c.count));
        EXPECT_EQ(c.drawn, plane.GetDrawnCount());
        std::string visible;
        for (int32_t i = 0; i < 5; ++i) visible += plane.GetSymbol(i).visible ? '1' : '0';
        EXPECT_EQ(c.visible, visible) << c.first << " " << c.count;
    }
}

TEST_F(PlaneSymbolTest, VerticesArePixelCentredAndScaledFromTheVirtualScreen) {
    PlaneSymbol plane;
    plane.Resize(2, 1);
    plane.SetPosition(0, 10.0f, 20.0f);
    plane.SetSize(0, 30.0f, 40.0f);
    plane.SetSymbolUV(0, 0.25f, 0.5f, 0.75f, 1.0f);
    plane.SetCornerColor(PlaneSymbol::kTopRight | PlaneSymbol::kBottomLeft, 0, 0x80112233u);
    // Limits the plane to its first symbol. The vertices are filled by RebuildVertices from the
    // symbols, so the setters above show in them only after that call.
    plane.ShowRange(0, 1);
    plane.RebuildVertices();
    const PlaneSymbolVertex* v = plane.GetVertices();
    // Corners run top left, top right, bottom left, bottom right. Half a pixel is taken off each
    // edge: 10 - 0.5 = 9.5 on the left and 10 + 30 - 0.5 = 39.5 on the right.
    const float xs[4] = {9.5f, 39.5f, 9.5f, 39.5f};
    const float ys[4] = {19.5f, 19.5f, 59.5f, 59.5f};
    const float us[4] = {0.25f, 0.75f, 0.25f, 0.75f};
    const float vs[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    const uint32_t colors[4] = {0xFFFFFFFFu, 0x80112233u, 0x80112233u, 0xFFFFFFFFu};
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(xs[corner], v[corner].x);
        EXPECT_EQ(ys[corner], v[corner].y);
        EXPECT_EQ(0.0f, v[corner].z);
        EXPECT_EQ(0.5f, v[corner].rhw);
        EXPECT_EQ(us[corner], v[corner].u);
        EXPECT_EQ(vs[corner], v[corner].v);
        EXPECT_EQ(colors[corner], v[corner].color);
    }
    // The virtual screen is 800 x 600, so this doubles everything. The half pixel comes off after
    // the scaling: 10 * 2 - 0.5 = 19.5, and (20 + 40) * 2 - 0.5 = 119.5. Taken off before, it
    // would have been doubled too.
    UpdateScreenScale(1600, 1200);
    plane.SetVirtualScreen(1);
    plane.RebuildVertices();
    EXPECT_EQ(19.5f, v[0].x);
    EXPECT_EQ(119.5f, v[3].y);
}

TEST_F(PlaneSymbolTest, TextSymbolsComeFromTheFontRectangles) {
    PlaneSymbol text;
    text.SetTexture(Sheet(4));
    EXPECT_EQ(0, text.SetText(nullptr, 32, 1));
    // A character's rectangle is its code minus the given first code: '!' is 33, so 33 - 32 = 1,
    // and the space is 0. Rectangle 1 begins a sixteenth into the 256 pixel wide sheet and is 16
    // pixels wide.
    EXPECT_EQ(1, text.SetText("!# ", 32, 1));
    ASSERT_EQ(3, text.GetSymbolCount());
    EXPECT_EQ(1, text.GetSymbol(0).index);
    EXPECT_EQ(16.0f, text.GetSymbol(0).width);
    EXPECT_EQ(16.0f, text.GetSymbol(0).height);
    EXPECT_EQ(1.0f / 16.0f, text.GetSymbol(0).uv[0]);
    EXPECT_EQ(16.0f, text.GetSymbol(1).x);  // laid out in a row
    EXPECT_EQ(32.0f, text.GetSymbol(2).x);
    // Characters below the first one index before the table: the whole texture.
    text.SetText("\x1f", 32, 1);
    EXPECT_EQ(-1, text.GetSymbol(0).index);
    EXPECT_EQ(256.0f, text.GetSymbol(0).width);
    // The coordinates are u and v pairs in corner order, so entry 6 is the bottom right corner's
    // u.
    EXPECT_EQ(1.0f, text.GetSymbol(0).uv[6]);
    float width, height;
    text.SetText("!!!", 32, 1);
    text.GetBoundingRect(width, height);
    EXPECT_EQ(48.0f, width);
    EXPECT_EQ(16.0f, height);
    // The row is 48 wide, so centring it on 100 puts its left edge at 100 - 24 = 76.
    text.SetCentre(100.0f, 100.0f);
    EXPECT_EQ(76.0f, text.GetX());
    // The scale works on the whole row and not on each symbol in place: the symbols shrink to 8
    // wide while the row's centre stays at 100.
    text.ScaleAboutCentre(0.5f, 0.5f);
    float cx, cy;
    text.GetCentre(cx, cy);
    EXPECT_EQ(100.0f, cx);
    EXPECT_EQ(8.0f, text.GetSymbol(0).width);
}

TEST_F(PlaneSymbolTest, BlankTextCoversTheVirtualScreen) {
    PlaneSymbol plane;
    plane.SetTexture(Sheet(4));
    plane.ReserveBlankText(3);
    ASSERT_EQ(3, plane.GetSymbolCount());
    // The reserved symbols all lie on top of each other at the origin, each with the whole texture
    // over the whole virtual screen.
    for (int32_t i = 0; i < 3; ++i) {
        const PlaneSymbolItem& item = plane.GetSymbol(i);
        EXPECT_EQ(-1, item.index);
        EXPECT_EQ(0.0f, item.x);
        EXPECT_EQ(800.0f, item.width);
        EXPECT_EQ(600.0f, item.height);
        EXPECT_EQ(1.0f, item.uv[6]);
    }
    PlaneSymbol bare;  // without a texture: whole coordinates, the virtual screen's size
    bare.SetSingleImage();
    EXPECT_EQ(-1, bare.GetSymbol(0).index);
    EXPECT_EQ(800.0f, bare.GetSymbol(0).width);
    PlaneSymbol unsized;  // a texture without a device texture has no size
    TuvSet* set = new TuvSet();
    set->AddRef();
    unsized.SetSingleImage(set);
    // Unlike a plane with no texture at all, this one doesn't fall back to the virtual screen: the
    // symbol is 10 wide.
    EXPECT_EQ(10.0f, unsized.GetSymbol(0).width);
}

TEST_F(PlaneSymbolTest, OutOfRangeIndicesAndAnEmptyPlaneAreIgnored) {
    PlaneSymbol plane;
    plane.SetText("", 32, 1);
    EXPECT_EQ(0, plane.GetSymbolCount());
    // Index -1 addresses every symbol, and here there are none to move.
    plane.SetPosition(-1, 5.0f, 5.0f);
    plane.SetCentre(5.0f, 5.0f);
    float x, y;
    plane.GetCentre(x, y);
    // The outputs are written even for an empty plane, so callers never read them unset.
    EXPECT_EQ(0.0f, x);
    plane.Resize(2, 1);
    // With two symbols the valid indices are 0 and 1, so both 7 and 2 lie outside.
    plane.SetPosition(7, 1.0f, 1.0f);
    plane.SetSize(2, 1.0f, 1.0f);
    // SetCornerColor doesn't take -1 for every symbol as SetColor and SetSize do: the call is
    // ignored, and the colour checked at the end is still white.
    plane.SetCornerColor(15, -1, 0u);
    EXPECT_EQ(0, plane.SetSymbolUV(2, 0, 0, 1, 1));
    EXPECT_EQ(0, plane.FlipSymbolU(-1));
    EXPECT_EQ(1, plane.FlipSymbolV(1));
    // Flipping V swaps top and bottom, so the top left corner's v goes from 0 to 1.
    EXPECT_EQ(1.0f, plane.GetSymbol(1).uv[1]);
    EXPECT_EQ(0xFFFFFFFFu, plane.GetSymbol(0).colors[0]);
}

TEST_F(PlaneSymbolTest, RenderDrawsOnceThroughTheScreenBufferAndNothingWhenHidden) {
    PlaneSymbol plane;
    plane.SetTexture(Sheet(4));
    plane.SetText("!!!!", 32, 1);
    plane.SetBlendMode(1);
    const size_t before = Draws();
    plane.Render(1.0f);
    ASSERT_EQ(before + 1, Draws());
    EXPECT_NE(std::string::npos,
              Matching("DrawIndexedPrimitive").back().find(" 8 "));  // 4 quads, 8 triangles
    // Rendering hands the plane's blend mode to the engine, where it stays set after the draw.
    EXPECT_EQ(1, engine->GetBlendMode());
    plane.ShowRange(1, 0);
    plane.Render(1.0f);
    // Hiding the plane and choosing its range are separate: the range 0, 0 makes every symbol
    // visible again, but the hidden plane still draws nothing.
    plane.Hide();
    plane.ShowRange(0, 0);
    plane.Render(1.0f);
    EXPECT_EQ(before + 1, Draws());
}

// What the device was told of one frame: H1 and H0 where draws were hidden and shown again, D for a draw.
std::string HiddenDraws(const std::vector<std::string>& lines) {
    std::string sequence;
    for (const std::string& line : lines) {
        // rfind with position 0 matches only at the start of the line. "HideDraws" therefore can't
        // be taken for a line that starts with "Draw".
        if (line.rfind("HideDraws ", 0) == 0) sequence += line == "HideDraws 1" ? "H1 " : "H0 ";
        if (line.rfind("Draw", 0) == 0) sequence += "D ";
    }
    return sequence;
}

// The draws before an opaque plane that covers the screen are hidden, those after it are not; every object
// still renders. A plane that lets anything show through hides nothing.
TEST_F(PlaneSymbolTest, DrawsBeforeAnOpaquePlaneOverTheWholeScreenAreHidden) {
    // Each frame draws four planes in the order below, under, cover, over. In the covering cases
    // the first two fall between H1 and H0, while the cover itself and the one after it are shown.
    // The hidden cover makes no draw, which leaves three.
    const struct {
        const char* name;
        std::function<void(PlaneSymbol&)> change;
        const char* drawn;
    } cases[] = {
        {"opaque black over the screen", [](PlaneSymbol&) {}, "H1 D D H0 D D "},
        {"scaled from the virtual screen",
         [](PlaneSymbol& p) {
             // At twice the scale, 400 x 300 becomes the same 800 x 600 pixels as in the plain
             // case, so the test for covering has to use the scaled size.
             p.SetVirtualScreen(1);
             p.SetSize(-1, 400.0f, 300.0f);
             UpdateScreenScale(1600, 1200);
         },
         "H1 D D H0 D D "},
        {"one corner not opaque",
         [](PlaneSymbol& p) { p.SetCornerColor(PlaneSymbol::kBottomRight, 0, 0xFE000000u); }, "D D D D "},
        {"textured",
         [this](PlaneSymbol& p) {
             // The size is set again because SetSingleImage changes it; the texture is then the
             // only difference from the covering plane.
             p.SetSingleImage(Sheet(1));
             p.SetSize(-1, 800.0f, 600.0f);
         },
         "D D D D "},
        {"added light", [](PlaneSymbol& p) { p.SetBlendMode(3); }, "D D D D "},
        {"a pixel short", [](PlaneSymbol& p) { p.SetSize(-1, 799.0f, 600.0f); }, "D D D D "},
        {"a pixel down", [](PlaneSymbol& p) { p.SetPosition(-1, 0.0f, 1.0f); }, "D D D D "},
        {"hidden", [](PlaneSymbol& p) { p.Hide(); }, "D D D "},
    };
    for (const auto& c : cases) {
        PlaneSymbol over;  // the oldest member draws last
        over.SetSingleImage();
        over.SetSize(-1, 10.0f, 10.0f);
        PlaneSymbol cover;
        cover.SetSingleImage();
        cover.SetColor(-1, 0xFF000000u);
        cover.SetSize(-1, 800.0f, 600.0f);
        cover.SetBlendMode(1);
        // Applied once the cover is complete, so each case differs from a plane that hides by just
        // its own change.
        c.change(cover);
        PlaneSymbol under;
        under.SetSingleImage();
        under.SetSize(-1, 10.0f, 10.0f);
        PlaneSymbol below;  // a layer under the planes
        below.SetSingleImage();
        below.SetSize(-1, 10.0f, 10.0f);
        // Takes the plane out of the layer it joined when it was made, so that it belongs to
        // LAYER_FLATSYM alone.
        below.RemoveFromAllLayers();
        below.JoinLayer(LAYER_FLATSYM);
        // Drops what the setup sent to the device, leaving the commands of this frame only.
        Commands().Clear();
        engine->RenderFrame(0.0f);
        // The scale is shared by all planes. It goes back before the next case, whose planes would
        // otherwise be measured at the size a case before had set.
        UpdateScreenScale(800, 600);
        EXPECT_EQ(c.drawn, HiddenDraws(Commands().Lines())) << c.name;
    }
}

TEST_F(PlaneSymbolTest, StaticGeometryIsFilledOnceAndAgainAfterADeviceReset) {
    PlaneSymbol plane;
    plane.SetTexture(Sheet(4));
    // The last argument 0 gives the plane geometry of its own, where the 1 used in the other tests
    // goes through the shared screen buffer.
    plane.SetText("!!", 32, 0);
    ASSERT_NE(nullptr, plane.GetStaticGeometry());
    // Counted after the text is set, so only locks made by rendering are measured.
    const size_t locks = Matching("Lock vb").size();
    const size_t draws = Draws();
    plane.Render(1.0f);
    plane.Render(1.0f);
    EXPECT_EQ(draws + 2, Draws());
    // Two draws but one more lock: the first render fills the buffer and the second reuses it.
    EXPECT_EQ(locks + 1, Matching("Lock vb").size());
    EXPECT_EQ(4, plane.GetStaticGeometry()->GetPrimitiveCount());
    plane.OnDeviceLost();
    EXPECT_EQ(0, plane.AreDeviceResourcesValid());
    plane.OnDeviceReset();
    EXPECT_EQ(1, plane.AreDeviceResourcesValid());
    // The reset makes the resources valid again but doesn't fill them. The next render does that,
    // which is the second lock.
    plane.Render(1.0f);
    EXPECT_EQ(locks + 2, Matching("Lock vb").size());
}

TEST_F(PlaneSymbolTest, ScreenSpriteSortsItsRectangleAndBuildsFramesOrBrackets) {
    ScreenSprite sprite;
    // The corners are given in mixed order, and each axis is sorted on its own: x becomes 0 to 10
    // and y 5 to 20.
    sprite.SetRect(10.0f, 20.0f, 0.0f, 5.0f);
    EXPECT_EQ(0.0f, sprite.minX);
    EXPECT_EQ(5.0f, sprite.minY);
    EXPECT_EQ(10.0f, sprite.maxX);
    EXPECT_EQ(20.0f, sprite.maxY);
    ASSERT_EQ(4, sprite.GetSymbolCount());
    // Top, left, bottom and right bars, one pixel thick and lying just outside the rectangle. The
    // top bar starts at 0 - 1 and is 10 + 2 = 12 wide; the side bars are 15 + 2 = 17 high.
    const float frame[4][4] = {{-1, 4, 12, 1}, {-1, 4, 1, 17}, {-1, 20, 12, 1}, {10, 4, 1, 17}};
    for (int32_t i = 0; i < 4; ++i) {
        const PlaneSymbolItem& bar = sprite.GetSymbol(i);
        EXPECT_EQ(frame[i][0], bar.x);
        EXPECT_EQ(frame[i][1], bar.y);
        EXPECT_EQ(frame[i][2], bar.width);
        EXPECT_EQ(frame[i][3], bar.height);
    }
    sprite.SetColor(0, 0xFF00FF00u);
    sprite.SetFrameMode();
    ASSERT_EQ(8, sprite.GetSymbolCount());
    // The eight bracket pieces replace the four bars, and the colour set on symbol 0 beforehand
    // reaches the last of them.
    EXPECT_EQ(0xFF00FF00u, sprite.GetSymbol(7).colors[3]);
    const PlaneSymbolItem& bracket = sprite.GetSymbol(5);  // right edge, lower bracket
    EXPECT_EQ(10.0f, bracket.x);
    // A bracket covers 30 percent of the framed side: 17 * 0.3 = 5.1. The lower one ends at the
    // frame's bottom edge, 21, and so starts at 15.9.
    EXPECT_FLOAT_EQ(21.0f - 17.0f * 0.3f, bracket.y);
    EXPECT_FLOAT_EQ(17.0f * 0.3f, bracket.height);
}

TEST_F(PlaneSymbolTest, WorldSpriteBracketsTheProjectedNode) {
    SceneCamera();
    SceneNode marked;
    WorldSprite sprite;
    sprite.Render(1.0f);  // not attached: nothing
    // Still the value from before any projection, since a render without a parent returns before
    // it moves the rectangle.
    EXPECT_EQ(10.0f, sprite.maxX);
    sprite.GetNode()->AttachTo(&marked, 1);
    const size_t before = Draws();
    sprite.Render(1.0f);
    EXPECT_EQ(before + 1, Draws());
    // Half the side of 40 is taken off the screen's centre: 400 - 20 = 380 on the left, and 300 +
    // 20 = 320 at the bottom.
    EXPECT_FLOAT_EQ(380.0f, sprite.minX);  // the screen centre, side 40
    EXPECT_FLOAT_EQ(320.0f, sprite.maxY);
    marked.SetPosition({0.0f, 0.0f, -20.0f});  // behind the camera
    sprite.Render(1.0f);
    EXPECT_EQ(before + 1, Draws());
}

TEST_F(PlaneSymbolTest, ANodeDeletedWithItsParentLeavesTheSpriteDetached) {
    auto* marked = new SceneNode;
    WorldSprite sprite;
    sprite.GetNode()->AttachTo(marked, 1);
    // Deleting the parent deletes the sprite's node with it, while the sprite lives on. It has to
    // drop its pointer to the node, or the render below would use freed memory.
    delete marked;
    EXPECT_EQ(nullptr, sprite.GetNode());
    sprite.Render(1.0f);
}

TEST_F(PlaneSymbolTest, MarkerScalesWithDistanceAndVanishesBeyondTheFarDistance) {
    SceneCamera();
    SceneNode followed;
    auto* marker = new MarkerSprite;
    // From here the followed node owns the marker, so the test must not delete it.
    marker->AttachTo(&followed, 1);
    marker->GetSymbol()->SetTexture(Sheet(1));
    marker->GetSymbol()->SetSingleImage();
    marker->flags = MarkerSprite::kScaleDistance | MarkerSprite::kCentre;
    marker->nearDistance = 5.0f;
    marker->farDistance = 50.0f;
    const size_t before = Draws();
    marker->RenderSymbol(1.0f);
    EXPECT_EQ(before + 1, Draws());
    // At this distance, between near and far, the scale lies strictly between the smallest, 0.1,
    // and full size.
    EXPECT_GT(marker->scale, 0.1f);
    EXPECT_LT(marker->scale, 1.0f);
    float cx, cy;
    marker->GetSymbol()->GetCentre(cx, cy);
    // kCentre places the symbol's middle, and not its corner, on the projected point, which is the
    // centre of the 800 x 600 screen.
    EXPECT_EQ(400.0f, cx);
    EXPECT_EQ(300.0f, cy);
    followed.SetPosition({0.0f, 0.0f, 100.0f});
    marker->RenderSymbol(1.0f);
    EXPECT_EQ(before + 1, Draws());  // beyond the far distance and not kept: not drawn
    marker->flags |= MarkerSprite::kKeepSmallest;
    marker->RenderSymbol(1.0f);
    EXPECT_EQ(before + 2, Draws());
    // With kKeepSmallest a marker beyond the far distance stays visible, and its scale stops at
    // 0.1.
    EXPECT_FLOAT_EQ(0.1f, marker->scale);
    followed.SetPosition({0.0f, 0.0f, -20.0f});
    marker->RenderSymbol(1.0f);
    // Behind the camera the depth is set to the largest float, farther than any real distance.
    EXPECT_EQ(3.4028235e38f, marker->depth);
    // Deleted with the node it follows.
}

}  // namespace
