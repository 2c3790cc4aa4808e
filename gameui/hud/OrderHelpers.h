#pragma once
// The short-lived aids the order gestures draw: the rubber-band frame over the screen (SelectionFrame), the
// three lines that show where a move order goes and how high (MoveOrderGizmo), rings of line segments in the
// horizontal plane (RingLines) and the ripple of growing rings that answers a click in space (ClickRipple,
// on the fixed-interval IntervalTicker); and two screen helpers picking uses. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/LineSetNode.h"
#include "world/GamePointer.h"

class MouseCursor;
class PlaneSymbol;

// A screen pixel in view coordinates (-1..1 on both axes, y up) on a screen of the size.
void PixelToView(float x, float y, float width, float height, float out[2]);
// The back buffer's size in pixels; 800 x 600 while there is none.
void GetScreenSize(float& width, float& height);

// The rectangle of pixels a circle covers (each bound truncated), in a program-wide record.
struct ScreenRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
const ScreenRect& CircleScreenRect(float x, float y, float radius);

// A float colour packed as 0xAARRGGBB (each channel clamped to 0..1).
uint32_t PackColor(const ColorValue& color);

class SelectionFrame {
public:
    // What the frame picks: the player's own ships (0), attack candidates (1), everything (2, 3).
    enum Mode : int32_t { kOwnShips = 0, kCandidates = 1, kAll = 2, kAllTargets = 3 };

    SelectionFrame();
    // Clear.
    ~SelectionFrame();
    SelectionFrame(const SelectionFrame&) = delete;
    SelectionFrame& operator=(const SelectionFrame&) = delete;

    // Eight blank pieces, hidden until the drag shows them.
    void Create(int32_t mode);
    // The drag starts at start; the rectangle spans start and current.
    void Begin(float startX, float startY, float currentX, float currentY);
    // The second corner follows the cursor; the carcasses inside are marked.
    void Drag(float currentX, float currentY);
    // Deletes the pieces and unmarks every framed carcass.
    void Clear();
    void Normalize();
    void Draw();
    void MinCornerToView(float out[2]) const;
    void MaxCornerToView(float out[2]) const;

    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    float anchorX = 0.0f, anchorY = 0.0f;
    float currentX = 0.0f, currentY = 0.0f;
    int32_t mode = 0;
    std::unique_ptr<PlaneSymbol> symbol;
    std::vector<GamePointer> framed;
};

class RingLines {
public:
    RingLines() = default;
    virtual ~RingLines();
    RingLines(const RingLines&) = delete;
    RingLines& operator=(const RingLines&) = delete;

    // Makes the node under the world scene when missing, then Rebuild. A ring drawn by its owner
    // (drawnByOwner set before) stays out of the line layer, which would otherwise delete the node under its
    // owner.
    virtual void Show();
    virtual void Hide();
    // The segments of the radius, in the colour, about the node's origin.
    void Rebuild();
    void SetColor(const ColorValue& newColor);
    // Sets the radius and rebuilds when it changed.
    void SetRadius(float newRadius);
    void SetCentre(const Vec3& centre);
    // The segments a radius gets when the count is automatic.
    static int32_t SegmentsFor(float radius);

    // Cleared when the world's clean-up deletes the node first.
    LineSetNode* node = nullptr;
    ColorValue color{1.0f, 1.0f, 1.0f, 1.0f};
    float radius = 0.0f;
    int32_t segments = -1;
    int32_t drawnByOwner = 0;
};

// Three lines from the selection's centre: to the target in the plane, up (or down) to the raised target,
// and straight to the raised target. Drawn on the line layer; it follows the selection every frame.
class MoveOrderGizmo final : public LineSetNode {
public:
    enum Flags : int32_t { kRebuild = 1, kOtherSide = 2, kRecolour = 4 };

    explicit MoveOrderGizmo(MouseCursor* cursor);
    ~MoveOrderGizmo() override;

    void SetTarget(const Vec3& newOffset);
    void SetHeight(float newHeight);
    void Render(float frameFraction) override;
    void Update2(float timeStep) override { Rebuild(); }
    void Rebuild();
    // Follows the selection's centre in the active selector's space; the camera height decides the side.
    void Place();
    void UpdateSide(float cameraHeight);

    Vec3 start;
    Vec3 target;
    Vec3 offset;
    float height = 0.0f;
    float lastSide = 1.0f;
    int32_t flags = 0;
    MouseCursor* cursor = nullptr;
    std::vector<int32_t> lineIds;
};

// Ticks at a fixed interval on the line layer until Tick answers 0; then the layer manager deletes it.
class IntervalTicker : public LayerObject {
public:
    IntervalTicker();
    void Update2(float timeStep) override;
    virtual void Restart() { Reset(); }
    virtual void Reset();
    virtual void Finish() { SetTag(1); }
    virtual int32_t Tick(float dt) { return 1; }
    virtual void SetPosition(const Vec3& point) { position = point; }

    float interval = 0.1f;
    float elapsed = 0.0f;
    float accumulator = 0.0f;
    Vec3 position;
};

// Three rings one after another, growing and fading where an order was clicked.
class ClickRipple final : public IntervalTicker {
public:
    static constexpr int32_t kRings = 3;

    explicit ClickRipple(const ColorValue& rippleColor);
    ~ClickRipple() override;
    void Reset() override;
    int32_t Tick(float dt) override;
    // The rings are drawn here: they belong to no layer of their own.
    void Render(float frameFraction) override;

    std::unique_ptr<RingLines> rings[kRings];
    float countdown = 0.0f;
    int32_t made = 0;
    ColorValue color;
};

// The ripples the orders leave: green for a move, red for an attack.
constexpr ColorValue kRippleGreen{0.0f, 0.7f, 0.0f, 1.0f};
constexpr ColorValue kRippleRed{0.7f, 0.0f, 0.0f, 1.0f};
// Makes, restarts and places a ripple that the layer manager deletes when it has finished; null (nothing
// made) without a line layer to run it.
ClickRipple* PlaceClickRipple(const Vec3& point, const ColorValue& rippleColor);
