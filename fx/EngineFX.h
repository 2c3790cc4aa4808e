#pragma once
// Engine effects: at a ship's engine nozzle, a flame of two crossed quads whose length follows the engine
// power, a glare streak that flares when the camera looks into the nozzle (drawn through the hull), and
// optionally an exhaust particle system whose particle life follows the power. An effect node of kind 6 that
// lives as long as its mesh; the parameters come from an ".efx" file under "data/pfx/EngineFX/" (section
// "EngineFX"). Meshes make one at each engine point and pass their engine power on. Main thread only.
#include <cstdint>
#include <memory>

#include "core/ColorValue.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "fx/FxNode.h"

class ParticleSystem;

struct EngineFXProperties {
    String textureName = "fire.dds";  // upper half the glare streak, lower half the flame
    String partSystemName;            // exhaust ".pst"; empty: none
    float powerChangeSpeed = 1.0f;    // per second
    ColorValue strickColor = {1.0f, 1.0f, 1.0f, 1.0f};
    float strickFadeK = 6.0f;
    float strickSizeScale = 1.0f;
    float strickXSizeScale = 2.0f;
    float crossSizeScale = 1.0f;
    ColorValue crossStartColor = {};
    ColorValue crossEndColor = {1.0f, 1.0f, 1.0f, 1.0f};

    virtual ~EngineFXProperties() = default;
    // The section "EngineFX" of "data/pfx/EngineFX/<name>" through the kind's cache; absent keys read as 0,
    // empty or the zero colour. 0 with "EngineFXProperties init fail: error open file: <path>" (unchanged).
    static int32_t Load(EngineFXProperties& properties, const char* name);
};

class EngineFX : public FxNode {
public:
    // The limits SetPower holds the requested power to.
    static constexpr float kMinPower = 0.0f;
    static constexpr float kMaxPower = 1.0f;

    // Idle at power 0, node kind 6, deleted with its parent.
    EngineFX();
    ~EngineFX() override;

    // Sets the effect up for an engine of the size (width, height, depth): its three quads, texture and,
    // when the parameters name one, the exhaust (made again on every Init); 1.
    static int32_t Init(EngineFX* glow, const EngineFXProperties& properties, const Vec3& size);
    // The requested power, held to 0..1; 1.
    static int32_t SetPower(EngineFX* glow, float power);
    // Keeps the first parameters aside (the mesh restores them later) and sets the engine up with the new
    // ones; the result of Init.
    static int32_t SetProperties(EngineFX* glow, const EngineFXProperties& properties);

    // The shown power follows the requested one; flame, glare and exhaust follow the shown power.
    void Update2(float timeStep) override;
    // The glare streak at the nozzle and the two flame quads, in camera space.
    int32_t BuildGeometry(const Matrix4& matrix) override;
    // The streak without the depth test (it shows through the hull), then the flame.
    int32_t DrawQuads(int32_t count, int32_t first) override;

    const EngineFXProperties& GetProperties() const { return m_params; }
    const Vec3& GetSize() const { return m_size; }
    // The requested power.
    float GetPower() const { return m_targetPower; }
    // The power shown.
    float GetShownPower() const { return m_power; }
    float GetStreakIntensity() const { return m_streakIntensity; }
    float GetStreakSize() const { return m_streakSize; }
    float GetFlameLength() const { return m_flameLength; }
    uint32_t GetFlameColour() const { return m_flameColour; }
    ParticleSystem* GetExhaust() const { return m_exhaust; }
    int32_t IsIdle() const { return m_idle; }
    // The parameters kept aside by SetProperties; null when none.
    EngineFXProperties* GetPending() const { return m_savedParams.get(); }
    void DropPending() { m_savedParams.reset(); }

    // The mesh's effects switch: the effect draws only while it is on and the engine is not idle.
    int32_t m_effectsOn = 1;

private:
    void UpdateStreak();

    EngineFXProperties m_params;
    float m_power = 0.0f;
    float m_targetPower = 0.0f;
    float m_streakSize = 0.0f;
    float m_flameLength = 0.0f;
    float m_streakIntensity = 0.0f;
    Vec3 m_streakCentre;
    uint32_t m_flameColour = 0;
    uint32_t m_streakColour = 0;
    Vec3 m_size;
    float m_glowSize = 0.0f;
    ParticleSystem* m_exhaust = nullptr;  // a child, deleted with the effect
    float m_exhaustLifePerPower = 0.0f;
    int32_t m_idle = 1;
    std::unique_ptr<EngineFXProperties> m_savedParams;
};
