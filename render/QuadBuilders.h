#pragma once
// The vertex layouts of Engine3D's dynamic buffers, and the quads that effects, the sky and the helper
// pointers build into them: billboards turned about their centre and camera-facing quads along a segment.
#include <cstdint>

#include "core/Vec3.h"

// Buffer A and the quad batch: position, ARGB colour, texture coordinates (24 bytes).
struct VertexXyzColorTex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(VertexXyzColorTex) == 24);

// Buffer C and the screen quad batch: screen position with rhw, colour, texture coordinates (28 bytes).
struct VertexRhwColorTex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(VertexRhwColorTex) == 28);

struct TexCoord {
    float u, v;
};

// A float colour, channels 0..1.
struct ColorF {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static ColorF FromARGB(uint32_t argb);
    // Each channel times 255, truncated (and held within 0..255).
    static uint32_t ToARGB(const ColorF& color);
};

float SinF(float x);
// In place to unit length; the zero vector stays zero.
void Vec2Normalize(float& x, float& y);

// The corners (-w/2, +h/2), (+w/2, +h/2), (-w/2, -h/2), (+w/2, -h/2) turned counter-clockwise by the angle
// in the x-y plane about the centre, at the centre's z.
void BuildRotatedQuad(const Vec3& centre, float width, float height, float angle, Vec3 out[4]);
// A billboard quad: the rotated corners with one colour and a (u, v) pair per corner.
void BuildBillboardQuad(VertexXyzColorTex out[4], const Vec3& centre, float width, float height, float angle,
                        uint32_t color, const TexCoord uv[4]);
// The corners of a camera-facing quad of the width along p..q (view space), half the width longer at both
// ends.
void BuildCameraFacingBeam(const Vec3& p, const Vec3& q, float width, Vec3 out[4]);
// The same without the extension beyond the ends: one segment of a line strip.
void BuildCameraFacingStripSegment(const Vec3& p, const Vec3& q, float width, Vec3 out[4]);
// A camera-facing beam quad with one colour and a (u, v) pair per corner.
void BuildLineQuad(VertexXyzColorTex out[4], const Vec3& p, const Vec3& q, float width, uint32_t color,
                   const TexCoord uv[4]);
