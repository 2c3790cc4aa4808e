/*
 * Turns mouse gestures for orders into screen and world drawings, and converts between pixels,
 * view coordinates and packed colours for them. SelectionFrame works in pixels: a drag recomputes
 * its rectangle, asks the selector which objects lie inside and moves the HUD markers from the old
 * set to the new one. MoveOrderGizmo records changes as flags that Rebuild later turns into lines,
 * while RingLines rebuilds its circle at once. ClickRipple is driven by IntervalTicker's fixed
 * steps, owns its rings and draws them itself. The frame needs Create before Begin and Drag, and a
 * ring needs Show before SetCentre.
 */
#include "gameui/hud/OrderHelpers.h"

#include <algorithm>
#include <cmath>

#include "core/Matrix4.h"
#include "core/Root.h"
#include "core/SlotOwned.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/ObjSelector.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/PlaneSymbol.h"
#include "render/RenderKernel.h"
#include "render/SceneRoot.h"
#include "world/BaseCarcass.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kOrderHelpersTwoPi = 6.283185307179586f;
constexpr int32_t kMinSegments = 32;
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
constexpr ColorValue kGizmoColor{0.2f, 0.8f, 0.2f, 0.9f};
constexpr ColorValue kGizmoOtherSideColor{0.7f, 0.8f, 0.6f, 0.7f};
constexpr float kRippleInterval = 0.05f;
constexpr float kRingStart = 0.1f;
constexpr float kRingGrowth = 0.5f;
constexpr float kRingFade = 0.05f;
constexpr float kRingSpawn = 0.1f;
// Twenty fades of 0.05 leave float crumbs above 0.
constexpr float kFadedOut = 1e-4f;

// Without a current scene root or world node, the node is left unattached.
void AttachToWorld(SceneNode& node) {
    node.SetOwnedByParent(0);
    SceneRoot* root = SceneRoot::Current();
    if (root && root->GetWorldNode()) node.AttachTo(root->GetWorldNode(), Transform::InheritFull);
}

ShipSelection* OrderHelpersSelection() {
    GameInterface* gameInterface = Root::GetGameInterface();
    return gameInterface ? &gameInterface->GetSelection() : nullptr;
}

float Clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// Whether the carcass stays in a frame of the mode.
bool KeepInFrame(int32_t mode, GameObject* object) {
    // Only kOwnShips filters here, by class and by ownership; the other modes let each object
    // through.
    if (mode != SelectionFrame::kOwnShips) return true;
    auto* ship = RTTI_cast<ShipCarcass>(object);
    return ship && GameInterface::IsPlayerShip(ship);
}

bool Holds(const std::vector<GamePointer>& list, GameObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const GamePointer& p) { return p.Peek() == object; });
}

}  // namespace

// On an 800 x 600 screen the pixel (600, 150) becomes (0.5, 0.5); the factor -2 turns y upwards. A
// size of zero gives 0 on that axis instead of a division by zero.
void PixelToView(float x, float y, float width, float height, float out[2]) {
    out[0] = width > 0.0f ? (x - width * 0.5f) * 2.0f / width : 0.0f;
    out[1] = height > 0.0f ? (y - height * 0.5f) * -2.0f / height : 0.0f;
}

void GetScreenSize(float& width, float& height) {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    width = kernel ? static_cast<float>(kernel->GetBackBufferWidth()) : 0.0f;
    height = kernel ? static_cast<float>(kernel->GetBackBufferHeight()) : 0.0f;
    // One unusable dimension replaces both, so a width of 1024 with a height of 0 also gives 800 x
    // 600.
    if (width <= 0.0f || height <= 0.0f) {
        width = 800.0f;
        height = 600.0f;
    }
}

// The record is static, so the next call overwrites what an earlier reference shows; copy it to
// keep it. Both end pixels count: x 10.5 with radius 3 covers 7 to 13, a width of 7.
const ScreenRect& CircleScreenRect(float x, float y, float radius) {
    static ScreenRect rect;
    rect.left = static_cast<int32_t>(x - radius);
    rect.top = static_cast<int32_t>(y - radius);
    rect.width = static_cast<int32_t>(x + radius) - rect.left + 1;
    rect.height = static_cast<int32_t>(y + radius) - rect.top + 1;
    return rect;
}

uint32_t PackColor(const ColorValue& color) {
    // Clamping keeps a channel from spilling into its neighbour's byte, and adding 0.5 rounds to
    // the nearest value: 0.5 gives 128.
    auto byte = [](float channel) { return static_cast<uint32_t>(Clamp01(channel) * 255.0f + 0.5f); };
    return byte(color.a) << 24 | byte(color.r) << 16 | byte(color.g) << 8 | byte(color.b);
}

// SelectionFrame

SelectionFrame::SelectionFrame() = default;

SelectionFrame::~SelectionFrame() {
    Clear();
}

void SelectionFrame::Create(int32_t newMode) {
    mode = newMode;
    symbol = std::make_unique<PlaneSymbol>();
    symbol->ReserveBlankText(8);
    symbol->SetBlendMode(1);
    symbol->Hide();
}

// Sets both corners before drawing. Draw returns at once without a symbol, so Create has to come
// first.
void SelectionFrame::Begin(float startX, float startY, float nowX, float nowY) {
    anchorX = startX;
    anchorY = startY;
    currentX = nowX;
    currentY = nowY;
    Normalize();
    Draw();
}

// Lets the drag go in any direction: anchor (300, 200) and current (100, 250) give a minimum of
// (100, 200) and a maximum of (300, 250). The anchor itself is left alone, because the next Drag
// measures from it again.
void SelectionFrame::Normalize() {
    minX = std::min(anchorX, currentX);
    maxX = std::max(anchorX, currentX);
    minY = std::min(anchorY, currentY);
    maxY = std::max(anchorY, currentY);
}

// Each edge is two one-pixel bars that meet in its middle, where their alpha falls to 0; a
// rectangle 200 wide has two bars of 100 along the top. The whole bar is coloured first, then the
// two corners at the middle are made transparent.
void SelectionFrame::Draw() {
    if (!symbol) return;
    const float w = maxX - minX;
    const float h = maxY - minY;
    const struct {
        float x, y, width, height;
        int32_t transparent;
    } pieces[8] = {
        {minX, minY, w / 2, 1, 10}, {minX + w / 2, minY, w / 2, 1, 5},
        {maxX, minY, 1, h / 2, 12}, {maxX, minY + h / 2, 1, h / 2, 3},
        {minX, minY, 1, h / 2, 12}, {minX, minY + h / 2, 1, h / 2, 3},
        {minX, maxY, w / 2, 1, 10}, {minX + w / 2, maxY, w / 2, 1, 5},
    };
    for (int32_t i = 0; i < 8; ++i) {
        symbol->SetPosition(i, pieces[i].x, pieces[i].y);
        symbol->SetSize(i, pieces[i].width, pieces[i].height);
        symbol->SetColor(i, 0xFFFFFFFFu);
        symbol->SetCornerColor(pieces[i].transparent, i, kTransparentWhite);
    }
}

// The smallest pixel corner is the upper left one, so its view y is the larger of the two: on 800
// x 600, (200, 150) gives (-0.5, 0.5).
void SelectionFrame::MinCornerToView(float out[2]) const {
    float width, height;
    GetScreenSize(width, height);
    PixelToView(minX, minY, width, height, out);
}

void SelectionFrame::MaxCornerToView(float out[2]) const {
    float width, height;
    GetScreenSize(width, height);
    PixelToView(maxX, maxY, width, height, out);
}

// Recomputes the rectangle from the fixed anchor, then the set of objects inside it from scratch.
// Without a selector nothing is found, and the objects framed so far lose their markers.
void SelectionFrame::Drag(float nowX, float nowY) {
    currentX = nowX;
    currentY = nowY;
    Normalize();
    Draw();
    EngineList found;
    if (ObjSelector* selector = GameInterface::GetObjSelector()) {
        float a[2], b[2];
        MinCornerToView(a);
        MaxCornerToView(b);
        selector->FrameSelect(found, a, b, 0, 0.0f);
        // A first pass that finds nothing is repeated with the two corners exchanged.
        if (found.IsEmpty()) selector->FrameSelect(found, b, a, 0, 0.0f);
    }
    if (mode == kCandidates) GameInterface::FilterAttackTargets(found);
    std::vector<GamePointer> now;
    for (int i = 0; i < found.Count(); ++i) {
        auto* object = static_cast<GameObject*>(found.GetAt(i));
        if (!KeepInFrame(mode, object)) continue;
        now.emplace_back(object);
    }
    // Compares the old list with the new one, so it must run before framed is replaced. Only
    // carcasses that left the rectangle are unmarked; those still inside keep their marker without
    // being switched off in between.
    for (GamePointer& old : framed)
        if (auto* hull = old.GetAs<BaseCarcass>(); hull && !Holds(now, hull)) hull->ShowHudMarker(0);
    for (GamePointer& entry : now)
        if (auto* hull = entry.GetAs<BaseCarcass>()) hull->ShowHudMarker(1);
    framed = std::move(now);
}

// The markers are switched off before the list is emptied, since framed is the only record here of
// which carcasses carry one. A second call finds nothing left to do.
void SelectionFrame::Clear() {
    symbol.reset();
    for (GamePointer& entry : framed)
        if (auto* hull = entry.GetAs<BaseCarcass>()) hull->ShowHudMarker(0);
    framed.clear();
}

// RingLines

RingLines::~RingLines() {
    Hide();
}

// Gives about one segment per unit of circumference, with 32 as the floor: radius 5 would give 31
// and gets 32, radius 10 gets 62.
int32_t RingLines::SegmentsFor(float radius) {
    return std::max(kMinSegments, static_cast<int32_t>(radius * kOrderHelpersTwoPi));
}

void RingLines::Show() {
    if (!node) {
        // The node gets the address of this field and clears it when it is deleted, by whichever
        // side. That is why Hide can delete without resetting the pointer, and why a later Show
        // makes a new node.
        node = new SlotOwned<LineSetNode>(&node);
        // Read only while the node is being made; changing drawnByOwner afterwards has no effect
        // until Hide and another Show.
        if (drawnByOwner) node->RemoveFromAllLayers();
        AttachToWorld(*node);
    }
    Rebuild();
}

void RingLines::Hide() {
    delete node;
}

void RingLines::Rebuild() {
    if (!node) return;
    while (node->GetLineCount() > 0) node->RemoveLine(node->GetLineCount() - 1);
    node->SetCompactNeeded(1);
    // A positive segments fixes the count; the default of -1 derives it from the radius on each
    // rebuild.
    const int32_t n = segments > 0 ? segments : SegmentsFor(radius);
    const float step = kOrderHelpersTwoPi / static_cast<float>(n);
    const uint32_t argb = PackColor(color);
    // Segment k runs from angle k * step to (k + 1) * step. The last one ends a full turn after
    // the first began, at the same point, which closes the circle.
    for (int32_t k = 1; k <= n; ++k) {
        const float a = static_cast<float>(k) * step;
        const float b = static_cast<float>(k + 1) * step;
        node->AddLine({Vec3{radius * std::cos(a), 0.0f, radius * std::sin(a)}, argb},
                      {Vec3{radius * std::cos(b), 0.0f, radius * std::sin(b)}, argb});
    }
}

// The float colour is stored even without a node, so the next Show builds the lines in it.
void RingLines::SetColor(const ColorValue& newColor) {
    color = newColor;
    if (node) node->SetColor(PackColor(color));
}

// An unchanged radius skips the rebuild, which would remove and add all the segments. Without a
// node only the number is kept, for Show to use.
void RingLines::SetRadius(float newRadius) {
    if (newRadius == radius) return;
    radius = newRadius;
    Rebuild();
}

// The centre is not remembered: without a node the call is lost, so it belongs after Show. Moving
// the node is enough, because the segments are built around its origin.
void RingLines::SetCentre(const Vec3& centre) {
    if (node) node->SetPosition(centre);
}

// MoveOrderGizmo

MoveOrderGizmo::MoveOrderGizmo(MouseCursor* mouseCursor) : cursor(mouseCursor) {
    lineIds.reserve(10);
}

MoveOrderGizmo::~MoveOrderGizmo() = default;

// Puts the height back to 0, so SetHeight has to follow SetTarget, not precede it.
void MoveOrderGizmo::SetTarget(const Vec3& newOffset) {
    offset = newOffset;
    target = start + offset;
    height = 0.0f;
    flags |= kRebuild | kRecolour;
    Place();
}

// Only flags the change; the lines are replaced by the next Rebuild, which both Render and Update2
// call.
void MoveOrderGizmo::SetHeight(float newHeight) {
    if (newHeight == height) return;
    height = newHeight;
    flags |= kRebuild | kRecolour;
}

// Dead members are purged first so that they count neither for the emptiness test nor for the
// centre. With no selection left the gizmo stays where it last was.
void MoveOrderGizmo::Place() {
    ShipSelection* selection = OrderHelpersSelection();
    if (!selection) return;
    selection->PurgeDead();
    if (selection->GetCount() == 0) return;
    Vec3 centre = selection->GetCentre();
    if (ObjSelector* selector = GameInterface::GetObjSelector()) centre = selector->ToSelectorSpace(centre);
    SetPosition(centre);
}

// The product of the signs is 1 when the raised end lies on the camera's side of the plane, and -1
// otherwise; zero counts as positive. Camera at 50, gizmo at 10 and height -5 give -1, which sets
// kOtherSide. Only a change of side flags a recolour, so a steady view costs nothing.
void MoveOrderGizmo::UpdateSide(float cameraHeight) {
    const float placed = GetLocal().position.y;
    auto sign = [](float v) { return v < 0.0f ? -1.0f : 1.0f; };
    const float s = sign(cameraHeight - placed) * sign(height);
    if (s * lastSide >= 0.0f) return;
    lastSide = s;
    if (s < 0.0f)
        flags |= kOtherSide | kRecolour;
    else
        flags = (flags & ~kOtherSide) | kRecolour;
}

// Place runs first, so that the cursor and the side are worked out from the gizmo's new position,
// and UpdateSide runs before Rebuild, so that a change of side is coloured in the same frame.
void MoveOrderGizmo::Render(float frameFraction) {
    Place();
    ObjSelector* selector = GameInterface::GetObjSelector();
    Camera* view = selector ? selector->GetCamera() : nullptr;
    if (view) {
        const Vec3 raised = offset + Vec3{0.0f, height, 0.0f};
        if (cursor && cursor->IsVisible()) {
            Vec3 world = raised;
            // The offset is only rotated by the matrix; the node's world position is added
            // separately on the next line.
            Vec3::MulMatrix4Rotation(world, GetWorldMatrix());
            world = world + GetWorldPosition();
            Vec3 screen;
            Camera::WorldToScreen(world, *view, screen);
            float width, heightPixels;
            GetScreenSize(width, heightPixels);
            MouseState state;
            // The projected point is a fraction of the screen: 0.5 on a width of 800 puts the
            // cursor at 400.
            state.x = screen.x * width;
            state.y = screen.y * heightPixels;
            cursor->SetPosition(state);
        }
        UpdateSide(view->GetWorldPosition().y);
    }
    Rebuild();
    LineSetNode::Render(frameFraction);
}

// Applies the pending flags and is cheap to call when none is set, because the lines are then left
// alone. The line ends are relative to the node, which Place moves with the selection.
void MoveOrderGizmo::Rebuild() {
    target = start + offset;
    if ((flags & kRebuild) && (flags & kRecolour)) {
        while (GetLineCount() > 0) RemoveLine(GetLineCount() - 1);
        SetCompactNeeded(1);
        lineIds.clear();
    }
    const uint32_t argb = PackColor((flags & kOtherSide) ? kGizmoOtherSideColor : kGizmoColor);
    if (flags & kRebuild) {
        for (auto id = lineIds.rbegin(); id != lineIds.rend(); ++id) RemoveLine(*id);
        lineIds.clear();
        const Vec3 raised = target + Vec3{0.0f, height, 0.0f};
        lineIds.push_back(AddLine({target, argb}, {raised, argb}));
        lineIds.push_back(AddLine({start, argb}, {raised, argb}));
        lineIds.push_back(AddLine({start, argb}, {target, argb}));
    }
    if (flags & kRecolour) SetColor(argb);
    // kOtherSide is kept: it is a lasting state that picks the colour of later rebuilds, not a
    // pending request.
    flags &= ~(kRebuild | kRecolour);
}

// IntervalTicker and ClickRipple

IntervalTicker::IntervalTicker() : LayerObject(LAYER_LINEOBJECTS) {}

void IntervalTicker::Reset() {
    elapsed = 0.0f;
    accumulator = 0.0f;
}

// Time left over is carried to the next call: with an interval of 0.05, a step of 0.12 ticks twice
// and leaves 0.02. The tag set by Finish stops a finished ticker from ticking again before it is
// deleted.
void IntervalTicker::Update2(float timeStep) {
    if (GetTag()) return;
    accumulator += timeStep;
    while (accumulator >= interval) {
        accumulator -= interval;
        elapsed += interval;
        if (!Tick(timeStep)) {
            Finish();
            // Leaves with time still accumulated, so no further Tick follows the one that answered
            // 0.
            return;
        }
    }
}

ClickRipple::ClickRipple(const ColorValue& rippleColor) : color(rippleColor) {
    interval = kRippleInterval;
}

ClickRipple::~ClickRipple() = default;

// A countdown of 0 makes the first ring appear on the very first tick.
void ClickRipple::Reset() {
    IntervalTicker::Reset();
    countdown = 0.0f;
    made = 0;
}

// Makes the rings one by one as the countdown runs out, then grows and fades those that exist. A
// new ring goes through the loop in the same tick, so it is first drawn with radius 0.6, not 0.1.
int32_t ClickRipple::Tick(float dt) {
    if (made < kRings) {
        countdown -= dt;
        if (countdown <= 0.0f) {
            countdown = kRingSpawn;
            auto ring = std::make_unique<RingLines>();
            // This and the radius must be set before Show, which reads both; the centre must come
            // after it, because it needs the node.
            ring->drawnByOwner = 1;
            ring->radius = kRingStart;
            ring->Show();
            ring->SetCentre(position);
            ring->SetColor(color);
            rings[made++] = std::move(ring);
        }
    }
    for (int32_t i = 0; i < kRings; ++i) {
        RingLines* ring = rings[i].get();
        if (!ring) continue;
        ring->SetRadius(ring->radius + kRingGrowth);
        // The ring's own colour is what its segments show, without the bytes' rounding.
        ColorValue now = ring->node && ring->node->GetLineCount() > 0 ? ring->color : ColorValue{0, 0, 0, 1};
        now.a -= kRingFade;
        // From alpha 1, nineteen fades leave about 0.05 and the twentieth removes the ring, which
        // gives it one second at 0.05 per tick.
        if (now.a <= kFadedOut) {
            rings[i].reset();
            // The last ring was made last and starts with the same colour as the others, so when
            // it has faded they are gone too and the ripple can end.
            if (i == kRings - 1) return 0;
            continue;
        }
        ring->SetColor({Clamp01(now.r), Clamp01(now.g), Clamp01(now.b), Clamp01(now.a)});
    }
    return 1;
}

void ClickRipple::Render(float frameFraction) {
    for (auto& ring : rings)
        if (ring && ring->node) ring->node->Render(frameFraction);
}

// The ripple must be in the line layer to be ticked, drawn and deleted, so it is discarded at once
// if it did not get there. The returned pointer is good only until the layer manager deletes the
// finished ripple, so callers should not keep it.
ClickRipple* PlaceClickRipple(const Vec3& point, const ColorValue& rippleColor) {
    LayerManager* layers = Root::GetLayerManager();
    Layer* lines = layers ? layers->GetLayer(LAYER_LINEOBJECTS) : nullptr;
    auto* ripple = new ClickRipple(rippleColor);
    if (!lines || !ripple->IsInLayer(lines)) {
        delete ripple;
        return nullptr;
    }
    ripple->Restart();
    // Has to be set before the first tick, because each ring takes its centre from position when
    // it is made.
    ripple->SetPosition(point);
    return ripple;
}
