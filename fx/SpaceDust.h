#pragma once
// The dust that streaks past the camera while it travels fast without turning: 200 short lines in a cube
// around the node (the world hangs one under its camera), stronger the faster the camera moves and the
// farther a streak lies from it. A scene node of kind 12 and a member of LAYER_OBJECTS. Main thread only.
#include <cstdint>

#include "core/Quaternion.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"
#include "render/ValueRange.h"

class SpaceDust : public SceneNode, public LayerObject {
public:
    static constexpr int32_t kSegments = 200;

    struct Vertex {
        Vec3 position;
        uint32_t colour;
    };

    SpaceDust();
    ~SpaceDust() override;

    // The streaks at random places in the cube of half side radius, each fading towards its second end.
    void Init(float radius, float speedThreshold, float speedFactor);
    // Keeps the step for the next draw.
    void Update3(float timeStep) override;
    // Runs the motion step kept by the last update, then draws the streaks while the camera travels.
    void Render(float frameFraction) override;
    // One motion step: the strength from the distance moved and the streaks moved back along it.
    void Step(float timeStep);

    float GetRadius() const { return m_radius; }
    float GetSpeedThreshold() const { return m_speedThreshold; }
    float GetSpeedFactor() const { return m_speedFactor; }
    float GetStrength() const { return m_strength.value; }
    int32_t IsMoving() const { return m_moving; }
    const Vertex* GetVertices() const { return m_points; }

private:
    Vertex m_points[2 * kSegments] = {};
    float m_radius = 1.0f;
    float m_radiusSquared = 1.0f;
    float m_speedThreshold = 1.0f;
    float m_speedFactor = 1.0f;
    ValueRange m_strength = ValueRange::Make(0.0f, 1.0f, 0.0f, 0);
    int32_t m_moving = 0;
    Vec3 m_lastPosition;
    Quaternion m_lastRotation;
    int32_t m_updatePending = 0;
    float m_pendingTime = 0.0f;
};

class ParticleCloud;

// A cloud of count particles at the positions (the cloud's space), each showing a random cell of the texture
// "<textureName>.dds" cut into cellsPerSide x cellsPerSide cells; sizes 0.1 + up to 2, random angles; hung
// under the scene's world node. Null for a count below 1.
ParticleCloud* CreateParticleCloud(const char* textureName, int32_t cellsPerSide, int32_t count,
                                   const Vec3* positions);
// The same on a cloud made by the caller (a dust cloud, say); count must be at least 1.
void FillParticleCloud(ParticleCloud* cloud, const char* textureName, int32_t cellsPerSide, int32_t count,
                       const Vec3* positions);
