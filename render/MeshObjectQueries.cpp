// The mesh object's bound volume in world space and the ray, sphere, volume and frustum questions asked of
// it. Queries descend into children of node kind 1 only, so a hull with its module meshes answers as one
// object.
#include <cfloat>
#include <cmath>

#include "core/Quaternion.h"
#include "core/Transform.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/SubMesh.h"
#include "render/ViewFrustum.h"

namespace {

// The sphere carried into world space: centre by the transform, radius by the largest scale component's
// magnitude (a mirrored node keeps a positive radius).
void ToWorld(Sphere& sphere, const Transform& world) {
    // Apply moves only the centre, so the scale has to reach the radius separately below.
    Transform::Apply(sphere.centre, world);
    if (world.hasScale) {
        const Vec3& s = world.scale;
        // A sphere has no axes to stretch separately, so the largest factor is used for all: scale
        // (1, -3, 2) multiplies the radius by 3, which still covers the contents along each axis.
        sphere.radius *= std::fabs(Vec3Component(s, Vec3MaxAbsAxis(s)));
    }
}

// Queries start best at FLT_MAX so that the first hit is nearer; a value left untouched means
// nothing was hit and becomes the -1 that callers test for.
float Nearest(float best) {
    return best == FLT_MAX ? -1.0f : best;
}

// Moving-sphere distance of one sphere along the motion onto a fixed sphere; -1 when they do not meet.
float SweepSphere(const Sphere& moving, const Vec3& motion, const Sphere& fixed, Vec3& contact) {
    // SweepContact takes its moving side as a set, so the sphere goes in as the bound of a set to
    // which no part spheres are added.
    SphereSet single;
    single.bound = moving;
    return SphereSet::SweepContact(motion, fixed, single, contact);
}

}  // namespace

// Visits the direct mesh children in child order until the visitor returns false. Deeper levels
// are reached because the visitors below repeat their query on the child, so a mesh hanging under
// a child of another kind is not visited.
template <class Visit>
void MeshObject::ForEachMeshChild(Visit visit) {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        SceneNode* child = GetChild(i);
        if (child->GetKind() != kKindMesh) continue;
        if (auto* mesh = dynamic_cast<MeshObject*>(child)) {
            if (!visit(*mesh)) return;
        }
    }
}

// Refills the cached world volume only while m_worldBoundValid is clear. The local bound is copied
// first because ToWorld works in place. No child is consulted here; the queries ask each child for
// its own volume.
const SphereSet& MeshObject::GetWorldBoundingBox() {
    if (!m_worldBoundValid) {
        m_worldBoundValid = 1;
        const Transform& world = UpdateWorldTransform();
        SphereSet::Assign(m_worldBound, GetLocalBound());
        ToWorld(m_worldBound.bound, world);
        for (int32_t i = 0; i < m_worldBound.GetCount(); ++i) ToWorld(m_worldBound.At(i), world);
    }
    return m_worldBound;
}

float MeshObject::RayIntersectGeometry(const Vec3& origin, const Vec3& direction, int32_t recurse) {
    float best = FLT_MAX;
    const Transform& world = UpdateWorldTransform();
    Vec3 localOrigin = origin;
    Transform::InverseApply(localOrigin, world);
    // Rotated back and divided by the scale, not normalised: the distance stays the world ray's parameter.
    Vec3 localDirection = direction;
    Quaternion::RotateVector(Quaternion::Inverse(world.rotation), localDirection);
    if (world.hasScale) {
        // The rotation is undone first because the scale acts along the mesh's own axes. For an
        // unrotated mesh at the origin with scale 2, direction (0, 0, 1) becomes (0, 0, 0.5), so a
        // face at local z 5 is met at parameter 10, as in the world.
        localDirection = {localDirection.x / world.scale.x, localDirection.y / world.scale.y,
                          localDirection.z / world.scale.z};
    }
    for (auto& subMesh : m_subMeshes) {
        if (!subMesh->m_geometry) continue;
        const float hit = subMesh->m_geometry->IntersectRay(localDirection, localOrigin);
        if (hit != -1.0f && hit < best) best = hit;
    }
    if (recurse) {
        ForEachMeshChild([&](MeshObject& child) {
            // Children get the world ray, not the local one, because each converts it with its own
            // world transform; the returned distances therefore compare directly.
            const float hit = child.RayIntersectGeometry(origin, direction, 1);
            if (hit != -1.0f && hit < best) best = hit;
            return true;
        });
    }
    return Nearest(best);
}

float MeshObject::RayIntersectSpheres(const Vec3& origin, const Vec3& direction, int32_t recurse,
                                      MeshObject** outMesh, float radiusFactor) {
    MeshObject* hitMesh = nullptr;
    float best = FLT_MAX;
    const SphereSet& volume = GetWorldBoundingBox();
    for (int32_t i = 0; i < volume.GetCount(); ++i) {
        // A copy, so that radiusFactor changes this test without touching the cached world volume.
        Sphere sphere = volume.At(i);
        sphere.radius *= radiusFactor;
        const float hit = RayIntersectSphere(origin, sphere, direction);
        if (hit == -1.0f) continue;
        // Needs no distance check, since these spheres all belong to this mesh. A child replaces
        // it only with a strictly nearer hit, so a tie stays with the parent.
        hitMesh = this;
        if (hit < best) best = hit;
    }
    if (recurse) {
        ForEachMeshChild([&](MeshObject& child) {
            MeshObject* childMesh = nullptr;
            const float hit = child.RayIntersectSpheres(origin, direction, 1, &childMesh, radiusFactor);
            if (hit != -1.0f && hit < best) {
                best = hit;
                hitMesh = childMesh;
            }
            return true;
        });
    }
    // Written on a miss too, as null, whereas the two sweep queries below leave outMesh alone when
    // nothing is hit.
    if (outMesh) *outMesh = hitMesh;
    return Nearest(best);
}

// Sweeps the moving set against this mesh's part spheres and then its children, keeping the
// nearest contact. outContact and outMesh change only together with a nearer hit, so after a -1
// they still hold what the caller put there.
float MeshObject::RayIntersect(const SphereSet& moving, const Vec3& motion, MeshObject** outMesh,
                               Vec3& outContact, float limit) {
    const SphereSet& volume = GetWorldBoundingBox();
    Vec3 contact;
    if (SphereSet::SweepContact(motion, volume.bound, moving, contact) == -1.0f && limit <= -1.0f)
        return -1.0f;
    float best = FLT_MAX;
    for (int32_t i = 0; i < volume.GetCount(); ++i) {
        const float hit = SphereSet::SweepContact(motion, volume.At(i), moving, contact);
        if (hit != -1.0f && hit < best) {
            best = hit;
            outContact = contact;
            if (outMesh) *outMesh = this;
        }
    }
    ForEachMeshChild([&](MeshObject& child) {
        MeshObject* childMesh = nullptr;
        Vec3 childContact;
        const float hit = child.RayIntersect(moving, motion, &childMesh, childContact, best);
        if (hit != -1.0f && hit < best) {
            best = hit;
            outContact = childContact;
            if (outMesh) *outMesh = childMesh;
        }
        return true;
    });
    return Nearest(best);
}

// Pairs each moving part sphere with each fixed one, where RayIntersect hands the moving set over
// whole. A distance of 0 is taken as final and ends the search at once.
float MeshObject::RayIntersectDeep(const SphereSet& moving, const Vec3& motion, MeshObject** outMesh,
                                   Vec3& outContact) {
    const SphereSet& volume = GetWorldBoundingBox();
    if (!SphereSet::SweepTest(motion, volume.bound, moving, 0)) return -1.0f;
    float best = FLT_MAX;
    Vec3 contact;
    for (int32_t i = 0; i < moving.GetCount(); ++i) {
        for (int32_t j = 0; j < volume.GetCount(); ++j) {
            const float hit = SweepSphere(moving.At(i), motion, volume.At(j), contact);
            if (hit == -1.0f || !(hit < best)) continue;
            best = hit;
            outContact = contact;
            if (outMesh) *outMesh = this;
            if (hit == 0.0f) return 0.0f;
        }
    }
    bool touching = false;
    ForEachMeshChild([&](MeshObject& child) {
        MeshObject* childMesh = nullptr;
        Vec3 childContact;
        const float hit = child.RayIntersectDeep(moving, motion, &childMesh, childContact);
        if (hit != -1.0f && hit < best) {
            best = hit;
            outContact = childContact;
            if (outMesh) *outMesh = childMesh;
            // Returning false ends only this level's loop; the 0 handed back then stops the
            // parent's loop in the same way.
            touching = hit == 0.0f;
        }
        return !touching;
    });
    return Nearest(best);
}

// Stops at the first overlap, this mesh before its children. The index pair belongs to the mesh
// reported in outMesh, which may be a child, so the two must be read together; neither is written
// when the result is 0.
int32_t MeshObject::VolumeIntersects(const SphereSet& volume, int32_t outPair[2], MeshObject** outMesh) {
    int32_t i = 0, j = 0;
    if (SphereSet::FindOverlap(volume, GetWorldBoundingBox(), i, j)) {
        if (outPair) {
            outPair[0] = i;
            outPair[1] = j;
        }
        if (outMesh) *outMesh = this;
        return 1;
    }
    int32_t found = 0;
    ForEachMeshChild([&](MeshObject& child) {
        found = child.VolumeIntersects(volume, outPair, outMesh);
        return found == 0;
    });
    return found;
}

// Splits the work so that both trees are covered: VolumeIntersects takes this mesh's volume
// through other's subtree, then each child of this mesh repeats that against the whole of other.
// With one child on each side, up to four mesh pairs are tested.
int32_t MeshObject::Collides(MeshObject* other) {
    if (!other) return 0;
    // Subtree spheres rather than the meshes' own bounds, since a module may touch although the
    // two hulls do not.
    const Sphere mine = GetSubtreeBoundingSphere(kKindMesh);
    const Sphere theirs = other->GetSubtreeBoundingSphere(kKindMesh);
    if (!Sphere::Intersects(mine, theirs)) return 0;
    int32_t pair[2];
    MeshObject* hit = nullptr;
    if (other->VolumeIntersects(GetWorldBoundingBox(), pair, &hit)) return 1;
    int32_t found = 0;
    ForEachMeshChild([&](MeshObject& child) {
        found = child.Collides(other);
        return found == 0;
    });
    return found;
}

// The subtree sphere is tested again at each level of the recursion, so a branch away from the
// sphere is dropped without looking at its part spheres.
int32_t MeshObject::SphereIntersects(const Sphere& sphere) {
    if (!Sphere::Intersects(GetSubtreeBoundingSphere(kKindMesh), sphere)) return 0;
    const SphereSet& volume = GetWorldBoundingBox();
    for (int32_t i = 0; i < volume.GetCount(); ++i) {
        if (Sphere::Intersects(volume.At(i), sphere)) return 1;
    }
    int32_t found = 0;
    ForEachMeshChild([&](MeshObject& child) {
        found = child.SphereIntersects(sphere);
        return found == 0;
    });
    return found;
}

// Mode 0 asks whether something is in view and stops at the first sphere not outside; any other
// value asks whether everything is inside and stops at the first sphere that is not.
int32_t MeshObject::IntersectsFrustum(const ViewFrustum& frustum, int32_t mode) {
    const SphereSet& volume = GetWorldBoundingBox();
    const Sphere& bound = volume.bound;
    if (mode == 0) {
        if (frustum.IsSphereOutside(bound.centre, bound.radius)) return 0;
        // Its part spheres, then its module meshes: a mesh without part spheres is in view through them
        // alone.
        for (int32_t i = 0; i < volume.GetCount(); ++i) {
            if (!frustum.IsSphereOutside(volume.At(i).centre, volume.At(i).radius)) return 1;
        }
        int32_t any = 0;
        ForEachMeshChild([&](MeshObject& child) {
            any = child.IntersectsFrustum(frustum, 0);
            return any == 0;
        });
        return any;
    }
    if (!frustum.IsSphereInside(bound.centre, bound.radius, 1)) return 0;
    for (int32_t i = 0; i < volume.GetCount(); ++i) {
        if (!frustum.IsSphereInside(volume.At(i).centre, volume.At(i).radius, 1)) return 0;
    }
    // Starts at 1 so that a mesh without mesh children counts as inside once its own spheres have
    // passed.
    int32_t all = 1;
    ForEachMeshChild([&](MeshObject& child) {
        all = child.IntersectsFrustum(frustum, 1);
        return all != 0;
    });
    return all;
}

void MeshObject::ResetSubMeshBounds() {
    m_localBoxValid = 1;
    // Stays the result when no submesh has geometry, and is marked valid all the same.
    m_localBox = Box3();
    bool first = true;
    for (auto& subMesh : m_subMeshes) {
        if (!subMesh->m_geometry) continue;
        const Box3 box{subMesh->m_geometry->m_boxCentre, subMesh->m_geometry->m_boxHalfExtents};
        // The first box is taken as it is, so the union does not depend on what a default Box3
        // holds.
        if (first) {
            m_localBox = box;
            first = false;
        } else {
            m_localBox.AddBox(box);
        }
    }
}
