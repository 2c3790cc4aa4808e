#pragma once
// A rocket in flight: a hull of its own that carries two parts, a seeker that steers it and a detonator
// that decides when and how it goes off (both made with the rocket and living in the module library). Each
// frame the rocket runs its hull update, then the seeker, then the detonator; the commands it receives
// (collisions) go to the detonator; deleting the rocket deletes both parts. It remembers the pilot who
// launched it, so that its damage is credited to that pilot. Main thread only.
#include "world/BaseCarcass.h"
#include "world/GamePointer.h"

// A part that its rocket drives each frame (the parts are game objects, but the layers do not update them:
// the rocket does, the seeker first).
class RocketPart {
public:
    virtual ~RocketPart() = default;
    virtual void UpdateInFlight(float dt) = 0;
};

class RocketCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 12;
    // The explosion of a rocket shot out of the sky.
    static constexpr const char* kDestroyedExplosion = "rocket_destroyed.exp";

    // Takes collision commands.
    RocketCarcass();
    // Deletes the parts still held and lets them and the pilot go.
    ~RocketCarcass() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The hull's full form, then the ids of detonator, seeker and pilot (0 for none).
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // "rocket_destroyed.exp" once destroyed, else the hull's script.
    const String& GetExplosionScriptText() const override;
    // The hull update, then seeker and detonator (a missing part is logged and stops the frame there).
    void Update2(float dt) override;
    // Deletes seeker and detonator, then the hull's deletion.
    void OnDelete() override;
    // What the live detonator answers; without one, whether the kind is in the accept mask.
    int PostCommand(const Command* command) override;

    // Replaces the three counted pointers (null allowed).
    void SetParts(GameObject* detonator, GameObject* seeker, GameObject* pilot);
    GameObject* GetDetonator() const { return m_detonator.Read(); }
    GameObject* GetSeeker() const { return m_seeker.Read(); }
    GameObject* GetPilot() const { return m_pilot.Read(); }
    float GetMaxSpeed() const { return max_speed.Get(); }
    int32_t IsDestroyed() const { return m_destroyed.Get(); }
    void SetDestroyed() { m_destroyed.Set(1); }

    StoredFloat max_speed;
    StoredFloat steering_power;  // read and saved only

private:
    StoredBool m_destroyed;
    GamePointer m_detonator;
    GamePointer m_seeker;
    GamePointer m_pilot;
};
