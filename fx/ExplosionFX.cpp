#include "fx/ExplosionFX.h"

#include "fx/EffectFile.h"

namespace {

void ReadFlashes(ExplosionFXProperties& p, EffectFileReader& in) {
    const ExplosionFXProperties d;
    const String* texture = in.File().GetString("ExplosionFlashes", "textureName", nullptr);
    p.textureName = texture ? *texture : d.textureName;
    p.isAdditive = in.Bool("isAdditive", d.isAdditive);
    p.flashCount = in.Int("flashCount", d.flashCount);
    p.flashLiveTime = in.Float("flashLiveTime", d.flashLiveTime);
    p.flashLiveTimeSpread = in.Float("flashLiveTimeSpread", d.flashLiveTimeSpread);
    p.explosionGlobalLiveTime = in.Float("explosionGlobalLiveTime", d.explosionGlobalLiveTime);
    p.explosionGlobalDelay = in.Float("explosionGlobalDelay", d.explosionGlobalDelay);
    p.startFlashDelayChangeStep = in.Int("startFlashDelayChangeStep", d.startFlashDelayChangeStep);
    p.maxStartFlashDelay = in.Float("maxStartFlashDelay", d.maxStartFlashDelay);
    p.baseFlashSize = in.Float("baseFlashSize", d.baseFlashSize);
    p.flashSizeSpread = in.Float("flashSizeSpread", d.flashSizeSpread);
    p.flashGrowSizeFactor = in.Float("flashGrowSizeFactor", d.flashGrowSizeFactor);
    p.minPositionRadius = in.Float("minPositionRadius", d.minPositionRadius);
    p.positionRadiusSpread = in.Float("positionRadiusSpread", d.positionRadiusSpread);
    p.frameCountInOneFlame = in.Int("frameCountInOneFlame", d.frameCountInOneFlame);
    p.startFrameInTexture = in.Int("startFrameInTexture", d.startFrameInTexture);
    p.textureWidthInFrames = in.Int("textureWidthInFrames", d.textureWidthInFrames);
    p.textureHeightInFrames = in.Int("textureHeightInFrames", d.textureHeightInFrames);
    p.startColor = in.Color("startColor", d.startColor);
    p.endColor = in.Color("endColor", d.endColor);
    const ColorValue half = {(p.startColor.r + p.endColor.r) * 0.5f, (p.startColor.g + p.endColor.g) * 0.5f,
                             (p.startColor.b + p.endColor.b) * 0.5f, (p.startColor.a + p.endColor.a) * 0.5f};
    p.middleColor = in.Color("middleColor", half);
    p.changeColorPeriods = in.Float("changeColorPeriods", d.changeColorPeriods);
    p.rotateAngle = in.Float("rotateAngle", d.rotateAngle);
    p.isZTestEnable = in.Bool("isZTestEnable", d.isZTestEnable);
    p.soundName = in.Text("soundName");
    p.soundVolume = in.Float("soundVolume", d.soundVolume);
}

}  // namespace

int32_t ExplosionFXProperties::Load(ExplosionFXProperties& properties, const char* file) {
    return LoadEffectParameters<ExplosionFXProperties, EFFECT_EXPLOSION>(
        properties, file, "data/pfx/explosion/", "ExplosionFXProperties", "ExplosionFlashes", &ReadFlashes);
}

void ExplosionFX::Init(const ExplosionFXProperties& properties) {
    m_params = properties;
    m_left = properties.explosionGlobalDelay + properties.explosionGlobalLiveTime;
}

void ExplosionFX::Update2(float timeStep) {
    m_left -= timeStep;
    if (m_left <= 0.0f) SetTag(1);
}
