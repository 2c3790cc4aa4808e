#pragma once
// Small routines shared across the game: random vectors, quaternion helpers of the cameras, the world scene
// and the sky, the start of the three-colour screen fades, and the placement of a test shot. They hold no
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

// The fields that the flash effect and the screen-plane effect hold at the same place in their records;
// what state, colours and times mean is the effects' own.
struct ThreeColourFade {
    int32_t state = 0;
    float elapsed = 0.0f;
    int32_t flags = 0;
    float colours[3][4] = {};
    float times[4] = {};
};

// Stand-ins for the visual effects' full-screen flash and cinema bars: the fade fields their Start fills.
struct FlashFX {
    ThreeColourFade fade;
    // Copies the colours, the times into the second to fourth time values (the first is kept) and the
    // flags; fade state 3, elapsed 0. Returns 1.
    static int32_t Start(FlashFX* effect, const float colour1[4], const float colour2[4],
                         const float colour3[4], float time2, float time3, float time4, int32_t flags);
};
struct ScreenPlaneFX {
    ThreeColourFade fade;
    // As FlashFX::Start with all four time values and the flags 1.
    static int32_t Start(ScreenPlaneFX* effect, const float colour1[4], const float colour2[4],
                         const float colour3[4], float time1, float time2, float time3, float time4);
};

// The start placement of a shot.
struct ShotPlacement {
    float time = 0.0f;
    SceneNode* target = nullptr;  // null: none
    Vec3 position;
    Quaternion rotation;
};
// Time 0, no target, the position and the rotation; returns out.
ShotPlacement& MakeShotPlacement(ShotPlacement& out, const Vec3& position, const Quaternion& rotation);
