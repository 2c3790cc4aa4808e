#pragma once
// The splash damage of a detonation: a short-lived game object that, set up with a centre, a radius, a power
// and the object responsible, damages every live, collidable hull within the radius in seven equal passes
// and deletes itself at its first update. It shows nothing (the visual explosion is an effect).
// Main thread only.
#include "world/GameObject.h"
#include "world/GamePointer.h"

class Explosion : public GameObject {
public:
    static constexpr int32_t kClassID = 67;
    static constexpr int32_t kPasses = 7;

    Explosion();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // A new id, the source, the centre, the radius (at most the AI's splash radius) and the power; 1.
    int Init(GameObject* source, const Vec3& centre, float radius, float power);
    // The blast, at once; 1.
    int Detonate();
    int IsFinished() const { return 1; }
    // Seven passes, each dealing a seventh of the power to every hull in the radius whose position lies
    // farther than 0.1 from the centre, pushed away from it.
    void Blast();
    // Deletes itself once finished.
    void Update2(float dt) override;

    const Vec3& GetCentre() const { return m_centre.Get(); }
    float GetBlastRadius() const { return m_radius.Get(); }
    float GetPower() const { return m_power.Get(); }

private:
    StoredVector m_centre;
    StoredFloat m_radius;
    StoredFloat m_power;
    GamePointer m_source;  // not saved
};
