#include "fx/TailFX.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"

int32_t TailParams::Load(const char* name) {
    String path;
    path.Format("data/pfx/EngineFX/%s", name ? name : "");
    INIFile file;
    if (!file.Load(path.Text())) {
        LogError("TailParams init fail: error open file: %s\n", path.Text());
        return 0;
    }
    const char* section = "TailFX";
    const String* texture = file.GetString(section, "textureName", nullptr);
    textureName = texture ? texture->Text() : "";
    maxSegmentsCount = file.GetInt(section, "maxSegmentsCount", 100);
    const ColorValue* color = file.GetColor(section, "segmentColor", nullptr);
    segmentColor = color ? ColorLerpARGB(*color, *color, 0.0f) : 0;
    segmentWidth = file.GetFloat(section, "segmentWidth", 0.0f);
    segmentLength = file.GetFloat(section, "segmentLength", 0.0f);
    segmentLiveTime = file.GetFloat(section, "segmentLiveTime", 0.0f);
    sizeGrowSpeed = file.GetFloat(section, "sizeGrowSpeed", 0.0f);
    return 1;
}

TailFX::TailFX() : LayerObject(LAYER_PARTICLES) {
    SetKind(kKindEngineTrail);
}

TailFX::~TailFX() {
    if (m_texture) m_texture->Release();
}

int32_t TailFX::Init(const TailParams& params, TailFX* trail) {
    if (!trail) return 0;
    trail->m_params = params;
    if (trail->m_texture) trail->m_texture->Release();
    trail->m_texture = nullptr;
    if (!params.textureName.IsEmpty()) {
        if (TextureManager* textures = Root::GetTextureManager())
            trail->m_texture = textures->GetTexture(params.textureName.Text(), 2, -1, 1);
    }
    return params.maxSegmentsCount > 0 ? 1 : 0;
}

void TailFX::Start(TailFX* trail) {
    if (!trail || trail->m_running) return;
    trail->m_running = 1;
    trail->m_lastPoint = trail->GetWorldPosition();
    const float least = 0.2f * trail->m_params.segmentLiveTime;
    if (trail->m_strength < least) trail->m_strength = least;
}
