/*
 * Serves two console commands and offers the same work as functions: building a moving, piloted
 * ship and pointing a ship's weapons at a target. The command handlers parse arguments, look up
 * objects by UID and print the outcome, and the ShipSpawn functions do the rest. Spawn creates the
 * hull, places it, sets it moving and then boards the pilot. Attack and Launch both turn the ship
 * first and then target its weapons, each with its own weapon class.
 */
#include "game/ShipSpawn.h"

#include "core/Console.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"
#include "modules/GunModule.h"
#include "modules/ModuleManager.h"
#include "modules/RocketModule.h"
#include "world/BaseCarcass.h"
#include "world/KinematicCarcass.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kSpawnCommand = "g_spawnship";
constexpr const char* kAttackCommand = "g_attack";

// An argument left out or unassigned counts as 0, so a ship name followed by 100 alone means
// position (100, 0, 0) and no velocity.
float Argument(ConsoleValueList& args, int i) {
    return args.Count() > i && args.GetAt(i)->type != CONSOLE_UNASSIGNED ? args.GetAt(i)->AsFloat() : 0.0f;
}

int32_t SpawnShipCommand(Console& console, ConsoleValueList& args) {
    const String name = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    const Vec3 position{Argument(args, 1), Argument(args, 2), Argument(args, 3)};
    const Vec3 velocity{Argument(args, 4), Argument(args, 5), Argument(args, 6)};
    // The pilot is the eighth argument, so the three velocity numbers must come before it. An
    // empty name is passed on as null, which Spawn takes as no pilot.
    const String pilot =
        args.Count() > 7 && args.GetAt(7)->type != CONSOLE_UNASSIGNED ? args.GetAt(7)->AsString() : String();
    BaseCarcass* hull =
        ShipSpawn::Spawn(name.Text(), position, velocity, pilot.IsEmpty() ? nullptr : pilot.Text());
    if (!hull) {
        console.Print(" Error: ship '%s' not created.", name.Text());
        return 0;
    }
    console.Print(" Ship '%s' UID(%04u) created.", name.Text(), hull->GetObjectUniqID());
    return 1;
}

int32_t AttackCommand(Console& console, ConsoleValueList& args) {
    const uint32_t attackerId = args.Count() > 0 ? static_cast<uint32_t>(args.GetAt(0)->GetInt()) : 0;
    const uint32_t targetId = args.Count() > 1 ? static_cast<uint32_t>(args.GetAt(1)->GetInt()) : 0;
    auto* ship = RTTI_cast<ShipCarcass>(FindGameObjectByUID(attackerId));
    auto* target = RTTI_cast<BaseCarcass>(FindGameObjectByUID(targetId));
    // The attacker has to be a ShipCarcass, while the target may be any BaseCarcass. A ship aimed
    // at itself is refused too, and a missing argument arrives here as UID 0.
    if (!ship || !target || static_cast<BaseCarcass*>(ship) == target) {
        console.Print(" Error: no ship UID(%04u) to attack UID(%04u).", attackerId, targetId);
        return 0;
    }
    const int32_t guns = ShipSpawn::Attack(*ship, *target);
    console.Print(" Ship UID(%04u) attacks UID(%04u) with %d guns.", attackerId, targetId, guns);
    return 1;
}

}  // namespace

void ShipSpawn::RegisterCommand(Console& console) {
    ConsoleArgList args;
    // SpawnShipCommand reads its arguments by index in this order: ship 0, position 1 to 3,
    // velocity 4 to 6, pilot 7. Change both together.
    args.Add(CONSOLE_STRING, "ship", 1);
    for (const char* name : {"x", "y", "z", "vx", "vy", "vz"}) args.Add(CONSOLE_FLOAT, name, 0);
    args.Add(CONSOLE_STRING, "pilot", 0);
    console.RegisterCommand(kSpawnCommand, &SpawnShipCommand, args);
    ConsoleArgList attack;
    attack.Add(CONSOLE_INT, "attacker", 1);
    attack.Add(CONSOLE_INT, "target", 1);
    console.RegisterCommand(kAttackCommand, &AttackCommand, attack);
}

void ShipSpawn::UnregisterCommand(Console& console) {
    console.Unregister(kSpawnCommand);
    console.Unregister(kAttackCommand);
}

namespace {

// The ship flown by a pilot (one is given when it has none: weapons fire only for a pilot) and turned to the
// target.
void TurnToTarget(ShipCarcass& ship, BaseCarcass& target) {
    if (!ship.GetPilot()) {
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName("demo_pilot");
        ship.SetPilot(pilot);
    }
    // The vector runs from ship to target: from (0, 0, 10) to (0, 0, 60) it is (0, 0, 50). Two
    // objects at one place give a zero vector, which has no direction, so the ship then keeps its
    // orientation.
    const Vec3 towards = target.GetPosition() - ship.GetPosition();
    if (Vec3::LengthSquared(towards) > 0.0f) ship.SetOrientation(Quaternion::FromDirection(towards), 1);
}

// Every weapon of the class on the target; their number.
int32_t SetWeaponsOn(ShipCarcass& ship, BaseCarcass& target, int32_t classId) {
    EngineList weapons;
    // The unchecked cast below needs classId to name a weapon class, as both callers' ids do. The
    // result counts the weapons found, so 0 means the ship has none of that class.
    ShipCarcass::GetModulesOfClass(ship, weapons, classId);
    for (int32_t i = 0; i < weapons.Count(); ++i)
        static_cast<WeaponModule*>(weapons.GetAt(i))->SetTarget(&target, 1, 0);
    return weapons.Count();
}

}  // namespace

int32_t ShipSpawn::Attack(ShipCarcass& ship, BaseCarcass& target) {
    TurnToTarget(ship, target);
    const int32_t guns = SetWeaponsOn(ship, target, GunModule::kClassID);
    LogInfo("g_attack: ship UID#%u attacks UID#%u with %d guns\n", ship.GetObjectUniqID(),
            target.GetObjectUniqID(), guns);
    return guns;
}

int32_t ShipSpawn::Launch(ShipCarcass& ship, BaseCarcass& target) {
    TurnToTarget(ship, target);
    const int32_t launchers = SetWeaponsOn(ship, target, RocketModule::kClassID);
    LogInfo("g_attack: ship UID#%u launches rockets at UID#%u from %d launchers\n", ship.GetObjectUniqID(),
            target.GetObjectUniqID(), launchers);
    return launchers;
}

namespace {

// A new pilot of the database in the ship; logged when either is missing.
void Board(BaseCarcass& hull, const char* name) {
    PilotManager* pilots = Root::GetPilotManager();
    auto* ship = RTTI_cast<ShipCarcass>(&hull);
    if (!pilots || !ship) {
        LogError("g_spawnship: '%s' cannot fly '%s'\n", name, hull.GetNameText());
        return;
    }
    pilots->LoadMissingDatabases();
    GamePilot* pilot = pilots->CreatePilot(name);
    if (!pilot) return;
    ship->SetPilot(pilot);
    LogInfo("g_spawnship: pilot '%s' UID#%u flies UID#%u\n", name, pilot->GetObjectUniqID(),
            ship->GetObjectUniqID());
}

}  // namespace

BaseCarcass* ShipSpawn::Spawn(const char* name, const Vec3& position, const Vec3& velocity,
                              const char* pilot) {
    ModuleManager* modules = Root::GetModuleManager();
    if (!modules) return nullptr;
    modules->LoadMissingDatabases();
    BaseCarcass* hull = modules->CreateCarcassFromDesc(String(name));
    if (!hull) return nullptr;
    hull->SetPosition(position, 1);
    GiveVelocity(*hull, velocity);
    LogInfo("g_spawnship: '%s' UID#%u at (%.2f, %.2f, %.2f)\n", name, hull->GetObjectUniqID(), position.x,
            position.y, position.z);
    if (pilot) Board(*hull, pilot);
    return hull;
}

// An impulse is mass times change of velocity, so scaling by each point's own mass gives them all
// the same change: for mass 4 and speed 10 the impulse is 40, and 40 / 4 is 10 again. Impulses add
// to existing motion, so a hull already moving ends with its old velocity plus this one.
void ShipSpawn::GiveVelocity(BaseCarcass& hull, const Vec3& velocity) {
    KinematicCarcass& body = hull.GetBody();
    const Vec3d v = Vec3d::FromFloat(velocity);
    for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
        body.AddImpulseToPoint(point, v * body.GetPoint(point).mass);
}
