#pragma once
// Triggers that watch the life of an object or a flight, a countdown, an object's hit points and a pilot:
// the died kinds report once, 0 to 0.5 s after their object went, and cannot be activated again once it is
// gone; the timer fires once per activation after its period; the health, base and special kinds report once
// per activation. The escort and the two item kinds never report; they exist for scripts and saved games.
//
// Main thread only.
#include <cstdint>

#include "core/String.h"
#include "core/Vec3.h"
#include "mission/Trigger.h"

// Whether its target is gone, reported as state 2 with the inside-volume event, whatever its switch.
class TriggerObjectAlive : public Trigger {
public:
    static constexpr int32_t kClassID = 68;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
};

class TriggerObjectDied final : public TriggerObjectAlive {
public:
    static constexpr int32_t kClassID = 69;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    // Activating works only while the target lives; otherwise the trigger stays off.
    void SetInactive(int32_t flag) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    Vec3 lastPosition;
};

class TriggerFlightDied final : public Trigger {
public:
    static constexpr int32_t kClassID = 79;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    // Activating works only while the flight lives; otherwise the trigger stays off.
    void SetInactive(int32_t flag) override;
    // A null flight is ignored.
    virtual void SetFlight(GameObject* newFlight);
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer flight;
};

class TriggerOnTime final : public Trigger {
public:
    static constexpr int32_t kClassID = 75;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;  // carried for the script, never evaluated
    Vec3 destination;
    float period = 0.0f;
    float remaining = 0.0f;
    int32_t timerTag = 0;
};

class TriggerOnHealth final : public Trigger {
public:
    static constexpr int32_t kClassID = 83;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
    float threshold = 0.0f;
    int32_t belowFlag = 1;
};

// A pilot watched by one of the pilot kinds.
class TriggerOnPilot : public Trigger {
public:
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
};

class TriggerOnPilotIntoBase final : public TriggerOnPilot {
public:
    static constexpr int32_t kClassID = 86;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
};

class TriggerOnUseSpecial final : public TriggerOnPilot {
public:
    static constexpr int32_t kClassID = 87;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
};

class TriggerOnEscort final : public TriggerOnPilot {
public:
    static constexpr int32_t kClassID = 85;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override { return m_inactive ? 0 : 1; }
};

// Whether the player's mothership holds an item of the name (or not), in its hold or its hangar: the
// state follows at every tick, no event is sent.
class TriggerItemInInventory : public Trigger {
public:
    static constexpr int32_t kClassID = 71;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String itemName;
    int32_t presentFlag = 1;

protected:
    virtual int32_t Holds();
};

class TriggerItemInHungar final : public TriggerItemInInventory {
public:
    static constexpr int32_t kClassID = 72;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

protected:
    int32_t Holds() override;
};
