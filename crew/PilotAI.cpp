/*
 * Sorts the commands for a pilot's ship by kind and records what they ask. PostCommand either
 * keeps a role or passes an order to TakeOrder, which sets the strategy and the last order
 * together. OnAttach has to come first, since the ship is reached through the pilot it stores, and
 * OnDetach takes back the added mass.
 */
#include "crew/PilotAI.h"

#include "core/Log.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/ShipCarcass.h"

namespace {

void AddMass(ShipCarcass* ship, float amount) {
    // The change is relative, so mass changes made in between survive: 10 becomes 10.1 on attach,
    // and if 2 is added later, detaching takes 12.1 back to 12.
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

void PilotAI::TakeOrder(const Command& command, int32_t strategy, const GameObject* target, int32_t engage) {
    m_strategyClassID = strategy;
    m_lastOrder.kind = command.GetKind();
    // The target is kept by id, so the order holds no pointer to an object that may be deleted
    // meanwhile.
    m_lastOrder.targetId = target ? target->GetObjectUniqID() : 0;
    m_lastOrder.engage = engage;
}

int32_t PilotAI::PostCommand(const Command& command) {
    switch (command.GetKind()) {
        case CommandFlightShipTaskSwitch::kKind:
            m_taskRole = static_cast<const CommandFlightShipTaskSwitch&>(command).GetRole();
            ++m_taskSwitches;
            return 1;
        case CommandStop::kKind: {
            const int32_t engage = static_cast<const CommandStop&>(command).GetEngageFlag();
            TakeOrder(command, kStandClassID, nullptr, engage);
            return 1;
        }
        case CommandComeToHangar::kKind: {
            ShipCarcass* ship = GetShip();
            GameObject* carrier = static_cast<const CommandComeToHangar&>(command).GetTarget();
            // A big ship never docks into itself; an order already being flown is not restarted.
            if (!ship || !carrier || (carrier == ship && ship->Is_A(BigShip::kClassID))) return 1;
            // While ComeToHangar is current, an order naming another carrier is ignored too, and
            // the last order stays as it was.
            if (m_strategyClassID != kComeToHangarClassID)
                TakeOrder(command, kComeToHangarClassID, carrier, 0);
            return 1;
        }
        case CommandEscort::kKind:
            if (GameObject* escorted = static_cast<const CommandEscort&>(command).GetTarget())
                TakeOrder(command, kEscortClassID, escorted, 0);
            return 1;
        default:
            return 0;
    }
}

int PilotAI::SaveState(OutputStream& stream) const {
    // The strategy, the last order and the switch count are not stored, and a load leaves them as
    // they are.
    return WriteInt32(stream, m_taskRole);
}

int PilotAI::LoadState(InputStream& stream) {
    return ReadInt32(stream, m_taskRole);
}
