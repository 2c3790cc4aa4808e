/*
 * Clears hit records and converts their world hit point into the hit node's frame.
 */
#include "world/CollisionInfo.h"

#include "render/SceneNode.h"

void CollisionInfo::Reset() {
    *this = CollisionInfo();
}

int CollisionInfo::GetLocalHitPoint(Vec3& out) const {
    if (!hitNode) return 0;
    out = worldHitPoint;
    Transform::InverseApply(out, hitNode->UpdateWorldTransform());
    return 1;
}
