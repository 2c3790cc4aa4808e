// The GUI application's input routing: keys to the console or the focus window, the mouse to the component
// that holds it, drag and drop.
#include <cmath>

#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIConsole.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/MouseControl.h"

namespace {

// The code indexes the key table directly, with no range check, so it has to be one of the
// platform key codes.
bool Down(const int32_t* keys, int32_t code) {
    return Input::IsStateDown(keys[code]);
}

// A missing mouse control or cursor counts as hidden; ProcessMouse then stops before any window or
// drag is served.
bool CursorShown() {
    MouseControl* mouse = Root::GetMouseControl();
    MouseCursor* cursor = mouse ? mouse->GetCursor() : nullptr;
    return cursor && cursor->IsVisible();
}

// The interface keeps the frame's buttons from the 3D view; a release nothing took is the taker's.
void ReleaseButtons(MouseState& mouse, const void* taker) {
    for (int32_t b = 0; b < MouseState::kButtonCount; ++b) {
        // The release has to be noted before the next line overwrites the state with KEY_UP. Only
        // the first taker is kept, so after the console's call the later call for the windows
        // changes nothing.
        if (mouse.buttons[b] == KEY_RELEASED && !mouse.releaseTaker[b]) mouse.releaseTaker[b] = taker;
        mouse.buttons[b] = KEY_UP;
    }
}

}  // namespace

int GUIApplication::ProcessKeyboard() {
    Input* input = Root::GetInput();
    if (!input) return 0;
    int32_t* keys = input->GetKeyStates();
    const bool alt = Down(keys, platform::KEY_LMENU) || Down(keys, platform::KEY_RMENU);
    // Quit comes on the release of F10 while Alt is still down, ahead of the console and the
    // windows, which get no key event in that frame.
    if (alt && keys[platform::KEY_F10] == KEY_RELEASED) {
        m_quit = 1;
        return 0;
    }
    GUIComponent::DispatchScope scope;
    GUIEvent event = GUIEvent::Key(keys, m_time);
    if (m_console && m_console->IsOpen()) {
        const bool ctrl = Down(keys, platform::KEY_LCONTROL) || Down(keys, platform::KEY_RCONTROL);
        // The size test keeps savedScreenSize good: at 0.5 the first Ctrl+Alt+Down saves 0.5 and
        // sets 1.0, and a second one must not save 1.0 over it, or Ctrl+Alt+Up would have nothing
        // to go back to.
        if (ctrl && alt && keys[platform::KEY_DOWN] == KEY_RELEASED && m_console->screenSize != 1.0f) {
            m_console->savedScreenSize = m_console->screenSize;
            m_console->screenSize = 1.0f;
            m_console->Show(1);
            m_console->Layout();
        }
        if (ctrl && alt && keys[platform::KEY_UP] == KEY_RELEASED && m_console->screenSize == 1.0f) {
            m_console->screenSize = m_console->savedScreenSize;
            m_console->Show(1);
            m_console->Layout();
        }
        m_console->ProcessEvent(&event);
        return 1;
    }
    // A window marked for deletion stays in the list until the next pass, so it has to be kept
    // from the keys here.
    if (m_focusWindow && !m_focusWindow->deletePending) {
        m_focusWindow->ProcessEvent(&event);
        return 1;
    }
    return 0;
}

int GUIApplication::ProcessMouse() {
    Input* input = Root::GetInput();
    if (m_quit || !m_mouseReceiver || !input) return 0;
    MouseState& mouse = input->GetMouseState();
    GUIComponent::DispatchScope scope;
    if (m_console && m_console->IsOpen()) {
        GUIEvent event = GUIEvent::Mouse(&mouse, m_time);
        m_console->ProcessEvent(&event);
        // Unlike the keyboard path this goes on: the windows below still get the pointer's
        // position, but with every button up.
        ReleaseButtons(mouse, m_console);
    }
    m_pointerOverGUI = 0;
    const bool cursorShown = CursorShown();
    if (cursorShown && m_hintWindow) {
        for (int32_t button : mouse.buttons) {
            if (Input::IsStateDown(button)) {
                HideHint();
                hintRestTime = 0.0f;
                hintDone = 0;
                break;
            }
        }
    }
    // The receiver is tested a second time because the console's handlers ran since the first test
    // and may have changed it.
    if (!cursorShown || !m_mouseReceiver) return 0;

    const GUIPoint pointer{static_cast<int32_t>(mouse.x), static_cast<int32_t>(mouse.y)};
    if (m_dragging) {
        if (mouse.buttons[MOUSE_LEFT] == KEY_RELEASED) {
            m_dragMoveX = m_dragMoveY = 0.0f;
            if (GUIVisual* source = m_dragSource) {
                GUIVisual* target = m_focusWindow ? m_focusWindow->ComponentAt(pointer) : nullptr;
                // Dropping on the source itself or on a target that refuses cancels. With nothing
                // under the pointer the target is null and the source's EndDrag gets that null, so
                // a source has to handle it.
                if (target == source)
                    source->CancelDrag();
                else if (target && !target->autoAccept && !target->AcceptDrop(source))
                    source->CancelDrag();
                else
                    source->EndDrag(target);
            }
            EndDrag();
        }
    } else {
        if (Input::IsStateDown(mouse.buttons[MOUSE_LEFT])) {
            if (mouse.buttons[MOUSE_LEFT] == KEY_PRESSED) {
                // The frame's movement came before the button went down: a hand that arrives and clicks at
                // once clicks, it does not drag.
                m_dragMoveX = m_dragMoveY = 0.0f;
                m_dragSource = m_mouseReceiver->ComponentAt(pointer);
                if (m_dragSource) {
                    const bool transparentWindow =
                        m_dragSource->GetClassId() == GUICLSID_WINDOW &&
                        (static_cast<GUIWindow*>(m_dragSource)->style & GUIWND_TRANSPARENT);
                    if (transparentWindow || !m_dragSource->IsKeyInputEnabled() ||
                        !m_dragSource->IsMouseInputEnabled())
                        m_dragSource = nullptr;
                }
            }
            if (mouse.buttons[MOUSE_LEFT] == KEY_HELD) {
                m_dragMoveX += mouse.dx;
                m_dragMoveY += mouse.dy;
            }
            bool started = false;
            // The axes are tested apart and strictly: with the threshold at 2, a movement of 2 on
            // one axis starts nothing, and neither does 1.5 on both.
            if ((std::fabs(m_dragMoveX) > dragThreshold || std::fabs(m_dragMoveY) > dragThreshold) &&
                m_dragSource) {
                GUIDragInfo info;
                if (m_dragSource->BeginDrag(pointer, &info)) {
                    started = true;
                    m_dragging = 1;
                    m_drag = info;
                    if (m_drag.image) {
                        const GUISize own = m_drag.image->GetSize();
                        // A zero side takes the image's own: for a 64 by 32 image, width 20 and
                        // height 0 give 20 by 32.
                        if (m_drag.width == 0) m_drag.width = own.w;
                        if (m_drag.height == 0) m_drag.height = own.h;
                        m_drag.image->Resize(GUISize{m_drag.width, m_drag.height});
                    }
                }
            }
            if (!started) m_dragMoveX = m_dragMoveY = 0.0f;
        }
        // The frame that starts a drag already withholds the mouse event, so the component under
        // the pointer does not also handle it as an ordinary movement.
        if (!m_dragging) {
            GUIEvent event = GUIEvent::Mouse(&mouse, m_time);
            m_mouseReceiver->ProcessEvent(&event);
        }
    }

    // This has to follow the hand-down, which still needs the real button states. The receiver is
    // tested again, as a handler may have cleared it.
    if (m_pointerOverGUI || (m_mouseReceiver && m_mouseReceiver->IsMouseInputEnabled()))
        ReleaseButtons(mouse, m_mouseReceiver);

    if (m_focusWindow && m_focusWindow->hintLine) {
        GUIText* line = m_focusWindow->hintLine->IsKindOf(GUICLSID_TEXT)
                            ? static_cast<GUIText*>(m_focusWindow->hintLine)
                            : nullptr;
        GUIVisual* under = m_pointerOverGUI ? m_focusWindow->ComponentAt(pointer) : nullptr;
        if (under) {
            if (line) line->caption = under->hint;
            return 1;
        }
        if (line) line->caption = String();
    }
    return 1;
}
