/*
 * Lets a developer work a carrier's hangar from the console. Register ties the handlers to their
 * names, and Unregister takes the same names off. Each handler turns its arguments into objects
 * through FindObject, checks their type by a cast and only then touches the hangar. It returns 1
 * when the request went through and 0 after a refusal, which it reports to the console or the log.
 */
#include "game/HangarCommands.h"

#include <cstdlib>

#include "core/Console.h"
#include "core/ConsoleValue.h"
#include "core/Log.h"
#include "world/BigCarcass.h"
#include "world/Command.h"
#include "world/Hangar.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kDockCommand = "g_dock";
constexpr const char* kLaunchCommand = "g_launch";
constexpr const char* kHangarCommand = "g_hangar";

// The object of a UniqID written in digits, else the first of that name.
GameObject* FindObject(ConsoleValueList& args, int i) {
    // A missing argument and an empty one both give null, which the handlers report as a missing
    // ship or carrier.
    if (args.Count() <= i) return nullptr;
    const String text = args.GetAt(i)->AsString();
    if (text.IsEmpty()) return nullptr;
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.Text(), &end, 10);
    // Only a text that is a number to its last character counts as an id: "42" looks up UID 42,
    // while "42nd" stops at the "n" and is looked up as a name. An object named with digits alone
    // can therefore not be reached by its name.
    if (end && *end == '\0') return FindGameObjectByUID(static_cast<uint32_t>(id));
    return FindGameObjectByName(InternedString(text.Text()));
}

// The ship's pilot is ordered to the carrier: its AI joins the docking queue, holds at its waiting point
// until its turn comes and the gate is free, and flies in through the gate. A ship with no pilot stays where
// it is.
int32_t DockCommand(Console& console, ConsoleValueList& args) {
    auto* ship = RTTI_cast<ShipCarcass>(FindObject(args, 0));
    auto* carrier = RTTI_cast<BigShip>(FindObject(args, 1));
    HangarImplementation* hangar = carrier ? carrier->GetHangar().GetImplementation() : nullptr;
    // A carrier is a ShipCarcass too, so it could be named as both arguments; the last test keeps
    // it from being sent into its own hangar.
    if (!ship || !hangar || static_cast<ShipCarcass*>(carrier) == ship) {
        console.Print(" Error: no ship to dock in a carrier's hangar.");
        return 0;
    }
    if (!ship->GetPilot()) {
        LogError("g_dock: ship UID#%u has no pilot to fly it to UID#%u\n", ship->GetObjectUniqID(),
                 carrier->GetObjectUniqID());
        return 0;
    }
    const CommandComeToHangar order(carrier);
    ship->PostCommand(&order);
    LogInfo("g_dock: ship UID#%u flies to the hangar of UID#%u\n", ship->GetObjectUniqID(),
            carrier->GetObjectUniqID());
    return 1;
}

int32_t LaunchCommand(Console& console, ConsoleValueList& args) {
    auto* carrier = RTTI_cast<BigShip>(FindObject(args, 0));
    // Without a second argument slot 0 is meant.
    const int32_t slot = args.Count() > 1 ? args.GetAt(1)->GetInt() : 0;
    if (!carrier) {
        console.Print(" Error: no carrier.");
        return 0;
    }
    // Fetched before the launch, because the log line below still needs the ship afterwards. It is
    // used only once LaunchShip has accepted the slot.
    ShipCarcass* ship = carrier->GetHangar().GetShip(slot);
    if (!carrier->GetHangar().LaunchShip(slot)) {
        LogError("g_launch: slot %d of UID#%u has no ship ready to launch\n", slot,
                 carrier->GetObjectUniqID());
        return 0;
    }
    LogInfo("g_launch: ship UID#%u leaves slot %d of UID#%u\n", ship->GetObjectUniqID(), slot,
            carrier->GetObjectUniqID());
    return 1;
}

int32_t HangarCommand(Console& console, ConsoleValueList& args) {
    auto* carrier = RTTI_cast<BigShip>(FindObject(args, 0));
    HangarImplementation* hangar = carrier ? carrier->GetHangar().GetImplementation() : nullptr;
    // Covers both an object that is no carrier and a carrier whose hangar has no implementation.
    if (!hangar) {
        console.Print(" Error: no carrier.");
        return 0;
    }
    BigShipHangar& slots = carrier->GetHangar();
    LogInfo("g_hangar: UID#%u has %d slots, %d in the queue, gate %s, %d to launch\n",
            carrier->GetObjectUniqID(), slots.GetSlotCount(), hangar->GetQueueLength(),
            hangar->IsGateBusy() ? "busy" : "free", static_cast<int>(hangar->GetLaunchList().size()));
    // Empty slots are left out: with four slots and ships in 0 and 2, two lines follow the
    // summary.
    for (int32_t i = 0; i < slots.GetSlotCount(); ++i)
        if (ShipCarcass* ship = slots.GetShip(i))
            LogInfo("g_hangar: slot %d holds UID#%u '%s'\n", i, ship->GetObjectUniqID(), ship->GetNameText());
    return 1;
}

// Builds a command's argument list. A null second name leaves one argument, and secondType then
// has no effect.
ConsoleArgList Names(const char* first, const char* second, ConsoleValueType secondType) {
    ConsoleArgList args;
    args.Add(CONSOLE_STRING, first, 1);
    if (second) args.Add(secondType, second, 1);
    return args;
}

}  // namespace

void HangarCommands::Register(Console& console) {
    console.RegisterCommand(kDockCommand, &DockCommand, Names("ship", "carrier", CONSOLE_STRING));
    console.RegisterCommand(kLaunchCommand, &LaunchCommand, Names("carrier", "slot", CONSOLE_INT));
    console.RegisterCommand(kHangarCommand, &HangarCommand, Names("carrier", nullptr, CONSOLE_INT));
}

void HangarCommands::Unregister(Console& console) {
    // The list has to match Register: a command added there and not here would stay in the console
    // after Unregister.
    for (const char* name : {kDockCommand, kLaunchCommand, kHangarCommand}) console.Unregister(name);
}
