#pragma once
// A scene node that carries one device light. Its position and direction follow the node; the scene root's
// light manager gives it a device slot, weighs it against the other lights and switches it on and off, and
// the light writes its record to the device only when something changed. Main thread only.
#include <cstdint>

#include "render/LayerObject.h"
#include "render/RenderTypes.h"
#include "render/SceneNode.h"

// The engine's default light: white directional along +Z, range 1000000.
void SetLightDefaults(LightRecord& record);

class Light : public SceneNode, public LayerObject {
public:
    enum Type : int32_t { kPoint = 0, kSpot = 1, kDirectional = 2 };

    // On the light layer, node kind 2, bound radius 5; enabled and counted by the scene root.
    explicit Light(const LightRecord& record);
    // Gives up its device slot (switching the device light off) and its count in the scene root.
    ~Light() override;

    // The pyramid of the bound radius in the type's colour and the three axes.
    void DebugDraw(int32_t flags, const Matrix4& matrix) override;
    // The record follows the node's world position and direction.
    void OnInvalidate(int32_t flags) override;
    void OnDeviceLost() override;
    // A light in a slot writes its record again.
    void OnDeviceReset() override;
    // Debug shapes only.
    void Render(float frameFraction) override;

    // Writes the record and the enabled state to the device slot when changed.
    void Apply();
    // The strength at a mesh node: 0..1, or -1 when the light does not reach it (or it is no visible mesh).
    float StrengthAt(SceneNode& node);
    // The strength weighted by how much the light shines along the unit direction; 0 when it does not reach.
    float Influence(SceneNode& node, const Vec3& direction);
    // How much the light matters near the scene root's camera: 3 at the camera, else 2r / d^2.
    float CameraWeight();

    const LightRecord& GetRecord() const { return m_record; }
    // Marks the light changed (and the scene root's lights).
    void MarkChanged();

    int32_t m_excluded = 0;  // left alone when the light manager switches all lights
    int32_t m_deviceSlot = -1;
    float m_weightFactor = 1.0f;
    int32_t m_changed = 0;
    int32_t m_enabled = 0;
    float m_weight = 0.0f;
    int32_t m_rememberedEnabled = 0;

private:
    LightRecord m_record;
};
