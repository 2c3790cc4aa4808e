#pragma once
// The world scene, in the minimal form its users need until the scene is built: the camera node the player
// sees through, which may be absent or marked inactive. Start-up creates the world, keeps it in g_World and
// runs InitWorld, which has nothing to set up yet; Clear has nothing to drop.
class SceneNode;

class World {
public:
    World() = default;
    virtual ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world's start-up; 1 when it is ready.
    int InitWorld() { return 1; }
    // Drops the environment and the child nodes.
    void Clear() {}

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
