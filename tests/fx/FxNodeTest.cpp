/*
 * Drives a small quad effect through the update and render passes and checks when it is culled,
 * when its vertices are built again and how many draw calls it takes. An update comes first, then
 * the recorded device commands are cleared where draws are counted, then a draw fills them again,
 * so the order of these calls decides what each count means. The build counter on the probe runs
 * on over a test, while the drawn quad total is a static of the scene root. The last test needs no
 * scene and checks the curve helpers with plain numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FxFixture.h"
#include "core/MainINI.h"
#include "fx/FxNode.h"

namespace {

// An effect of n quads around its origin that counts its builds.
class ProbeFx : public FxNode {
public:
    // Stacks all quads on the node's origin, since only the build count and the draw calls matter
    // here. It writes four vertices per quad, so AllocateQuads must have sized m_vertices first.
    int32_t BuildGeometry(const Matrix4& matrix) override {
        ++builds;
        const Vec3 centre = Vec3TransformCoord(Vec3::Zero, matrix);
        for (int32_t q = 0; q < m_quadCount; ++q) {
            Vec3 corners[4];
            BuildRotatedQuad(centre, 1.0f, 1.0f, 0.0f, corners);
            for (int32_t k = 0; k < 4; ++k)
                m_vertices[static_cast<size_t>(q * 4 + k)] = {corners[k].x, corners[k].y, corners[k].z,
                                                              0xffffffff,   0.0f,         0.0f};
        }
        UploadVertices();
        return 1;
    }
    int32_t builds = 0;
};

class FxNodeTest : public FxFixture {
protected:
    void SetUp() override {
        FxFixture::SetUp();
        PlaceCamera(Vec3::Zero);
    }
    // The hold switches are static, so one left at 1 would hide effects in the tests that follow.
    void TearDown() override {
        for (int32_t& hold : DebugKeys::Hold) hold = 0;
        FxFixture::TearDown();
    }
    ProbeFx* MakeProbe(const Vec3& position, int32_t quads, float cullRadius) {
        auto* probe = new ProbeFx();
        probe->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        probe->SetPosition(position);
        probe->AllocateQuads(quads, 0);
        probe->m_cullRadius = cullRadius;
        return probe;
    }
    // Counts what was recorded since the last Commands().Clear(), so clear just before the draw to
    // be measured.
    size_t Draws() { return Matching("DrawIndexedPrimitive").size(); }
};

TEST_F(FxNodeTest, DrawsOnlyWithQuadsAndInsideTheViewWhenCulled) {
    const struct {
        float z;
        int32_t quads;
        float cullRadius;
        int32_t drawn;
    } cases[] = {
        {10.0f, 0, 0.0f, 0},   // nothing to draw, nothing built
        {-10.0f, 2, 0.0f, 1},  // never culled, even behind the camera
        {-10.0f, 2, 1.0f, 0},  // its sphere is out of view
        {10.0f, 2, 1.0f, 1},
    };
    for (const auto& c : cases) {
        ProbeFx* probe = MakeProbe({0.0f, 0.0f, c.z}, c.quads, c.cullRadius);
        Update(0.1f);
        Commands().Clear();
        Draw();
        EXPECT_EQ(c.drawn, probe->WasDrawnLastFrame()) << c.z << " " << c.quads << " " << c.cullRadius;
        EXPECT_EQ(c.drawn, probe->builds) << c.z;
        EXPECT_EQ(static_cast<size_t>(c.drawn), Draws()) << c.z;
        Vec3 centre;
        float radius = 0.0f;
        EXPECT_EQ(c.drawn, probe->GetSortPosition(1.0f, centre, radius)) << c.z;
        // Without this the next case would also count this probe's draw calls.
        delete probe;
    }
}

TEST_F(FxNodeTest, GeometryIsBuiltAgainOnlyWhenTheNodeOrTheCameraMovedOrItWasInvalid) {
    ProbeFx* probe = MakeProbe({0.0f, 0.0f, 10.0f}, 1, 0.0f);
    Update(0.1f);
    Draw();
    Update(0.1f);
    Draw();  // both stood still for a whole update
    EXPECT_EQ(1, probe->builds);
    const struct {
        const char* change;
        // Running total, starting from the one build above: each change adds exactly one, and
        // "none" leaves it at 4.
        int32_t builds;
    } steps[] = {{"node", 2}, {"camera", 3}, {"invalid", 4}, {"none", 4}};
    for (const auto& step : steps) {
        const std::string change = step.change;
        if (change == "node") probe->Translate({0.0f, 1.0f, 0.0f});
        if (change == "camera") camera->Translate({1.0f, 0.0f, 0.0f});
        Update(0.1f);
        // Comes after the update and with nothing moved, so only the new allocation can cause this
        // build.
        if (change == "invalid") probe->AllocateQuads(1, 0);
        Draw();
        EXPECT_EQ(step.builds, probe->builds) << step.change;
        Update(0.1f);
        Draw();  // still again: the last build stands
        EXPECT_EQ(step.builds, probe->builds) << step.change;
    }
}

TEST_F(FxNodeTest, HoldSwitchZeroHidesEffectsAndTheCountOfDrawnQuadsRestartsWithTheLayer) {
    MakeProbe({0.0f, 0.0f, 10.0f}, 3, 0.0f);
    MakeProbe({0.0f, 0.0f, 12.0f}, 2, 0.0f);
    Update(0.1f);
    Draw();
    EXPECT_EQ(5, SceneRoot::s_drawnParticles);
    // No update lies between the two draws; a total that was not reset would read 10 here.
    Draw();
    EXPECT_EQ(5, SceneRoot::s_drawnParticles);  // counted again from 0 at the layer's begin
    DebugKeys::Hold[0] = 1;
    Commands().Clear();
    Draw();
    EXPECT_EQ(0, SceneRoot::s_drawnParticles);
    EXPECT_EQ(0u, Draws());
}

TEST_F(FxNodeTest, OwnBufferAndLargeBatchesDraw) {
    // A batch larger than the shared buffer (5000 quads) goes in two draws; an own buffer in one.
    ProbeFx* streamed = MakeProbe({0.0f, 0.0f, 10.0f}, 6000, 0.0f);
    Update(0.1f);
    Commands().Clear();
    Draw();
    EXPECT_EQ(2u, Draws());
    // The quads of both draws are summed: 5000 + 1000.
    EXPECT_EQ(6000, SceneRoot::s_drawnParticles);
    delete streamed;

    ProbeFx* owned = MakeProbe({0.0f, 0.0f, 10.0f}, 6000, 0.0f);
    // Replaces the allocation MakeProbe made without an own buffer.
    owned->AllocateQuads(6000, 1);
    EXPECT_EQ(1, owned->HasOwnBuffer());
    Update(0.1f);
    Commands().Clear();
    Draw();
    const auto draws = Matching("DrawIndexedPrimitive");
    ASSERT_EQ(1u, draws.size());
    // 6000 quads give 6000 * 4 = 24000 vertices and 6000 * 2 = 12000 triangles.
    EXPECT_NE(std::string::npos, draws[0].find(" 0 0 24000 0 12000 ")) << draws[0];
}

// Between 1 and 3, kind 0 rises evenly (1 + 2 * 0.25 = 1.5), kind 1 falls evenly (3 - 0.5 = 2.5)
// and kind 2 peaks at x = 0.5. Kind 3 at 0.25 is already halfway through a quarter sine, about
// 2.41, and kind 7 gives the start value.
TEST(FxCurvesTest, CurvesByKind) {
    const struct {
        int32_t kind;
        float x, value;
    } cases[] = {
        {0, 0.25f, 1.5f}, {1, 0.25f, 2.5f}, {2, 0.25f, 2.0f},
        {2, 0.75f, 2.0f}, {2, 0.5f, 3.0f},  {3, 0.25f, 1.0f + 2.0f * std::sin(0.5f * 1.5707964f)},
        {7, 0.9f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value, AnimateFloat(c.kind, 1.0f, 3.0f, c.x), 1e-5f) << c.kind;
    EXPECT_NEAR(2.0f - 2.0f * std::cos(0.5f * 1.5707964f), EaseInFloat(0.0f, 0.5f, 2.0f), 1e-5f);
    // 6 equals 2 * (1 + 2); with -3 the same sum would be -4, but the result stops at 0.
    EXPECT_EQ(6.0f, ClampedScale(2.0f, 2.0f, 5.0f));
    EXPECT_EQ(0.0f, ClampedScale(2.0f, -3.0f, 5.0f));
    EXPECT_NEAR(0.25f, WrapPhase(2.25f), 1e-6f);
}

}  // namespace
