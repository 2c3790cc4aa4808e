#include "world/ShipCarcass.h"

namespace {

ShipCarcass::PilotFlightSource g_pilotFlightSource = nullptr;

}  // namespace

void ShipCarcass::SetPilotFlightSource(PilotFlightSource source) {
    g_pilotFlightSource = source;
}

ShipFlight* ShipCarcass::GetFlight(const ShipCarcass& ship) {
    GameObject* pilot = ship.GetPilot();
    if (!pilot || !g_pilotFlightSource) return nullptr;
    return g_pilotFlightSource(pilot);
}

float ShipCarcass::GetArmor(ShipCarcass& ship) {
    const float maximum = GetMaxEnergy(ship);
    if (ship.energy > maximum) ship.energy = maximum;
    return ship.energy;
}

float ShipCarcass::GetMaxEnergy(const ShipCarcass& ship) {
    return ship.max_energy;
}
