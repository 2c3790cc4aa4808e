#pragma once
// Line strips whose body is a row of dashes with a texture that crawls along the line: order lines, tractor
// beams, ray effects and the helper pointers. LineObject cuts the body into dashes and gaps and lays bands of
// the texture over the dashes in turn; moving the texture shift moves the pattern. AnimatedLineObject is one
// piece with two body colours, an arrow colour, a scroll speed and a fade-out after which it marks itself for
// deletion. Main thread only.
#include <cstdint>
#include <vector>

#include "render/LineStrip.h"

// Brings value into [min, max] by whole periods of (max - min); the signed number of periods removed
// (positive when it was above max, negative when below min, 0 when inside or when the range is empty).
int32_t WrapToRange(float& value, float min, float max);

class LineObject : public LineStrip {
public:
    // One band of the texture: rail A takes v of the first point, rail B v of the second.
    struct TexEntry {
        float u0, v0, u1, v1;
    };

    // Wraps x into 0..1, counting the wraps, and marks the geometry stale.
    void SetTextureShift(float x);
    // Bands of the texture table at most: far more than a texture can show apart.
    static constexpr int32_t kMostTexEntries = 1024;
    // Dashes of one body at most: a dash that is a sliver of the line would otherwise fill the memory with
    // quads on every rebuild.
    static constexpr int32_t kMostDashes = 16384;

    // The texture cut across into `segments` equal bands; `use` entries from band `skip` on, at most
    // kMostTexEntries (more are said and left out).
    void BuildTexCoords(int32_t segments, int32_t skip, int32_t use);

    int32_t WriteBody(const Vec3 corners[4]) override;
    // Cuts the body between the corners into dashes after the arrow vertices; the body vertices written.
    int32_t WriteDashes(const Vec3 corners[4]);

    float GetTextureShift() const { return m_textureShift; }
    int32_t GetWrapCount() const { return m_wrapCount; }
    const std::vector<TexEntry>& GetTexEntries() const { return m_texEntries; }

    float m_dashLength = 1.0f;
    float m_gapLength = 1.0f;

protected:
    float m_textureShift = 0.0f;
    int32_t m_wrapCount = 0;
    std::vector<TexEntry> m_texEntries;
};

class AnimatedLineObject : public LineObject {
public:
    // One piece as long as the body: the texture still crawls with the shift.
    int32_t WriteBody(const Vec3 corners[4]) override;
    // Body pieces run from colour 1 to colour 2; the arrows take the arrow colour.
    void ApplyColor() override;
    // Scrolls the texture by the speed and runs the fade.
    void Update2(float timeStep) override;
    // Remembers the three colours and starts a fade of that many seconds.
    void StartFade(float seconds);

    uint32_t m_color1 = 0xFFFFFFFF;
    uint32_t m_color2 = 0xFFFFFFFF;
    uint32_t m_arrowColor = 0xFFFFFFFF;
    float m_speed = 1.0f;
    uint32_t m_savedColors[3] = {0, 0, 0};
    float m_fadeDuration = 0.0f;
    float m_fadeRemaining = 0.0f;
    int32_t m_deleteWhenFaded = 1;
};
