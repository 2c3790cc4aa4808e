#include "crew/PilotAI.h"

#include "core/Log.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "world/CommandPort.h"
#include "world/ShipCarcass.h"

namespace {

void AddMass(ShipCarcass* ship, float amount) {
    if (ship) ship->SetMass(ship->GetMass() + amount);
}

}  // namespace

void PilotAI::OnAttach(GamePilot* pilot) {
    m_pilot.Set(pilot);
    if (!pilot) {
        LogError("PilotAI::OnAttach: parentPilot == NULL!!!\n");
        return;
    }
    ShipCarcass* ship = pilot->GetShip();
    if (!ship) {
        LogError("PilotAI::OnAttach: parentPilot->GetPilotShip() == NULL!!!\n");
        return;
    }
    AddMass(ship, kAddedMass);
}

void PilotAI::OnDetach() {
    // A pilot being deleted still lets its ship go 0.1 lighter.
    auto* pilot = RTTI_cast<GamePilot>(m_pilot.Peek());
    AddMass(pilot ? pilot->GetShip() : nullptr, -kAddedMass);
}

ShipCarcass* PilotAI::GetShip() const {
    auto* pilot = RTTI_cast<GamePilot>(m_pilot.Get());
    return pilot ? pilot->GetShip() : nullptr;
}

int32_t PilotAI::PostCommand(const Command& command) {
    if (command.GetKind() != CommandFlightShipTaskSwitch::kKind) return 0;
    m_taskRole = static_cast<const CommandFlightShipTaskSwitch&>(command).GetRole();
    ++m_taskSwitches;
    return 1;
}

int PilotAI::SaveState(OutputStream& stream) const {
    return WriteInt32(stream, m_taskRole);
}

int PilotAI::LoadState(InputStream& stream) {
    return ReadInt32(stream, m_taskRole);
}
