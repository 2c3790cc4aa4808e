#pragma once
// An icon that follows a scene node on the screen: a scene node (kind 7) to attach under the followed node,
// with a plane symbol drawn at the node's projected position, optionally hidden behind meshes and scaled
// down with distance. Main thread only.
#include <cstdint>
#include <memory>

#include "render/SceneNode.h"

class PlaneSymbol;

class MarkerSprite : public SceneNode {
public:
    enum Flags : int32_t {
        kCentre = 1,         // centred on the point, else its corner
        kTestVisible = 2,    // hidden behind meshes
        kScaleDistance = 4,  // smaller with distance
        kKeepSmallest = 8,   // still drawn at the smallest scale
    };

    MarkerSprite();
    ~MarkerSprite() override;

    // The symbol to set up (texture, symbols, colours); drawn by the marker.
    PlaneSymbol* GetSymbol() const { return m_symbol.get(); }
    // Places the symbol at the point plus the offset times the scale, rounded to whole pixels.
    void PlaceAt(float x, float y);
    // The symbol's drawing for the frame fraction.
    void RenderSymbol(float frameFraction);

    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
    float depth = 3.4028235e38f;
    int32_t flags = 0;
    float smallestScale = 0.1f;
    float nearDistance = 10.0f;
    float farDistance = 200.0f;

private:
    std::unique_ptr<PlaneSymbol> m_symbol;
};
