#pragma once
// Auras: a few textured quads around a node, each pulsing in size, height and colour and turning at its own
// speed: halos, rings and glows that ships carry for a while. An effect node of kind 9 whose parameters come
// from an ".afx" file under "data/pfx/AuraFX/" (section "AURAFX" and one section "AURAFX_<n>" per quad); the
// quads take their texture rectangles from a ".tuv" file under "DATA\TEXTURE\". Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/String.h"
#include "fx/FxNode.h"
#include "render/TuvRectArray.h"
#include "render/ValueRange.h"

struct AuraFXProperties {
    // One quad; an absent key takes the default shown, not 0.
    struct Entry {
        int32_t tuvIndex = 0;  // outside the rectangles: rectangle 0
        int32_t isCameraOriented = 0;
        float sizePeriod = 1.0f;
        int32_t animSizeType = -1;
        float offsetSizeAnumation = 0.0f;
        float minSizeFactor = 1.0f;
        float maxSizeFactor = 1.0f;
        float colorPeriod = 1.0f;
        float offsetColorAnumation = 0.0f;
        int32_t animColorType = -1;
        ColorValue startColor = {1.0f, 1.0f, 1.0f, 1.0f};
        ColorValue endColor = {1.0f, 1.0f, 1.0f, 1.0f};
        float rotateSpeed = 0.0f;  // radians per second (degrees in the file)
        float heightPeriod = 1.0f;
        int32_t animHeightType = -1;
        float offsetHeightAnumation = 0.0f;
        float minHeightFactor = 0.0f;
        float maxHeightFactor = 0.0f;
    };

    String textureName;  // empty: untextured
    int32_t count = 0;
    String tuvFileName;
    int32_t isAdditive = 1;
    float lifeTime = 0.0f;  // 0 or less: until deleted
    std::vector<TuvRect> rects;
    std::vector<Entry> entries;

    virtual ~AuraFXProperties() = default;
    // "data/pfx/AuraFX/<file>" through the kind's cache, with its ".tuv" file (one whole-texture rectangle
    // and "AuraFXProperties(<path>) init: error load tuv file: <tuv path>" when that cannot be read). 0 with
    // "AuraFXProperties init fail: error open file: <path>" (the values unchanged).
    static int32_t Load(AuraFXProperties& properties, const char* file);
};

class AuraFX : public FxNode {
public:
    struct QuadState {
        float sizePhase = 0.0f, colourPhase = 0.0f, heightPhase = 0.0f;
        float currentSize = 0.0f;
        uint32_t currentColour = 0;
        float currentHeight = 0.0f;
        ValueRange angle;
    };

    // Node kind 9, no quads.
    AuraFX();
    ~AuraFX() override;

    // Sets the aura up around a node of the size: its quads, texture, blend mode and life; 0 (nothing done)
    // for a set without quads.
    static int32_t Init(AuraFX* aura, const AuraFXProperties& properties, float size);

    // Phases, size, colour, height and turn of every quad; a timed aura tags itself when its life is over.
    void Update2(float timeStep) override;
    int32_t BuildGeometry(const Matrix4& matrix) override;

    const AuraFXProperties& GetProperties() const { return m_params; }
    float GetSize() const { return m_size; }
    const QuadState& GetState(int32_t i) const { return m_states[static_cast<size_t>(i)]; }

    // Seconds left; 0 or less: unlimited. Callers set it for a timed aura.
    float m_remainingLife = 0.0f;

private:
    void Animate(QuadState& state, const AuraFXProperties::Entry& entry);

    AuraFXProperties m_params;
    float m_size = 0.0f;
    std::vector<QuadState> m_states;
};
