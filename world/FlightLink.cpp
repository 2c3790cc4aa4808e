/*
 * Goes from ship to pilot to flight; no pilot skills means null.
 */
#include "world/FlightLink.h"

#include "world/PilotSkills.h"
#include "world/ShipCarcass.h"

FlightLink* FlightLink::Of(const ShipCarcass& ship) {
    PilotSkills* pilot = PilotSkills::Of(ship.GetPilot());
    return pilot ? pilot->GetFlightLink() : nullptr;
}
