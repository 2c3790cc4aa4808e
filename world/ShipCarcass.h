#pragma once
// Ships as the ship labels see them until world objects are built: hit points, energy, the pilot and the
// ship's name (a localisation key).
#include <cstdint>

#include "core/String.h"
#include "world/GameObject.h"

class ShipFlight;

class ShipCarcass : public GameObject {
public:
    static constexpr int32_t kClassID = 3;

    ShipCarcass() = default;
    const int32_t* GetClassID() const override { return &s_classID; }

    // The flight of the ship's pilot; null without a pilot, or when the pilot or the flight is marked
    // deleted.
    static ShipFlight* GetFlight(const ShipCarcass& ship);
    // A pilot's flight as the pilots' library answers it (pilots are built on the world's objects); the game
    // installs it, and without it a ship has no flight.
    using PilotFlightSource = ShipFlight* (*)(GameObject* pilot);
    static void SetPilotFlightSource(PilotFlightSource source);
    // The current energy, clamped to GetMaxEnergy first.
    static float GetArmor(ShipCarcass& ship);
    // max_energy plus the share of the shield modules (none until modules are built).
    static float GetMaxEnergy(const ShipCarcass& ship);
    // The pilot (a GamePilot), or null.
    GameObject* GetPilot() const { return pilot.Get(); }

    float hitPoints = 0.0f;   // current
    float hit_points = 0.0f;  // maximum
    float energy = 0.0f;
    float max_energy = 0.0f;
    GamePointer pilot;
    String name;  // localisation key

private:
    static inline const int32_t s_classID = kClassID;
};
