#include "world/ShipCarcass.h"

#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"

GamePilot* ShipCarcass::GetPilot() const {
    return static_cast<GamePilot*>(pilot.Get());
}

ShipFlight* ShipCarcass::GetFlight(const ShipCarcass& ship) {
    const GamePilot* pilot = ship.GetPilot();
    if (!pilot || pilot->deleted) return nullptr;
    ShipFlight* flight = pilot->flight;
    if (!flight || flight->deleted) return nullptr;
    return flight;
}

float ShipCarcass::GetArmor(ShipCarcass& ship) {
    const float maximum = GetMaxEnergy(ship);
    if (ship.energy > maximum) ship.energy = maximum;
    return ship.energy;
}

float ShipCarcass::GetMaxEnergy(const ShipCarcass& ship) {
    return ship.max_energy;
}
