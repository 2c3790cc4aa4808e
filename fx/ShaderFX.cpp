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
