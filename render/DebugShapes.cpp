/*
 * Breaks boxes, axes, spheres and polylines into line segments, each queued on the engine through
 * AddLine. Box corners, circle points and the axes' start go through the matrix first, so AddLine
 * and DrawPolyline take points that are already transformed.
 */
#include "render/DebugShapes.h"

#include <cmath>
#include <vector>

#include "core/Matrix4.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "render/Engine3D.h"
#include "render/SceneNode.h"

namespace {

// DrawAxes uses rows 0 to 2 as axis directions. They are not normalised, so a scale in the matrix
// lengthens the drawn axes too.
Vec3 Row(const Matrix4& m, int row) {
    return {m.At(row, 0), m.At(row, 1), m.At(row, 2)};
}

void AddLine(const Vec3& from, const Vec3& to, uint32_t colorFrom, uint32_t colorTo) {
    if (Engine3D* engine = Root::GetEngine3D()) engine->AddDebugLine(from, to, colorFrom, colorTo);
}

}  // namespace

void DrawBox(const Vec3& minimum, const Vec3& maximum, uint32_t color, const Matrix4& matrix) {
    Vec3 corners[8];
    // Bits 0, 1 and 2 of i choose the maximum x, y and z: corner 5 (binary 101) has maximum x,
    // minimum y, maximum z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? maximum.x : minimum.x, (i & 2) ? maximum.y : minimum.y,
                          (i & 4) ? maximum.z : minimum.z};
        corners[i] = Vec3TransformCoord(corner, matrix);
    }
    // Corners differing in exactly one coordinate bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) AddLine(corners[i], corners[i | bit], color, color);
}

void DrawAxes(const Vec3& origin, const Matrix4& matrix, const Vec3& lengths) {
    static const uint32_t kColors[3][2] = {
        {0xffff0000, 0xffff5555}, {0xff00ff00, 0xff55ff55}, {0xff0000ff, 0xff5555ff}};
    const Vec3 start = Vec3TransformCoord(origin, matrix);
    for (int axis = 0; axis < 3; ++axis)
        AddLine(start, start + Row(matrix, axis) * Vec3Component(lengths, axis), kColors[axis][0],
                kColors[axis][1]);
}

void DrawSphere(const Matrix4& matrix, const Sphere& sphere, uint32_t color, int32_t segments) {
    if (segments <= 0) return;
    std::vector<Vec3> points(static_cast<size_t>(segments));
    // Four segments give points at 0, 90, 180 and 270 degrees; the start is not repeated because
    // DrawPolyline closes the circle.
    const float step = 6.2831855f / static_cast<float>(segments);
    for (int plane = 0; plane < 3; ++plane) {
        for (int32_t i = 0; i < segments; ++i) {
            const float a = step * static_cast<float>(i);
            const float c = sphere.radius * std::cos(a), s = sphere.radius * std::sin(a);
            Vec3 offset = plane == 0 ? Vec3{0.0f, c, s} : plane == 1 ? Vec3{c, 0.0f, s} : Vec3{c, s, 0.0f};
            points[static_cast<size_t>(i)] = Vec3TransformCoord(sphere.centre + offset, matrix);
        }
        DrawPolyline(color, points.data(), segments);
    }
}

void DrawPolyline(uint32_t color, const Vec3* points, int32_t count) {
    // The modulo joins the last point to the first: three points give 0-1, 1-2, 2-0.
    for (int32_t i = 0; i < count; ++i) AddLine(points[i], points[(i + 1) % count], color, color);
}
