#pragma once
// The root of the rendered world. Until the scene root is built this stand-in is a scene node that holds what
// the other classes read of it: the world node that parents nodes which lose their own parent, the active
// camera ("Camera 1", owned), the device light slots, the fog, ambient and background colours, and the
// device notifications Engine3D sends. The newest scene root is the current one.
#include <cstdint>
#include <memory>

#include "core/Vec3.h"
#include "render/LightManager.h"
#include "render/SceneNode.h"

class Camera;

class SceneRoot : public SceneNode {
public:
    SceneRoot();  // becomes the current scene root
    ~SceneRoot() override;

    // The current scene root; null when none exists.
    static SceneRoot* Current() { return s_current; }

    SceneNode* GetWorldNode() const { return m_worldNode; }
    Camera* GetActiveCamera() const { return m_activeCamera; }
    void SetActiveCamera(Camera* camera) { m_activeCamera = camera; }
    LightManager& GetLightManager() { return m_lightManager; }
    // 1 while the destructor runs.
    int32_t IsDestroying() const { return m_destroying; }

    // The world position of the active camera; 0 (and out untouched) without an active camera.
    int32_t GetActiveCameraPosition(Vec3& out) const;
    // Moves the active camera.
    void SetActiveCameraPosition(const Vec3& position);
    void ClearActiveCamera() { m_activeCamera = nullptr; }

    // Engine3D released its device objects; 1.
    virtual int32_t OnDeviceLost();
    // Engine3D made its device objects again: the ambient colour and every light in a slot go to the device
    // again; 1.
    virtual int32_t OnDeviceRestored();

    uint32_t m_fogColor = 0xff808080;
    uint32_t m_ambientColor = 0;
    uint32_t m_backgroundColor = 0;

private:
    static SceneRoot* s_current;
    LightManager m_lightManager;
    SceneNode* m_worldNode;  // a child owned by the root
    std::unique_ptr<Camera> m_camera;
    Camera* m_activeCamera;
    int32_t m_destroying = 0;
};
