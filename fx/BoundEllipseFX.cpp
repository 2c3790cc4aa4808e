#include "fx/BoundEllipseFX.h"

#include "fx/EffectCache.h"

int32_t BoundEllipseFXProperties::Load(BoundEllipseFXProperties& properties, const char* file) {
    properties.file = file;
    EffectCache::Note(EFFECT_BOUNDELLIPSE, file);
    return 1;
}

int32_t BoundEllipseFX::Init(BoundEllipseFX* effect, const BoundEllipseFXProperties& properties,
                             const Vec3& radii) {
    effect->m_properties = properties;
    effect->m_radii = radii;
    return 1;
}
