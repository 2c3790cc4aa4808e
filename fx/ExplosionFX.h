#pragma once
// Explosions: sets of short-lived, growing, camera-facing flashes scattered around a point. A flash set is an
// ExplosionFX node with its parameter set, read from "data/pfx/explosion/" (section "ExplosionFlashes"); a
// whole explosion is an explosion file of the same folder (section "ExplosionFX") naming up to ten flash
// sets, with per-explosion overrides of their keys, a particle system per set and a screen flash.
// Explosions are never saved. Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/String.h"
#include "fx/FxNode.h"
#include "render/TuvRectArray.h"

struct ExplosionFXProperties {
    String textureName = "fire.dds";
    int32_t isAdditive = 0;
    int32_t flashCount = 1;
    float flashLiveTime = 1.0f;
    float flashLiveTimeSpread = 0.0f;
    float explosionGlobalLiveTime = 1.0f;
    float explosionGlobalDelay = 0.0f;
    int32_t startFlashDelayChangeStep = 0;
    float maxStartFlashDelay = 0.0f;
    float baseFlashSize = 1.0f;
    float flashSizeSpread = 0.0f;
    float flashGrowSizeFactor = 2.0f;
    float minPositionRadius = 0.0f;
    float positionRadiusSpread = 1.0f;
    int32_t frameCountInOneFlame = 1;
    int32_t startFrameInTexture = 0;
    int32_t textureWidthInFrames = 1;
    int32_t textureHeightInFrames = 1;
    ColorValue startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue endColor = {};
    ColorValue middleColor = {0.5f, 0.5f, 0.5f, 0.5f};
    float changeColorPeriods = 1.0f;
    float rotateAngle = -1.0f;  // degrees; negative: a random angle per flash
    int32_t isZTestEnable = 1;
    String soundName;
    float soundVolume = 1.0f;

    virtual ~ExplosionFXProperties() = default;
    // "data/pfx/explosion/<file>" through the kind's cache; an absent key keeps the value above (the middle
    // colour: half way between the start and end colours read). 0 with "ExplosionFXProperties init fail:
    // error open file: <path>" (the values unchanged).
    static int32_t Load(ExplosionFXProperties& properties, const char* file);
};

class ExplosionFX : public FxNode {
public:
    // Counts beyond these are a broken file: they are cut to them (logged).
    static constexpr int32_t kMaxFlashes = 4096;
    static constexpr int32_t kMaxFrames = 4096;

    struct Flash {
        float delay = 0.0f;  // seconds before it starts
        float life = 0.0f;   // remaining
        float lifeTotal = 0.0f;
        int32_t frame = 0;
        int32_t frameChanged = 1;
        Vec3 offset;  // from the node's origin
        float angle = 0.0f;
        float startSize = 0.0f, endSize = 0.0f, size = 0.0f;
        uint32_t colour = 0;
    };

    ExplosionFX() = default;
    // Takes a copy of the parameters, the texture and blend mode, makes and places the flashes.
    void Init(const ExplosionFXProperties& properties);
    // Camera-facing squares, each turned by its angle; a flash of size 0 gets a quad of no extent.
    int32_t BuildGeometry(const Matrix4& matrix) override;
    using FxNode::Render;
    // Draws with the depth test the parameters ask for (it is on again afterwards).
    int32_t Render() override;
    // Waits out the delay, plays the sound once, runs every flash (dead ones are born again while the
    // global life lasts) and tags itself when the last has ended.
    void Update2(float timeStep) override;

    const ExplosionFXProperties& GetProperties() const { return m_params; }
    const std::vector<Flash>& GetFlashes() const { return m_flashes; }
    int32_t GetFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
    const TuvRect& GetFrame(int32_t i) const { return m_frames[static_cast<size_t>(i)]; }
    float GetGlobalLife() const { return m_globalLife; }
    float GetGlobalDelay() const { return m_globalDelay; }

protected:
    void InitFlash(int32_t i);
    // The frame's texture coordinates go to the quad only when they changed.
    void WriteQuad(Flash& flash, VertexXyzColorTex* out, const Vec3 corners[4]);

    std::vector<TuvRect> m_frames;
    std::vector<Flash> m_flashes;
    ExplosionFXProperties m_params;
    float m_globalLife = 0.0f;
    float m_globalDelay = 0.0f;
    int32_t m_soundPlayed = 0;
};

// A flash set drawn flat in the node's own x-z plane, both faces.
class PlanarExplosionFX : public ExplosionFX {
public:
    int32_t BuildGeometry(const Matrix4& matrix) override;
    using FxNode::Render;
    int32_t Render() override;
};

// An explosion file once read: up to ten flash sets with their planar flags and particle systems, and the
// screen flash. Cached by file name for the whole run.
struct ExplosionDescription {
    static constexpr int32_t kMaxSets = 10;
    ExplosionFXProperties sets[kMaxSets];
    int32_t planar[kMaxSets] = {};
    String particleSystems[kMaxSets];
    int32_t count = 0;
    String flash;

    // "data/pfx/explosion/<name>" through the cache; 0 with "CreateExplosion fail: error open file: <path>".
    static int32_t Load(ExplosionDescription& description, const char* name);
};

// The explosion "data/pfx/explosion/<name>" at the position (in the parent's space under a parent, hung with
// the inherit mode; else in the world, under the scene's world node), its flash sets delayed by the delay and
// going with their parent when deleteWithParent is set. 0 when the file cannot be read, else 1.
int32_t CreateExplosion(const char* name, const Vec3& position, SceneNode* parent, int32_t inheritMode,
                        float delay, int32_t deleteWithParent);
