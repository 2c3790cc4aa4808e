/*
 * Builds view volumes from a matrix or from corner points and tests points, spheres and sphere
 * sets against them. Planes face inwards: a signed distance of 0 or more is the inner side, and
 * one plane with a point or sphere wholly behind it is enough to call it outside. The sphere tests
 * compare distances with radii and so need unit normals.
 */
#include "render/ViewFrustum.h"

#include "core/Matrix4.h"
#include "core/Quaternion.h"
#include "core/SphereSet.h"
#include "core/Transform.h"

namespace {

float SignedDistance(const FrustumPlane& plane, const Vec3& p) {
    return Vec3::Dot(plane.normal, p) - plane.distance;
}

// Plane (a, b, c, e) of the combination s1 * column i + s2 * column j of the matrix (s2 0: column i alone).
FrustumPlane PlaneOfColumns(const Matrix4& m, int i, float s1, int j, float s2) {
    FrustumPlane plane;
    plane.normal = {s1 * m.At(0, i) + s2 * m.At(0, j), s1 * m.At(1, i) + s2 * m.At(1, j),
                    s1 * m.At(2, i) + s2 * m.At(2, j)};
    plane.distance = -(s1 * m.At(3, i) + s2 * m.At(3, j));
    // Dividing the distance too leaves the plane where it was: a column (0, 0, 1.25, -1.25) gives
    // normal z 1.25 and distance 1.25, which become 1 and 1.
    const float length = Vec3::Length(plane.normal);
    if (length > 0.0f) {
        plane.normal = Vec3::Divide(plane.normal, length);
        plane.distance /= length;
    }
    return plane;
}

}  // namespace

int32_t ViewFrustum::SetPlaneCount(int32_t n) {
    if (n == GetPlaneCount()) return 0;
    m_planes.assign(n > 0 ? static_cast<size_t>(n) : 0, FrustumPlane{});
    return 1;
}

void ViewFrustum::FromMatrix(const Matrix4& matrix, ViewFrustum& out) {
    out.SetPlaneCount(6);
    // Points are rows multiplied by the matrix, so column 3 yields w and column 0 yields x; w + x
    // >= 0 is the inner side of the left plane. Depth runs from 0 to w, hence column 2 alone for
    // near.
    out.m_planes[0] = PlaneOfColumns(matrix, 3, 1.0f, 0, 1.0f);   // left
    out.m_planes[1] = PlaneOfColumns(matrix, 3, 1.0f, 0, -1.0f);  // right
    out.m_planes[2] = PlaneOfColumns(matrix, 3, 1.0f, 1, -1.0f);  // top
    out.m_planes[3] = PlaneOfColumns(matrix, 3, 1.0f, 1, 1.0f);   // bottom
    out.m_planes[4] = PlaneOfColumns(matrix, 2, 1.0f, 2, 0.0f);   // near
    out.m_planes[5] = PlaneOfColumns(matrix, 3, 1.0f, 2, -1.0f);  // far
}

void ViewFrustum::PlaneFromPoints(const Vec3& a, const Vec3& b, FrustumPlane& out, const Vec3& c) {
    // The order of a and b decides which side the normal faces.
    out.normal = Vec3::Cross(a - c, b - a);
    Vec3::Normalize(out.normal);
    out.distance = Vec3::Dot(out.normal, c);
}

void ViewFrustum::FromPoints(ViewFrustum& out, const Vec3& apex, const Vec3& p1, const Vec3& p2,
                             const Vec3& p3, const Vec3& p4, float nearDistance) {
    // A near distance of 0 leaves out the near plane, and the far plane then takes slot 4 instead
    // of 5.
    out.SetPlaneCount(nearDistance == 0.0f ? 5 : 6);
    PlaneFromPoints(p1, p3, out.m_planes[0], apex);
    PlaneFromPoints(p4, p2, out.m_planes[1], apex);
    PlaneFromPoints(p2, p1, out.m_planes[2], apex);
    PlaneFromPoints(p3, p4, out.m_planes[3], apex);
    FrustumPlane& far = out.m_planes.back();
    PlaneFromPoints(p2, p4, far, p1);
    if (out.m_planes.size() == 6) {
        FrustumPlane& near = out.m_planes[4];
        near.normal = -far.normal;
        // Gives the apex the signed distance -nearDistance, so the plane lies that far from it
        // towards the far plane.
        near.distance = nearDistance - Vec3::Dot(far.normal, apex);
    }
}

void ViewFrustum::Transform(ViewFrustum& frustum, const ::Transform& transform) {
    for (FrustumPlane& plane : frustum.m_planes) {
        // Must be taken before the normal is rotated; once moved, this point of the plane fixes
        // the new distance.
        Vec3 nearest = plane.normal * plane.distance;
        Quaternion::RotateVector(transform.rotation, plane.normal);
        ::Transform::Apply(nearest, transform);
        plane.distance = Vec3::Dot(plane.normal, nearest);
    }
}

int32_t ViewFrustum::IsPointOutside(const Vec3& point) const {
    for (const FrustumPlane& plane : m_planes)
        if (SignedDistance(plane, point) < 0.0f) return 1;
    return 0;
}

int32_t ViewFrustum::IsSphereOutside(const Vec3& centre, float radius) const {
    // A sphere past a corner but not wholly behind any single plane still counts as not outside.
    for (const FrustumPlane& plane : m_planes)
        if (SignedDistance(plane, centre) < -radius) return 1;
    return 0;
}

int32_t ViewFrustum::IsSphereInside(const Vec3& centre, float radius, int32_t fully) const {
    if (!fully) return !IsSphereOutside(centre, radius);
    for (const FrustumPlane& plane : m_planes)
        if (SignedDistance(plane, centre) < radius) return 0;
    return 1;
}

int32_t ViewFrustum::IsBoundOutside(const SphereSet& bound) const {
    // One test of the enclosing sphere can spare the walk over the parts.
    if (IsSphereOutside(bound.bound.centre, bound.bound.radius)) return 1;
    // The shape is its part spheres: a bound without any has nothing in view.
    for (int i = 0; i < bound.GetCount(); ++i)
        if (!IsSphereOutside(bound.At(i).centre, bound.At(i).radius)) return 0;
    return 1;
}

int32_t ViewFrustum::IsBoundInside(const SphereSet& bound, int32_t fully) const {
    if (!fully) return !IsBoundOutside(bound);
    // Only the part spheres are looked at; a bound without any has none outside.
    for (int i = 0; i < bound.GetCount(); ++i)
        if (!IsSphereInside(bound.At(i).centre, bound.At(i).radius, 1)) return 0;
    return 1;
}
