#pragma once
// The vertex layouts of Engine3D's dynamic buffers, and the quads that effects, the sky and the helper
// pointers build into them: billboards turned about their centre and camera-facing quads along a segment.
#include <cmath>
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

// The engine's projection and near plane, read once for a batch of camera-facing quads (a particle system's
// streaks) in place of once per quad; the quads are those of BuildCameraFacingBeam, to the bit.
class BeamProjection {
public:
    // The engine's projection and near plane (identity and 0 without an engine).
    BeamProjection();
    // The unit direction on the screen from p to q (view space); (0, 0) when both ends project to one point.
    // An end at or in front of the near plane is pulled to just beyond the other end's side first, so the
    // direction stays defined for segments that cross the camera plane.
    void ScreenDirection(const Vec3& p, const Vec3& q, float& ux, float& uy) const;
    // ScreenDirection for the usual segment, both ends beyond the near plane and apart on the screen, without
    // a branch (for loops over many segments); 0 for any other, whose direction is then ScreenDirection's.
    int32_t FarScreenDirection(const Vec3& p, const Vec3& q, float& ux, float& uy) const;
    // BuildCameraFacingBeam through this projection.
    void Beam(const Vec3& p, const Vec3& q, float width, Vec3 out[4]) const;
    // The beam's corners from its screen direction.
    static void BeamCorners(const Vec3& p, const Vec3& q, float width, float ux, float uy, Vec3 out[4]);

private:
    // The projected x, y and w of a view-space point (the projection's columns 0, 1 and 3).
    void Homogeneous(const Vec3& v, float& x, float& y, float& w) const;
    // Its screen x and y (divided by w unless w is 0).
    void Project(const Vec3& v, float& x, float& y) const;

    float m_x[4], m_y[4], m_w[4];
    float m_near = 0.0f;
};
// The same without the extension beyond the ends: one segment of a line strip.
void BuildCameraFacingStripSegment(const Vec3& p, const Vec3& q, float width, Vec3 out[4]);
// A camera-facing beam quad with one colour and a (u, v) pair per corner.
void BuildLineQuad(VertexXyzColorTex out[4], const Vec3& p, const Vec3& q, float width, uint32_t color,
                   const TexCoord uv[4]);

inline void BeamProjection::Homogeneous(const Vec3& v, float& x, float& y, float& w) const {
    x = v.x * m_x[0] + v.y * m_x[1] + v.z * m_x[2] + m_x[3];
    y = v.x * m_y[0] + v.y * m_y[1] + v.z * m_y[2] + m_y[3];
    w = v.x * m_w[0] + v.y * m_w[1] + v.z * m_w[2] + m_w[3];
}

inline void BeamProjection::Project(const Vec3& v, float& x, float& y) const {
    float w;
    Homogeneous(v, x, y, w);
    if (w != 0.0f) {
        x /= w;
        y /= w;
    }
}

inline void BeamProjection::ScreenDirection(const Vec3& p, const Vec3& q, float& ux, float& uy) const {
    Vec3 a = p, b = q;
    const bool aFront = a.z <= m_near, bFront = b.z <= m_near;
    if (aFront && bFront) {
        a.z = -m_near;
        b.z = -m_near;
    } else if (aFront) {
        a = q + Vec3::Normalized(p - q) * 0.001f;
    } else if (bFront) {
        b = p + Vec3::Normalized(q - p) * 0.001f;
    }
    float ax, ay, bx, by;
    Project(a, ax, ay);
    Project(b, bx, by);
    ux = bx - ax;
    uy = by - ay;
    const float length = std::sqrt(ux * ux + uy * uy);
    if (length == 0.0f) return;
    ux /= length;
    uy /= length;
}

inline int32_t BeamProjection::FarScreenDirection(const Vec3& p, const Vec3& q, float& ux, float& uy) const {
    float ax, ay, aw, bx, by, bw;
    Homogeneous(p, ax, ay, aw);
    Homogeneous(q, bx, by, bw);
    const float dx = bx / bw - ax / aw;
    const float dy = by / bw - ay / aw;
    const float length = std::sqrt(dx * dx + dy * dy);
    ux = dx / length;
    uy = dy / length;
    return (p.z > m_near) & (q.z > m_near) & (aw != 0.0f) & (bw != 0.0f) & (length != 0.0f);
}

inline void BeamProjection::Beam(const Vec3& p, const Vec3& q, float width, Vec3 out[4]) const {
    float ux, uy;
    ScreenDirection(p, q, ux, uy);
    BeamCorners(p, q, width, ux, uy, out);
}

inline void BeamProjection::BeamCorners(const Vec3& p, const Vec3& q, float width, float ux, float uy,
                                        Vec3 out[4]) {
    const float h = width * 0.5f;
    if (ux == 0.0f && uy == 0.0f) {
        out[0] = {p.x - h, p.y + h, p.z};
        out[1] = {q.x + h, q.y + h, q.z};
        out[2] = {p.x - h, p.y - h, p.z};
        out[3] = {q.x + h, q.y - h, q.z};
        return;
    }
    const float nx = -uy, ny = ux;
    out[0] = {p.x + (-h * ux + h * nx), p.y + (-h * uy + h * ny), p.z};
    out[1] = {q.x + (h * ux + h * nx), q.y + (h * uy + h * ny), q.z};
    out[2] = {p.x + (-h * ux - h * nx), p.y + (-h * uy - h * ny), p.z};
    out[3] = {q.x + (h * ux - h * nx), q.y + (h * uy - h * ny), q.z};
}
