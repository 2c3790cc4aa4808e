#pragma once
// The used-up system modules and the rescue pod. The player switches a used-up module on in a fight; it
// works for a fixed time (the engine booster raises the top speed, the limited repairer mends the hull, the
// weapon booster raises the rate of fire) and then leaves its ship and is deleted. Docking with one that was
// switched on or has run out consumes it as well. The rescue pod is what a floating container carries when a
// pilot ejected: the pilot, named after the pilot's callsign, whose fate the mission script decides when the
// pod is destroyed. Main thread only.
#include "modules/SystemModule.h"

class LimitedEngineBoosterModule : public MovingForceModule, public LimitedUse {
public:
    static constexpr int32_t kClassID = 43;

    LimitedEngineBoosterModule();
    // A boost effect still shown is switched off.
    ~LimitedEngineBoosterModule() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    LimitedUse* GetLimitedUseInterface() override { return this; }

    // A new id, full hit points and the whole boost time left; 1.
    int InitInstance() override;
    // Counts down while fitted and active; once run out it leaves the ship and is deleted.
    void Update2(float dt) override;
    // Consumed by the hangar notification once switched on or run out; 1.
    int PostCommand(const Command* command) override;
    // moving_force_ratio while active, else 1.
    float GetValue() const override { return m_active.Get() ? moving_force_ratio.Get() : 1.0f; }
    // Tells the ship when the value changes.
    void SetBoostEffect(int32_t on);

    void Activate() override { m_active.Set(1); }
    int IsActive() const override { return m_active.Get(); }
    float GetDuration() const override { return boost_time.Get(); }
    float GetRemainingTime() const override { return m_remaining.Get(); }

    StoredFloat boost_time;

private:
    // Effect off, off the ship, deleted (once).
    void Consume();

    StoredFloat m_remaining;
    StoredBool m_active;
    int32_t m_boostEffectOn = 0;
};

class LimitedRepairerModule : public SystemModule, public LimitedUse {
public:
    static constexpr int32_t kClassID = 42;

    LimitedRepairerModule();
    ~LimitedRepairerModule() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    LimitedUse* GetLimitedUseInterface() override { return this; }

    int InitInstance() override;
    // Mends the ship at its speed while active, even at full hit points, until its time runs out.
    void Update2(float dt) override;
    int PostCommand(const Command* command) override;
    // Through the script "ModifyRepairmentSpeed" while the ship has a pilot.
    float GetRepairmentSpeed() const;
    void SetRepairmentSpeed(float f) { repairment_speed.Set(f); }
    void SetRepairmentLimit(float f) { repairment_limit.Set(f); }
    void SetRepairEffect(int32_t on);

    void Activate() override { m_active.Set(1); }
    int IsActive() const override { return m_active.Get(); }
    float GetDuration() const override { return repairment_limit.Get(); }
    float GetRemainingTime() const override { return m_remaining.Get(); }

    StoredFloat repairment_speed;
    StoredFloat repairment_limit;

private:
    StoredBool m_active;
    StoredFloat m_remaining;
    int32_t m_repairEffectOn = 0;
};

class WeaponBoosterModule : public SystemModule, public LimitedUse {
public:
    static constexpr int32_t kClassID = 41;

    WeaponBoosterModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    LimitedUse* GetLimitedUseInterface() override { return this; }

    int InitInstance() override;
    // Counts down while active; once run out the bonus ends and it leaves the ship and is deleted.
    void Update2(float dt) override;
    // Taken off, the bonus ends (the time left stays).
    void OnDetach() override;
    int PostCommand(const Command* command) override;

    // Adds the bonus once, on a ship, with time left.
    void Activate() override;
    int IsActive() const override { return m_active.Get(); }
    float GetDuration() const override { return boost_time.Get(); }
    float GetRemainingTime() const override { return m_remaining.Get(); }

    StoredFloat rate_of_fire_increase;
    StoredFloat boost_time;

private:
    void ApplyBoost();
    void RemoveBoost();

    StoredBool m_active;
    StoredFloat m_remaining;
};

class RescuePodModule : public BaseModule, public PodPassenger {
public:
    static constexpr int32_t kClassID = 49;

    RescuePodModule();
    // Asks the script about a pilot still carried.
    ~RescuePodModule() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The game object's form, the attach type, the pilot's id, the pilot's name and callsign.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // The module's short form (without the pilot), with a log line of the two names.
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // The script decides the pilot's fate, then the module's deletion.
    void OnDelete() override;

    // Carries the pilot and takes its callsign as the pod's name; a gone pilot leaves the callsign.
    void SetPilot(GameObject* pilot);
    GameObject* GetPilot() const override { return m_pilot.Read(); }
    void ClearPilot() override { m_pilot.Release(); }
    const String& GetPilotName() const override { return m_pilotName.Get(); }
    const String& GetPilotCallsign() const override { return m_pilotCallsign.Get(); }
    void SetPilotNames(const String& name, const String& callsign) override;
    PodPassenger* GetPodPassenger() override { return this; }

private:
    // "Case_RescuePodDestruction": the pilot lives only when the script answers 1.
    void DecidePilotFate();

    StoredString m_pilotName;
    StoredString m_pilotCallsign;
    GamePointer m_pilot;
};
