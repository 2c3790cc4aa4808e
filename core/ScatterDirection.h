#pragma once
// A vector turned by a random angle: what throws debris, rescue pods and retreating ships off a straight
// line. Draws from the engine's generator. Main thread only.
#include "core/Vec3.h"

// The vector turned about an axis across it by an angle drawn from [-angle, angle] (radians), then about
// its own direction by an angle drawn from [0, 2 pi); two draws, in that order. A vector whose squared
// length is below 0.01 comes back unchanged, without a draw.
Vec3 ScatterDirection(const Vec3& vector, float angle);
