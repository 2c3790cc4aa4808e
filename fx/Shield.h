#pragma once
// A shield hit: a flare on the part of a ship's bounding ellipsoid that a shot struck, two turning and
// growing passes of "shield.dds" that brighten and fade over the hit's duration. A scene node hung under the
// ship's mesh and a member of LAYER_TEXTURETRASNFORM; it ends by itself. All hits share five key tracks and
// one piece of geometry, copied from the mesh "ShieldPlaine". Main thread only.
#include <cstdint>

#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class MeshObject;
class TextureResource;

class Shield : public SceneNode, public LayerObject {
public:
    Shield();
    ~Shield() override;

    // Starts a hit on the ship's mesh where the shot's line (world hit position and direction) meets its
    // ellipsoid, for the duration (seconds). 0 when the line misses: the shield then ends at its next update.
    static int32_t ShowHit(MeshObject* mesh, Shield* shield, const Vec3& hitPosition, const Vec3& direction,
                           float duration);
    // Ages the hit: colours and texture turns from the shared tracks; without a target, tags itself.
    void Update2(float timeStep) override;
    void Render(float frameFraction) override;

    SceneNode* GetTarget() const { return m_target; }
    uint32_t GetColour1() const { return m_colour1; }
    uint32_t GetColour2() const { return m_colour2; }
    const Matrix4& GetMeshMatrix() const { return m_meshMatrix; }
    const Matrix4& GetTexMatrix1() const { return m_texMatrix1; }

private:
    Matrix4 m_meshMatrix;
    Matrix4 m_texMatrix1, m_texMatrix2;
    TextureResource* m_texture = nullptr;  // one reference held
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    uint32_t m_baseColour1 = 0, m_baseColour2 = 0;
    uint32_t m_colour1 = 0, m_colour2 = 0;
    SceneNode* m_target = nullptr;  // not owned: the shield hangs under it and goes with it
};
