#pragma once
// Frames drawn on the screen: ScreenSprite draws a rectangle as four bars or as eight corner brackets;
// WorldSprite keeps such brackets around a point of the 3D scene, following a scene node. Main thread only.
#include <cstdint>

#include "render/PlaneSymbol.h"

class SceneNode;

class ScreenSprite : public PlaneSymbol {
public:
    enum Mode : int32_t { kFrame = 0, kBrackets = 1 };

    // Four bars around (0, 0)-(10, 10), pixel coordinates.
    ScreenSprite();

    // The rectangle between two corners (each axis sorted), then the bars rebuilt.
    void SetRect(float x0, float y0, float x1, float y1);
    // Switches to brackets (8 symbols, every corner in symbol 0's top-left colour); nothing when already so.
    void SetFrameMode();
    void Rebuild();

    int32_t GetMode() const { return m_mode; }
    float minX = 0.0f, minY = 0.0f, maxX = 10.0f, maxY = 10.0f;
    float bracketFactor = 0.3f;
    float thickness = 1.0f;

private:
    void BuildFrame();
    void BuildBrackets();

    int32_t m_mode = kFrame;
};

class WorldSprite : public ScreenSprite {
public:
    // Brackets, blend mode 6, with a node of its own (kind 7) for the caller to attach to the marked node.
    WorldSprite();
    ~WorldSprite() override;

    // Brackets around the projected node position while it is in view and not hidden behind meshes.
    void Render(float frameFraction) override;
    // The square of the sprite's side centred on the point.
    void SetScreenCentre(float x, float y);

    // The node to attach under the marked node; null once deleted with its parent.
    SceneNode* GetNode() const { return m_node; }
    float side = 40.0f;

private:
    SceneNode* m_node;  // deleted here unless its parent deleted it first
};
