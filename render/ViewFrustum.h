#pragma once
// A convex volume given as planes whose normals point inwards: a point p is inside a plane when
// normal . p - distance >= 0. Engine3D keeps the view-space frustum of its projection, each camera a
// world-space copy, and rectangle selection builds five-plane frustums through the screen. Every test stops
// at the first plane that decides. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Vec3.h"

struct Matrix4;
struct Transform;
class SphereSet;

struct FrustumPlane {
    Vec3 normal;
    float distance = 0.0f;
};

class ViewFrustum {
public:
    ViewFrustum() = default;  // no planes
    ViewFrustum(const ViewFrustum& other) = default;
    ViewFrustum& operator=(const ViewFrustum& other) = default;

    void CopyFrom(const ViewFrustum& other) { m_planes = other.m_planes; }
    // n planes (not set); 0 and nothing changed when the count is already n.
    int32_t SetPlaneCount(int32_t n);
    int32_t GetPlaneCount() const { return static_cast<int32_t>(m_planes.size()); }
    FrustumPlane& GetPlane(int32_t i) { return m_planes[static_cast<size_t>(i)]; }
    const FrustumPlane& GetPlane(int32_t i) const { return m_planes[static_cast<size_t>(i)]; }

    // The six planes (left, right, top, bottom, near, far) of a projection or view-projection matrix:
    // inside all of them exactly within its clip volume (0 <= z <= w).
    static void FromMatrix(const Matrix4& matrix, ViewFrustum& out);
    // The plane through the three points: normal = normalise((a - c) x (b - a)), distance = normal . c.
    static void PlaneFromPoints(const Vec3& a, const Vec3& b, FrustumPlane& out, const Vec3& c);
    // A pyramid from the apex through four far corners: four sides and the far plane, and with a nonzero
    // near distance a sixth plane keeping only points at least that far in front of the apex.
    static void FromPoints(ViewFrustum& out, const Vec3& apex, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                           const Vec3& p4, float nearDistance);
    // Carries the planes from a node's space into its parent's by the node's transform.
    static void Transform(ViewFrustum& frustum, const ::Transform& transform);

    // 1 when the point is outside at least one plane.
    int32_t IsPointOutside(const Vec3& point) const;
    // 1 when the sphere lies wholly outside at least one plane; 0 without planes.
    int32_t IsSphereOutside(const Vec3& centre, float radius) const;
    // fully 0: not outside; otherwise 1 only when the sphere lies wholly inside every plane.
    int32_t IsSphereInside(const Vec3& centre, float radius, int32_t fully) const;
    // 1 when the bound's main sphere is outside or all of its part spheres are (so also when it has none).
    int32_t IsBoundOutside(const SphereSet& bound) const;
    // fully 0: not outside; otherwise 1 when every part sphere lies wholly inside (the main sphere is not
    // looked at; without part spheres 1).
    int32_t IsBoundInside(const SphereSet& bound, int32_t fully) const;

private:
    std::vector<FrustumPlane> m_planes;
};
