#pragma once
// The result of a sweep or ray test against the hulls, and the hit information that damage carries: where
// the hit was, which mesh node and hull it met, and which object caused it (a rocket or a hull, for
// example). Main thread only.
#include <cfloat>

#include "core/Transform.h"
#include "core/Vec3.h"

class BaseCarcass;
class GameObject;
class SceneNode;

struct CollisionInfo {
    float distance = FLT_MAX;
    float secondDistance = FLT_MAX;
    float fraction = 0.0f;
    Vec3 remainingMove;
    Transform allowedMove;
    Vec3 localHitPoint;
    SceneNode* movingNode = nullptr;
    BaseCarcass* movingHull = nullptr;
    Vec3 worldHitPoint;
    SceneNode* hitNode = nullptr;
    BaseCarcass* hitHull = nullptr;
    GameObject* source = nullptr;  // the object that caused the hit; not held

    void Reset();
    // The world hit point in the hit node's frame; 0 without a hit node.
    int GetLocalHitPoint(Vec3& out) const;
};
