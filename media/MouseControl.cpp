/*
 * Turns the published mouse state into a visible cursor and a smoothed scroll value. MouseControl
 * picks the system or the drawn cursor from the window mode and builds a MouseCursor for it; that
 * object owns the picture planes and shows a kind symbol beside the arrow or a scroll symbol in
 * its place. On each active frame Update turns wheel movement into an impulse, integrates the
 * velocity, publishes the output and then moves the cursor. Init comes first: it fetches the mouse
 * state and makes the cursor.
 */
#include "media/MouseControl.h"

#include <algorithm>
#include <cmath>

#include "core/ApplicationState.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "media/Input.h"
#include "media/InputScreen.h"
#include "platform/window/Window.h"
#include "render/LayerManager.h"
#include "render/PlaneSymbol.h"
#include "render/TextureManager.h"

namespace {

// The cursor's textures keep their own format.
constexpr int32_t kCursorTextureFormat = 2;
constexpr float kKindOffset = 9.0f;

// Channels must lie in 0..1; each is scaled by 255 and truncated, so 0.5 gives 127 and the default
// colour becomes 0xFF7FFFFF.
uint32_t ToARGB(const CursorColor& color) {
    auto channel = [](float value) { return static_cast<uint32_t>(static_cast<uint8_t>(value * 255.0f)); };
    return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

CursorColor KindColor(int32_t kind) {
    switch (kind) {
        case -1:
            return MouseCursor::kDefaultColor;
        case 0:
            return {0.5f, 0.5f, 0.5f, 1.0f};
        case 1:
        case 2:
        case 5:
        case 7:
        case 8:
        case 9:
        case 12:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        case 3:
        case 14:
            return {1.0f, 1.0f, 0.0f, 1.0f};
        case 4:
        case 6:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        case 10:
            return {0.1f, 0.1f, 0.7f, 1.0f};
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void ScrollOffset(int32_t direction, float& x, float& y) {
    x = direction == 3 ? -32.0f : 0.0f;
    y = direction == 1 ? -32.0f : 0.0f;
}

// A cursor plane: its texture, moved from the screen-symbol layer into the mouse layer.
std::unique_ptr<PlaneSymbol> LoadCursorPlane(const char* texture, const char* coordinates, bool atFront) {
    auto plane = std::make_unique<PlaneSymbol>();
    TextureManager* textures = Root::GetTextureManager();
    plane->SetSingleImage(
        textures ? textures->GetSymbollTextureWithCoords(texture, coordinates, kCursorTextureFormat)
                 : nullptr);
    if (LayerManager* layers = Root::GetLayerManager()) {
        if (Layer* symbols = layers->GetLayer(LAYER_PLANESYM)) symbols->RemoveObject(plane.get());
        // Made only when missing: making it again would drop the scene's callback that ends the lens flares'
        // alpha test and always-passing depth test.
        Layer* mouse = layers->GetLayer(LAYER_MOUSE);
        if (!mouse) mouse = layers->CreateLayer(LAYER_MOUSE, nullptr, nullptr, 1, 1, 0);
        if (atFront) {
            mouse->RemoveObject(plane.get());
            mouse->AddObject(plane.get());
        } else {
            mouse->AppendObject(plane.get());
        }
    }
    plane->Hide();
    return plane;
}

void SetPlaneVisible(PlaneSymbol* plane, bool visible) {
    if (!plane) return;
    if (visible) {
        plane->Show();
    } else {
        plane->Hide();
    }
}

}  // namespace

MouseCursor::MouseCursor(platform::Window* window) : m_window(window) {}

MouseCursor::~MouseCursor() {
    Release();
}

// Sets the drawn mode as a side effect, so a caller that wants the system cursor must call SetMode
// afterwards.
void MouseCursor::LoadMainPlane() {
    m_mainPlane = LoadCursorPlane("CURSOR\\cur16.dds", "CURSOR\\cur16.tuv", false);
    m_mainPlane->SetColor(-1, ToARGB(kDefaultColor));
    m_mode = kDrawnCursor;
}

// The text lists 16 consecutive characters, so a kind serves directly as a symbol number: kind 12
// is '<', which is '0' + 12.
void MouseCursor::LoadAdditionPlane() {
    m_additionPlane = LoadCursorPlane("CURSOR\\cur_addition.dds", "CURSOR\\cur_addition.tuv", true);
    // Symbol i is the rectangle of character '0' + i.
    m_additionPlane->SetText("0123456789:;<=>?", '0', 0);
    m_additionPlane->Hide();
}

void MouseCursor::LoadScrollPlane() {
    m_scrollPlane = LoadCursorPlane("CURSOR\\cur-scrl.dds", "CURSOR\\cur-scrl.tuv", true);
    m_scrollPlane->SetText("0123", '0', 0);
    m_scrollPlane->Hide();
}

// Acts only on the change from hidden to shown, so repeated calls don't raise the system's show
// count. A scroll symbol replaces the arrow, so the arrow and kind planes stay hidden with one
// set.
int MouseCursor::Show() {
    if (m_visible) return 0;
    m_visible = 1;
    if (m_scrollSymbol) {
        SetPlaneVisible(m_scrollSymbol->plane, true);
        SetPlaneVisible(m_mainPlane.get(), false);
        if (m_kindSymbol) SetPlaneVisible(m_kindSymbol->plane, false);
        return 1;
    }
    if (m_mode == kSystemCursor && m_window) m_window->ShowCursor(true);
    SetPlaneVisible(m_mainPlane.get(), true);
    if (m_kindSymbol) SetPlaneVisible(m_kindSymbol->plane, true);
    return 1;
}

int MouseCursor::Hide() {
    if (!m_visible) return 0;
    m_visible = 0;
    // With a count of 2 the calls return 1, 0 and -1, and the last ends the loop; one
    // ShowCursor(true) then makes the pointer visible again.
    if (m_mode == kSystemCursor && m_window) {
        // The system counts shows and hides; bring it down to hidden whatever it was.
        while (m_window->ShowCursor(false) > -1) {
        }
    }
    SetPlaneVisible(m_mainPlane.get(), false);
    if (m_kindSymbol) SetPlaneVisible(m_kindSymbol->plane, false);
    SetPlaneVisible(m_scrollPlane.get(), false);
    return 1;
}

// A null plane or a value outside its symbols is ignored, because GetSymbol and SetPosition index
// the plane by that value.
void MouseCursor::PlaceSymbol(const Symbol& symbol, bool onlyWhenMoved) {
    const float x = m_x + symbol.offsetX;
    const float y = m_y + symbol.offsetY;
    if (!symbol.plane || symbol.value < 0 || symbol.value >= symbol.plane->GetSymbolCount()) return;
    const PlaneSymbolItem& item = symbol.plane->GetSymbol(symbol.value);
    if (onlyWhenMoved && item.x == x && item.y == y) return;
    symbol.plane->SetPosition(symbol.value, x, y);
}

// The arrow is shifted by its hot spot, while kind and scroll symbols use the bare mouse position
// plus their own offset. PlaceSymbol reads m_x and m_y, so they are stored first.
void MouseCursor::SetPosition(const MouseState& state) {
    m_x = state.x;
    m_y = state.y;
    const float x = m_x - m_hotSpotX;
    const float y = m_y - m_hotSpotY;
    if (m_mode == kSystemCursor && m_window) {
        m_window->WarpCursor(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    if (m_mainPlane && (m_mainPlane->GetX() != x || m_mainPlane->GetY() != y)) {
        m_mainPlane->SetPosition(-1, x, y);
    }
    if (m_scrollSymbol) PlaceSymbol(*m_scrollSymbol, false);
    if (m_kindSymbol) PlaceSymbol(*m_kindSymbol, true);
}

void MouseCursor::RemoveScrollSymbol() {
    SetPlaneVisible(m_scrollSymbol->plane, false);
    SetPlaneVisible(m_mainPlane.get(), true);
    m_scrollSymbol.reset();
}

// A kind takes precedence over scrolling: a scroll symbol goes first and the arrow returns, since
// a kind is drawn beside it. Pass -1 or 0..15; ShowRange gets the value before PlaceSymbol checks
// it.
void MouseCursor::SetCursorKind(int32_t kind) {
    if (m_scrollSymbol && !m_kindSymbol) RemoveScrollSymbol();
    if (m_kindSymbol) {
        if (m_kindSymbol->value == kind) return;
        SetPlaneVisible(m_kindSymbol->plane, false);
        m_kindSymbol.reset();
    }
    if (kind == -1) {
        SetColor(kDefaultColor);
        return;
    }
    // Set before SetColor, which tints the kind plane only through m_kindSymbol.
    m_kindSymbol.reset(new Symbol{m_additionPlane.get(), kind, kKindOffset, kKindOffset});
    if (m_additionPlane) {
        m_additionPlane->ShowRange(kind, 1);
        m_additionPlane->Show();
    }
    PlaceSymbol(*m_kindSymbol, false);
    SetColor(KindColor(kind));
}

// A change of direction first removes the old symbol, which brings the arrow back until the last
// line hides it again; with -1 the method stops there and the arrow stays.
void MouseCursor::SetScrollCursor(int32_t direction) {
    if (m_kindSymbol) return;
    if (m_scrollSymbol) {
        if (m_scrollSymbol->value == direction) return;
        RemoveScrollSymbol();
    }
    if (direction == -1) return;
    m_scrollSymbol.reset(new Symbol{m_scrollPlane.get(), direction, 0.0f, 0.0f});
    ScrollOffset(direction, m_scrollSymbol->offsetX, m_scrollSymbol->offsetY);
    if (m_scrollPlane) {
        m_scrollPlane->ShowRange(direction, 1);
        m_scrollPlane->SetColor(-1, ToARGB(kDefaultColor));
        m_scrollPlane->Show();
    }
    PlaceSymbol(*m_scrollSymbol, false);
    SetPlaneVisible(m_mainPlane.get(), false);
}

void MouseCursor::SetColor(const CursorColor& color) {
    const uint32_t argb = ToARGB(color);
    if (m_mainPlane && m_mainPlane->GetSymbolCount() > 0 && m_mainPlane->GetSymbol(0).colors[0] != argb) {
        m_mainPlane->SetColor(-1, argb);
    }
    if (m_kindSymbol && m_kindSymbol->plane) m_kindSymbol->plane->SetColor(-1, argb);
}

void MouseCursor::GetSize(int32_t& width, int32_t& height) const {
    if (!m_mainPlane || m_mainPlane->GetSymbolCount() == 0) {
        width = 16;
        height = 16;
        return;
    }
    const PlaneSymbolItem& arrow = m_mainPlane->GetSymbol(0);
    width = static_cast<int32_t>(arrow.width);
    height = static_cast<int32_t>(arrow.height);
}

// Hide runs first because it needs the planes, and the symbols go before the planes they point to.
// A second call finds nothing left to do, so the destructor may follow an explicit Release.
void MouseCursor::Release() {
    Hide();
    // Dropped directly, because SetCursorKind would otherwise call RemoveScrollSymbol, which shows
    // the arrow again.
    if (m_scrollSymbol) m_scrollSymbol.reset();
    SetCursorKind(-1);
    m_mainPlane.reset();
    m_additionPlane.reset();
    m_scrollPlane.reset();
}

MouseControl::MouseControl() = default;

MouseControl::~MouseControl() {
    if (m_cursor) m_cursor->Release();
}

int MouseControl::Init() {
    if (Input* input = Root::GetInput()) m_state = &input->GetMouseState();
    ApplyWindowMode();
    return 1;
}

void MouseControl::ApplyWindowMode() {
    if (!m_state) return;
    const MainINI* settings = Root::GetMainINI();
    Input* input = Root::GetInput();
    const InputScreen screen = CurrentInputScreen(input ? input->GetWindow() : nullptr);
    uint32_t level;
    if (settings && settings->NeedWindowsMouses && !screen.fullScreen) {
        SetCursorMode(MouseCursor::kSystemCursor);
        m_state->flags &= ~(MOUSEFLAG_CLAMP_SCREEN | MOUSEFLAG_CLAMP_RECT);
        level = platform::COOPERATIVE_NONEXCLUSIVE | platform::COOPERATIVE_FOREGROUND;
    } else {
        SetCursorMode(MouseCursor::kDrawnCursor);
        // The drawn mode sets exactly one clamp flag and clears the other, which may remain from
        // the previous window mode.
        if (screen.fullScreen) {
            m_state->flags = (m_state->flags | MOUSEFLAG_CLAMP_SCREEN) & ~MOUSEFLAG_CLAMP_RECT;
        } else {
            m_state->flags = (m_state->flags | MOUSEFLAG_CLAMP_RECT) & ~MOUSEFLAG_CLAMP_SCREEN;
        }
        level = platform::COOPERATIVE_EXCLUSIVE | platform::COOPERATIVE_FOREGROUND;
    }
    if (input) input->SetMouseCooperativeLevel(level);
    UpdateScreenCenter();
    m_cursor->Show();
}

// A kept cursor retains its symbols and visibility. A new one starts hidden and without a kind, so
// the caller has to show it.
void MouseControl::SetCursorMode(int32_t mode) {
    if (m_cursor && m_cursor->GetMode() == mode) return;
    if (m_cursor) {
        m_cursor->Release();
        m_cursor.reset();
    }
    Input* input = Root::GetInput();
    m_cursor = std::make_unique<MouseCursor>(input ? input->GetWindow() : nullptr);
    m_cursor->LoadMainPlane();
    if (mode == MouseCursor::kSystemCursor) {
        m_cursor->SetMode(mode);
        // Brings the system's show count in line with the new cursor.
        if (m_cursor->Hide()) m_cursor->Show();
    }
    m_cursor->LoadAdditionPlane();
    m_cursor->LoadScrollPlane();
}

void MouseControl::Update(float dt) {
    if (!g_ApplicationActive) return;
    if (Input* input = Root::GetInput()) m_state = &input->GetMouseState();
    if (!m_state) return;

    float& wheel = m_state->wheel;
    if (wheel != 0.0f) {
        // Other readers of the mouse state see the normalised value too.
        const float sign = wheel < 0.0f ? -1.0f : 1.0f;
        // Small steps are raised and fast spins cut to two levels: 30 becomes 60, 120 stays, 400
        // becomes 360 and 1000 becomes 720.
        if (std::fabs(wheel) < 60.0f) wheel = sign * 60.0f;
        if (std::fabs(wheel) > 720.0f) {
            wheel = sign * 720.0f;
        } else if (std::fabs(wheel) > 360.0f) {
            wheel = sign * 360.0f;
        }
        AddImpulse(wheel / 3.5f);
    }
    // Integrate adds to m_frameOutput, which is then handed to m_frameWheel and emptied, so no
    // amount is published twice.
    Integrate(dt);
    m_frameWheel = m_frameOutput;
    m_frameOutput = 0.0f;
    if (m_cursor) m_cursor->SetPosition(*m_state);
}

void MouseControl::ResetMotion() {
    m_velocity = 0.0f;
    m_frameOutput = 0.0f;
    m_frictionTime = 0.0f;
    m_sinceImpulse = 0.0f;
}

// An impulse against the motion first replaces the velocity by minus half the impulse: at 100, an
// impulse of -40 sets 20, then -40 + 20 * 0.35 gives -33. In the same direction they add up: 100
// and 40 give 40 + 45 = 85.
void MouseControl::AddImpulse(float x) {
    if ((x < 0.0f && m_velocity > 0.0f) || (x > 0.0f && m_velocity < 0.0f)) m_velocity = -x / 2.0f;
    const float k = x >= 0.0f ? 0.45f : 0.35f;
    m_velocity = x + m_velocity * k;
    // The limit yields to a single impulse at or above it; those from Update reach 720 / 3.5,
    // about 206, and stay under it.
    if (std::fabs(m_velocity) > m_speedLimit && std::fabs(x) < m_speedLimit) {
        m_velocity = m_velocity < 0.0f ? -m_speedLimit : m_speedLimit;
    }
    m_sinceImpulse = 0.0f;
}

// Above the threshold of 200 the velocity falls by 200 per second and the output follows that
// fall: at 260 with dt 0.02 the frame yields 4 and 256 remains. Below it the output is velocity
// times dt, and friction takes off 30 per 0.05 seconds gathered.
void MouseControl::Integrate(float dt) {
    m_sinceImpulse += dt;
    if (m_velocity == 0.0f) {
        m_frameOutput = 0.0f;
        return;
    }
    const float sign = m_velocity < 0.0f ? -1.0f : 1.0f;
    if (std::fabs(m_velocity) > m_speedThreshold) {
        const float d = sign * m_speedThreshold * dt;
        m_frameOutput += d;
        m_velocity -= d;
        m_frictionTime = 0.0f;
        return;
    }
    m_frictionTime += dt;
    // A long frame takes several steps: 0.12 seconds gathered removes 30 twice and carries 0.02
    // over.
    while (m_frictionTime > 0.05f) {
        // Friction stops the wheel; it never turns it round.
        const float step = m_speedThreshold * 0.15f;
        m_velocity = sign > 0.0f ? std::max(0.0f, m_velocity - step) : std::min(0.0f, m_velocity + step);
        m_frictionTime -= 0.05f;
    }
    if (m_frictionTime < 0.0f) m_frictionTime = 0.0f;
    m_frameOutput += m_velocity * dt;
}

void MouseControl::SetPosition(float x, float y) {
    if (!m_state) return;
    m_state->x = x;
    m_state->y = y;
    m_state->flags |= MOUSEFLAG_POSITION_SET;
    if (m_cursor) m_cursor->SetPosition(*m_state);
    // In a window the drawn cursor follows the system's pointer, which must come along.
    Input* input = Root::GetInput();
    platform::Window* window = input ? input->GetWindow() : nullptr;
    // Only the drawn cursor needs this, since MouseCursor::SetPosition has already warped the
    // pointer in system mode.
    if (window && m_cursor && m_cursor->GetMode() == MouseCursor::kDrawnCursor &&
        !CurrentInputScreen(window).fullScreen)
        window->WarpCursor(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// On a back buffer of 1024 by 768, (256, 192) gives x = -256 * 2 / 1024 = -0.5 and y = -192 * -2 /
// 768 = 0.5. A position outside still fills x and y; without a state or a buffer size they are
// left alone.
bool MouseControl::GetNormalizedPosition(float& x, float& y) const {
    if (!m_state) return false;
    Input* input = Root::GetInput();
    const InputScreen screen = CurrentInputScreen(input ? input->GetWindow() : nullptr);
    if (screen.backBufferWidth <= 0 || screen.backBufferHeight <= 0) return false;
    const float width = static_cast<float>(screen.backBufferWidth);
    const float height = static_cast<float>(screen.backBufferHeight);
    x = (m_state->x - width / 2.0f) * 2.0f / width;
    y = (m_state->y - height / 2.0f) * -2.0f / height;
    return x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f;
}

// The centre is half of the size minus one: 800 by 600 has its centre at (399.5, 299.5).
void MouseControl::UpdateScreenCenter() {
    if (!m_state) return;
    Input* input = Root::GetInput();
    const InputScreen screen = CurrentInputScreen(input ? input->GetWindow() : nullptr);
    m_state->clampLeft = 0;
    m_state->clampTop = 0;
    m_state->clampWidth = screen.backBufferWidth;
    m_state->clampHeight = screen.backBufferHeight;
    m_centerX = static_cast<float>(screen.backBufferWidth - 1) / 2.0f;
    m_centerY = static_cast<float>(screen.backBufferHeight - 1) / 2.0f;
}
