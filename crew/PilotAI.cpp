#include "crew/PilotAI.h"

#include "world/CommandPort.h"

int32_t PilotAI::PostCommand(const Command& command) {
    if (command.GetKind() != CommandFlightShipTaskSwitch::kKind) return 0;
    m_taskRole = static_cast<const CommandFlightShipTaskSwitch&>(command).GetRole();
    ++m_taskSwitches;
    return 1;
}
