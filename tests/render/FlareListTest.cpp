// Flare lights: the letter codes of the point names, blinking and flashing, size and growth, one draw call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshFixture.h"
#include "render/Camera.h"
#include "render/FlareList.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "tools/mesh/TuvWriter.h"

namespace {

// One row of the table below: a full point name and the values that ParseCodes must leave in the
// entry.
struct Codes {
    const char* name;
    int32_t mode;
    float speed;
    float startPhase;
    float growth;
    int32_t sizeFlag;
    int32_t colorFlag;
    int32_t symbol;
};

FlareEntry Parsed(const char* fullName) {
    // The point is static so that the address handed to Init stays valid after the return. It is
    // overwritten by each call, so only the newest entry should be used together with its point.
    static RefPoint point;
    point = RefPoint();
    point.SetFullName(fullName);
    FlareEntry entry;
    // The codes can be read without a mesh, so null is passed for it.
    entry.Init(nullptr, &point);
    entry.ParseCodes();
    return entry;
}

TEST(FlareCodesTest, LettersAreReadInTheirFixedOrderWhereverTheyStand) {
    // The number after S is in tenths: S20 gives 2 cycles a second and S5 gives 0.5. S500 is
    // refused and leaves the 10 that T1 brings, while a bare S reads as 0. F is in percent, so f50
    // starts at phase 0.5. G100 is accepted and G101 falls back to 1. The number after U follows C
    // rules, where a leading zero means octal, so U010 is 8.
    const Codes cases[] = {
        {"FLARE:", 0, 0.0f, 0.0f, 1.0f, 0, 0, 0},      {"FLARE:T1", 1, 10.0f, 0.0f, 1.0f, 0, 0, 0},
        {"FLARE:T2S5", 2, 0.5f, 0.0f, 1.0f, 0, 0, 0},  {"FLARE:S20T1", 1, 2.0f, 0.0f, 1.0f, 0, 0, 0},
        {"FLARE:T1S20", 1, 2.0f, 0.0f, 1.0f, 0, 0, 0}, {"FLARE:T1S0", 1, 0.0f, 0.0f, 1.0f, 0, 0, 0},
        {"FLARE:T1S", 1, 0.0f, 0.0f, 1.0f, 0, 0, 0},   {"FLARE:T1S500", 1, 10.0f, 0.0f, 1.0f, 0, 0, 0},
        {"FLARE:T", 0, 0.0f, 0.0f, 1.0f, 0, 0, 0},     {"FLARE:T7", 0, 0.0f, 0.0f, 1.0f, 0, 0, 0},
        {"flare:f50", 0, 0.0f, 0.5f, 1.0f, 0, 0, 0},   {"FLARE:G100", 0, 0.0f, 0.0f, 100.0f, 0, 0, 0},
        {"FLARE:G101", 0, 0.0f, 0.0f, 1.0f, 0, 0, 0},  {"FLARE:T1C", 1, 10.0f, 0.0f, 1.0f, 0, 1, 0},
        {"FLARE:T1CR", 1, 10.0f, 0.0f, 1.0f, 1, 1, 0}, {"FLARE:U3", 0, 0.0f, 0.0f, 1.0f, 0, 0, 3},
        {"FLARE:U010", 0, 0.0f, 0.0f, 1.0f, 0, 0, 8},  {"FLARE:U-2", 0, 0.0f, 0.0f, 1.0f, 0, 0, 0},
    };
    for (const Codes& c : cases) {
        SCOPED_TRACE(c.name);
        const FlareEntry entry = Parsed(c.name);
        EXPECT_EQ(c.mode, entry.m_mode);
        EXPECT_FLOAT_EQ(c.speed, entry.m_speed);
        EXPECT_FLOAT_EQ(c.startPhase, entry.m_startPhase);
        // The running phase must begin at the start phase, not at 0.
        EXPECT_FLOAT_EQ(c.startPhase, entry.m_phase);
        EXPECT_FLOAT_EQ(c.growth, entry.m_growth);
        EXPECT_EQ(c.sizeFlag, entry.m_sizeFlag);
        EXPECT_EQ(c.colorFlag, entry.m_colorFlag);
        EXPECT_EQ(c.symbol, entry.m_symbol);
    }
}

class FlareListTest : public MeshFixture {
protected:
    // A mesh with the flare points at the given positions, in view, enabled and opaque.
    std::unique_ptr<MeshObject> FlareMesh(const std::vector<imd::RefPoint>& points) {
        imd::Mesh source = Triangle();
        source.refPoints = points;
        WriteMesh("lights", source);
        auto mesh = std::make_unique<MeshObject>("lights");
        // Both settings matter to the tests: the lights of a hidden mesh stand still, and those of
        // a nearly transparent one are not drawn.
        mesh->SetVisibleMark(1);
        mesh->m_opacity = 1.0f;
        return mesh;
    }
    // With the default white, a colour channel of the entry shows the pulse factor directly.
    static imd::RefPoint Flare(const std::string& codes, uint32_t color = 0xffffffff) {
        imd::RefPoint point = Point("FLARE:" + codes);
        point.color = color;
        return point;
    }
    // The list is looked up on each call because one test replaces the scene, which would leave a
    // stored reference dangling.
    FlareList& Flares() { return *scene->GetFlareList(); }
};

TEST_F(FlareListTest, UnreadableFlareSymbolsAreLogged) {
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow,
    // and the E of ELF is one.
    WriteFile("data/texture/flare.tuv",
              "\x7f"
              "ELF garbage\n");
    // The symbols are read while the list is being built, so the message is expected without any
    // further call.
    FlareList flares(nullptr);
    EXPECT_TRUE(Logged("FlareList: cannot read the flare symbols of DATA\\TEXTURE\\flare.tuv"));
}

TEST_F(FlareListTest, EveryFlarePointBecomesALightUntilItsMeshGoes) {
    auto mesh = FlareMesh({Flare("T1"), Flare("T2"), Point("SMALLGUN:S1")});
    EXPECT_EQ(1, mesh->HasFlares());
    ASSERT_EQ(2, Flares().GetEntryCount());
    // Each light has four vertices, so two lights give 8. The SMALLGUN point adds nothing,
    // although its name also contains S1.
    EXPECT_EQ(8, Flares().GetVertices().Count());
    EXPECT_EQ(mesh.get(), Flares().GetEntry(0)->m_mesh);
    // A second mesh from the same file brings its own two entries; lights are not shared the way
    // geometry is.
    auto other = std::make_unique<MeshObject>("lights");
    EXPECT_EQ(4, Flares().GetEntryCount());
    mesh.reset();
    ASSERT_EQ(2, Flares().GetEntryCount());
    // Removal closes the gap, so the entries of the remaining mesh move to the front. An index or
    // pointer into the list must not be kept across it.
    EXPECT_EQ(other.get(), Flares().GetEntry(0)->m_mesh);
    // No light belongs to a null mesh, so nothing is removed and the result is 0.
    EXPECT_EQ(0, FlareList::RemoveMeshFlares(&Flares(), nullptr));
}

TEST_F(FlareListTest, ABlinkingLightRunsFromFullToBlackAndBack) {
    // Red is 0 in this colour and would look black at any phase, so the test watches green, which
    // is full.
    auto mesh = FlareMesh({Flare("T1", 0xff00ff80)});
    FlareEntry& entry = *Flares().GetEntry(0);
    Flares().Update3(0.05f);  // half a cycle at ten cycles a second
    EXPECT_NEAR(0.0f, entry.m_color.g, 1e-5f);
    Flares().Update3(0.05f);
    EXPECT_NEAR(1.0f, entry.m_color.g, 1e-5f);
    EXPECT_NEAR(1.0f, entry.m_color.a, 1e-5f);
    // A hidden mesh holds its lights where they were.
    Flares().Update3(0.025f);
    // After 0.025 s the phase is 0.25, between full and black. A further 0.025 s would bring the
    // light to black if it kept running, so an unchanged value shows that it stopped.
    const float quarter = entry.m_color.g;
    mesh->SetVisibleMark(0);
    Flares().Update3(0.025f);
    EXPECT_EQ(quarter, entry.m_color.g);
}

TEST_F(FlareListTest, AFlashLightsOnlyAtTheEndOfItsCycle) {
    // S5 means half a cycle a second, so the phase grows by half the seconds passed: 0.5, then 0.5
    // + 0.4 = 0.9, then 0.9 + 0.08 = 0.98.
    auto mesh = FlareMesh({Flare("T2S5")});
    FlareEntry& entry = *Flares().GetEntry(0);
    Flares().Update3(1.0f);  // phase 0.5
    EXPECT_EQ(0.0f, entry.m_color.r);
    Flares().Update3(0.8f);  // phase 0.9: not yet
    EXPECT_EQ(0.0f, entry.m_color.r);
    Flares().Update3(0.16f);  // phase 0.98: k = 0.4
    EXPECT_NEAR(0.4f, entry.m_color.r, 1e-4f);
    Flares().Update3(0.08f);  // phase 0.02 of the next cycle
    EXPECT_EQ(0.0f, entry.m_color.r);
}

TEST_F(FlareListTest, ColourAndSizeFlagsChooseWhatThePulseChanges) {
    auto mesh = FlareMesh({Flare("T1C"), Flare("T1CR")});
    // A quarter of a cycle brings the pulse factor to 0.5. C keeps it away from the colour, and R
    // applies it to the size, so the first light does not change at all and the second shrinks to
    // half.
    Flares().Update3(0.025f);
    EXPECT_EQ(1.0f, Flares().GetEntry(0)->m_color.r);
    EXPECT_EQ(1.0f, Flares().GetEntry(0)->m_sizeScaleX);
    EXPECT_EQ(1.0f, Flares().GetEntry(1)->m_color.r);
    EXPECT_NEAR(0.5f, Flares().GetEntry(1)->m_sizeScaleY, 1e-5f);
}

TEST_F(FlareListTest, AllVisibleLightsAreDrawnInOneCall) {
    // The sheet is 4 by 4 with two symbols, so symbol 1 covers 0.5 to 1 in both directions.
    WriteFile("data/texture/flare.tuv", imd::WriteTuvText({4, 4, {{0, 0, 2, 2}, {2, 2, 4, 4}}}));
    // The scene's list took its symbols when it was created, so a new scene is needed to see the
    // file just written. The reset comes first because otherwise the new scene would be built
    // while the old one still exists.
    scene.reset();
    scene = std::make_unique<SceneRoot>();
    ASSERT_EQ(2, Flares().GetRects().GetCount());
    imd::RefPoint big = Flare("U1", 0xffff0000);
    big.scale = {2, 4, 1};
    auto mesh = FlareMesh({big, Flare("U3"), Flare("G100")});
    // The camera at the origin looking along +z: view space is world space.
    Camera* camera = scene->GetActiveCamera();
    camera->SetPosition(Vec3::Zero);
    camera->SetRotation(Quaternion::Identity);
    camera->Render(0.0f);
    mesh->SetPosition({0, 0, 10});
    mesh->m_opacity = 0.5f;

    // Commands recorded so far are dropped, so that the count below covers the flare drawing
    // alone.
    Commands().Clear();
    Flares().Render(0.0f);
    EXPECT_EQ(3, Flares().GetVisibleCount());
    const auto draws = Matching("DrawIndexedPrimitive");
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(" 6 h=")) << draws[0];  // 3 quads, 6 triangles

    // Vertices 0 to 3 belong to the first light, 4 to 7 to the second and 8 to 11 to the third.
    const VertexXyzColorTex* v = Flares().GetVertices().Data();
    // Half size at opacity 0.5, centred on the point.
    EXPECT_FLOAT_EQ(-0.5f, v[0].x);
    // The scale of 2 by 4 is halved by the opacity to 1 by 2, so the first corner lies at x = -0.5
    // and y = 1.
    EXPECT_FLOAT_EQ(1.0f, v[0].y);
    EXPECT_FLOAT_EQ(10.0f, v[0].z);
    // Opacity acts on the size only; the colour keeps its full alpha.
    EXPECT_EQ(0xffff0000u, v[0].color);
    // Symbol 1 of the set; symbol 3 does not exist and takes the whole texture.
    EXPECT_FLOAT_EQ(0.5f, v[0].u);
    EXPECT_FLOAT_EQ(1.0f, v[3].v);
    EXPECT_FLOAT_EQ(1.0f, v[5].u);
    EXPECT_FLOAT_EQ(0.0f, v[4].v);
    // Growth 100 at depth 10: 2 x log2(101) + 1 times larger.
    const float grown = 0.5f * (2.0f * std::log2(101.0f) + 1.0f);
    // This is the width of the third quad. Its scale is 1, halved by the opacity, and log2(101) is
    // about 6.66, so it comes to about 0.5 * 14.32 = 7.16.
    EXPECT_NEAR(grown, v[9].x - v[8].x, 1e-4f);

    // A nearly transparent mesh shows none of its lights.
    mesh->m_opacity = 0.04f;
    Commands().Clear();
    Flares().Render(0.0f);
    EXPECT_EQ(0, Flares().GetVisibleCount());
    EXPECT_EQ(0u, Matching("DrawIndexedPrimitive").size());
}

}  // namespace
