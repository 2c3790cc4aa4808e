#pragma once
// The root of the rendered world. Until the scene graph is built this stand-in holds only what the layers
// and the dynamic buffers read of it: the fog colour and where the active camera is. The newest scene root
// is the current one.
#include <cstdint>

#include "core/Vec3.h"

class SceneRoot {
public:
    SceneRoot();  // becomes the current scene root
    virtual ~SceneRoot();
    SceneRoot(const SceneRoot&) = delete;
    SceneRoot& operator=(const SceneRoot&) = delete;

    // The current scene root; null when none exists.
    static SceneRoot* Current() { return s_current; }

    // The world position of the active camera; 0 (and out untouched) without an active camera.
    int32_t GetActiveCameraPosition(Vec3& out) const;
    void SetActiveCameraPosition(const Vec3& position);
    void ClearActiveCamera() { m_hasActiveCamera = 0; }

    uint32_t m_fogColor = 0xff808080;

private:
    static SceneRoot* s_current;
    Vec3 m_activeCameraPosition;
    int32_t m_hasActiveCamera = 0;
};
