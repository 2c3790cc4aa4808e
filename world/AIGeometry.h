#pragma once
// Vector arithmetic that the pilots' steering and the collision pass share: projecting a point onto the level
// of another along a direction, the impulses two colliding bodies exchange, and the sideways velocity that
// turns a body about an axis without overshooting. No state; any thread.
#include "core/Vec3.h"

// p moved along a until its coordinate along a is q's; p itself when a is shorter than 0.01.
void ProjectOntoPlane(const Vec3& a, const Vec3& p, Vec3& result, const Vec3& q);

// The impulses of two bodies that meet, in the collision pass's argument order: A's velocity and position,
// the impulse for B, the impulse for A, B's position, mass and velocity, A's mass. An infinite or NaN mass is
// an immovable body, which takes no impulse.
void ComputeBounceImpulses(const Vec3& vA, const Vec3& pA, Vec3& jB, Vec3& jA, const Vec3& pB, float mB,
                           const Vec3& vB, float mA);

// The velocity that point x of a body of mass m, pushed by force f, needs sideways about the axis through c
// along w to turn the body by angle (radians) and still stop in time: sqrt(2 (f / m) arc), at most three
// times the arc per second. Zero for a point on the axis, which answers 0; any other point answers 1.
int ComputeOrbitVelocity(const Vec3& x, const Vec3& c, const Vec3& w, Vec3& v, float m, float f, float angle);
