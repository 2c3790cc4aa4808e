#pragma once
// Small routines shared across the game: random vectors, quaternion helpers of the cameras, the world scene
// and the sky, and the placement of a test shot. They hold no
// state of their own. Main thread only (RandomVec3 draws from the engine generator).
#include <cstdint>

#include "core/Quaternion.h"
#include "core/Vec3.h"

class SceneNode;

// Three random values (engine generator) give z, y and x in this order, each value / 16383 - 1
// (-1 .. just above 1). Returns out.
Vec3& RandomVec3(Vec3& out);
// The image of the +Y axis under q.
void QuatToYAxis(const Quaternion& q, Vec3& out);
// Divides the four components by the quaternion's length; the zero quaternion stays as it is.
void QuatNormalize(Quaternion& q);
// out = in x factor for four floats (colours).
void Vec4Scale(float out[4], const float in[4], float factor);
// Turns the node's local rotation about its own Y axis (radians); the node is invalidated with 4.
void RotateNodeAroundLocalY(SceneNode* node, float angle);
// The shortest-arc rotation that turns +Z into the direction (need not be unit); for a direction (nearly)
// along -Z the rotation by pi about +X.
void QuatFromForward(const Vec3& direction, Quaternion& out);

// The start placement of a shot.
struct ShotPlacement {
    float time = 0.0f;
    SceneNode* target = nullptr;  // null: none
    Vec3 position;
    Quaternion rotation;
};
// Time 0, no target, the position and the rotation; returns out.
ShotPlacement& MakeShotPlacement(ShotPlacement& out, const Vec3& position, const Quaternion& rotation);
