#include "fx/AuraFX.h"

#include "fx/EffectCache.h"

int32_t AuraFXProperties::Load(AuraFXProperties& properties, const char* file) {
    properties.file = file;
    EffectCache::Note(EFFECT_AURA, file);
    return 1;
}

int32_t AuraFX::Init(AuraFX* aura, const AuraFXProperties& properties, float size) {
    aura->m_properties = properties;
    aura->m_size = size;
    return 1;
}
