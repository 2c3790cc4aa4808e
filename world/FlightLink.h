#pragma once
// What a ship asks of the flight it flies in: the messages it sends the flight (its fitting changed, a
// member was lost), the flight's colour, whether the flight is the player's and whether the player sees it,
// and whether the flight's group sees another ship. The flights (crew) implement it; a ship reaches its own
// through its pilot with FlightLink::Of(ship), which is null while the ship has no live pilot or the pilot no
// live flight.
//
// Main thread only.
#include <cstdint>

class ShipCarcass;

class FlightLink {
public:
    // The flight messages a ship sends: its equipment changed (with the ship), one of the flight's ships
    // was lost.
    static constexpr int32_t kMessageEquipmentChanged = 8;
    static constexpr int32_t kMessageShipLost = 9;

    static FlightLink* Of(const ShipCarcass& ship);

    // Hands the message {kind, 0, ship} to the flight's message handler (ship may be null).
    virtual void PostShipMessage(int32_t kind, ShipCarcass* ship) = 0;
    // The flight's selection colour as 32-bit ARGB.
    virtual uint32_t GetFlightColour() = 0;
    // Whether the flight belongs to the player's team ("Player").
    virtual int32_t IsPlayerTeam() = 0;
    // Whether the player's team sees the flight (every flight while the console asks to show them all).
    virtual int32_t IsSeenByPlayer() = 0;
    // Whether the flight has a live group; and whether that group sees the flight the target flies in
    // (its visible flights, brought up to date first, hold the target among their ships).
    virtual int32_t HasGroup() = 0;
    virtual int32_t GroupSees(const ShipCarcass& target) = 0;

protected:
    ~FlightLink() = default;
};
