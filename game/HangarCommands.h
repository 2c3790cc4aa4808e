#pragma once
// The developer's console commands of carriers' hangars: "g_dock <ship> <carrier>" takes the ship towards the
// carrier's hangar through the docking queue: it waits at its holding point until its turn comes and the gate
// is free, then flies in through the gate into a free slot; run again, a waiting ship tries again.
// "g_launch <carrier> <slot>" puts the slot's ship on the launch list, and "g_hangar <carrier>" logs the
// slots, the queue, the gate and the launch list. A ship or carrier is named by its UniqID or by its object
// name. Main thread only.

class Console;

namespace HangarCommands {

void Register(Console& console);
void Unregister(Console& console);

}  // namespace HangarCommands
