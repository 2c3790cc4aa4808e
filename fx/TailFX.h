#pragma once
// Engine trails: the ribbon of segments an engine leaves behind in the world while its ship moves, drawn as
// a camera-facing strip that fades and widens with age. A scene node (kind 5) with a layer object of its own
// in LAYER_PARTICLES; meshes make one at each engine point and start and stop it with the engine power.
// When its ship is destroyed the trail is left under the scene's world node, fades out and deletes itself.
// Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class TextureResource;

struct TailParams {
    String textureName;  // empty: drawn untextured
    int32_t maxSegmentsCount = 100;
    uint32_t segmentColor = 0xFFFFFFFF;
    float segmentWidth = 1.0f;
    float segmentLength = 0.3f;  // compared with the squared distance moved
    float segmentLiveTime = 1.0f;
    float sizeGrowSpeed = 0.0f;

    virtual ~TailParams() = default;
    // The section "TailFX" of "data/pfx/EngineFX/<name>" through the kind's cache; absent keys read as 0,
    // empty or the zero colour (maxSegmentsCount 100). 0 with "TailParams init fail: error open file: <path>"
    // (the values unchanged).
    int32_t Load(const char* name);
};

class TailFX : public SceneNode, public LayerObject {
public:
    struct Segment {
        Segment* next = nullptr;
        uint32_t colour = 0;
        Vec3 position;  // world space
        float width = 0.0f;
        float life = 0.0f;  // seconds left
    };

    // The largest pool a parameter file may ask for; larger requests are cut to it with a logged error.
    static constexpr int32_t kMaxSegments = 10000;

    // Stopped, additive, no segments; a member of LAYER_PARTICLES, node kind 5, left in the world when its
    // parent goes.
    TailFX();
    ~TailFX() override;

    // Copies the parameters (a negative width or life is taken as that multiple of the trail's previous one),
    // takes the texture and sizes the segment pool; 1 when the pool is not empty.
    static int32_t Init(const TailParams& params, TailFX* trail);
    // Starts laying segments from the node's world position; nothing when it runs already.
    static void Start(TailFX* trail);
    // Stops laying segments; a hard stop also drops the strength, so the trail stops growing at once.
    static void Stop(TailFX* trail, int32_t hard);

    // Any move of the node (or its parents) lets the next update lay a segment.
    void OnInvalidate(int32_t flags) override;
    // Strength, a new segment when the node moved far enough, ageing, and deletion once empty and orphaned.
    void Update3(float timeStep) override;
    // The ribbon through the segments, starting at the engine while running.
    void Render(float frameFraction) override;

    const TailParams& GetParams() const { return m_params; }
    TailParams& GetParams() { return m_params; }
    TextureResource* GetTexture() const { return m_texture; }
    int32_t GetPoolSize() const { return static_cast<int32_t>(m_segments.size()); }
    // Newest (at the engine) first.
    const Segment* GetFirstSegment() const { return m_active; }
    int32_t GetSegmentCount() const;

    int32_t m_running = 0;
    int32_t m_selfDelete = 1;
    int32_t m_blendMode = 3;
    // The life given to new segments: grows while running up to segmentLiveTime, falls after a stop.
    float m_strength = 0.0f;
    Vec3 m_lastPoint;
    int32_t m_moved = 0;

private:
    TailParams m_params;
    std::vector<Segment> m_segments;
    Segment* m_free = nullptr;
    Segment* m_active = nullptr;
    TextureResource* m_texture = nullptr;  // one reference held
};
