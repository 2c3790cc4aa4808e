#pragma once
// The base of everything that occupies a rectangle of the screen: position and size inside the parent,
// alignment and anchoring, visibility, keyboard and mouse input flags, an optional texture, three colours, a
// hint text, show and hide movements, clicks, double clicks and drag and drop, each reported through a
// callback whose first argument is the component's user data.
//
// A visual is drawn only after it has received one update event following its Init. Mouse events are
// hit-tested top-most child first; a visual that handles a click clears the button in Input's shared
// MouseState, which consumes it for everything processed later. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "gui/GUIComponent.h"
#include "gui/GUIKeywords.h"
#include "gui/GUITypes.h"

class GUITextureRect;
struct MouseState;

// Filled by a begin-drag callback: the image (owned by the GUI application once the drag starts), the grab
// offsets from the image's corner to the pointer, and the image size (0: the image's own).
struct GUIDragInfo {
    GUITextureRect* image = nullptr;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
};

using GUIClickCallback = void (*)(void* userData, GUIComponent* component);
using GUIKeyCallback = void (*)(void* userData, GUIComponent* component, const int32_t* keys);
using GUIMouseCallback = void (*)(void* userData, GUIComponent* component, MouseState* mouse);
using GUIBeginDragCallback = void (*)(void* userData, GUIComponent* component, int* accept, GUIPoint point,
                                      GUIDragInfo* info);
using GUIAcceptDropCallback = void (*)(void* userData, GUIComponent* component, GUIComponent* dragged,
                                       int* accept);
using GUIEndDragCallback = void (*)(void* userData, GUIComponent* component, GUIComponent* target);

class GUIVisual : public GUIComponent {
public:
    // Movement states.
    enum Movement : int32_t { kMoveNone = 0, kMoveShowing = 1, kMoveHiding = 2 };

    explicit GUIVisual(const char* name);
    ~GUIVisual() override;  // also deletes the texture

    int IsSameClass(const GUIComponent* other) const override { return 1; }
    // Reads the visual's layout keys (each defaulting to the field's current value), then the children.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;

    // Show or Hide, then Update with 0 s.
    virtual void SetVisible(int visible);
    // Visible flag 1 (0), then the show (hide) callback.
    virtual void Show();
    virtual void Hide();
    virtual void SetWidth(int32_t width);
    virtual void SetHeight(int32_t height);
    // Takes ownership of the texture (the old one is deleted); 0 for null, else 1. Auto-size follows.
    virtual int SetTextureRect(GUITextureRect* texture);
    // A texture by name through the GUI texture manager (loaded at full resolution with the flag).
    virtual int SetTexture(const char* name, int highResolution);
    virtual int IsKeyInputEnabled() const { return m_keyInput; }
    virtual int IsMouseInputEnabled() const { return m_mouseInput; }
    // Both input flags, on the whole visual subtree.
    virtual void SetEnabled(int enabled);
    // Adds the component's screen offset to the point (from (0, 0): its top-left corner on the screen).
    virtual void Align(GUIPoint* point);
    // The top-most visible, non-transparent component of the subtree under a screen point, or null.
    virtual GUIVisual* ComponentAt(GUIPoint point);
    // Left click, with single clicks held back while a double-click callback waits for a second click.
    virtual void OnClick();
    virtual void OnRightClick();
    virtual void OnDoubleClick();
    virtual void OnRightDoubleClick();
    // Drag and drop through the callbacks; no callback never starts a drag and never accepts a drop.
    virtual int BeginDrag(GUIPoint point, GUIDragInfo* info);
    virtual int AcceptDrop(GUIComponent* dragged);
    virtual void EndDrag(GUIComponent* target);
    virtual void CancelDrag();
    // Whether a screen point lies in the rectangle (never for a transparent component).
    virtual int Contains(int32_t x, int32_t y);
    // Draws the component; the base draws nothing.
    virtual void Render() {}
    // Movement, anchoring and the held-back click.
    virtual void Update(float seconds);
    // With the auto-size flag and a texture, the size becomes the texture's.
    virtual void AutoSize();
    // 1: a texture named in the layout that cannot be loaded is logged.
    virtual int NeedsTexture() const { return 1; }

    // 1 when this and every visual ancestor up to the first non-visual have the visible flag.
    static int IsVisible(const GUIComponent* component);
    static int IsInputEnabled(GUIVisual* visual);
    // 1 when the rectangle of any descendant contains the point; visibility and transparency do not count.
    static int IsOverChild(GUIComponent* component, GUIPoint point);
    static void StartAnimation(GUIVisual* visual);
    static void StartHideAnimation(GUIVisual* visual);
    // Applies the anchors for a parent of that size.
    static void FollowParentSize(GUIVisual* visual, int32_t parentWidth, int32_t parentHeight);

    // Callbacks (null: none).
    GUIClickCallback immediateClickCallback = nullptr;
    GUIClickCallback clickCallback = nullptr;
    GUIClickCallback rightClickCallback = nullptr;
    GUIClickCallback doubleClickCallback = nullptr;
    GUIClickCallback rightDoubleClickCallback = nullptr;
    GUIClickCallback enterCallback = nullptr;  // buttons call these two; the visual base never does
    GUIClickCallback leaveCallback = nullptr;
    GUIClickCallback hoverEnterCallback = nullptr;
    GUIClickCallback hoverLeaveCallback = nullptr;
    GUIKeyCallback keyCallback = nullptr;
    GUIMouseCallback mouseCallback = nullptr;
    GUIClickCallback showCallback = nullptr;
    GUIClickCallback hideCallback = nullptr;
    GUIBeginDragCallback beginDragCallback = nullptr;
    GUIAcceptDropCallback acceptDropCallback = nullptr;
    GUIEndDragCallback endDragCallback = nullptr;
    GUIClickCallback cancelDragCallback = nullptr;

    ColorValue backgroundColor{0.5f, 0.55f, 0.5f, 1.0f};  // "clBackground"
    ColorValue highlightColor{0.9f, 0.95f, 0.9f, 1.0f};   // "cl3DHilight"
    ColorValue shadowColor{0.2f, 0.25f, 0.2f, 1.0f};      // "cl3DShadow"
    int32_t showHint = 0;
    String hint;
    int32_t autoAccept = 0;  // takes any drop without asking

    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    void SetLeft(int32_t left) { m_left = left; }
    void SetTop(int32_t top) { m_top = top; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetVisibleFlag() const { return m_visible; }
    // Whether the visual lies wholly past the screen's right or bottom edge, where drawing it shows nothing;
    // false while the screen's size is unknown.
    bool IsOffScreen();
    int32_t GetAlign() const { return m_align; }
    void SetAlign(int32_t flags) { m_align = flags; }
    int32_t IsTransparent() const { return m_transparent; }
    void SetTransparent(int32_t transparent) { m_transparent = transparent; }
    int32_t IsAnimated() const { return m_animated; }
    void SetAnimated(int32_t animated) { m_animated = animated; }
    int32_t GetMovementState() const { return m_movement; }
    int32_t HasArrived() const { return m_arrived; }
    int32_t GetShowAnimation() const { return m_showKind; }
    int32_t GetHideAnimation() const { return m_hideKind; }
    void SetAnimations(int32_t showKind, int32_t hideKind) {
        m_showKind = showKind;
        m_hideKind = hideKind;
    }
    GUIPoint GetHome() const { return m_home; }
    void SetHome(GUIPoint home) { m_home = home; }
    GUIPoint GetTarget() const { return m_target; }
    int32_t IsHovered() const { return m_hover; }
    int32_t IsUpdated() const { return m_updated; }
    int32_t GetAutoSizeFlag() const { return m_autoSize; }
    void SetAutoSizeFlag(int32_t autoSize) { m_autoSize = autoSize; }
    int32_t GetCenterFlag() const { return m_center; }
    int32_t GetStretchFlag() const { return m_stretch; }
    void SetStretchFlag(int32_t stretch) { m_stretch = stretch; }
    int32_t GetAnchorLT() const { return m_anchorLT; }
    int32_t GetAnchorRB() const { return m_anchorRB; }
    void SetAnchors(int32_t leftTop, int32_t rightBottom) {
        m_anchorLT = leftTop;
        m_anchorRB = rightBottom;
    }
    int32_t GetMarginRight() const { return m_marginRight; }
    int32_t GetMarginBottom() const { return m_marginBottom; }
    void SetMargins(int32_t right, int32_t bottom) {
        m_marginRight = right;
        m_marginBottom = bottom;
    }
    float GetPendingClickTimer() const { return m_pendingClick; }
    GUITextureRect* GetTextureRect() const { return m_texture; }

protected:
    // The parent as a visual, or null.
    GUIVisual* ParentVisual() const;
    // A mouse event once the children had it: hit test, hover, clicks and capture; 2 when consumed.
    int HandleMouse(GUIEvent* event);
    // The hover and capture steps shared by visuals and windows once the pointer is over the component or
    // the component holds the mouse.
    void TrackCapture(const MouseState& mouse);
    // A release this visual answers: consumed (unless transparent) and marked as taken here, for the double
    // click of the next frame.
    void TakeRelease(MouseState& mouse, int32_t button);

    int32_t m_arrived = 0;
    int32_t m_movement = kMoveNone;
    GUIPoint m_home;
    GUIPoint m_target;
    int32_t m_animated = 0;
    int32_t m_showKind = 0;
    int32_t m_hideKind = 0;
    int32_t m_visible = 1;
    int32_t m_hover = 0;
    int32_t m_align = 0;
    int32_t m_left = 0, m_top = 0;
    int32_t m_width = 0, m_height = 0;
    int32_t m_autoSize = 0;
    int32_t m_center = 0;
    int32_t m_stretch = 0;
    int32_t m_keyInput = 1;
    int32_t m_mouseInput = 1;
    int32_t m_anchorLT = RB_DEFAULT;
    int32_t m_anchorRB = RB_DEFAULT;
    int32_t m_marginRight = 0, m_marginBottom = 0;
    int32_t m_transparent = 0;
    int32_t m_updated = 0;
    float m_pendingClick = -1.0f;
    GUITextureRect* m_texture = nullptr;

private:
    void StepMovement();
};
