#pragma once
// The weapon modules: guns (big, small, laser, turret and GK kinds) and rocket launchers. Their behaviour
// comes with the weapons; for now each is a fittable module with its class id. Main thread only.
#include "world/BaseModule.h"

class WeaponModule : public BaseModule {
public:
    static constexpr int32_t kClassID = 15;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class GunModule : public WeaponModule {
public:
    static constexpr int32_t kClassID = 16;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class BigGun : public GunModule {
public:
    static constexpr int32_t kClassID = 17;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Fitting builds a mesh of the module's own at the hull's reference point.
    int HasOwnMesh() const override { return 1; }
};

class SmallGun : public GunModule {
public:
    static constexpr int32_t kClassID = 18;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class SimpleBigGun : public BigGun {
public:
    static constexpr int32_t kClassID = 19;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LaserGun : public BigGun {
public:
    static constexpr int32_t kClassID = 20;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class TurretModule : public GunModule {
public:
    static constexpr int32_t kClassID = 21;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Fitting builds a mesh of the module's own at the hull's reference point.
    int HasOwnMesh() const override { return 1; }
};

class GKGun : public GunModule {
public:
    static constexpr int32_t kClassID = 22;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Fitting builds a mesh of the module's own at the hull's reference point.
    int HasOwnMesh() const override { return 1; }
};

class CommonGK : public GKGun {
public:
    static constexpr int32_t kClassID = 23;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LaserGK : public GKGun {
public:
    static constexpr int32_t kClassID = 24;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class TurretGK : public GunModule {
public:
    static constexpr int32_t kClassID = 25;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Fitting builds a mesh of the module's own at the hull's reference point.
    int HasOwnMesh() const override { return 1; }
};

class RocketModule : public WeaponModule {
public:
    static constexpr int32_t kClassID = 26;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Fitting builds a mesh of the module's own at the hull's reference point.
    int HasOwnMesh() const override { return 1; }
};

class SimpleRocket : public RocketModule {
public:
    static constexpr int32_t kClassID = 27;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class HomingRocket : public RocketModule {
public:
    static constexpr int32_t kClassID = 28;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class MIRVModule : public RocketModule {
public:
    static constexpr int32_t kClassID = 29;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class MultiRocket : public RocketModule {
public:
    static constexpr int32_t kClassID = 30;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
