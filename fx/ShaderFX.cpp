#include "fx/ShaderFX.h"

#include "fx/EffectCache.h"

int32_t ShaderFXProperties::Load(ShaderFXProperties& properties, const char* file) {
    properties.file = file;
    EffectCache::Note(EFFECT_SHADER, file);
    return 1;
}

int32_t ShaderFX::Apply(ShaderFX* effect, const ShaderFXProperties& properties) {
    effect->m_properties = properties;
    return 1;
}

int ShaderFX::SaveState(OutputStream& stream) const {
    return m_properties.file.WriteToStream(stream);
}

int ShaderFX::LoadState(InputStream& stream) {
    String file;
    if (!file.ReadFromStream(stream)) return 0;
    return ShaderFXProperties::Load(m_properties, file.Text());
}

ShaderFX* FindShaderFX(MeshFXList& list) {
    for (int32_t i = 0; i < list.GetFXCount(); ++i)
        if (auto* shader = dynamic_cast<ShaderFX*>(list.GetFX(i))) return shader;
    return nullptr;
}
