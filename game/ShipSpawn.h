#pragma once
// The developer's console commands "g_spawnship <ship> <x> <y> <z> [<vx> <vy> <vz> [<pilot>]]", which builds
// a ship from the ship descriptions (or a bare hull from the hull database) at the position, moving at the
// velocity, loading the object databases first when any is missing, flown by a pilot of the pilot database
// (loaded first when missing) when a pilot's name is given; and "g_attack <ship UID> <target UID>", which
// turns the ship towards the target and sets every gun of it on the target (a ship flying without a pilot
// gets one, since guns fire only for a pilot). Main thread only.
#include <cstdint>

class BaseCarcass;
class Console;
class ShipCarcass;
struct Vec3;

namespace ShipSpawn {

void RegisterCommand(Console& console);
void UnregisterCommand(Console& console);
// The ship of the name at the position and velocity, flown by a new pilot of the pilot database when a
// pilot's name is given; null (logged) when it cannot be built. A pilot that cannot be made leaves the ship
// without one (logged).
BaseCarcass* Spawn(const char* name, const Vec3& position, const Vec3& velocity, const char* pilot = nullptr);
// The ship's guns on the target; the number of guns.
int32_t Attack(ShipCarcass& ship, BaseCarcass& target);
// The ship's rocket launchers on the target; the number of launchers.
int32_t Launch(ShipCarcass& ship, BaseCarcass& target);
// Every point of the hull's body moves at the velocity.
void GiveVelocity(BaseCarcass& hull, const Vec3& velocity);

}  // namespace ShipSpawn
