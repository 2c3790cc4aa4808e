#pragma once
// The mouse as the interface works with it: the cursor the player sees (the system cursor, or one the engine
// draws in the mouse layer 31), its kind and scroll symbols, a scroll value made from the wheel with inertia,
// and the mouse's cooperative mode, which follows the window mode. Main thread only.
#include <cstdint>
#include <memory>

class PlaneSymbol;
struct MouseState;

namespace platform {
class Window;
}

// Red, green, blue, alpha from 0 to 1.
struct CursorColor {
    float r, g, b, a;
};

class MouseCursor {
public:
    enum Mode : int32_t { kSystemCursor = 1, kDrawnCursor = 2 };
    static constexpr int32_t kKindCount = 16;
    static constexpr int32_t kScrollDirectionCount = 4;
    static constexpr CursorColor kDefaultColor = {0.5f, 1.0f, 1.0f, 1.0f};

    // Everything zero: no planes, hidden, mode 0. The window is where the system cursor shows (may be null).
    explicit MouseCursor(platform::Window* window);
    ~MouseCursor();  // runs Release
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;

    // Loads the arrow ("CURSOR\cur16") into the mouse layer, hidden and in the default colour; mode 2.
    void LoadMainPlane();
    // The 16 kind symbols ("CURSOR\cur_addition") and the 4 scroll symbols ("CURSOR\cur-scrl"), hidden.
    void LoadAdditionPlane();
    void LoadScrollPlane();
    void SetMode(int32_t mode) { m_mode = mode; }

    // 0 when already visible / hidden, else 1.
    int Show();
    int Hide();
    // Follows the mouse state's published position (and moves the system cursor in mode 1).
    void SetPosition(const MouseState& state);
    // 0..15 adds a kind symbol beside the arrow and colours the cursor; -1 returns to the plain arrow.
    void SetCursorKind(int32_t kind);
    // 0..3 replaces the arrow by a scroll symbol; -1 removes it. Ignored while a kind is set.
    void SetScrollCursor(int32_t direction);
    void SetColor(const CursorColor& color);
    // The arrow image's size in pixels; (16, 16) without one.
    void GetSize(int32_t& width, int32_t& height) const;
    // Hides the cursor, drops the kind and scroll symbols, deletes the planes.
    void Release();

    int32_t GetMode() const { return m_mode; }
    int IsVisible() const { return m_visible; }
    int32_t GetKind() const { return m_kindSymbol ? m_kindSymbol->value : -1; }
    int32_t GetScrollDirection() const { return m_scrollSymbol ? m_scrollSymbol->value : -1; }
    PlaneSymbol* GetMainPlane() const { return m_mainPlane.get(); }
    PlaneSymbol* GetAdditionPlane() const { return m_additionPlane.get(); }
    PlaneSymbol* GetScrollPlane() const { return m_scrollPlane.get(); }

private:
    // A symbol shown beside or instead of the arrow: one symbol of one of the planes.
    struct Symbol {
        PlaneSymbol* plane;
        int32_t value;  // the kind, or the scroll direction; also the symbol's number on its plane
        float offsetX, offsetY;
    };

    void PlaceSymbol(const Symbol& symbol, bool onlyWhenMoved);
    void RemoveScrollSymbol();

    platform::Window* m_window;
    int32_t m_mode = 0;
    float m_x = 0.0f, m_y = 0.0f;
    float m_hotSpotX = 0.0f, m_hotSpotY = 0.0f;
    int m_visible = 0;
    std::unique_ptr<Symbol> m_kindSymbol;
    std::unique_ptr<Symbol> m_scrollSymbol;
    std::unique_ptr<PlaneSymbol> m_mainPlane;
    std::unique_ptr<PlaneSymbol> m_additionPlane;
    std::unique_ptr<PlaneSymbol> m_scrollPlane;
};

class MouseControl {
public:
    static constexpr float kWheelSpeedThreshold = 200.0f;
    static constexpr float kWheelSpeedLimit = 260.0f;

    MouseControl();
    ~MouseControl();  // releases and deletes the cursor
    MouseControl(const MouseControl&) = delete;
    MouseControl& operator=(const MouseControl&) = delete;

    // Binds to the mouse state of the Root's Input and applies the window mode. Returns 1.
    int Init();
    // Chooses the cursor and the mouse's cooperative mode for the display mode: the system cursor and a
    // shared mouse when "main.ini" asks for it and the game runs in a window, else the drawn cursor with an
    // exclusive mouse clamped to the back buffer (full screen) or the clamp rectangle (window). Nothing
    // without a mouse state.
    void ApplyWindowMode();
    // Keeps a cursor of that mode, else builds a new one.
    void SetCursorMode(int32_t mode);
    // Once per frame while the application is active: the wheel's inertia and the cursor's position.
    void Update(float dt);
    // Sets the published position (adopted by the next input update) and moves the cursor there.
    void SetPosition(float x, float y);
    // The published position over the back buffer in -1..1 (y up); false when outside or without a state.
    bool GetNormalizedPosition(float& x, float& y) const;
    // Clamp rectangle := the back buffer; screen centre := its middle pixel.
    void UpdateScreenCenter();

    // The wheel's pending camera motion stops: its velocity, the frame's output, the friction time and the
    // time since the last impulse go to 0.
    void ResetMotion();

    // The scroll amount the last update produced (what the interface reads).
    float GetFrameWheel() const { return m_frameWheel; }
    float GetWheelVelocity() const { return m_velocity; }
    MouseCursor* GetCursor() const { return m_cursor.get(); }
    MouseState* GetMouseState() const { return m_state; }
    float GetScreenCenterX() const { return m_centerX; }
    float GetScreenCenterY() const { return m_centerY; }

private:
    void AddImpulse(float x);
    void Integrate(float dt);

    std::unique_ptr<MouseCursor> m_cursor;
    MouseState* m_state = nullptr;
    float m_centerX = 0.0f, m_centerY = 0.0f;
    float m_speedThreshold = kWheelSpeedThreshold;
    float m_speedLimit = kWheelSpeedLimit;
    float m_velocity = 0.0f;
    float m_frameOutput = 0.0f;
    float m_frictionTime = 0.0f;
    float m_sinceImpulse = 0.0f;
    float m_frameWheel = 0.0f;
};
