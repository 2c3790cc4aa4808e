#pragma once
// The system modules fitted into a ship's systems array: radars, cloaks, shields, engines, repairers,
// jammers and anti-missile systems, weapon boosters, laser dissipators, maneuverability and cargo modules
// (the used-up kinds and the rescue pod are in LimitedModules.h). None fires: each lends its values to the
// ship, which folds them into its own whenever it asks (through ModuleParameters), reacts when fitted or
// removed, or works by itself every frame. Main thread only.
#include "world/BaseModule.h"

class SystemModule : public BaseModule {
public:
    static constexpr int32_t kClassID = 31;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

// The flag only the pilots' AI changes.
class FlightModeSwitch {
public:
    virtual ~FlightModeSwitch() = default;
    void EnableFlightMode() { flightMode.Set(1); }
    void DisableFlightMode() { flightMode.Set(0); }
    int32_t IsFlightMode() const { return flightMode.Get(); }

    StoredBool flightMode;
};

class RadarModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 32;
    RadarModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    int CanSee(float size, float distance) const override;
    float GetMaxDistance() const override { return max_distance.Get(); }

    StoredFloat resolution;
    StoredFloat max_distance;
};

class CloakingModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 33;
    CloakingModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    float ModifyValue(float x) const override { return cloaking_ratio.Get() * x; }

    StoredFloat cloaking_ratio;
};

class FlightCloakingModule : public CloakingModule, public FlightModeSwitch {
public:
    static constexpr int32_t kClassID = 34;
    FlightCloakingModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // In flight mode the own ship keeps its signature and the flight's is lowered; out of it the reverse.
    float ModifyValue(float x) const override { return IsFlightMode() ? x : cloaking_ratio.Get() * x; }
    float ModifyValueForFlight(float x) const { return IsFlightMode() ? cloaking_ratio.Get() * x : x; }
};

class ShieldModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 35;
    ShieldModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    // The ship's energy pool is filled to its new maximum.
    void OnAttach() override;
    void SetShieldEnergy(float f) { shield_energy.Set(f); }
    void SetShieldRestore(float f) { shield_restore.Set(f); }
    float GetShieldEnergy() const override { return shield_energy.Get(); }
    float GetShieldRestore() const override { return shield_restore.Get(); }

    StoredFloat shield_energy;
    StoredFloat shield_restore;
};

class MovingForceModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 36;
    MovingForceModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    void SetValue(float f) { moving_force_ratio.Set(f); }
    float GetValue() const override { return moving_force_ratio.Get(); }

    StoredFloat moving_force_ratio;
};

class RepairerModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 37;
    RepairerModule();
    // A repairer still working switches the ship's repair effect off.
    ~RepairerModule() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void SetRepairmentSpeed(float f) { repairment_speed.Set(f); }
    // Through the script "ModifyRepairmentSpeed" while the ship has a pilot.
    virtual float GetRepairmentSpeed() const;
    // Tells the ship when the flag changes.
    void SetRepairEffect(int32_t on);
    // Raises the ship's hit points up to full.
    void Update2(float dt) override;

    StoredFloat repairment_speed;
    StoredBool repairEffectOn;
};

class FlightRepairerModule : public RepairerModule, public FlightModeSwitch {
public:
    static constexpr int32_t kClassID = 38;
    FlightRepairerModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class JammerModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 39;
    JammerModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    void SetJammerPower(float f) { jammer_power.Set(f); }
    float GetJammerPower() const override;
    // Two particle systems of fx_name on the ship.
    void ShowJamFX();

    StoredFloat jammer_power;
    StoredString fx_name;
};

class FlightAMSModule : public SystemModule, public ModuleParameters, public FlightModeSwitch {
public:
    static constexpr int32_t kClassID = 40;
    FlightAMSModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    float GetJammerPower() const override;
    void SetJammerPower(float f) { jammer_power.Set(f); }
    // jammer_power in flight mode or while the ship flies alone; else 0.
    float GetBaseJammerPower() const;

    StoredFloat jammer_power;
};

class ConstWeaponBoosterModule : public SystemModule {
public:
    static constexpr int32_t kClassID = 44;
    ConstWeaponBoosterModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void OnAttach() override;
    void OnDetach() override;

    StoredFloat rate_of_fire_increase;
};

class ImproveManeuverabilityModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 45;
    ImproveManeuverabilityModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    float GetRateOfManeuverability() const override { return rateOfManeuverability.Get(); }

    StoredFloat rateOfManeuverability;
};

class LaserDissipatorModule : public SystemModule, public ModuleParameters {
public:
    // The effect node's name; removal finds it by the file name it contains.
    static constexpr const char* kEffectName = "@Script@user@LaserDissipator.bfx";

    static constexpr int32_t kClassID = 46;
    LaserDissipatorModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    float GetDamageReduceRatio() const override { return damage_reduce_ratio.Get(); }
    // A bound ellipse around the ship while fitted; removing any dissipator removes every one.
    void OnAttach() override;
    void OnDetach() override;

    StoredFloat damage_reduce_ratio;
};

class CargoExpanderModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 47;
    CargoExpanderModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    void SetValue(float f) { capacity_bonus.Set(f); }
    float GetValue() const override { return capacity_bonus.Get(); }
    float GetCapacityBonus() const override { return capacity_bonus.Get(); }

    StoredFloat capacity_bonus;
};

class SpeedAndSteeringPowerModule : public SystemModule, public ModuleParameters {
public:
    static constexpr int32_t kClassID = 210;
    SpeedAndSteeringPowerModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    const ModuleParameters* GetParameters() const override { return this; }
    float ModifySteering(float x) const override { return x + rateOfSteeringPower.Get() * x * 0.01f; }
    void SetValue(float f) { moving_force_ratio.Set(f); }
    float GetValue() const override { return moving_force_ratio.Get(); }

    StoredFloat moving_force_ratio;
    StoredFloat rateOfSteeringPower;
};
