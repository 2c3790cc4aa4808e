#pragma once
// Shader effects: for a while, an extra material layer on every sub-mesh of a mesh and of the meshes below it
// (a strength layer, a reflection, or a second texture that scrolls and turns over the hull), its strength
// animated over time. Ships use them for looks such as being repaired or cloaked. The parameters come from a
// ".shfx" file under "data/pfx/ShaderFX/" (section "SHADERFX"). A mesh holds one shader effect at most, in
// its effect list, which owns it; the effect and its parameters are saved with the object that carries it.
// Main thread only.
#include <cstdint>

#include "core/Matrix4.h"
#include "core/Serializable.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "render/MeshFXList.h"

class MeshObject;

struct ShaderFXProperties : public Storable {
    int32_t effectType = 0;  // 0 strength layer, 1 reflection, 2 second texture; any other fails Apply
    String texture;          // the second texture (kind 2)
    int32_t ignoreLight = 0;
    int32_t needAddReflection = 0;
    float startDelay = 0.0f;
    float lifeTimeAfterStart = 1.0f;  // seconds after the wait; -1: for ever
    float startFase = 0.0f;           // only its fractional part counts
    float animationPeriod = 1.0f;
    int32_t animationType = -1;  // the curve; others hold startAnimFactor
    float startAnimFactor = 0.0f;
    float endAnimFactor = 1.0f;
    Vec3 transformVector;  // kind 2: scroll x, y and turn z, radians per second (degrees in the file)
    String name;           // the file read; empty when it could not be opened

    // "data/pfx/ShaderFX/<file>" through the kind's cache; absent keys read as 0. 0 with
    // "ShaderFXProperties init fail: error open file: <path>" and an empty name (the rest unchanged).
    static int32_t Load(ShaderFXProperties& properties, const char* file);

    // Every field in order; the AND of the transfers.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
};

class ShaderFX : public MeshFX, public Storable {
public:
    // For the mesh; nothing shows until Apply.
    explicit ShaderFX(MeshObject* mesh);
    // Puts back every layer the effect replaced.
    ~ShaderFX() override;

    // Replaces the mesh's shader effect by this one (the old one goes with its layers), takes the
    // parameters and puts the layers on; 1 when every sub-mesh took its layer, 0 for an unknown kind.
    static int32_t Apply(ShaderFX* effect, const ShaderFXProperties& properties);
    // Waits, then animates the layers; 0 once the effect is over (or never applied).
    int32_t Update(float timeStep) override;
    int32_t IsOtherKind() const override { return 0; }

    // The parameters, then the timers, phase, strength and texture matrix. Loading applies the parameters
    // again before reading the rest over them.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    MeshObject* GetMesh() const { return m_mesh; }
    const ShaderFXProperties& GetProperties() const { return m_params; }
    int32_t GetKind() const { return m_kind; }
    float GetPhase() const { return m_phase; }
    float GetFactor() const { return m_factor; }
    float GetWaited() const { return m_waited; }
    float GetLived() const { return m_lived; }
    const Matrix4& GetTextureMatrix() const { return m_textureMatrix; }
    // Sub-meshes that show one of this effect's layers.
    int32_t CountLayers() const;

private:
    // Puts a layer of the kind on every sub-mesh of the mesh's subtree that shows no effect layer yet; 1 when
    // each took one.
    int32_t CreateLayers();
    void RemoveLayers();

    float m_waited = 0.0f;
    float m_lived = 0.0f;
    float m_phase = 0.0f;
    float m_factor = 0.0f;
    Matrix4 m_textureMatrix;
    int32_t m_kind = -1;
    ShaderFXProperties m_params;
    MeshObject* m_mesh;
    int32_t m_layersPending = 1;
};

// The shader effect of a mesh's effect list; null when none.
ShaderFX* FindShaderFX(MeshFXList& list);
