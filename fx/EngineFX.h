#pragma once
// Engine glows: the flame and glare at a ship's engine nozzle, a scene node of kind 6. Until the visual
// effects are built this stand-in keeps the properties, the size, the enabled switch and the power that the
// meshes set; it draws nothing. Main thread only.
#include <cstdint>
#include <memory>

#include "core/String.h"
#include "core/Vec3.h"
#include "render/SceneNode.h"

struct EngineFXProperties {
    String textureName = "fire.dds";
    String partSystemName;
    float powerChangeSpeed = 1.0f;
    uint32_t strickColor = 0xFFFFFFFF;
    float strickFadeK = 6.0f;
    float strickSizeScale = 1.0f;
    float strickXSizeScale = 2.0f;
    float crossSizeScale = 1.0f;
    uint32_t crossStartColor = 0;
    uint32_t crossEndColor = 0xFFFFFFFF;

    // The section "EngineFX" of "data/pfx/EngineFX/<name>"; 1 on success, 0 when the file cannot be read.
    // Absent keys read as 0 or empty.
    static int32_t Load(EngineFXProperties& properties, const char* name);
};

class EngineFX : public SceneNode {
public:
    // The power limits of the effects: SetPower clamps to them.
    static constexpr float kMinPower = 0.0f;
    static constexpr float kMaxPower = 1.0f;

    EngineFX();
    ~EngineFX() override;

    // Takes the properties and the size (width, height, depth); the bound sphere follows the larger of width
    // and height. 1.
    static int32_t Init(EngineFX* glow, const EngineFXProperties& properties, const Vec3& size);
    // Stores the power clamped to the limits; 1.
    static int32_t SetPower(EngineFX* glow, float power);
    // Keeps a pending copy of the properties (made on first use) and initialises the glow with them; the
    // result of Init.
    static int32_t SetProperties(EngineFX* glow, const EngineFXProperties& properties);

    const EngineFXProperties& GetProperties() const { return m_properties; }
    const Vec3& GetSize() const { return m_size; }
    float GetPower() const { return m_power; }
    // The pending properties; null when none.
    EngineFXProperties* GetPending() const { return m_pending.get(); }
    void DropPending() { m_pending.reset(); }

    int32_t m_enabled = 1;

private:
    EngineFXProperties m_properties;
    std::unique_ptr<EngineFXProperties> m_pending;
    Vec3 m_size;
    float m_power = 0.0f;
};
