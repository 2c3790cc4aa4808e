#pragma once
// The system modules (radars, cloaks, shields, engines, repairers, jammers, anti-missile systems, boosters,
// dissipators, cargo expanders) and the rescue pod. Their behaviour comes with the system modules; for now
// each is a fittable module with its class id. Main thread only.
#include "world/BaseModule.h"

class SystemModule : public BaseModule {
public:
    static constexpr int32_t kClassID = 31;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class RadarModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 32;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class CloakingModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 33;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class FlightCloakingModule : public CloakingModule {
public:
    static constexpr int32_t kClassID = 34;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class ShieldModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 35;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class MovingForceModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 36;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class RepairerModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 37;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class FlightRepairerModule : public RepairerModule {
public:
    static constexpr int32_t kClassID = 38;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class JammerModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 39;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class FlightAMSModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 40;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class WeaponBoosterModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 41;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LimitedRepairerModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 42;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LimitedEngineBoosterModule : public MovingForceModule {
public:
    static constexpr int32_t kClassID = 43;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class ConstWeaponBoosterModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 44;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class ImproveManeuverabilityModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 45;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LaserDissipatorModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 46;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class CargoExpanderModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 47;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class SpeedAndSteeringPowerModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 210;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class RescuePodModule : public BaseModule {
public:
    static constexpr int32_t kClassID = 49;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
