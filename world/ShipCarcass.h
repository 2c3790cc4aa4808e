#pragma once
// The hulls that a pilot flies, and their kinds: big hulls with cargo and hangars, big ships, interceptors,
// corvettes, stations and trade stations. Their own behaviour comes with the ships, big hulls, fighters and
// stations; for now they are hulls with their class ids, and a ship keeps the few values its label shows: the
// energy pool, the pilot and its name key. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "world/BaseCarcass.h"
#include "world/GamePointer.h"

class ShipFlight;

class ShipCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 3;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The flight of the ship's pilot; null without a pilot, or when the pilot or the flight is marked
    // deleted.
    static ShipFlight* GetFlight(const ShipCarcass& ship);
    // A pilot's flight as the pilots' library answers it (pilots are built on the world's objects); the game
    // installs it, and without it a ship has no flight.
    using PilotFlightSource = ShipFlight* (*)(GameObject* pilot);
    static void SetPilotFlightSource(PilotFlightSource source);
    // The current energy, clamped to GetMaxEnergy first.
    static float GetArmor(ShipCarcass& ship);
    // max_energy plus the share of the shield modules (none until modules are fitted).
    static float GetMaxEnergy(const ShipCarcass& ship);
    // The pilot (a GamePilot), or null.
    GameObject* GetPilot() const { return pilot.Get(); }

    float energy = 0.0f;
    float max_energy = 0.0f;
    GamePointer pilot;
    String name;  // localisation key of the ship's name
};

class BigCarcass : public ShipCarcass {
public:
    static constexpr int32_t kClassID = 4;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class BigShip : public BigCarcass {
public:
    static constexpr int32_t kClassID = 5;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class Interceptor : public ShipCarcass {
public:
    static constexpr int32_t kClassID = 6;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class Corvette : public ShipCarcass {
public:
    static constexpr int32_t kClassID = 7;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class Station : public BigCarcass {
public:
    static constexpr int32_t kClassID = 8;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // A station's wreck stays in one piece.
    int SplitsWreck() const override { return 0; }
};

class TradeStation : public Station {
public:
    static constexpr int32_t kClassID = 9;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
