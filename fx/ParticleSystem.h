#pragma once
// Particle systems: an effect node that emits camera-facing sprites from its position for a while, moves each
// one along a direction inside a spray cone and changes its speed, size and colour over its life through a
// start, a middle and an end value. Fire, smoke, sparks and engine exhaust are particle systems, each read
// from a ".pst" file under "data/pfx/particlesystem/" (section "ParticleSystem").
//
// All particles come from a pool sized once by Init; nothing is allocated per particle. The living particles
// lie side by side, oldest first, so that a frame's update and its geometry walk memory in order. Random
// values come from the engine generator in a fixed order, so a seed and a time step give the same particles
// every run.
// Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "fx/FxNode.h"
#include "render/TuvRectArray.h"

class INIFile;

struct ParticleSystem2Properties {
    String textureName = "fire.dds";
    int32_t isAdditive = 0;
    int32_t isParticleFreeFromEmmiter = 1;  // world-space particles that stay where they were born
    float particleLiveTime = 1.0f;
    float particleLiveTimeSpread = 0.0f;
    float stretchFactor = 0.0f;  // 0 square sprites; > 0 streak of factor x speed; < 0 streak of fixed length
    float rotateSpeed = 0.0f;    // radians per second (degrees in the file)
    float rotateSpeedSpread = 0.0f;
    float emitFrequency = 1.0f;    // particles per second
    float emiterLiveTime = -1.0f;  // negative: for ever
    float emiterLiveTimeSpread = 0.0f;
    float emitterDelayTime = 0.0f;
    float emitterDelayTimeSpread = 0.0f;
    float sprayRadiusAngle = 1.57079637f;  // full opening of the cone, radians (degrees in the file)
    float startSpeed = 1.0f;
    float startSpeedSpread = 0.0f;
    float middleSpeedFactor = 1.0f;
    float endSpeedFactor = 1.0f;
    float speedMiddlePointPos = 50.0f;  // percent of life
    ColorValue startColorMin = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue startColorMax = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue middleColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue endColor = {1.0f, 1.0f, 1.0f, 1.0f};
    float colorMiddlePointPos = 50.0f;
    float startSize = 1.0f;
    float startSizeSpread = 0.0f;
    float middleSizeFactor = 1.0f;
    float endSizeFactor = 1.0f;
    float sizeMiddlePointPos = 50.0f;
    Vec3 spawnArea;  // box around the emitter particles are born in
    int32_t textureWidthInFrames = 1;
    int32_t textureHeightInFrames = 1;
    int32_t startFrameInTexture = 0;
    int32_t frameCountToSelect = 1;
    int32_t useGaussSpray = 0;

    virtual ~ParticleSystem2Properties() = default;
    // "data/pfx/particlesystem/<file>" through the kind's cache; absent keys read as 0, false or the zero
    // colour. 0 with "ParticleSystem2Properties init fail: error open file: <path>" (params unchanged).
    static int32_t Load(ParticleSystem2Properties& params, const char* file);
    // Reads every key of the section "ParticleSystem" of an open file.
    static void Read(ParticleSystem2Properties& params, INIFile& file);
};

class ParticleSystem : public FxNode {
public:
    struct Particle {
        Vec3 position;  // the emitter's local space, or world space for free particles
        float angle = 0.0f;
        float size = 0.0f;
        uint32_t colour = 0;
        int32_t frame = 0;
        float speed = 0.0f;
        float age = 0.0f;  // fraction of life spent
        float lifeTime = 0.0f;
        Vec3 direction;
        // The keys of its life; the middle and end colours and the middle points are the system's.
        ColorValue startColour;
        float startSpeed = 0.0f, middleSpeed = 0.0f, endSpeed = 0.0f;
        float startSize = 0.0f, middleSize = 0.0f, endSize = 0.0f;
        float spin = 0.0f;
    };

    // A middle point of the keys with the factors that turn an age into the parameter of either piece.
    struct Piece {
        float middle = 0.5f;
        float toMiddle = 2.0f;
        float toEnd = 2.0f;
    };

    // The largest pool a parameter file may ask for; larger requests are cut to it with a logged error.
    static constexpr int32_t kMaxPool = 200000;

    // No particles; the constructor values of the parameters.
    ParticleSystem();
    ~ParticleSystem() override;

    // Copies the parameters, takes the texture, sizes the pool and rolls the emitter's life and delay; 1.
    int32_t Init(const ParticleSystem2Properties& params);
    // Every living particle back to the pool; nothing is carried over to the next emission.
    void Reset();

    // Node side: one quad per living particle, newest first.
    int32_t BuildGeometry(const Matrix4& matrix) override;
    // A new particle's life, colour, speed, size, spin, angle and frame.
    virtual void InitParticle(Particle& particle, float timeStep, int32_t index);
    // A new particle's direction and position.
    virtual void PlaceParticle(Particle& particle, float timeStep, int32_t index);
    // Ages a particle and moves it.
    void UpdateParticle(Particle& particle, float timeStep);

    // Layer side: emission, motion and death; the system tags itself once it has run its course.
    void Update2(float timeStep) override;

    ParticleSystem2Properties& GetParams() { return m_params; }
    const ParticleSystem2Properties& GetParams() const { return m_params; }
    int32_t GetPoolSize() const { return m_poolSize; }
    int32_t GetActiveCount() const { return m_live; }
    // Living particle k, newest first (k from 0 to GetActiveCount() - 1).
    const Particle& GetActive(int32_t k) const {
        return m_particles[static_cast<size_t>(m_first + m_live - 1 - k)];
    }
    float GetEmitterLife() const { return m_emitterLife; }
    void SetEmitterLife(float life) { m_emitterLife = life; }
    float GetEmitterDelay() const { return m_emitterDelay; }
    float GetEmitAccumulator() const { return m_emitAccumulator; }
    const TuvRect& GetFrameRect(int32_t k) const { return m_frameRects[static_cast<size_t>(k)]; }

private:
    // The pieces from the parameters' middle points (which their owner may change between updates).
    void RefreshPieces();
    // UpdateParticle's work, inlined into the update's walk.
    void Advance(Particle& particle, float timeStep) const;

    std::vector<TuvRect> m_frameRects;
    // Room for twice the pool: the living run [m_first, m_first + m_live) moves down to the start only when
    // it reaches the end, about once per pool of particles born.
    std::vector<Particle> m_particles;
    int32_t m_poolSize = 0;
    int32_t m_first = 0;
    int32_t m_live = 0;
    ParticleSystem2Properties m_params;
    float m_emitterLife = 0.0f;
    float m_emitterDelay = 0.0f;
    float m_emitAccumulator = 0.0f;
    Piece m_speedPiece, m_sizePiece, m_colourPiece;
};

// A value with a random spread: value + spread x (rand / 16383 - 1).
float RandomSpread(float value, float spread);

// Loads the particle-system parameters of the name and makes a system of them at the position (local to the
// parent), its +z axis along the direction, hung under the parent with the inherit mode, or under the
// scene's world node with mode 1 without one. Null when the parameters cannot be loaded.
ParticleSystem* CreateParticleSystem(const Vec3& direction, const Vec3& position, const char* name,
                                     SceneNode* parent, int32_t inheritMode);
