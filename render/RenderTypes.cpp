/*
 * Answers size questions about geometry: how many primitives a run of vertices or indices makes,
 * and the stride and layout bits of each vertex format.
 */
#include "render/RenderTypes.h"

namespace {

struct VertexFormatRow {
    int32_t stride;
    uint32_t fvf;
};

// Rows are in VertexFormat order, since the enum value is the index; a new format needs its row at
// the same position.
constexpr VertexFormatRow kVertexFormats[kVertexFormatCount] = {
    {0, 0}, {20, 0x102}, {16, 0x42}, {24, 0x142}, {32, 0x112}, {28, 0x144},
};

bool IsVertexFormat(int32_t format) {
    return format >= 0 && format < kVertexFormatCount;
}

}  // namespace

int32_t PrimitiveCount(int32_t kind, int32_t n) {
    int32_t count;
    switch (kind) {
        case kPrimitivePointList:
            count = n;
            break;
        case kPrimitiveLineList:
            count = n / 2;
            break;
        case kPrimitiveLineStrip:
            count = n - 1;
            break;
        case kPrimitiveTriangleList:
            // Integer division drops an incomplete last triangle: 7 vertices give 2.
            count = n / 3;
            break;
        case kPrimitiveTriangleStrip:
        case kPrimitiveTriangleFan:
            count = n - 2;
            break;
        default:
            count = 0;
            break;
    }
    // Strips and fans go negative on short input: a triangle strip of 1 vertex gives -1, returned
    // as 0.
    return count < 0 ? 0 : count;
}

int32_t VertexFormatStride(int32_t format) {
    return IsVertexFormat(format) ? kVertexFormats[format].stride : 0;
}

uint32_t VertexFormatFVF(int32_t format) {
    return IsVertexFormat(format) ? kVertexFormats[format].fvf : 0;
}
