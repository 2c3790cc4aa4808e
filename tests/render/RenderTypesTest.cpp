/*
 * Checks two table lookups: the number of primitives a vertex count yields, and the stride and FVF
 * code of a vertex format. An unknown kind or format is expected to give zero.
 */
#include <gtest/gtest.h>

#include "platform/d3d/GfxTypes.h"
#include "render/RenderTypes.h"

namespace {

TEST(RenderTypesTest, PrimitiveCounts) {
    struct Case {
        int32_t kind, n, count;
    };
    // Left-over vertices are dropped: ten make three listed triangles. Strips and fans give n - 2,
    // held at zero, so one strip vertex yields 0 and not -1.
    const Case cases[] = {
        {kPrimitivePointList, 7, 7},
        {kPrimitiveLineList, 5, 2},
        {kPrimitiveLineStrip, 5, 4},
        {kPrimitiveTriangleList, 10, 3},
        {kPrimitiveTriangleStrip, 2, 0},
        {kPrimitiveTriangleStrip, 6, 4},
        {kPrimitiveTriangleFan, 5, 3},
        {0, 9, 0},
        {7, 9, 0},
        {kPrimitiveTriangleStrip, 1, 0},
        {kPrimitiveLineStrip, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.count, PrimitiveCount(c.kind, c.n)) << c.kind << " " << c.n;
}

TEST(RenderTypesTest, VertexFormatsFixStrideAndLayout) {
    struct Case {
        int32_t format, stride;
        uint32_t fvf;
    };
    const Case cases[] = {{kVertexNone, 0, 0},
                          {kVertexXyzTex, 20, 0x102},
                          {kVertexXyzColor, 16, 0x42},
                          {kVertexXyzColorTex, 24, 0x142},
                          {kVertexXyzNormalTex, 32, 0x112},
                          {kVertexRhwColorTex, 28, 0x144},
                          {6, 0, 0},
                          {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.stride, VertexFormatStride(c.format)) << c.format;
        EXPECT_EQ(c.fvf, VertexFormatFVF(c.format)) << c.format;
        // Cross-checks the table against the FVF bits: 0x102 is 12 bytes of position plus 8 of
        // texture coordinates, 20.
        EXPECT_EQ(uint32_t(c.stride), platform::gfx::FvfStride(c.fvf)) << c.format;
    }
}

}  // namespace
