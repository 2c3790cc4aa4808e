#pragma once
// The lens flare of a sun: a chain of screen-space flare images (the symbols of a symbol texture) that lines
// up from the sun's screen position through the screen centre and fades in while the sun is in sight, out
// while it is not. A scene node (kind 13) attached near the sun's direction and a plane symbol group drawn in
// LAYER_LENSFLARE with blend mode 3, in the virtual 800 x 600 screen. Main thread only.
#include <cstdint>
#include <vector>

#include "render/PlaneSymbol.h"
#include "render/SceneNode.h"

class TuvSet;

class LensFlare : public SceneNode, public PlaneSymbol {
public:
    static constexpr float kFadeInSpeed = 6.6666670f;  // brightness per second
    static constexpr float kFadeOutSpeed = 4.1666670f;

    // Element i shows symbol i of the texture (count -1: every symbol); the flare takes over the caller's
    // reference. Asking for more symbols than the texture has is logged and leaves the flare empty. Hidden
    // until the sun comes into sight.
    LensFlare(TuvSet* texture, int32_t count);
    ~LensFlare() override;

    // The previous colour takes the current one (the start of an update).
    void Update(float timeStep) override;
    // The fade: brightness towards 1 while the sun is in sight, towards 0 otherwise.
    void Update3(float timeStep) override;
    // Places and colours the elements, then draws them.
    void Render(float frameFraction) override;

    // Whether the sun is on screen with nothing blocking it; also stores its screen position (800 x 600).
    int32_t TestVisibility();

    int32_t GetElementCount() const { return static_cast<int32_t>(m_positions.size()); }
    // The element's place on the chain: 0 on the sun, 1 at the mirrored point.
    float GetElementPosition(int32_t i) const { return m_positions[static_cast<size_t>(i)]; }
    float GetBrightness() const { return m_brightness; }
    float GetScreenX() const { return m_screen[0]; }
    float GetScreenY() const { return m_screen[1]; }

private:
    void ComputePositions();

    std::vector<float> m_positions;
    float m_screen[3] = {};
    float m_brightness = 0.0f;
    float m_previousColor[4] = {};
    float m_currentColor[4] = {};
};
