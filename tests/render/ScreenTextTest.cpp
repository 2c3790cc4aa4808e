// Engine3D's screen text: the frames-per-second label with its font on the null device, and the label's end
// when the program shuts down in Root's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "render/Engine3D.h"
#include "render/PlaneSymbol.h"
#include "render/TuvSet.h"
#include "support/TestRoot.h"
#include "tools/mesh/TuvWriter.h"

namespace {

using Lines = std::vector<std::string>;

// Draws short texts through the engine with a small font made on the spot, then reads the null
// device's command log and the label's symbols and vertices to see what came out. Tests that need
// glyphs write the font before InitEngine, because the label gets its font while the engine
// starts; one test leaves the font out on purpose. The last two tests end the label from either
// side, by the layers or by the engine, and the other side must then find nothing left to end.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 9;

class ScreenTextTest : public SceneFixture {
protected:
    // The screen font: a 128 x 128 texture with a 16 x 14 grid of 8 x 9 glyphs, one per byte from 32 on.
    void WriteFont() {
        // The grid fills the full width (16 * 8 = 128) but only 14 * 9 = 126 of the 128 rows, so
        // the lowest two rows belong to no glyph.
        WriteTexture("fonts/int02.fnt", 128, 128);
        imd::TuvDescription tuv{128.0f, 128.0f, {}};
        for (int glyph = 0; glyph < 224; ++glyph) {
            const float left = float(glyph % 16 * kCellWidth), top = float(glyph / 16 * kCellHeight);
            tuv.rects.push_back({left, top, left + kCellWidth, top + kCellHeight});
        }
        WriteFile("data/texture/fonts/int02.tuv", imd::WriteTuvText(tuv));
    }

    // The commands of one call of DrawScreenText.
    Lines DrawText(const char* text) {
        // Cleared first, so the returned lines hold this call's commands and nothing from start-up
        // or an earlier text.
        Commands().Clear();
        engine->DrawScreenText(text, 0xff102030, 10, 20);
        return Commands().Lines();
    }

    // Root's shutdown when the game ended without releasing the engine: the layers go first (the plane
    // symbols, then the resource managers with their textures and fonts), the engine after them.
    void ShutDownInRootsOrder() {
        // The engine is still alive when this returns; callers reset it themselves afterwards.
        // Root's pointers are cleared along with the managers, so the engine's own end meets null
        // there and not a manager that is gone.
        layers.DeleteAllLayers();
        textures = nullptr;
        meshes = nullptr;
        materials = nullptr;
        root->g_TextureManager = nullptr;
        root->g_MeshManager = nullptr;
        root->g_MaterialManager = nullptr;
    }

    // Matches at the start of a line only. A trailing space in the prefix matters: "SetTexture 0 "
    // keeps to stage 0.
    static Lines StartingWith(const Lines& lines, const std::string& prefix) {
        Lines found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

    // Counts over the whole log since the test began. The search resumes one character after each
    // hit, so overlapping matches count separately.
    size_t Occurrences(const std::string& text) const {
        size_t count = 0;
        const std::string all = log.Text();
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
        return count;
    }
};

TEST_F(ScreenTextTest, TextDrawsOneGlyphQuadPerCharacterWithTheFontBound) {
    WriteFont();
    ASSERT_EQ(0, InitEngine());
    PlaneSymbol* label = engine->GetFpsLabel();
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, label->GetTexture());
    ASSERT_NE(nullptr, label->GetTexture()->GetDeviceTexture());

    // The text goes to (10, 20), set in DrawText; the vertex positions checked below build on
    // that.
    const Lines lines = DrawText("Hi!");
    const Lines draws = StartingWith(lines, "DrawIndexedPrimitive");
    ASSERT_EQ(1u, draws.size());
    // Three quads: 12 vertices, 6 triangles.
    EXPECT_NE(std::string::npos, draws[0].find(" 12 0 6 ")) << draws[0];
    const Lines binds = StartingWith(lines, "SetTexture 0 ");
    ASSERT_FALSE(binds.empty());
    // The first 17 characters are exactly the length of "SetTexture 0 null", so whatever follows
    // on the line cannot hide an unbound texture.
    EXPECT_NE("SetTexture 0 null", binds.back().substr(0, 17));

    ASSERT_EQ(3, label->GetSymbolCount());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(float(kCellWidth), label->GetSymbol(i).width) << i;
        EXPECT_FLOAT_EQ(float(kCellHeight), label->GetSymbol(i).height) << i;
    }
    // 'i' is glyph 73: column 9, row 4 of the grid.
    EXPECT_FLOAT_EQ(9 * kCellWidth / 128.0f, label->GetSymbol(1).uv[0]);
    EXPECT_FLOAT_EQ(4 * kCellHeight / 128.0f, label->GetSymbol(1).uv[1]);
    // Each glyph has four vertices, so vertex 4 is the first corner of the second glyph: x = 10 +
    // 8 - 0.5 = 17.5 and y = 19.5.
    EXPECT_FLOAT_EQ(10.0f + kCellWidth - 0.5f, label->GetVertices()[4].x);
    EXPECT_FLOAT_EQ(20.0f - 0.5f, label->GetVertices()[4].y);
    EXPECT_EQ(0, label->IsShown());

    // A reset makes the label again with the same font.
    ASSERT_EQ(1, engine->ResetDevice());
    // Fetched again from the engine, since the pointer in label dates from before the reset.
    ASSERT_NE(nullptr, engine->GetFpsLabel());
    EXPECT_EQ(1u, StartingWith(DrawText("ok"), "DrawIndexedPrimitive").size());
}

TEST_F(ScreenTextTest, TheGlyphsAreBlendedOverTheViewWhateverWasDrawnBefore) {
    WriteFont();
    ASSERT_EQ(0, InitEngine());
    // Set before DrawText clears the commands, so the blend states looked for below must come from
    // the text call itself.
    engine->SetBlendMode(0);
    const Lines lines = DrawText("fps");
    const auto at = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    const auto draw = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("DrawIndexedPrimitive", 0) == 0;
    });
    // Needed for the comparisons below: with no draw, this would be the end of the list and any
    // state found would count as earlier. A state that is missing gives the end itself and fails.
    ASSERT_NE(lines.end(), draw);
    for (const char* state :
         {"SetRenderState AlphaBlendEnable 1", "SetRenderState SrcBlend 5", "SetRenderState DestBlend 6"})
        EXPECT_LT(at(state), draw) << state;
}

// A missing font does not stop the engine from starting, and the label exists all the same. The
// one error comes at start-up; the log size taken after it shows that later frames and texts add
// nothing.
TEST_F(ScreenTextTest, WithoutTheFontFileTheErrorIsLoggedOnceAndNothingIsDrawn) {
    ASSERT_EQ(0, InitEngine());
    ASSERT_NE(nullptr, engine->GetFpsLabel());
    EXPECT_EQ(1u, Occurrences("int02.fnt")) << log.Text();
    const size_t logged = log.Text().size();

    engine->m_showFps = 1;
    screenLog->AddLine("hello", 0xff00ff00);
    Commands().Clear();
    for (int i = 0; i < 3; ++i) engine->RenderFrame(1.0f);
    EXPECT_TRUE(Matching("DrawIndexedPrimitive").empty());
    // The label is returned even though nothing is drawn; null is the answer only once the label
    // is gone, as in the shutdown test.
    EXPECT_EQ(engine->GetFpsLabel(), engine->DrawScreenText("abc", 0xffffffff, 0, 0));
    EXPECT_TRUE(Matching("DrawIndexedPrimitive").empty());
    EXPECT_EQ(logged, log.Text().size()) << log.Text().substr(logged);
}

TEST_F(ScreenTextTest, ShutdownInRootsOrderEndsTheLabelOnceBeforeItsFont) {
    WriteFont();
    ASSERT_EQ(0, InitEngine());
    engine->m_showFps = 1;
    engine->RenderFrame(1.0f);
    ASSERT_NE(nullptr, engine->GetFpsLabel());

    ShutDownInRootsOrder();
    // The layers ended the label and the engine already knows it, so the reset below has no stale
    // pointer to end a second time.
    EXPECT_EQ(nullptr, engine->GetFpsLabel());
    EXPECT_EQ(nullptr, engine->DrawScreenText("x", 0, 0, 0));
    // No check follows: the test passes if the engine can be destroyed after its layers and
    // managers.
    engine.reset();
}

TEST_F(ScreenTextTest, ReleasedEngineLeavesNothingForTheLayersToEnd) {
    WriteFont();
    ASSERT_EQ(0, InitEngine());
    // The opposite order to the test above: the engine gives up its label first, and the layers
    // must then cope without it.
    ASSERT_EQ(0, engine->Release(0));
    EXPECT_EQ(nullptr, engine->GetFpsLabel());
    ShutDownInRootsOrder();
    engine.reset();
}

}  // namespace
