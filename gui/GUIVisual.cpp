/*
 * Gives an interface element its place, picture, input handling and show and hide movements. Init
 * reads them from a layout section; afterwards ProcessEvent passes each event to the visual and
 * its children, in an order that depends on the event. Places are relative to the parent, and
 * Align adds them up the chain for hit tests and the off-screen test. A click may wait in
 * m_pendingClick until Update finds that no double click followed. A visual is drawn only once it
 * has had an update event after Init.
 */
#include "gui/GUIVisual.h"

#include <algorithm>
#include <cstdlib>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIScreen.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"

namespace {

constexpr ColorValue kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The show and hide movements start or end this far off screen.
constexpr float kOffScreenFactor = 1.3f;

// Without an input object the limit is 0.2 seconds, so a waiting click is still resolved.
float DoubleClickTime() {
    Input* input = Root::GetInput();
    return input ? input->GetDoubleClickTime() : 0.2f;
}

// screen + 1.3 x size: the product is taken in double from the single-precision factor and truncated, so
// 1.3 x 100 gives 129.
int32_t OffScreen(int32_t screen, int32_t size) {
    return screen + static_cast<int32_t>(static_cast<double>(kOffScreenFactor) * size);
}

// A quarter of the distance, truncated. At a distance of exactly 3 the quarter is 0 while arrival needs less
// than 3: one pixel is taken then, or the movement would never arrive.
int32_t MovementStep(int32_t distance) {
    // Integer division truncates towards 0: distance 10 gives 2, -7 gives -1, 3 gives 0 and so the
    // 1 below, and 2 stays 0 because that counts as arrived.
    const int32_t step = distance / 4;
    if (step == 0 && (distance >= 3 || distance <= -3)) return distance > 0 ? 1 : -1;
    return step;
}

// An unknown kind, such as 7, falls back to 1, the movement from and to the left side.
int32_t MovementKind(int32_t value) {
    return value >= 0 && value <= 5 ? value : 1;
}

}  // namespace

GUIVisual::GUIVisual(const char* name) : GUIComponent(name) {
    SetClass("GUIVisual", GUICLSID_VISUAL);
    m_isVisual = true;
}

// The visual owns its texture group, whichever setter it came through.
GUIVisual::~GUIVisual() {
    delete m_texture;
    m_texture = nullptr;
}

GUIComponent* GUIVisual::CreateNew(const char* name) const {
    return MakeNew<GUIVisual>(name);
}

// Other code casts to GUIVisual after asking for GUICLSID_VISUAL, so an override has to keep
// answering yes to that id.
int GUIVisual::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_COMPONENT || classId == GUICLSID_VISUAL;
}

// Null at the top of the tree and under a parent that is not a visual; Align and the size
// following stop there.
GUIVisual* GUIVisual::ParentVisual() const {
    return m_parent && m_parent->IsVisual() ? static_cast<GUIVisual*>(m_parent) : nullptr;
}

// Most reads pass the present value as the default, so a key missing from the layout keeps what
// the constructor or the owner set. Without a layout or section name only the base class part and
// the update mark are handled.
int GUIVisual::Init(INIFile* layout, const char* section, int noChildren) {
    if (layout && section && *section) {
        INIFile& ini = *layout;
        m_visible = ini.GetBool(section, "Visible", m_visible);
        m_autoSize = ini.GetBool(section, "Autosize", m_autoSize);
        m_center = ini.GetBool(section, "Center", m_center);
        m_stretch = ini.GetBool(section, "Stretch", m_stretch);
        m_transparent = ini.GetBool(section, "Transparent", m_transparent);
        showHint = ini.GetBool(section, "ShowHint", showHint);
        if (const String* text = ini.GetString(section, "Hint", nullptr)) hint = *text;
        autoAccept = ini.GetBool(section, "AutoAccept", autoAccept);
        m_animated = ini.GetBool(section, "Anim", m_animated);
        if (m_animated) {
            const int32_t show = ini.GetInt(section, "ShowAnimation", 0);
            // The hide kind defaults to the show kind, so ShowAnimation 3 alone makes both 3. Each
            // is then range-checked on its own.
            const int32_t hide = ini.GetInt(section, "HideAnimation", show);
            m_showKind = MovementKind(show);
            m_hideKind = MovementKind(hide);
            m_movement = kMoveNone;
        }

        const String textureName = *ini.GetString(section, "Texture", &String::Empty());
        // A texture given before Init stays; the layout's is loaded only when there is none.
        if (!textureName.IsEmpty() && !m_texture) {
            SetTexture(textureName.Text(), ini.GetBool(section, "texture_HiRes", 0));
            if (!m_texture && NeedsTexture()) {
                LogError("GUIVisual(class='%s' name='%s')::Init: cannot load texture: '%s'\n",
                         m_className.Text(), m_name.Text(), textureName.Text());
            } else if (m_texture && ini.KeyExists(section, "Texture_Alpha")) {
                // The key says whether alpha is used, which is the reverse of opaque.
                m_texture->SetOpaque(!ini.GetBool(section, "Texture_Alpha", 0));
            }
        }
        if (m_texture && ini.KeyExists(section, "Color"))
            m_texture->SetColor(*ini.GetColor(section, "Color", &kWhite));

        const String actionName = *ini.GetString(section, "Action", &String::Empty());
        GUIApplication* application = actionName.IsEmpty() ? nullptr : Root::GetGUIApplication();
        // An unknown action name leaves clickCallback as it was.
        if (const GUIAction* action = application ? application->FindAction(actionName.Text()) : nullptr)
            clickCallback = action->callback;

        m_left = ini.GetInt(section, "Left", m_left);
        m_top = ini.GetInt(section, "Top", m_top);
        // Home is the resting place the movements start from or return to, so it is recorded
        // before any movement changes m_left and m_top.
        m_home = {m_left, m_top};
        m_target = m_home;
        m_width = ini.GetInt(section, "Width", m_width);
        m_height = ini.GetInt(section, "Height", m_height);
        backgroundColor = *ini.GetColor(section, "clBackground", &backgroundColor);
        highlightColor = *ini.GetColor(section, "cl3DHilight", &highlightColor);
        shadowColor = *ini.GetColor(section, "cl3DShadow", &shadowColor);
        m_align = ParseAlignFlags(ini.GetString(section, "Align", &String::Empty())->Text());
        m_anchorLT = ParseResizeBorderFlags(ini.GetString(section, "LTPoint", &String::Empty())->Text());
        m_anchorRB = ParseResizeBorderFlags(ini.GetString(section, "RBPoint", &String::Empty())->Text());
        // Enabled 0 overrides the two separate input keys, which are then not read.
        if (!ini.GetBool(section, "Enabled", 1)) {
            m_keyInput = 0;
            m_mouseInput = 0;
        } else {
            m_keyInput = ini.GetBool(section, "KeyInputEnabled", m_keyInput);
            m_mouseInput = ini.GetBool(section, "MouseInputEnabled", m_mouseInput);
        }
        // Runs after the layout's width and height, which the texture's size replaces, and before
        // the margins below, which are taken from the final size.
        AutoSize();

        const GUIVisual* parent = ParentVisual();
        if (ini.KeyExists(section, "DeltaW"))
            m_marginRight = ini.GetInt(section, "DeltaW", m_marginRight);
        else if (parent)
            m_marginRight = parent->m_width - m_width;
        if (ini.KeyExists(section, "DeltaH"))
            m_marginBottom = ini.GetInt(section, "DeltaH", m_marginBottom);
        else if (parent)
            m_marginBottom = parent->m_height - m_height;
    }
    // Holds back drawing until an update event has let the visual follow its parent's size.
    m_updated = 0;
    return GUIComponent::Init(layout, section, noChildren);
}

int GUIVisual::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    // The general callback comes before any handling, so it sees hidden visuals' events too.
    if (m_eventCallback) m_eventCallback(m_userData, this, event);
    switch (event->code) {
        case GUIEVENT_UPDATE:
            m_updated = 1;
            // The visual updates before its children, so they follow its new size in the same
            // pass.
            Update(event->extra.seconds);
            DispatchToChildren(this, event);
            return 0;
        case GUIEVENT_RENDER:
            if (IsVisible(this) && m_updated) {
                // An off-screen visual skips only its own drawing. Its children are still asked,
                // since they may lie elsewhere.
                if (!IsOffScreen()) Render();
                DispatchToChildren(this, event);
            }
            return 0;
        case GUIEVENT_KEY:
            if (!IsVisible(this)) return 0;
            if (IsKeyInputEnabled() && keyCallback) keyCallback(m_userData, this, event->extra.keys);
            DispatchToChildren(this, event);
            return 0;
        case GUIEVENT_HOVER:
            // Hover is not passed on: each visual finds out its own in HandleMouse.
            m_hover = event->extra.value;
            if (m_hover) {
                if (hoverEnterCallback) hoverEnterCallback(m_userData, this);
            } else if (hoverLeaveCallback) {
                hoverLeaveCallback(m_userData, this);
            }
            return 0;
        case GUIEVENT_MOUSE:
            break;
        default:
            if (!IsVisible(this)) return 0;
            return DispatchToChildren(this, event);
    }

    if (!IsVisible(this)) return 0;
    // Children get the mouse first. A 2 means the event was taken, so this visual leaves it alone
    // and reports the same upwards.
    if (DispatchToChildren(this, event) == 2) return 2;
    return HandleMouse(event);
}

bool GUIVisual::IsOffScreen() {
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    // With no known screen size nothing counts as off screen, so the visual is drawn.
    if (width <= 0 || height <= 0) return false;
    GUIPoint corner;
    Align(&corner);
    // Only past the right and bottom edges: what a visual draws beyond its box (a long text) runs right and
    // down, so from there it cannot reach the screen.
    return corner.x >= width || corner.y >= height;
}

int GUIVisual::HandleMouse(GUIEvent* event) {
    if (!IsMouseInputEnabled()) return 0;
    MouseState* mouse = event->extra.mouse;
    if (!mouse) return 0;
    GUIApplication* application = Root::GetGUIApplication();
    const int hit = Contains(static_cast<int32_t>(mouse->x), static_cast<int32_t>(mouse->y));
    // The visual that captured the mouse keeps getting its events while the pointer is outside, so
    // it also learns of the button's release there.
    const bool receiver = application && application->GetMouseReceiver() == this;
    if (!hit && !receiver) {
        if (m_hover) {
            // Sent through ProcessEvent and not set directly, so that m_hover, the general
            // callback and the leave callback all take part.
            GUIEvent leave = GUIEvent::Hover(0);
            ProcessEvent(&leave);
        }
        return 0;
    }
    if (mouseCallback) mouseCallback(m_userData, this, mouse);
    if (!m_hover) {
        GUIEvent enter = GUIEvent::Hover(1);
        ProcessEvent(&enter);
    }
    if (application) application->SetPointerOverGUI(1);
    // A double click is tested first, so a release reported in the same state does not count as a
    // click as well.
    if (mouse->doubleClick[MOUSE_LEFT]) {
        if (!m_transparent) mouse->doubleClick[MOUSE_LEFT] = 0;
        OnDoubleClick();
    } else if (mouse->buttons[MOUSE_LEFT] == KEY_RELEASED) {
        // The release is taken before the callbacks run, so the shared mouse state no longer shows
        // it to them.
        TakeRelease(*mouse, MOUSE_LEFT);
        // Comes at once, whereas OnClick may hold the ordinary click back to wait for a double
        // click.
        if (immediateClickCallback) immediateClickCallback(m_userData, this);
        OnClick();
    }
    if (mouse->doubleClick[MOUSE_RIGHT]) {
        if (!m_transparent) mouse->doubleClick[MOUSE_RIGHT] = 0;
        OnRightDoubleClick();
    } else if (mouse->buttons[MOUSE_RIGHT] == KEY_RELEASED) {
        TakeRelease(*mouse, MOUSE_RIGHT);
        OnRightClick();
    }
    TrackCapture(*mouse);
    // The 2 ends the event's way up through the parents; a transparent visual lets it go on.
    return m_hover && !m_transparent ? 2 : 0;
}

// Turns the release into a plain up state and notes who took it. A transparent visual takes
// nothing, so the release stays for others.
void GUIVisual::TakeRelease(MouseState& mouse, int32_t button) {
    if (m_transparent) return;
    mouse.buttons[button] = KEY_UP;
    mouse.releaseTaker[button] = this;
}

void GUIVisual::TrackCapture(const MouseState& mouse) {
    GUIApplication* application = Root::GetGUIApplication();
    if (!application) return;
    // While this visual has the capture, only the captured button matters. Once it is up, the
    // focus window becomes the receiver again.
    if (application->GetMouseReceiver() == this) {
        if (Input::IsStateUp(mouse.buttons[application->GetCapturedButton()])) {
            application->SetMouseReceiver(application->GetFocusWindow());
            application->SetCapturedButton(0);
        }
        return;
    }
    // The lowest-numbered button that is down wins when several are.
    for (int button = 0; button < MouseState::kButtonCount; ++button) {
        if (Input::IsStateDown(mouse.buttons[button])) {
            application->SetMouseReceiver(this);
            application->SetCapturedButton(button);
            return;
        }
    }
}

void GUIVisual::SetVisible(int visible) {
    if (visible)
        Show();
    else
        Hide();
    // An update of no time lets the size follow the parent at once; a waiting click does not age,
    // but an animated visual takes a movement step.
    Update(0.0f);
}

void GUIVisual::Show() {
    // The state is set before the callback, so the callback already finds the visual shown; Hide
    // keeps the same order.
    m_visible = 1;
    if (showCallback) showCallback(m_userData, this);
}

void GUIVisual::Hide() {
    m_visible = 0;
    if (hideCallback) hideCallback(m_userData, this);
}

void GUIVisual::SetWidth(int32_t width) {
    m_width = width;
}

void GUIVisual::SetHeight(int32_t height) {
    m_height = height;
}

int GUIVisual::SetTextureRect(GUITextureRect* texture) {
    // Takes ownership. Setting the same group again must not delete it, hence the comparison.
    if (texture != m_texture) delete m_texture;
    m_texture = texture;
    if (!texture) return 0;
    if (m_autoSize) AutoSize();
    return 1;
}

int GUIVisual::SetTexture(const char* name, int highResolution) {
    if (!name || !*name) return SetTextureRect(nullptr);
    GUIApplication* application = Root::GetGUIApplication();
    GUITextureManager* textures = application ? application->GetTextureManager() : nullptr;
    GUITextureRect* texture = nullptr;
    if (textures) {
        // The flags belong to the shared manager, so they are changed for this one load and put
        // back for the other users.
        const int32_t saved = textures->loadFlags;
        textures->loadFlags = highResolution ? 0 : 2;
        texture = textures->CreateTextureRect(name);
        textures->loadFlags = saved;
    }
    if (!texture)
        LogError("GUIVisual(class='%s' name='%s')::SetTexture: cannot load texture: '%s'\n",
                 m_className.Text(), m_name.Text(), name);
    // A failed load passes null here, which drops the old texture as well and returns 0.
    return SetTextureRect(texture);
}

// Sets both kinds of input through all visual children, so enabling also turns on what a child's
// own layout had switched off.
void GUIVisual::SetEnabled(int enabled) {
    m_keyInput = enabled;
    m_mouseInput = enabled;
    for (int i = 0; i < m_children.Count(); ++i) {
        GUIComponent* child = m_children.GetAt(i);
        if (child->IsKindOf(GUICLSID_VISUAL)) static_cast<GUIVisual*>(child)->SetEnabled(enabled);
    }
}

// Adds this visual's place to the point and lets each parent add its own, so a caller who wants a
// screen position starts from (0, 0). The calculation also has a side effect: client alignment
// changes the size.
void GUIVisual::Align(GUIPoint* point) {
    GUIVisual* parent = ParentVisual();
    int32_t x = m_left;
    int32_t y = m_top;
    if (parent) {
        const int32_t pw = parent->m_width;
        const int32_t ph = parent->m_height;
        // AL_CLIENT combines several bits, so all of them must be set, not just one. The visual
        // then fills its parent.
        if ((m_align & AL_CLIENT) == AL_CLIENT) {
            x = 0;
            y = 0;
            SetWidth(pw);
            SetHeight(ph);
        } else {
            // Centre is tested first, then left, then right; with none of them m_left is used as
            // it is. For a parent of 800, width 200 and left 20, centre gives 290, or 310 with
            // ALX_RELATIVE; right gives 600, or 620.
            if (m_align & ALH_CENTER)
                x = (pw - m_width - m_left) / 2 + (m_align & ALX_RELATIVE ? m_left : 0);
            else if (m_align & ALH_LEFT)
                x = m_align & ALX_RELATIVE ? m_left * 2 : m_left;
            else if (m_align & ALH_RIGHT)
                x = pw - m_width + (m_align & ALX_RELATIVE ? m_left : 0);
            if (m_align & ALV_CENTER)
                y = (ph - m_height - m_top) / 2 + (m_align & ALY_RELATIVE ? m_top : 0);
            else if (m_align & ALV_TOP)
                y = m_align & ALY_RELATIVE ? m_top * 2 : m_top;
            else if (m_align & ALV_BOTTOM)
                y = ph - m_height + (m_align & ALY_RELATIVE ? m_top : 0);
        }
    }
    // A null point is allowed and still applies client alignment.
    if (point) {
        point->x += x;
        point->y += y;
    }
    if (parent) parent->Align(point);
}

GUIVisual* GUIVisual::ComponentAt(GUIPoint point) {
    // Nothing under a hidden visual is shown, so nothing there can be hit.
    if (!m_visible) return nullptr;
    // From the last child back, and deeper levels first, so where children overlap the later one
    // is found.
    for (int i = m_children.Count() - 1; i >= 0; --i) {
        GUIComponent* child = m_children.GetAt(i);
        if (!child->IsKindOf(GUICLSID_VISUAL)) continue;
        if (GUIVisual* found = static_cast<GUIVisual*>(child)->ComponentAt(point)) return found;
    }
    // A transparent visual is not hit itself, though its children above could be.
    if (m_transparent || !IsVisible(this)) return nullptr;
    return Contains(point.x, point.y) ? this : nullptr;
}

void GUIVisual::OnClick() {
    // With a double click handler the click waits: the first call starts the count at 0, and
    // further ones do not restart it. Update calls again when the time is up; the count is then no
    // longer below the limit and the click goes out.
    if (doubleClickCallback && m_pendingClick < DoubleClickTime()) {
        if (m_pendingClick < 0.0f) m_pendingClick = 0.0f;
        return;
    }
    m_pendingClick = -1.0f;
    if (clickCallback) clickCallback(m_userData, this);
}

void GUIVisual::OnRightClick() {
    // A right click drops a left click that is still waiting.
    m_pendingClick = -1.0f;
    if (rightClickCallback) rightClickCallback(m_userData, this);
}

void GUIVisual::OnDoubleClick() {
    // Cancels the waiting single click, so that a double click does not bring a late click with
    // it.
    m_pendingClick = -1.0f;
    if (doubleClickCallback) doubleClickCallback(m_userData, this);
}

void GUIVisual::OnRightDoubleClick() {
    if (rightDoubleClickCallback) rightDoubleClickCallback(m_userData, this);
}

// The callback decides by writing to accept; without a callback, or if it writes nothing, there is
// no drag.
int GUIVisual::BeginDrag(GUIPoint point, GUIDragInfo* info) {
    if (!beginDragCallback) return 0;
    int accept = 0;
    beginDragCallback(m_userData, this, &accept, point, info);
    return accept;
}

int GUIVisual::AcceptDrop(GUIComponent* dragged) {
    // Refused unless a callback says otherwise.
    if (!dragged || !acceptDropCallback) return 0;
    int accept = 0;
    acceptDropCallback(m_userData, this, dragged, &accept);
    return accept;
}

void GUIVisual::EndDrag(GUIComponent* target) {
    if (endDragCallback) endDragCallback(m_userData, this, target);
}

void GUIVisual::CancelDrag() {
    if (cancelDragCallback) cancelDragCallback(m_userData, this);
}

int GUIVisual::Contains(int32_t x, int32_t y) {
    if (m_transparent) return 0;
    GUIPoint corner;
    Align(&corner);
    // Both ends are inclusive: a corner at 10 with width 5 covers 10 to 14, and width 0 covers
    // nothing.
    return corner.x <= x && x <= corner.x + m_width - 1 && corner.y <= y && y <= corner.y + m_height - 1;
}

void GUIVisual::Update(float seconds) {
    // The movement comes first, so the size following below works with the new place.
    if (m_animated) StepMovement();
    if (GUIVisual* parent = ParentVisual()) FollowParentSize(this, parent->m_width, parent->m_height);
    // A negative count means that no click is waiting.
    if (m_pendingClick >= 0.0f) {
        m_pendingClick += seconds;
        const float limit = DoubleClickTime();
        if (m_pendingClick > limit) {
            // Set to exactly the limit, so OnClick's test for less than the limit fails and the
            // click is delivered.
            m_pendingClick = limit;
            OnClick();
        }
    }
}

// Each update covers a quarter of what is left, so the movement slows down near its end: a
// distance of 40 shrinks to 30, then 23, then 18.
void GUIVisual::StepMovement() {
    if (!m_arrived) {
        m_left += MovementStep(m_target.x - m_left);
        m_top += MovementStep(m_target.y - m_top);
    }
    // A hiding visual need not creep over the last pixels: within 10 on both axes it jumps far
    // away, and with the target moved along, the arrival test below passes in the same call.
    if (std::abs(m_target.x - m_left) < 10 && std::abs(m_target.y - m_top) < 10 &&
        m_movement == kMoveHiding) {
        m_left = m_top = 5000;
        m_target = {5000, 5000};
    }
    if (std::abs(m_target.x - m_left) < 3 && std::abs(m_target.y - m_top) < 3) {
        m_arrived = 1;
        // Home is restored after hiding too, so that the visual is back at its layout place for
        // the next show.
        m_left = m_home.x;
        m_top = m_home.y;
    }
    if (m_arrived && m_movement == kMoveHiding) {
        // Reset before the window is hidden, so the end of the movement is acted on once.
        m_movement = kMoveNone;
        // The window that holds this visual goes, not whichever window has the focus at the moment.
        GUIApplication* application = Root::GetGUIApplication();
        if (!application) return;
        GUIWindow* window = FindParentWindow(this);
        application->HideWindow(window ? window : application->GetFocusWindow(), 0, 1);
    }
}

void GUIVisual::AutoSize() {
    // Without a texture the width and height stay as the layout or the owner set them.
    if (!m_autoSize || !m_texture) return;
    const GUISize size = m_texture->GetSize();
    SetWidth(size.w);
    SetHeight(size.h);
}

int GUIVisual::IsVisible(const GUIComponent* component) {
    // One hidden ancestor hides everything below it. The walk ends at the first ancestor that is
    // not a visual.
    for (const GUIComponent* c = component; c && c->IsVisual(); c = c->GetParent())
        if (!static_cast<const GUIVisual*>(c)->m_visible) return 0;
    return 1;
}

int GUIVisual::IsInputEnabled(GUIVisual* visual) {
    return visual && visual->IsKeyInputEnabled() && visual->IsMouseInputEnabled();
}

// Searches all levels below the component, but not the component itself. The boxes are compared
// here and not through Contains, which turns transparent visuals away, so those count as well.
int GUIVisual::IsOverChild(GUIComponent* component, GUIPoint point) {
    if (!component) return 0;
    for (int i = 0; i < component->GetChildCount(); ++i) {
        GUIComponent* child = component->GetChild(i);
        if (child->IsKindOf(GUICLSID_VISUAL)) {
            GUIVisual* visual = static_cast<GUIVisual*>(child);
            GUIPoint corner;
            visual->Align(&corner);
            if (corner.x <= point.x && point.x <= corner.x + visual->m_width - 1 && corner.y <= point.y &&
                point.y <= corner.y + visual->m_height - 1)
                return 1;
        }
        // Children that are not visuals are searched too, since they may hold some.
        if (IsOverChild(child, point)) return 1;
    }
    return 0;
}

void GUIVisual::StartAnimation(GUIVisual* visual) {
    // A visual already showing is not sent back to its start.
    if (!visual || visual->m_movement == kMoveShowing) return;
    // Recorded even without animation, because StartHideAnimation acts only on a visual in this
    // state.
    visual->m_movement = kMoveShowing;
    if (!visual->m_animated) return;
    visual->m_arrived = 0;
    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetPrimarySize(screenWidth, screenHeight);
    const GUIPoint home = visual->m_home;
    const int32_t w = visual->m_width;
    const int32_t h = visual->m_height;
    GUIPoint start = home;
    GUIPoint target = home;
    switch (visual->m_showKind) {
        case 1:
            // For a screen 1920 wide and a visual of 100 this is -(1920 + 129) = -2049.
            start.x = -OffScreen(screenWidth, w);
            break;
        case 2:
            start.x = OffScreen(screenWidth, w);
            break;
        case 3:
            start.y = OffScreen(screenHeight, h);
            break;
        case 4:
            start.y = -OffScreen(screenHeight, h);
            break;
        case 5:
            // This kind keeps the present top and the present vertical target, where the others
            // use home for both.
            start = {-OffScreen(screenWidth, w), visual->m_top};
            target = {home.x, visual->m_target.y};
            break;
        default:
            break;
    }
    // The visual jumps to the start, and StepMovement brings it to the target. With kind 0 both
    // are home, so it arrives at the next step.
    visual->m_left = start.x;
    visual->m_top = start.y;
    visual->m_target = target;
}

void GUIVisual::StartHideAnimation(GUIVisual* visual) {
    if (!visual || visual->m_movement != kMoveShowing) return;
    visual->m_movement = kMoveHiding;
    if (!visual->m_animated) return;
    visual->m_arrived = 0;
    // Hiding starts from the resting place, even if the show movement had not finished.
    visual->m_left = visual->m_home.x;
    visual->m_top = visual->m_home.y;
    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetPrimarySize(screenWidth, screenHeight);
    const int32_t w = visual->m_width;
    const int32_t h = visual->m_height;
    // Kinds 1 to 4 set one axis; the other keeps the target StartAnimation stored, so the movement
    // runs straight.
    GUIPoint& target = visual->m_target;
    switch (visual->m_hideKind) {
        case 0:
            // The distance is 0, so the next step passes the hiding test and the arrival test
            // together and the window goes at once.
            target = visual->m_home;
            break;
        case 1:
            target.x = -OffScreen(screenWidth, w);
            break;
        case 2:
            target.x = OffScreen(screenWidth, w);
            break;
        case 3:
            target.y = OffScreen(screenHeight, h);
            break;
        case 4:
            target.y = -OffScreen(screenHeight, h);
            break;
        case 5:
            // For a screen 1000 wide and a visual of 200 x 100 this is 1200 - 150 = 1050.
            target.x =
                static_cast<int32_t>(static_cast<float>(screenWidth + w) - 1.5f * static_cast<float>(h));
            break;
        default:
            break;
    }
}

void GUIVisual::FollowParentSize(GUIVisual* visual, int32_t parentWidth, int32_t parentHeight) {
    if (!visual || (parentWidth == visual->m_width && parentHeight == visual->m_height)) return;
    // What the parent has left after margin, place and size: parent 900, margin 100, left 50 and
    // width 650 give 100. Edges not tied to the right or bottom ignore it.
    const int32_t dx = parentWidth - visual->m_marginRight - visual->m_left - visual->m_width;
    const int32_t dy = parentHeight - visual->m_marginBottom - visual->m_top - visual->m_height;
    int32_t l = visual->m_left, t = visual->m_top;
    int32_t r = l + visual->m_width, b = t + visual->m_height;
    // Far edges move first and the near ones are then limited by them, so the size cannot turn
    // negative. In the example a tied right edge goes from 700 to 800: width 750 with the left
    // edge free, or left 150 and width 650 with both tied. Either way dx is 0 at the next update.
    if (visual->m_anchorRB & RBH_RIGHT) r = std::max(r + dx, l);
    if (visual->m_anchorRB & RBV_BOTTOM) b = std::max(b + dy, t);
    if (visual->m_anchorLT & RBH_RIGHT) l = std::min(l + dx, r);
    if (visual->m_anchorLT & RBV_BOTTOM) t = std::min(t + dy, b);
    visual->m_left = l;
    visual->m_top = t;
    visual->SetWidth(r - l);
    visual->SetHeight(b - t);
}
