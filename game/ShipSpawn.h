#pragma once
// The developer's console command "g_spawnship <ship> <x> <y> <z> [<vx> <vy> <vz>]": builds a ship from the
// ship descriptions (or a bare hull from the hull database) at the position, moving at the velocity, loading
// the object databases first when any is missing. Main thread only.
class BaseCarcass;
class Console;
struct Vec3;

namespace ShipSpawn {

void RegisterCommand(Console& console);
void UnregisterCommand(Console& console);
// The ship of the name at the position and velocity; null (logged) when it cannot be built.
BaseCarcass* Spawn(const char* name, const Vec3& position, const Vec3& velocity);
// Every point of the hull's body moves at the velocity.
void GiveVelocity(BaseCarcass& hull, const Vec3& velocity);

}  // namespace ShipSpawn
