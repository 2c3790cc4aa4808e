#pragma once
// The developer's console command "g_spawnship <ship> <x> <y> <z> [<vx> <vy> <vz> [<pilot>]]": builds a ship
// from the ship descriptions (or a bare hull from the hull database) at the position, moving at the velocity,
// loading the object databases first when any is missing; with a pilot's name, a pilot of the pilot database
// (loaded first when missing) flies it. Main thread only.
class BaseCarcass;
class Console;
struct Vec3;

namespace ShipSpawn {

void RegisterCommand(Console& console);
void UnregisterCommand(Console& console);
// The ship of the name at the position and velocity, flown by a new pilot of the pilot database when a
// pilot's name is given; null (logged) when it cannot be built. A pilot that cannot be made leaves the ship
// without one (logged).
BaseCarcass* Spawn(const char* name, const Vec3& position, const Vec3& velocity, const char* pilot = nullptr);
// Every point of the hull's body moves at the velocity.
void GiveVelocity(BaseCarcass& hull, const Vec3& velocity);

}  // namespace ShipSpawn
