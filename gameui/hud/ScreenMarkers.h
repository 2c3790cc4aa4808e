#pragma once
// The two markers that follow a hull in the flying view, made by the hull on the interface's request and
// owned by it: the ScreenMarker, a label frame whose size follows the hull's size on the screen, and the
// ScreenOverlayMarker, a ring of brackets around a piloted ship in its flight's relation colour, faded by the
// interface with the distance. Both keep their screen place and size with a hysteresis of one pixel, and
// both are shown only while the overlay map is closed and the interface's marker switch is on (the hull
// asks). Main thread only.
#include <cstdint>
#include <memory>

#include "core/Vec3.h"
#include "world/GamePointer.h"
#include "world/WorldHooks.h"

class BaseCarcass;
class ObjectTextLabel;
class WorldSprite;

// The screen-side arithmetic both markers share.
struct ScreenMarkerPlace {
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;

    // The projected point (pixels) and the projected radius: the stored place moves only when the point
    // moved a pixel or more, the stored size only when the radius changed by more than a pixel.
    void Accept(float px, float py, float radius);
};

// The label's size for a radius on a screen of that height: at least 20, at most height / 2.5.
float ClampMarkerSize(float size, float screenHeight);

// The hull's point in pixels and its half size projected beside it along the game camera's right axis (the
// distance in pixels between the two on the screen); 0 without a camera.
int32_t ProjectHullOnScreen(BaseCarcass& hull, float& x, float& y, float& radius);

// An overlay's opacity for a hull that size on the screen: opaque below the smallest diameter, none above
// the largest, easing out between.
float OverlayAlphaForSize(float size, float smallest, float largest);

class ScreenMarker final : public HudMarker {
public:
    ScreenMarker();
    ~ScreenMarker() override;  // Release

    // Binds the label to the hull (nothing for null or the hull already shown) and places it once.
    void Show(BaseCarcass* carcass);
    void Update();
    void Upkeep() override { Update(); }
    void Hide() override;
    void HideIfShown();
    void Release();

    ObjectTextLabel* GetLabel() const { return m_label.get(); }
    int32_t IsShownMarker() const { return m_shown; }
    const ScreenMarkerPlace& GetPlace() const { return m_place; }

private:
    std::unique_ptr<ObjectTextLabel> m_label;
    ScreenMarkerPlace m_place;
    GamePointer m_carcass;
    int32_t m_shown = 0;
};

class ScreenOverlayMarker final : public HudMarker {
public:
    // The first overlay takes frameWidthMin of the AI parameters as the smallest size.
    ScreenOverlayMarker();
    ~ScreenOverlayMarker() override;  // Release

    void CreateSprite();
    void Show(BaseCarcass* carcass);
    void Update();
    void Upkeep() override { Update(); }
    void Hide() override;
    void SetAlpha(float value) override { alpha = value; }
    void HideIfShown();
    void Release();

    WorldSprite* GetSprite() const { return m_sprite.get(); }
    int32_t IsShownMarker() const { return m_shown; }

    Vec3 screenPosition;
    float drawnSize = 0.0f;
    float alpha = 0.0f;

    static float s_minSize;

private:
    std::unique_ptr<WorldSprite> m_sprite;
    ScreenMarkerPlace m_place;
    GamePointer m_carcass;
    int32_t m_shown = 0;
};
