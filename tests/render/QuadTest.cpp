/*
 * Checks the corner arithmetic of the quad builders, the colour and 2D vector helpers, and the
 * moments at which the quad batch draws. The builder tests call free functions with no engine
 * running; the batch test starts one, takes quads inside a scene and then reads the logged draw
 * commands. Corners are expected in the order top left, top right, bottom left, bottom right.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EngineFixture.h"
#include "core/MathExpect.h"
#include "render/QuadBatch.h"
#include "render/QuadBuilders.h"
#include "render/RenderDevice.h"

namespace {

TEST(QuadBuildersTest, RotatedCornersInVertexOrder) {
    Vec3 q[4];
    // Half of the 4 by 2 size goes each way from the centre, so x runs from -1 to 3 and y from 1
    // to 3 while z stays 3.
    BuildRotatedQuad({1.0f, 2.0f, 3.0f}, 4.0f, 2.0f, 0.0f, q);
    EXPECT_TRUE(VecNear(q[0], {-1.0f, 3.0f, 3.0f}));
    EXPECT_TRUE(VecNear(q[1], {3.0f, 3.0f, 3.0f}));
    EXPECT_TRUE(VecNear(q[2], {-1.0f, 1.0f, 3.0f}));
    EXPECT_TRUE(VecNear(q[3], {3.0f, 1.0f, 3.0f}));
    // A quarter turn counter-clockwise: the top-left corner goes to the bottom left.
    BuildRotatedQuad(Vec3::Zero, 4.0f, 2.0f, kHalfPi, q);
    EXPECT_TRUE(VecNear(q[0], {-1.0f, -2.0f, 0.0f}));
    EXPECT_TRUE(VecNear(q[3], {1.0f, 2.0f, 0.0f}));
    BuildRotatedQuad({5.0f, 5.0f, 5.0f}, 0.0f, 0.0f, 1.0f, q);
    for (const Vec3& corner : q) EXPECT_TRUE(VecNear(corner, {5.0f, 5.0f, 5.0f}));

    VertexXyzColorTex v[4];
    const TexCoord uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    BuildBillboardQuad(v, Vec3::Zero, 2.0f, 2.0f, 0.0f, 0x80ff0000, uv);
    EXPECT_EQ(0x80ff0000u, v[2].color);
    EXPECT_FLOAT_EQ(1.0f, v[3].u);
    EXPECT_FLOAT_EQ(-1.0f, v[3].y);
}

TEST(QuadBuildersTest, CameraFacingQuadsAlongASegment) {
    // Without an engine the projection is the identity: the screen direction is the view direction.
    Vec3 q[4];
    // The beam reaches half its width past each end, so x from 0 to 2 becomes -0.5 to 2.5; the
    // strip segment further down stops at the ends themselves.
    BuildCameraFacingBeam({0.0f, 0.0f, 10.0f}, {2.0f, 0.0f, 10.0f}, 1.0f, q);
    EXPECT_TRUE(VecNear(q[0], {-0.5f, 0.5f, 10.0f}));
    EXPECT_TRUE(VecNear(q[1], {2.5f, 0.5f, 10.0f}));
    EXPECT_TRUE(VecNear(q[2], {-0.5f, -0.5f, 10.0f}));
    EXPECT_TRUE(VecNear(q[3], {2.5f, -0.5f, 10.0f}));
    BuildCameraFacingStripSegment({0.0f, 0.0f, 10.0f}, {2.0f, 0.0f, 10.0f}, 1.0f, q);
    EXPECT_TRUE(VecNear(q[0], {0.0f, 0.5f, 10.0f}));
    EXPECT_TRUE(VecNear(q[3], {2.0f, -0.5f, 10.0f}));
    // No direction on the screen: a square around each end.
    BuildCameraFacingBeam({1.0f, 1.0f, 10.0f}, {1.0f, 1.0f, 20.0f}, 2.0f, q);
    EXPECT_TRUE(VecNear(q[0], {0.0f, 2.0f, 10.0f}));
    EXPECT_TRUE(VecNear(q[3], {2.0f, 0.0f, 20.0f}));
}

TEST(QuadBuildersTest, ColorsConvertByTruncation) {
    const ColorF c = ColorF::FromARGB(0x80ff4000);
    EXPECT_FLOAT_EQ(1.0f, c.r);
    EXPECT_NEAR(0.2509804f, c.g, 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, c.b);
    EXPECT_EQ(0x80ff4000u, ColorF::ToARGB(c));
    // 0.5 * 255 is 127.5, which is cut to 127 or 0x7f; rounding up would give 0x80.
    EXPECT_EQ(0x7f000000u, ColorF::ToARGB({0.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(0xffff0000u, ColorF::ToARGB({2.0f, -1.0f, 0.0f, 1.0f}));  // held within the channel
    float x = 3.0f, y = 4.0f;
    Vec2Normalize(x, y);
    EXPECT_FLOAT_EQ(0.6f, x);
    // A zero vector has no direction and must stay zero instead of becoming NaN.
    x = y = 0.0f;
    Vec2Normalize(x, y);
    EXPECT_FLOAT_EQ(0.0f, x);
}

class QuadBatchTest : public EngineFixture {};

TEST_F(QuadBatchTest, DrawsWhenFullAndOnFlush) {
    ASSERT_EQ(0, InitEngine());
    QuadBatch* batch = engine->GetQuadBatch();
    engine->GetRenderDevice()->BeginScene();
    Commands().Clear();
    // One quad more than a batch holds: 1000 quads go out as 4000 vertices and 2000 triangles, and
    // the last one stays pending at index 0 until Flush.
    for (int i = 0; i < 1001; ++i) {
        auto* quad = static_cast<VertexXyzColorTex*>(batch->TakeQuad());
        ASSERT_NE(nullptr, quad);
        std::memset(quad, 0, 4 * sizeof(VertexXyzColorTex));
    }
    EXPECT_EQ(1, batch->GetPendingCount());
    EXPECT_EQ(0, batch->GetFirstPending());
    EXPECT_EQ(1, batch->Flush());
    EXPECT_EQ(0, batch->Flush());
    engine->GetRenderDevice()->EndScene();
    const auto draws = Matching("DrawIndexedPrimitive");
    ASSERT_EQ(2u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(" 4000 0 2000")) << draws[0];
    EXPECT_NE(std::string::npos, draws[1].find(" 4 0 2")) << draws[1];
}

}  // namespace
