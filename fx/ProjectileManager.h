#pragma once
// Shot visuals. Gun shots are not game objects: each lives only as a ProjectileSFX in the manager's list,
// flies, tests its path against the ships every frame, applies its damage to what it hits, shows its fire
// and hit effects, plays its sounds and draws itself from the atlas "projectiles.dds" / "projectiles.tuv".
// Kinds: 0 no picture, 1 tracer, 2 big-gun bullet with a fading tail, 3 plasma ball of particle systems,
// 4 laser ray; their configurations are numbered in "data/pfx/projectiles.sfx".
//
// The world is reached through ShotWorld, which the game sets: the ray cast against the ships and the damage.
// A shot never holds a game object: its firing object is known by UniqID only and looked up when it hits,
// so an owner that died in flight is simply absent. The slot the shot calls "owner" carries the damage kind
// through to the damage. Nothing of a shot is saved. Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/Matrix4.h"
#include "core/String.h"
#include "core/UniqID.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/QuadBuilders.h"
#include "render/SmallRoutines.h"

class ParticleSystem;
class SceneNode;
class TuvSet;
struct TuvRect;

// The nearest hit of a shot's path.
struct ShotHit {
    float fraction = 0.0f;  // of the cast segment
    float distance = 0.0f;  // from the cast's start
    Vec3 worldHitPoint;
    Vec3 localHitPoint;  // in the hit node's space
    int32_t hasLocalHitPoint = 0;
    SceneNode* hitNode = nullptr;  // the mesh node met; not held
    void* record = nullptr;        // the world's collision record, handed back with the damage
};

// What the world offers shots: set by the game (none: shots hit nothing).
class ShotWorld {
public:
    virtual ~ShotWorld() = default;
    // The nearest ship the segment (with the radius) meets, the object of the excluded id left out; 1 on a
    // hit, with the hit filled in.
    virtual int32_t CastShot(const Vec3& from, const Vec3& to, float radius, const UniqID& excluded,
                             ShotHit& hit) = 0;
    // Looks the attacker up by id (absent when it is gone), records it with the hit, and applies the damage
    // of the kind owner to what was hit, along the direction.
    virtual void Damage(ShotHit& hit, const UniqID& attacker, float damage, int32_t owner,
                        const Vec3& direction) = 0;
};

struct ProjectileSFXConfig {
    String fireEffect;
    String hitEffect;
    String fireSound;
    float fireSoundVolume = 1.0f;
    String hitSound;
    float hitSoundVolume = 1.0f;
    float soundPeriod = 0.0f;
    int32_t alignToHit = 0;
    virtual ~ProjectileSFXConfig() = default;
};

struct TracerSFXConfig : ProjectileSFXConfig {
    int32_t textureIndex = 0;
    float width = 1.0f;
    float length = 3.0f;
    uint32_t colour = 0xFFFFFFFF;
    float showTime = 1.0f;
    float hideTime = 1.0f;
};

struct BigGunSFXConfig : ProjectileSFXConfig {
    int32_t bulletTextureIndex = 0;
    float bulletWidth = 1.0f;
    float bulletLength = 1.0f;
    uint32_t bulletColour = 0xFFFFFFFF;
    int32_t tailTextureIndex = 0;
    float tailWidth = 1.0f;
    float tailMaxLength = 3.0f;
    ColorValue tailColour = {1.0f, 1.0f, 1.0f, 1.0f};
    float tailLifeTime = 1.0f;
};

struct PlasmaSFXConfig : ProjectileSFXConfig {
    String particleSystem = "test.pst";
    String tailParticleSystem;
    float flareWidth = 1.0f;
    float flareHeight = 1.0f;
    uint32_t flareColour = 0xFFFFFFFF;
    int32_t flareTextureIndex = 0;
};

struct LaserSFXConfig : ProjectileSFXConfig {
    float lifeTime = 1.0f;
    int32_t rayTextureIndex = 0;
    float width = 1.0f;
    ColorValue rayStartColour = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue rayEndColour = {0.0f, 0.0f, 0.0f, 1.0f};
    float maxQuakeSize = 1.0f;
    float glowLifeTime = 1.0f;
    int32_t glowTextureIndex = 0;
    float glowEndSize = 1.0f;
    float flareWidth = 1.0f;
    float flareHeight = 1.0f;
    uint32_t flareColour = 0xFFFFFFFF;
    int32_t flareTextureIndex = 0;
};

// A fixed array of configurations: Resize to another count makes that many default ones.
template <class Config>
struct SFXConfigArray {
    int32_t count = 0;
    std::vector<Config> elements;
    void Resize(int32_t n) {
        if (n == count) return;
        elements.clear();
        if (n > 0) elements.resize(static_cast<size_t>(n));
        count = n;
    }
};

class ProjectileManager;

// The quads of one frame's shots, drawn in batches the shared buffer holds.
class ShotQuads {
public:
    explicit ShotQuads(const TuvSet* atlas) : m_atlas(atlas) {}
    // The atlas rectangle of the index; the whole texture for an index it does not have (or no atlas).
    void Rect(int32_t index, TexCoord out[4]) const;
    void Line(const Vec3& from, const Vec3& to, float width, uint32_t colour, int32_t rect);
    void Billboard(const Vec3& point, float width, float height, uint32_t colour, int32_t rect);
    // Camera space of a world point.
    Vec3 ToCamera(const Vec3& p) const;

    Matrix4 view;
    std::vector<VertexXyzColorTex>* out = nullptr;

private:
    const TuvSet* m_atlas;
};

class ProjectileSFX {
public:
    ProjectileSFX() = default;
    virtual ~ProjectileSFX() = default;
    ProjectileSFX(const ProjectileSFX&) = delete;
    ProjectileSFX& operator=(const ProjectileSFX&) = delete;

    // Starts at the mount's world position flying along the direction; 1.
    virtual int32_t Init(const ShotPlacement& mount, const Vec3& direction);
    // Ends the shot once it has flown its range.
    virtual void Update(float dt);
    // Moves the shot by its speed (when moving).
    virtual void Move(float dt);
    virtual void Kill() { alive = 0; }
    // Adds the shot's quads; the base draws nothing.
    virtual int32_t Render(float t, ShotQuads& quads) { return 0; }
    // Casts this frame's path against the ships and moves the shot up to the hit or the whole way; 1 on a
    // hit.
    virtual int32_t Collide(float dt);
    // Ends the shot, applies its damage, shows the hit effect and plays the hit sound.
    virtual void OnHit(ShotHit& hit);
    virtual int32_t Start() { return 1; }

    // The position at the frame fraction.
    Vec3 RenderPosition(float t) const { return prevPosition + (position - prevPosition) * t; }

    ProjectileSFX* next = nullptr;
    int32_t owner = 0;  // the damage kind, passed through to the damage
    float damage = 0.0f;
    int32_t kind = 0;
    float speed = 0.0f;
    Vec3 direction;
    Vec3 position;
    Vec3 prevPosition;
    Vec3 startPosition;
    float travelled = 0.0f;
    float range = 0.0f;
    int32_t alive = 1;
    int32_t moving = 1;
    int32_t active = 1;
    int32_t visible = 1;
    UniqID ownerId;
    const ProjectileSFXConfig* config = nullptr;
    ProjectileManager* manager = nullptr;
};

class TracerSFX : public ProjectileSFX {
public:
    void Update(float dt) override;
    int32_t Render(float t, ShotQuads& quads) override;
    int32_t Start() override;

    Vec3 segStart, segEnd;
    int32_t continuous = 0;
    float flightTime = 0.0f;
    float firstShowTime = 0.0f;
    int32_t shownNow = 0;
};

class BigGunSFX : public ProjectileSFX {
public:
    void Update(float dt) override;
    void Kill() override;
    int32_t Render(float t, ShotQuads& quads) override;
    int32_t Start() override;

    float tailAge = 0.0f;
};

class PlasmaSFX : public ProjectileSFX {
public:
    ~PlasmaSFX() override;
    void Update(float dt) override;
    int32_t Render(float t, ShotQuads& quads) override;
    int32_t Start() override;

    ParticleSystem* head = nullptr;  // owned unless the scene deletes it first
    ParticleSystem* tail = nullptr;  // under the head
};

class LaserSFX : public ProjectileSFX {
public:
    ~LaserSFX() override;
    int32_t Init(const ShotPlacement& mount, const Vec3& direction) override;
    void Update(float dt) override;
    void Move(float dt) override {}
    void Kill() override { active = 0; }
    int32_t Render(float t, ShotQuads& quads) override;
    int32_t Collide(float dt) override;
    int32_t Start() override;

    float rayAge = 0.0f, glowAge = 0.0f;
    SceneNode* anchor = nullptr;        // owned unless the scene deletes it first
    SceneNode* anchorParent = nullptr;  // not held: only compared with the anchor's parent
    uint32_t rayColour = 0;
    float rayWidth = 0.0f, glowSize = 0.0f;
    uint32_t glowColour = 0xFFFFFFFF;
    float quake = 0.0f;
    int32_t damageReduced = 0;
};

class ProjectileManager : public LayerObject {
public:
    // Counts beyond this in the file are a broken file: cut to it (logged).
    static constexpr int32_t kMaxConfigs = 1024;

    // A member of LAYER_PARTICLES with no shots.
    ProjectileManager();
    // Deletes the shots still flying and gives the atlas back.
    ~ProjectileManager() override;

    // Loads the atlas (logged when missing; shots still fly), becomes the current manager and reads the
    // configurations.
    int32_t Init();
    // Reads "data/pfx/projectiles.sfx"; the arrays stay as they were when it cannot be opened (logged).
    int32_t ReadSFXConfiguration();
    // One shot of the kind (0..4) with configuration configIndex of that kind (the first when beyond the
    // count), fired by the object ownerId from the mount along the unit direction. owner carries the damage
    // kind. 1 when the shot started; 0, nothing made, for another kind, a kind without configurations or a
    // shot whose start failed.
    int32_t CreateSFX(const UniqID& ownerId, ShotPlacement& mount, const Vec3& direction, int32_t owner,
                      float damage, int32_t kind, int32_t configIndex, float speed, float range);
    // An effect by the name's ending, ".PST" a particle system, ".EFL" explosion flashes, under the scene's
    // world node at the shot's position facing its direction; null for any other name.
    SceneNode* CreateShotEffect(const ProjectileSFX& shot, const String& name);
    // Collides, updates and ends the shots.
    void Update2(float dt) override;
    // Draws every visible shot from the atlas with blend mode 8.
    void Render(float t) override;

    static ProjectileManager* Current() { return s_current; }
    // The world's side of hits, which the world library installs (none: shots hit nothing).
    static void SetShotWorld(ShotWorld* world) { s_world = world; }
    static ShotWorld* GetShotWorld() { return s_world; }
    // The game's flag for drawing shots between their last two updates, which the game installs: while it
    // answers 0 the shots are drawn where their last update left them (fraction 1). Without one the frame's
    // fraction is used.
    using InterpolationFlag = int32_t (*)();
    static void SetInterpolationFlag(InterpolationFlag flag) { s_interpolationFlag = flag; }
    static InterpolationFlag GetInterpolationFlag() { return s_interpolationFlag; }

    int32_t CountShots() const;
    ProjectileSFX* GetShots() const { return m_shots; }
    // The vertices of the quads the last render built, four a quad.
    const std::vector<VertexXyzColorTex>& GetFrameQuads() const { return m_quads; }
    const TuvSet* GetAtlas() const { return m_atlas; }

    int32_t showExpiryEffects = 0;
    SFXConfigArray<TracerSFXConfig> tracerConfigs;
    SFXConfigArray<BigGunSFXConfig> bigGunConfigs;
    SFXConfigArray<PlasmaSFXConfig> plasmaConfigs;
    SFXConfigArray<LaserSFXConfig> laserConfigs;

private:
    TuvSet* m_atlas = nullptr;  // one reference held
    ProjectileSFX* m_shots = nullptr;
    int32_t m_shotCount = 0;  // in m_shots
    std::vector<VertexXyzColorTex> m_quads;
    static ProjectileManager* s_current;
    static ShotWorld* s_world;
    static InterpolationFlag s_interpolationFlag;
};
