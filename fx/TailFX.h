#pragma once
// Engine trails: the ribbon a ship's engine leaves behind, a scene node (kind 5) with a layer object of its
// own in LAYER_PARTICLES. Until the visual effects are built this stand-in holds the parameters and the
// running state that the meshes drive; it lays and draws no segments. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class TextureResource;

struct TailParams {
    String textureName;
    int32_t maxSegmentsCount = 100;
    uint32_t segmentColor = 0xFFFFFFFF;
    float segmentWidth = 1.0f;
    float segmentLength = 0.3f;
    float segmentLiveTime = 1.0f;
    float sizeGrowSpeed = 0.0f;

    // The section "TailFX" of "data/pfx/EngineFX/<name>"; 0 with "TailParams init fail: error open file: %s"
    // when the file cannot be read. Absent keys read as 0 or empty (maxSegmentsCount 100).
    int32_t Load(const char* name);
};

class TailFX : public SceneNode, public LayerObject {
public:
    TailFX();
    ~TailFX() override;

    // Copies the parameters and takes the texture they name (none for an empty name); 1 when the trail has
    // room for segments.
    static int32_t Init(const TailParams& params, TailFX* trail);
    // Starts the trail at the node's world position; nothing when it runs already.
    static void Start(TailFX* trail);

    const TailParams& GetParams() const { return m_params; }
    TailParams& GetParams() { return m_params; }
    TextureResource* GetTexture() const { return m_texture; }

    int32_t m_running = 0;
    // The life given to new segments; raised to 0.2 x segmentLiveTime at a start.
    float m_strength = 0.0f;
    Vec3 m_lastPoint;

private:
    TailParams m_params;
    TextureResource* m_texture = nullptr;
};
