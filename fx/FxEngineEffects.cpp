/*
 * Gives meshes their engine effects. CreateFirePoint turns a reference point into a trail and a
 * glow hung on the mesh; the other methods later switch, colour or set up such effects. They
 * receive SceneNodes and find the concrete type by dynamic_cast; in the two list methods a node of
 * another type makes the result 0 without stopping the rest.
 */
#include "fx/FxEngineEffects.h"

#include "core/Tokenizer.h"
#include "fx/BoundEllipseFX.h"
#include "fx/EngineFX.h"
#include "fx/TailFX.h"
#include "render/MeshEngineEffects.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"

namespace {

class FxEngineEffects final : public MeshEngineEffects {
public:
    int32_t CreateFirePoint(MeshObject& mesh, RefPoint& point) override;
    void SetEnabled(SceneNode& effect, int32_t on) override;
    void StartTrail(SceneNode& trail) override { TailFX::Start(dynamic_cast<TailFX*>(&trail)); }
    void StopTrail(SceneNode& trail, int32_t reset) override;
    void SetTrailColor(SceneNode& trail, uint32_t color) override;
    void SetGlowPower(SceneNode& glow, float power) override;
    int32_t SetGlowSettings(EngineListOf<SceneNode>& glows, const char* name) override;
    int32_t InitGlows(EngineListOf<SceneNode>& glows) override;
};

// The point's name holds a trail and then, optionally, a glow file. "smoke.tl blue.efx" names a
// file for each; "fire.dds" alone is a trail texture with the fixed length and count below, and
// the glow falls back to not_specified.efx. A blank name makes nothing and returns 0.
int32_t FxEngineEffects::CreateFirePoint(MeshObject& mesh, RefPoint& point) {
    Tokenizer tokenizer;
    tokenizer.AddSeparator(" ").AddSeparator("\t");
    TokenArray tokens;
    tokenizer.Split(point.m_name, tokens, 1, 0);
    if (tokens.Count() == 0) return 0;
    // Upper case lets the extension test below match "TL" however the name was typed.
    for (int32_t i = 0; i < tokens.Count(); ++i) tokens[i].token.MakeUpper();

    const String& first = tokens[0].token;
    TailParams params;
    String extension;
    String::SplitPath(first, &extension, nullptr, nullptr);
    if (first.Find('.') >= 0 && extension.EqualsText("TL")) {
        params.Load(first.Text());
    } else {
        params.textureName = first;
        params.segmentLength = 0.3f;
        params.maxSegmentsCount = 100;
    }
    // Applied after the trail file is read, so the point's colour and scale win over it. Scale (2,
    // 3, 0.5) gives width 2, live time 2 x 0.5 = 1 and, further down, a glow size of (2, 3, 0.25).
    const Vec3& scale = point.m_scale;
    params.segmentColor = point.m_color;
    params.segmentWidth = scale.x < scale.y ? scale.x : scale.y;
    params.segmentLiveTime = 2.0f * scale.z;

    auto* trail = new TailFX();
    trail->SetPosition(point.GetPosition());
    trail->AttachTo(&mesh, Transform::InheritFull);
    TailFX::Init(params, trail);

    EngineFXProperties properties;
    EngineFXProperties::Load(properties, tokens.Count() > 1 ? tokens[1].token.Text() : "not_specified.efx");
    auto* glow = new EngineFX();
    const Transform placement = point.GetTransform();
    glow->SetPosition(placement.position);
    glow->SetRotation(placement.rotation);
    EngineFX::Init(glow, properties, {scale.x, scale.y, scale.z / 2.0f});
    glow->AttachTo(&mesh, Transform::InheritFull);
    return 1;
}

void FxEngineEffects::SetEnabled(SceneNode& effect, int32_t on) {
    if (auto* ellipse = dynamic_cast<BoundEllipseFX*>(&effect)) ellipse->m_enabled = on;
    if (auto* glow = dynamic_cast<EngineFX*>(&effect)) glow->m_effectsOn = on;
}

void FxEngineEffects::StopTrail(SceneNode& trail, int32_t reset) {
    auto* tail = dynamic_cast<TailFX*>(&trail);
    if (!tail) return;
    tail->m_running = 0;
    if (reset) tail->m_strength = 0.0f;
}

void FxEngineEffects::SetTrailColor(SceneNode& trail, uint32_t color) {
    if (auto* tail = dynamic_cast<TailFX*>(&trail)) tail->GetParams().segmentColor = color;
}

void FxEngineEffects::SetGlowPower(SceneNode& glow, float power) {
    if (auto* engine = dynamic_cast<EngineFX*>(&glow)) EngineFX::SetPower(engine, power);
}

int32_t FxEngineEffects::SetGlowSettings(EngineListOf<SceneNode>& glows, const char* name) {
    EngineFXProperties properties;
    int32_t result = EngineFXProperties::Load(properties, name);
    if (!result) return 0;
    for (int32_t i = 0; i < glows.Count(); ++i) {
        auto* glow = dynamic_cast<EngineFX*>(glows.GetAt(i));
        // A failure does not end the loop: the remaining glows still get the settings, and one
        // failure is enough for a result of 0.
        if (!glow || !EngineFX::SetProperties(glow, properties)) result = 0;
    }
    return result;
}

int32_t FxEngineEffects::InitGlows(EngineListOf<SceneNode>& glows) {
    int32_t result = 1;
    for (int32_t i = 0; i < glows.Count(); ++i) {
        auto* glow = dynamic_cast<EngineFX*>(glows.GetAt(i));
        EngineFXProperties* pending = glow ? glow->GetPending() : nullptr;
        if (!pending) {
            result = 0;
            continue;
        }
        // Copied so that Init does not read parameters that belong to the glow it is changing. The
        // pending ones are dropped even when Init fails.
        const EngineFXProperties properties = *pending;
        if (!EngineFX::Init(glow, properties, glow->GetSize())) result = 0;
        glow->DropPending();
    }
    return result;
}

}  // namespace

MeshEngineEffects* GetFxEngineEffects() {
    static FxEngineEffects effects;
    return &effects;
}
