/*
 * Draws an icon at the projected screen position of a scene node. The marker owns its symbol, and
 * the symbol's Render calls back into RenderSymbol, which tests visibility, projects the point,
 * adjusts the scale, places the symbol and only then has it drawn.
 */
#include "render/MarkerSprite.h"

#include <cmath>

#include "render/PlaneSymbol.h"
#include "render/SpriteProjection.h"

// The marker's symbol: drawn by its marker in the symbol layer's pass.
class MarkerSymbol : public PlaneSymbol {
public:
    explicit MarkerSymbol(MarkerSprite& marker) : m_marker(marker) {}
    void Render(float frameFraction) override { m_marker.RenderSymbol(frameFraction); }
    // Calls the base drawing directly; the virtual Render would lead back to the marker and
    // recurse without end.
    void Draw(float frameFraction) { PlaneSymbol::Render(frameFraction); }

private:
    MarkerSprite& m_marker;
};

MarkerSprite::MarkerSprite() : m_symbol(std::make_unique<MarkerSymbol>(*this)) {
    SetKind(kKindScreenSprite);
}

MarkerSprite::~MarkerSprite() = default;

void MarkerSprite::PlaceAt(float x, float y) {
    // Whole pixels, halves to even.
    const float px = std::nearbyint(x + offsetX * scale);
    const float py = std::nearbyint(y + offsetY * scale);
    if (flags & kCentre)
        m_symbol->SetCentre(px, py);
    else
        m_symbol->SetPosition(-1, px, py);
}

void MarkerSprite::RenderSymbol(float frameFraction) {
    SceneNode* parent = GetParent();
    if (!parent || !m_symbol->IsShown()) return;
    const Vec3 point = WorldPositionAt(*this, frameFraction);
    if (IsOutsideView(point)) {
        depth = 3.4028235e38f;
        return;
    }
    if ((flags & kTestVisible) && !IsPointVisible(point, parent->GetSubtreeBoundingSphere(kKindMesh).radius))
        return;
    Vec3 screen;
    if (!ProjectToPixels(point, screen)) return;
    depth = screen.z;
    // With the default distances and smallest scale, depth 105 is halfway and gives 1 - 0.9 x 0.5
    // = 0.55. Without the distance flag, a leftover scale returns to 1.
    if ((flags & kScaleDistance) || scale != 1.0f) {
        float s = 1.0f;
        if (flags & kScaleDistance) {
            if (depth < nearDistance)
                s = 1.0f;
            else if (depth > farDistance)
                s = smallestScale;
            else
                s = 1.0f + (smallestScale - 1.0f) * (depth - nearDistance) / (farDistance - nearDistance);
        }
        if (s == smallestScale && !(flags & kKeepSmallest)) return;
        if (s != scale) {
            // The symbol keeps its earlier scaling, so only the ratio is applied: 0.5 to 0.75 is a
            // factor of 1.5.
            m_symbol->ScaleAboutCentre(s / scale, s / scale);
            scale = s;
        }
    }
    PlaceAt(screen.x, screen.y);
    static_cast<MarkerSymbol*>(m_symbol.get())->Draw(frameFraction);
}
