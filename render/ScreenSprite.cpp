/*
 * Lays out a rectangle's outline as thin bars, which are symbols of the underlying plane symbol,
 * and pins the bracket form to a point of the 3D scene. Setting the rectangle ends in a rebuild,
 * which picks the four-bar or eight-bar layout by the mode. The scene sprite does this again for
 * each frame it draws: it finds its node's position, drops out if that is off view or hidden,
 * projects it, moves the rectangle there and then lets the base class draw.
 */
#include "render/ScreenSprite.h"

#include "render/SceneNode.h"
#include "render/SpriteProjection.h"

namespace {

constexpr int32_t kFrameBars = 4;
constexpr int32_t kBracketBars = 8;
constexpr int32_t kWorldSpriteBlendMode = 6;

}  // namespace

ScreenSprite::ScreenSprite() {
    Resize(kFrameBars, 1);
    Rebuild();
}

void ScreenSprite::SetRect(float x0, float y0, float x1, float y1) {
    minX = x0 < x1 ? x0 : x1;
    maxX = x0 < x1 ? x1 : x0;
    minY = y0 < y1 ? y0 : y1;
    maxY = y0 < y1 ? y1 : y0;
    Rebuild();
}

// The colour is read before the resize so that the new bars can take it over, and the mode is set
// before the rebuild, which chooses the layout by it.
void ScreenSprite::SetFrameMode() {
    if (m_mode == kBrackets) return;
    const uint32_t color = GetSymbolCount() > 0 ? GetSymbol(0).colors[0] : 0xFFFFFFFFu;
    m_mode = kBrackets;
    Resize(kBracketBars, 1);
    SetAllColors(color);
    Rebuild();
}

void ScreenSprite::Rebuild() {
    if (m_mode == kFrame)
        BuildFrame();
    else
        BuildBrackets();
}

// The bars lie outside the rectangle. For 0 to 10 with thickness 1 the top bar starts at (-1, -1)
// and is 12 by 1, and the bottom bar starts at y = 10.
void ScreenSprite::BuildFrame() {
    const float e = thickness;
    const float width = maxX - minX + 2.0f * e;
    const float height = maxY - minY + 2.0f * e;
    SetPosition(0, minX - e, minY - e);
    SetSize(0, width, e);
    SetPosition(1, minX - e, minY - e);
    SetSize(1, e, height);
    SetPosition(2, minX - e, maxY);
    SetSize(2, width, e);
    SetPosition(3, maxX, minY - e);
    SetSize(3, e, height);
}

// Arm lengths are a share of the outer size: 0 to 10 with thickness 1 and factor 0.3 gives 12 *
// 0.3 = 3.6, so a right-hand arm runs from 7.4 to 11.
void ScreenSprite::BuildBrackets() {
    const float e = thickness;
    const float w = (maxX - minX + 2.0f * e) * bracketFactor;
    const float h = (maxY - minY + 2.0f * e) * bracketFactor;
    const float bars[kBracketBars][4] = {
        {minX - e, minY - e, w, e},     {minX - e, minY - e, e, h},     {minX - e, maxY, w, e},
        {maxX, minY - e, e, h},         {minX - e, maxY + e - h, e, h}, {maxX, maxY + e - h, e, h},
        {maxX + e - w, minY - e, w, e}, {maxX + e - w, maxY, w, e},
    };
    for (int32_t i = 0; i < kBracketBars; ++i) {
        SetPosition(i, bars[i][0], bars[i][1]);
        SetSize(i, bars[i][2], bars[i][3]);
    }
}

// The node is given the address of m_node, through which the pointer is cleared if the node dies
// with its parent; the destructor's delete then does nothing.
WorldSprite::WorldSprite() : m_node(MakeSpriteNode(&m_node)) {
    SetFrameMode();
    SetBlendMode(kWorldSpriteBlendMode);
}

WorldSprite::~WorldSprite() {
    delete m_node;
}

void WorldSprite::SetScreenCentre(float x, float y) {
    const float h = side * 0.5f;
    SetRect(x - h, y - h, x + h, y + h);
}

void WorldSprite::Render(float frameFraction) {
    SceneNode* marked = m_node ? m_node->GetParent() : nullptr;
    if (!marked || !IsShown()) return;
    const Vec3 point = WorldPositionAt(*m_node, frameFraction);
    if (IsOutsideView(point)) return;
    // The radius comes from the meshes under the marked node, not from the sprite's own node.
    if (!IsPointVisible(point, marked->GetSubtreeBoundingSphere(SceneNode::kKindMesh).radius)) return;
    Vec3 screen;
    if (!ProjectToPixels(point, screen)) return;
    SetScreenCentre(screen.x, screen.y);
    PlaneSymbol::Render(frameFraction);
}
