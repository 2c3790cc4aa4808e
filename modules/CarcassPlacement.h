#pragma once
// A new ship where there is room: built from its ship description facing a direction and, when its place is
// taken, moved forward by its own size, step by step, to the first free place. The scripts' ships and the
// recruits are placed so. Main thread only.
#include "core/Quaternion.h"
#include "core/Vec3.h"

class BaseCarcass;

// The ship of the description at the position with the rotation, enabled; null when the description gives
// no ship ("<who>('<name>') - carcass not created!" logged as an error) or none of 512 steps forward is free
// (the ship is deleted and the place-taken error logged).
BaseCarcass* CreateCarcassWithRoom(const char* description, const Vec3& position, const Quaternion& rotation,
                                   const char* who);
