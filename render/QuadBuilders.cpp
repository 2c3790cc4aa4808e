/*
 * Turns centres and segments into four-corner quads and packs them with colour and texture
 * coordinates into vertices. Camera-facing quads take their direction from the projected end
 * points but are widened in view-space x and y, so each corner keeps the z of its end. The free
 * beam and strip functions construct a BeamProjection on every call; a loop over many segments can
 * hold one instead.
 */
#include "render/QuadBuilders.h"

#include <cmath>

#include "core/Matrix4.h"
#include "core/Root.h"
#include "render/Engine3D.h"

namespace {

uint32_t Channel(float value) {
    const float scaled = value * 255.0f;
    // The negated test also sends NaN to 0, which the cast below could not convert. Fractions are
    // cut off: 0.5 gives 127.5 and then 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);
}

Vec3 Offset(const Vec3& point, float x, float y) {
    return {point.x + x, point.y + y, point.z};
}

void FillVertices(VertexXyzColorTex out[4], const Vec3 corners[4], uint32_t color, const TexCoord uv[4]) {
    for (int i = 0; i < 4; ++i) out[i] = {corners[i].x, corners[i].y, corners[i].z, color, uv[i].u, uv[i].v};
}

}  // namespace

ColorF ColorF::FromARGB(uint32_t argb) {
    const float k = 1.0f / 255.0f;
    return {static_cast<float>((argb >> 16) & 0xff) * k, static_cast<float>((argb >> 8) & 0xff) * k,
            static_cast<float>(argb & 0xff) * k, static_cast<float>(argb >> 24) * k};
}

uint32_t ColorF::ToARGB(const ColorF& color) {
    return (Channel(color.a) << 24) | (Channel(color.r) << 16) | (Channel(color.g) << 8) | Channel(color.b);
}

float SinF(float x) {
    return std::sin(x);
}

void Vec2Normalize(float& x, float& y) {
    const float length = std::sqrt(x * x + y * y);
    if (length == 0.0f) return;
    x /= length;
    y /= length;
}

void BuildRotatedQuad(const Vec3& centre, float width, float height, float angle, Vec3 out[4]) {
    float c = 1.0f, s = 0.0f;
    if (angle != 0.0f) {
        c = std::cos(angle);
        s = std::sin(angle);
    }
    // The half width and half height turned: every corner is the centre plus or minus each.
    const float hw = width * 0.5f, hh = height * 0.5f;
    // For width 2, height 4 and a quarter turn, (wx, wy) is about (0, 1) and (hx, hy) about (-2,
    // 0), which puts out[0] at the centre plus (-2, -1).
    const float wx = hw * c, wy = hw * s;
    const float hx = -hh * s, hy = hh * c;
    out[0] = {centre.x - wx + hx, centre.y - wy + hy, centre.z};
    out[1] = {centre.x + wx + hx, centre.y + wy + hy, centre.z};
    out[2] = {centre.x - wx - hx, centre.y - wy - hy, centre.z};
    out[3] = {centre.x + wx - hx, centre.y + wy - hy, centre.z};
}

void BuildBillboardQuad(VertexXyzColorTex out[4], const Vec3& centre, float width, float height, float angle,
                        uint32_t color, const TexCoord uv[4]) {
    Vec3 corners[4];
    BuildRotatedQuad(centre, width, height, angle, corners);
    FillVertices(out, corners, color, uv);
}

BeamProjection::BeamProjection() {
    Engine3D* engine = Root::GetEngine3D();
    const Matrix4 projection = engine ? engine->GetProjection() : Matrix4{};
    m_near = engine ? engine->GetNearPlane() : 0.0f;
    // Points are row vectors, so each projected coordinate is a dot product with one column.
    // Column 2, the depth, plays no part in a screen direction.
    for (int row = 0; row < 4; ++row) {
        m_x[row] = projection.At(row, 0);
        m_y[row] = projection.At(row, 1);
        m_w[row] = projection.At(row, 3);
    }
}

void BuildCameraFacingBeam(const Vec3& p, const Vec3& q, float width, Vec3 out[4]) {
    BeamProjection().Beam(p, q, width, out);
}

void BuildCameraFacingStripSegment(const Vec3& p, const Vec3& q, float width, Vec3 out[4]) {
    float ux = 0.0f, uy = 0.0f;
    BeamProjection().ScreenDirection(p, q, ux, uy);
    const float h = width * 0.5f;
    // The direction turned by 90 degrees and scaled to half the width. A (0, 0) direction makes
    // both offsets zero, so the quad has no area, whereas BeamCorners falls back to an
    // axis-aligned one.
    const float nx = -uy * h, ny = ux * h;
    out[0] = Offset(p, nx, ny);
    out[1] = Offset(q, nx, ny);
    out[2] = Offset(p, -nx, -ny);
    out[3] = Offset(q, -nx, -ny);
}

void BuildLineQuad(VertexXyzColorTex out[4], const Vec3& p, const Vec3& q, float width, uint32_t color,
                   const TexCoord uv[4]) {
    Vec3 corners[4];
    BuildCameraFacingBeam(p, q, width, corners);
    FillVertices(out, corners, color, uv);
}
