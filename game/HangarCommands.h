#pragma once
// The developer's console commands of carriers' hangars: "g_dock <ship> <carrier>" orders the ship's pilot to
// the carrier's hangar, and the pilot's AI takes it through the docking queue and the gate into a free slot.
// "g_launch <carrier> <slot>" puts the slot's ship on the launch list, and "g_hangar <carrier>" logs the
// slots, the queue, the gate and the launch list. A ship or carrier is named by its UniqID or by its object
// name. Main thread only.

class Console;

namespace HangarCommands {

void Register(Console& console);
void Unregister(Console& console);

}  // namespace HangarCommands
