#pragma once
// Dust clouds: a fixed set of textured sprites (particles) laid out in space, a scene node of kind 11 stored
// in its own ".cld" file under "DATA\PFX\DustFX\". Until the visual effects are built this stand-in keeps the
// particles and settings that the cloud editor sets, and reads and writes the cloud file; it draws nothing.
// Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/Vec3.h"
#include "render/SceneNode.h"

class TextureResource;

struct CloudParticle {
    Vec3 position;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    uint32_t colors[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    // Texture rectangle: uMin, vMin, uMax, vMax.
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class ParticleCloud : public SceneNode {
public:
    ParticleCloud() = default;

    // Fading by camera depth; a negative near turns it off and gives every particle full alpha again.
    void SetDistanceFactors(float nearDepth, float farDepth, float fadeLength);
    // Every particle's angle := base + spread x (rand / 16383 - 1); the cloud is rebuilt.
    void RandomizeSizes(float base, float spread);
    // Changes the count by n keeping the particles (negative n removes from the end): the old count when
    // adding, the new count when removing, 0 (nothing changed) when the count would fall below 0.
    static int32_t AddParticles(ParticleCloud* cloud, int32_t n);
    // Writes the particle's texture rectangle (uMin, vMin, uMax, vMax) with its placement into its quad.
    void SetParticle(int32_t index, const float rect[4]);

    int32_t GetParticleCount() const { return static_cast<int32_t>(m_particles.size()); }
    CloudParticle& GetParticle(int32_t i) { return m_particles[static_cast<size_t>(i)]; }

    float m_fadeNear = -1.0f;
    float m_fadeFar = 0.0f;
    float m_fadeLength = 0.0f;
    int32_t m_rebuild = 0;

protected:
    std::vector<CloudParticle> m_particles;
};

class DustFX : public ParticleCloud {
public:
    DustFX();
    ~DustFX() override;  // releases the texture

    // "DATA\PFX\DustFX\<name>": 1, or 0 with the error logged.
    virtual int32_t SaveToFile(const char* name);
    // Reads the cloud, attaching it where the file says; 1, or 0 with the error logged (what was read stays).
    virtual int32_t InitFromFile(const char* name);

    // The cloud takes over the caller's reference (null: none).
    void SetTexture(TextureResource* texture);
    TextureResource* GetTexture() const { return m_texture; }
    const String& GetFileName() const { return m_name; }

    int32_t m_rotateStep = 0;  // the rotation mode: every n-th particle turns
    float m_rotateSpeed = 0.0f;
    int32_t m_glowStep = 0;
    float m_glowFactor = 0.0f;
    int32_t m_hardwareFog = 0;

private:
    String m_name;
    TextureResource* m_texture = nullptr;  // one reference held
};
