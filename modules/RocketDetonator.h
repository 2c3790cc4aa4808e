/*
 * Gives the rocket parts their class ids and their lines of descent. A detonator can be posted
 * commands, which is how a collision reaches it; a seeker cannot. Casts and kind tests rest on
 * these ids, so each class must return its own.
 */
#pragma once
// The parts a rocket carries: detonators (impact, distance, MIRV, poison) and seekers. They are game objects
// but not modules; their behaviour comes with the rockets. Main thread only.
#include "world/CommandPort.h"
#include "world/GameObject.h"

class RocketDetonator : public GameObject, public CommandPort {
public:
    static constexpr int32_t kClassID = 50;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class RocketSeeker : public GameObject {
public:
    static constexpr int32_t kClassID = 51;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class ImpactDetonator : public RocketDetonator {
public:
    static constexpr int32_t kClassID = 52;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class DistanceDetonator : public ImpactDetonator {
public:
    static constexpr int32_t kClassID = 53;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

// Descends from the distance kind, so it too can be set off by nearness to the target as well as
// by a hit.
class MIRVDetonator : public DistanceDetonator {
public:
    static constexpr int32_t kClassID = 54;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class PoisonDetonator : public DistanceDetonator {
public:
    static constexpr int32_t kClassID = 55;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class SimpleSeeker : public RocketSeeker {
public:
    static constexpr int32_t kClassID = 57;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

// Its id differs from its base's, and rocket building compares ids exactly to choose between the
// rocket and missile damage scripts.
class HomingSeeker : public SimpleSeeker {
public:
    static constexpr int32_t kClassID = 56;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
