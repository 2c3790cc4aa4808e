#pragma once
// Particle clouds: an effect node holding a fixed set of textured sprites at chosen positions (nebulae, dust
// banks, gas clouds). It lays them out, turns some of them, fades them with their distance from the camera
// and draws them; it never emits or moves particles. A particle's colour and texture rectangle live in the
// four vertices of its quad.
//
// A dust cloud (DustFX, node kind 11) is a named particle cloud stored in its own ".cld" file under
// "DATA\PFX\DustFX\"; locations and scripts load clouds by name, the cloud editor makes and saves them, saved
// games keep them, and ship code asks whether a point lies inside any of them. Cloud names are plain file
// names. While the developer's hold switch 4 is on no dust cloud draws. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Serializable.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "fx/FxNode.h"

// A particle's placement: also its 24-byte record in ".cld" files.
struct CloudParticle {
    Vec3 position;  // the cloud's local space
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;  // radians
};

class ParticleCloud : public FxNode {
public:
    ParticleCloud();
    ~ParticleCloud() override;

    // count particles (the old ones are not kept) and their quads (with a device buffer of their own when
    // asked), every quad opaque white over the whole texture.
    virtual void SetParticleCount(int32_t count, int32_t ownBuffer);
    // cullRadius := the largest |position| + width of the particles.
    virtual void ComputeRadius();
    // Each particle's quad at its camera-space position, turned by its angle.
    int32_t BuildGeometry(const Matrix4& matrix) override;

    // Changes the count by n keeping the particles and their colours and rectangles (a negative n removes
    // from the end): the index of the first new particle when adding, the new count when removing, 0 (and
    // nothing changed) when the count would fall below 0.
    static int32_t AddParticles(ParticleCloud* cloud, int32_t n);
    // count particles scattered in a box of the extent around the centre, two in three pulled towards it;
    // 1 when count is positive.
    int32_t FillBox(const Vec3& extent, int32_t count);
    // The places FillBox gives count particles in a box of that extent.
    static std::vector<Vec3> ScatterInBox(const Vec3& extent, int32_t count);
    // Every particle's width and height := base + rand / 32767 x spread.
    void SetSizes(float base, float spread);
    // Every particle's angle := base + spread x (rand / 16383 - 1).
    void SetAngles(float base, float spread);
    // The particle's texture rectangle: uMin, vMin, uMax, vMax.
    void SetParticle(int32_t index, const float rect[4]);
    // The colour of the particle's four vertices.
    void SetParticleColour(int32_t index, uint32_t argb);
    uint32_t GetParticleColour(int32_t index) const;
    // Fading by camera depth; a negative near turns it off and gives every particle full alpha again.
    void SetDistanceFactors(float nearDepth, float farDepth, float fadeLength);
    // 1 when the world point lies in the box the cloud was filled in.
    int32_t ContainsWorldPoint(const Vec3& point);
    // The quads are built again before the next draw.
    void MarkForRebuild() { m_geometryValid = 0; }

    int32_t GetParticleCount() const { return static_cast<int32_t>(m_particles.size()); }
    CloudParticle& GetParticle(int32_t i) { return m_particles[static_cast<size_t>(i)]; }
    const CloudParticle& GetParticle(int32_t i) const { return m_particles[static_cast<size_t>(i)]; }

    Vec3 m_halfExtents;
    float m_fadeNear = -1.0f;  // negative: no fading by distance
    float m_fadeFar = 0.0f;
    float m_fadeLength = 0.0f;

protected:
    std::vector<CloudParticle> m_particles;
};

class DustFX : public ParticleCloud, public Storable {
public:
    // An empty, unnamed cloud with alpha blending, node kind 11, in the list of dust clouds.
    DustFX();
    // Leaves the list of dust clouds.
    ~DustFX() override;

    // Writes "DATA\PFX\DustFX\<name>"; 1, or 0 with the error logged.
    virtual int32_t SaveToFile(const char* name);
    // Reads the cloud, attaching it where the file says; 1, or 0 with the error logged (the name stays
    // empty).
    virtual int32_t InitFromFile(const char* name);
    // The ".cld" body.
    int32_t WriteBody(OutputStream& stream);
    int32_t ReadBody(InputStream& stream, int64_t bytesLeft);

    // The saved-game form: the name, then the node's local transform; loading reads the cloud file again.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // Depth fading and glow on the built quads.
    int32_t BuildGeometry(const Matrix4& matrix) override;
    // Draws nothing while hold switch 4 is on; asks for the renderer's fog when the cloud wants it.
    int32_t Render() override;
    using FxNode::Render;
    // Turns every rotateStep-th particle, only while the cloud is being drawn.
    void Update2(float timeStep) override;

    const String& GetFileName() const { return m_name; }
    // Every dust cloud in existence.
    static const std::vector<DustFX*>& GetAll();
    // 1 when the world point lies inside any dust cloud.
    static int32_t IsInsideAnyCloud(const Vec3& point);

    int32_t m_rotateStep = 0;  // every n-th particle turns; 0: none
    float m_rotateSpeed = 0.0f;
    int32_t m_glowStep = 0;  // every n-th particle grows with depth; 0: none
    float m_glowFactor = 0.0f;
    int32_t m_hardwareFog = 0;

private:
    String m_name;
};

// The dust cloud of the name, read from its file and attached as the file says; null (logged) when it cannot
// be read.
DustFX* CreateDustCloud(const char* name);
