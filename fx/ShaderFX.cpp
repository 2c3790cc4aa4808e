/*
 * Runs a timed material effect on a mesh and the meshes below it by swapping a texture layer of
 * its own into each sub-mesh. The displaced layer waits in m_overrideTextureLayer until
 * RemoveLayers puts it back. Apply takes the parameters, sets the starting phase and factor and
 * builds the layers; Update then advances the clock and pushes the new factor into them.
 * m_effectOwner marks which layers belong to which effect, and nearly every step relies on that
 * mark.
 */
#include "fx/ShaderFX.h"

#include <cmath>
#include <vector>

#include "core/Stream.h"
#include "fx/EffectFile.h"
#include "fx/FxNode.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshObject.h"
#include "render/SubMesh.h"
#include "render/TextureManager.h"

namespace {

void ReadShader(ShaderFXProperties& p, EffectFileReader& in) {
    p.effectType = in.Int("effectType");
    p.texture = in.Text("texture");
    p.ignoreLight = in.Bool("ignoreLight");
    p.needAddReflection = in.Bool("needAddReflection");
    p.startDelay = in.Float("startDelay");
    p.lifeTimeAfterStart = in.Float("lifeTimeAfterStart");
    p.startFase = in.Float("startFase");
    p.animationPeriod = in.Float("animationPeriod");
    p.animationType = in.Int("animationType");
    p.startAnimFactor = in.Float("startAnimFactor");
    p.endAnimFactor = in.Float("endAnimFactor");
    // The whole vector is scaled: a z of 90 becomes a quarter turn per second, and the x and y
    // that Update uses as scroll speeds go through the same factor.
    p.transformVector = in.Vector("transformVector") * kDegreesToRadians;
}

// The meshes of the subtree, the node itself included.
void CollectMeshes(SceneNode* node, std::vector<MeshObject*>& out) {
    if (node->GetKind() == SceneNode::kKindMesh)
        if (auto* mesh = dynamic_cast<MeshObject*>(node)) out.push_back(mesh);
    // The walk goes on through nodes that are not meshes, so a mesh below a plain node is found
    // too.
    for (int32_t i = 0; i < node->GetChildCount(); ++i) CollectMeshes(node->GetChild(i), out);
}

// Calls visit with every sub-mesh of the mesh's subtree.
template <class Visit>
void ForEachSubMesh(MeshObject* mesh, Visit visit) {
    // A null mesh means no visits. The visitor is passed by value, so callers get results out
    // through variables captured by reference.
    if (!mesh) return;
    std::vector<MeshObject*> meshes;
    CollectMeshes(mesh, meshes);
    for (MeshObject* m : meshes)
        for (int32_t i = 0; i < m->GetSubMeshCount(); ++i) visit(*m->GetSubMesh(i));
}

}  // namespace

int32_t ShaderFXProperties::Load(ShaderFXProperties& properties, const char* file) {
    properties.name = file ? file : "";
    const int32_t result = LoadEffectParameters<ShaderFXProperties, EFFECT_SHADER>(
        properties, file, "data/pfx/ShaderFX/", "ShaderFXProperties", "SHADERFX", &ReadShader);
    // The name is set before the load, so it is emptied again here to keep a failed load from
    // leaving the file's name behind.
    if (!result) properties.name = "";
    return result;
}

// The fields have no tags in the stream, so LoadState must read them in exactly this order.
// Writing goes on after a failure, whereas reading stops at the first one and leaves the later
// fields as they were.
int ShaderFXProperties::SaveState(OutputStream& stream) {
    int ok = WriteInt32(stream, effectType);
    ok &= texture.WriteToStream(stream);
    ok &= WriteInt32(stream, ignoreLight);
    ok &= WriteInt32(stream, needAddReflection);
    ok &= WriteFloat(stream, startDelay);
    ok &= WriteFloat(stream, lifeTimeAfterStart);
    ok &= WriteFloat(stream, startFase);
    ok &= WriteFloat(stream, animationPeriod);
    ok &= WriteInt32(stream, animationType);
    ok &= WriteFloat(stream, startAnimFactor);
    ok &= WriteFloat(stream, endAnimFactor);
    ok &= WriteFloat(stream, transformVector.x);
    ok &= WriteFloat(stream, transformVector.y);
    ok &= WriteFloat(stream, transformVector.z);
    ok &= name.WriteToStream(stream);
    return ok;
}

int ShaderFXProperties::LoadState(InputStream& stream) {
    return ReadInt32(stream, effectType) && texture.ReadFromStream(stream) &&
           ReadInt32(stream, ignoreLight) && ReadInt32(stream, needAddReflection) &&
           ReadFloat(stream, startDelay) && ReadFloat(stream, lifeTimeAfterStart) &&
           ReadFloat(stream, startFase) && ReadFloat(stream, animationPeriod) &&
           ReadInt32(stream, animationType) && ReadFloat(stream, startAnimFactor) &&
           ReadFloat(stream, endAnimFactor) && ReadFloat(stream, transformVector.x) &&
           ReadFloat(stream, transformVector.y) && ReadFloat(stream, transformVector.z) &&
           name.ReadFromStream(stream);
}

ShaderFX::ShaderFX(MeshObject* mesh) : m_mesh(mesh) {}

// RemoveLayers walks m_mesh, so the mesh must still exist when its effect is deleted.
ShaderFX::~ShaderFX() {
    RemoveLayers();
}

int32_t ShaderFX::CreateLayers() {
    if (m_kind < 0 || m_kind > 2) return 0;
    int32_t result = 1;
    ForEachSubMesh(m_mesh, [this, &result](SubMesh& slot) {
        MaterialTextureLayer* shown = slot.m_textureLayer;
        // A slot already held by an effect, this one or another, is left alone. A repeated call
        // therefore does not stack layers, and the displaced layer is never an effect's own.
        if (shown && shown->m_effectOwner) return;
        TextureResource* base = shown ? shown->GetTexture() : nullptr;
        const char* name = base ? base->m_name.Text() : "";
        MaterialTextureLayer* layer = nullptr;
        if (m_kind == 0)
            layer = new FadeTextureLayer(name, m_factor);
        else if (m_kind == 1)
            layer = new ReflectionFxTextureLayer(name, m_factor, m_params.needAddReflection,
                                                 m_params.ignoreLight);
        else
            layer = new OverlayFxTextureLayer(name, m_params.texture.Text(), m_factor, m_params.ignoreLight);
        if (!layer) {
            result = 0;
            return;
        }
        layer->m_effectOwner = this;
        if (shown) layer->m_blendKind = shown->m_blendKind;
        // The slot has room for one parked layer, so an older one is freed before the shown layer
        // takes its place. The shown layer may be null, in which case removal leaves the slot
        // empty again.
        delete slot.m_overrideTextureLayer;
        slot.m_overrideTextureLayer = shown;
        slot.m_textureLayer = layer;
    });
    return result;
}

void ShaderFX::RemoveLayers() {
    ForEachSubMesh(m_mesh, [this](SubMesh& slot) {
        // Slots of other effects are passed over, and a second call finds nothing to do. The
        // effect's layer is deleted here, while the parked one moves back without being copied.
        if (!slot.m_textureLayer || slot.m_textureLayer->m_effectOwner != this) return;
        delete slot.m_textureLayer;
        slot.m_textureLayer = slot.m_overrideTextureLayer;
        slot.m_overrideTextureLayer = nullptr;
    });
}

int32_t ShaderFX::CountLayers() const {
    int32_t count = 0;
    ForEachSubMesh(m_mesh, [this, &count](SubMesh& slot) {
        if (slot.m_textureLayer && slot.m_textureLayer->m_effectOwner == this) ++count;
    });
    return count;
}

int32_t ShaderFX::Apply(ShaderFX* effect, const ShaderFXProperties& properties) {
    if (!effect) return 0;
    // Any other shader effect on the mesh is taken off its list and deleted, so pointers to it
    // held elsewhere become invalid. It has to go first because CreateLayers skips slots that
    // still have an owner.
    if (MeshObject* mesh = effect->m_mesh) {
        MeshFX* previous = mesh->FindShaderFX();
        if (previous && previous != effect) {
            mesh->RemoveFX(previous);
            delete previous;
        }
    }
    // The old layers must go before m_kind changes, because Update picks the class it casts a
    // layer to from m_kind.
    effect->RemoveLayers();
    effect->m_params = properties;
    effect->m_kind = properties.effectType;
    effect->m_phase = WrapPhase(properties.startFase);
    effect->m_factor = AnimateFloat(properties.animationType, properties.startAnimFactor,
                                    properties.endAnimFactor, effect->m_phase);
    if (effect->m_kind < 0 || effect->m_kind > 2) {
        // With kind -1, Update returns 0 and CreateLayers refuses to build.
        effect->m_kind = -1;
        return 0;
    }
    effect->m_waited = 0.0f;
    effect->m_lived = 0.0f;
    effect->m_textureMatrix = Matrix4{};
    return effect->CreateLayers();
}

int32_t ShaderFX::Update(float timeStep) {
    if (m_layersPending) {
        CreateLayers();
        m_layersPending = 0;
    }
    if (m_kind == -1) return 0;
    // Returns 1 while waiting, with the factor unchanged. The step that passes the delay counts in
    // full: with a delay of 1 and steps of 0.4, the third step brings the wait to 1.2 and adds
    // 0.4, not 0.2, to the life.
    if (m_waited < m_params.startDelay) {
        m_waited += timeStep;
        if (m_waited < m_params.startDelay) return 1;
    }
    m_lived += timeStep;
    // A life time of exactly -1 means no end. Returning 0 leaves the layers in place; they go with
    // RemoveLayers or the destructor.
    if (m_params.lifeTimeAfterStart != -1.0f && m_lived > m_params.lifeTimeAfterStart) return 0;
    m_phase += timeStep / m_params.animationPeriod;
    // A phase of exactly 1 is kept, so the end of the cycle can be reached.
    if (m_phase > 1.0f) m_phase = WrapPhase(m_phase);
    m_factor =
        AnimateFloat(m_params.animationType, m_params.startAnimFactor, m_params.endAnimFactor, m_phase);

    if (m_kind == 2 && timeStep > 0.0f) {
        // A turn in the texture plane, then the scroll on the translation row (row 2 of a 2-D transform).
        const float angle = m_params.transformVector.z * timeStep;
        const float c = std::cos(angle), s = std::sin(angle);
        float* m = m_textureMatrix.m;
        // Row 2 is turned as well, so the scroll gathered so far swings round the texture origin.
        // Both old values are copied first because each new one needs the pair: a row (1, 0) after
        // a quarter turn becomes (0, 1).
        for (int32_t row = 0; row < 3; ++row) {
            const float x = m[row * 4], y = m[row * 4 + 1];
            m[row * 4] = x * c - y * s;
            m[row * 4 + 1] = x * s + y * c;
        }
        m[8] += m_params.transformVector.x * timeStep;
        m[9] += m_params.transformVector.y * timeStep;
    }
    ForEachSubMesh(m_mesh, [this](SubMesh& slot) {
        MaterialTextureLayer* layer = slot.m_textureLayer;
        if (!layer || layer->m_effectOwner != this) return;
        if (m_kind == 0) {
            static_cast<FadeTextureLayer*>(layer)->SetOpacity(m_factor);
        } else if (m_kind == 1) {
            static_cast<ReflectionFxTextureLayer*>(layer)->SetAmount(m_factor);
        } else {
            auto* overlay = static_cast<OverlayFxTextureLayer*>(layer);
            overlay->m_amount = m_factor;
            overlay->m_textureMatrix = m_textureMatrix;
        }
    });
    return 1;
}

int ShaderFX::SaveState(OutputStream& stream) {
    int ok = m_params.SaveState(stream);
    ok &= WriteFloat(stream, m_waited);
    ok &= WriteFloat(stream, m_lived);
    ok &= WriteFloat(stream, m_phase);
    ok &= WriteFloat(stream, m_factor);
    for (float value : m_textureMatrix.m) ok &= WriteFloat(stream, value);
    return ok;
}

int ShaderFX::LoadState(InputStream& stream) {
    ShaderFXProperties params;
    if (!params.LoadState(stream)) return 0;
    // Apply resets the timers, phase, factor and matrix, so it must run before the saved values
    // are read over them. Its result is ignored: an effect of unknown kind still has to read its
    // part of the stream. The layers get the loaded factor and matrix from the next Update that is
    // past the delay.
    Apply(this, params);
    int ok = ReadFloat(stream, m_waited) && ReadFloat(stream, m_lived) && ReadFloat(stream, m_phase) &&
             ReadFloat(stream, m_factor);
    for (float& value : m_textureMatrix.m) ok = ok && ReadFloat(stream, value);
    return ok;
}

ShaderFX* FindShaderFX(MeshFXList& list) {
    // Shader effects are the only mesh effects of their kind.
    return static_cast<ShaderFX*>(list.FindShaderFX());
}
