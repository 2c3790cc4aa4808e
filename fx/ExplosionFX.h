#pragma once
// Flash sets of explosions: their parameter set, read from "data/pfx/explosion/" (section
// "ExplosionFlashes"), and the effect node that shows one. Until explosions are drawn the node is a stand-in
// that keeps its parameters, draws nothing and goes once its delay and its rebirth time have passed.
// Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/String.h"
#include "fx/FxNode.h"

struct ExplosionFXProperties {
    String textureName = "fire.dds";
    int32_t isAdditive = 0;
    int32_t flashCount = 1;
    float flashLiveTime = 1.0f;
    float flashLiveTimeSpread = 0.0f;
    float explosionGlobalLiveTime = 1.0f;
    float explosionGlobalDelay = 0.0f;
    int32_t startFlashDelayChangeStep = 0;
    float maxStartFlashDelay = 0.0f;
    float baseFlashSize = 1.0f;
    float flashSizeSpread = 0.0f;
    float flashGrowSizeFactor = 2.0f;
    float minPositionRadius = 0.0f;
    float positionRadiusSpread = 1.0f;
    int32_t frameCountInOneFlame = 1;
    int32_t startFrameInTexture = 0;
    int32_t textureWidthInFrames = 1;
    int32_t textureHeightInFrames = 1;
    ColorValue startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue endColor = {};
    ColorValue middleColor = {0.5f, 0.5f, 0.5f, 0.5f};
    float changeColorPeriods = 1.0f;
    float rotateAngle = -1.0f;  // degrees; negative: a random angle per flash
    int32_t isZTestEnable = 1;
    String soundName;
    float soundVolume = 1.0f;

    virtual ~ExplosionFXProperties() = default;
    // "data/pfx/explosion/<file>" through the kind's cache; an absent key keeps the value above (the middle
    // colour: half way between the start and end colours read). 0 with "ExplosionFXProperties init fail:
    // error open file: <path>" (the values unchanged).
    static int32_t Load(ExplosionFXProperties& properties, const char* file);
};

class ExplosionFX : public FxNode {
public:
    ExplosionFX() = default;
    // Takes the parameters.
    void Init(const ExplosionFXProperties& properties);
    int32_t BuildGeometry(const Matrix4& matrix) override { return 1; }
    // Counts down the delay and the rebirth time, then tags itself.
    void Update2(float timeStep) override;
    const ExplosionFXProperties& GetProperties() const { return m_params; }

private:
    ExplosionFXProperties m_params;
    float m_left = 0.0f;
};
