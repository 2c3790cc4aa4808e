#pragma once
// Pilots as the ship labels see them until pilots are built: a name and the flight the pilot belongs to.
#include <cstdint>

#include "core/String.h"
#include "world/GameObject.h"

class ShipFlight;

class GamePilot : public GameObject {
public:
    static constexpr int32_t kClassID = 62;

    GamePilot() = default;
    const int32_t* GetClassID() const override { return &s_classID; }

    String name;
    ShipFlight* flight = nullptr;  // not owned

private:
    static inline const int32_t s_classID = kClassID;
};
