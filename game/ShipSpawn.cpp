#include "game/ShipSpawn.h"

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "modules/ModuleManager.h"
#include "world/BaseCarcass.h"
#include "world/KinematicCarcass.h"

namespace {

constexpr const char* kSpawnCommand = "g_spawnship";

float Argument(ConsoleValueList& args, int i) {
    return args.Count() > i && args.GetAt(i)->type != CONSOLE_UNASSIGNED ? args.GetAt(i)->AsFloat() : 0.0f;
}

int32_t SpawnShipCommand(Console& console, ConsoleValueList& args) {
    const String name = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    const Vec3 position{Argument(args, 1), Argument(args, 2), Argument(args, 3)};
    const Vec3 velocity{Argument(args, 4), Argument(args, 5), Argument(args, 6)};
    BaseCarcass* hull = ShipSpawn::Spawn(name.Text(), position, velocity);
    if (!hull) {
        console.Print(" Error: ship '%s' not created.", name.Text());
        return 0;
    }
    console.Print(" Ship '%s' UID(%04u) created.", name.Text(), hull->GetObjectUniqID());
    return 1;
}

}  // namespace

void ShipSpawn::RegisterCommand(Console& console) {
    ConsoleArgList args;
    args.Add(CONSOLE_STRING, "ship", 1);
    for (const char* name : {"x", "y", "z", "vx", "vy", "vz"}) args.Add(CONSOLE_FLOAT, name, 0);
    console.RegisterCommand(kSpawnCommand, &SpawnShipCommand, args);
}

void ShipSpawn::UnregisterCommand(Console& console) {
    console.Unregister(kSpawnCommand);
}

BaseCarcass* ShipSpawn::Spawn(const char* name, const Vec3& position, const Vec3& velocity) {
    ModuleManager* modules = Root::GetModuleManager();
    if (!modules) return nullptr;
    modules->LoadMissingDatabases();
    BaseCarcass* hull = modules->CreateCarcassFromDesc(String(name));
    if (!hull) return nullptr;
    hull->SetPosition(position, 1);
    GiveVelocity(*hull, velocity);
    LogInfo("g_spawnship: '%s' UID#%u at (%.2f, %.2f, %.2f)\n", name, hull->GetObjectUniqID(), position.x,
            position.y, position.z);
    return hull;
}

void ShipSpawn::GiveVelocity(BaseCarcass& hull, const Vec3& velocity) {
    KinematicCarcass& body = hull.GetBody();
    const Vec3d v = Vec3d::FromFloat(velocity);
    for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
        body.AddImpulseToPoint(point, v * body.GetPoint(point).mass);
}
