#pragma once
// The world scene, in the minimal form its users need until the scene is built: the camera node the player
// sees through, which may be absent or marked inactive. Start-up creates the world and keeps it in g_World.
class SceneNode;

class World {
public:
    World() = default;
    virtual ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Null until a camera is set.
    SceneNode* GetCamera() const { return m_camera; }
    int IsCameraActive() const { return m_camera && !m_cameraInactive; }
    void SetCamera(SceneNode* camera) { m_camera = camera; }
    void SetCameraInactive(int inactive) { m_cameraInactive = inactive; }

private:
    SceneNode* m_camera = nullptr;
    int m_cameraInactive = 0;
};

// The process-wide world; null before start-up creates it.
extern World* g_World;
