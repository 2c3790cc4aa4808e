/*
 * Gives a top-level window its layout keys, its hot keys, its event routing and its place on the
 * screen. Init fills the style and the hot-key list after the panel has read its own keys. From
 * then on ProcessEvent is the way in: it tells the event callback, then passes the event to the
 * window and its children, and for key events it goes on to the hot keys. The style bits are
 * consulted at each event rather than cached, so changing them takes effect at once. Align serves
 * both Init, for the size, and position queries, which climb the parents.
 */
#include "gui/controls/GUIWindow.h"

#include "core/INIFile.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIKeywords.h"
#include "gui/GUIScreen.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"

namespace {

// Both spellings of the control key give the same bit, so a layout may use either.
int32_t ParseModifiers(const char* value) {
    static const GUIKeyword kNames[] = {{"NONE", 0},
                                        {"CTRL", GUIHOTKEY_CTRL},
                                        {"CONTROL", GUIHOTKEY_CTRL},
                                        {"ALT", GUIHOTKEY_ALT},
                                        {"SHIFT", GUIHOTKEY_SHIFT}};
    return ParseKeywordFlags(value, kNames);
}

// Null stands alike for an empty name, no application and an unknown action; both Add functions
// then leave the hot-key list as it was.
GUIAction* FindAction(const char* name) {
    if (!name || !*name) return nullptr;
    GUIApplication* application = Root::GetGUIApplication();
    return application ? application->FindAction(name) : nullptr;
}

}  // namespace

GUIWindow::GUIWindow(const char* name) : GUIPanel(name) {
    SetClass("GUIWindow", GUICLSID_WINDOW);
}

// The list holds records made with new in the two Add functions. The actions they point to belong
// to others and are not deleted here.
GUIWindow::~GUIWindow() {
    m_hotKeys.DeleteAll();
}

GUIComponent* GUIWindow::CreateNew(const char* name) const {
    return MakeNew<GUIWindow>(name);
}

int GUIWindow::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_WINDOW || GUIPanel::IsKindOf(classId);
}

int32_t GUIWindow::ParseStyle(const char* value) {
    static const GUIKeyword kNames[] = {{"NONE", GUIWND_NONE},
                                        {"TRANSPARENT", GUIWND_TRANSPARENT},
                                        {"TRANSP_KEY", GUIWND_TRANSP_KEY},
                                        {"TRANSP_MOUSE", GUIWND_TRANSP_MOUSE},
                                        {"SYSTEM_WINDOW", GUIWND_SYSTEM},
                                        {"DEFAULT", GUIWND_NONE}};
    return ParseKeywordFlags(value, kNames);
}

int GUIWindow::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIPanel::Init(layout, section, noChildren);
    if (result < 0) return result;
    if (layout && section && *section) {
        INIFile& ini = *layout;
        style = ParseStyle(ini.GetString(section, "Style", &String::Empty())->Text());
        exclusive = ini.GetBool(section, "Exclusive", exclusive);
        // Numbering starts at 1 and the first empty key ends it: with Hot_Key1, Hot_Key2 and
        // Hot_Key4 in the section, the fourth is never read.
        for (int n = 1;; ++n) {
            String key;
            key.Format("Hot_Key%d", n);
            const String keyName = *ini.GetString(section, key.Text(), &String::Empty());
            if (keyName.IsEmpty()) break;
            key.Format("Hot_Key%d_Action", n);
            const String actionName = *ini.GetString(section, key.Text(), &String::Empty());
            // A negative code means the text names no key, so it is tried as a key-map action
            // instead. A name that is both counts as the key.
            const int32_t code = KeyNameToCode(keyName.Text());
            if (code >= 0) {
                key.Format("Hot_Key%d_Flags", n);
                AddKeyHotKey(code, ini.GetString(section, key.Text(), &String::Empty())->Text(),
                             actionName.Text());
            } else {
                AddActionHotKey(keyName.Text(), actionName.Text());
            }
        }
        const String hintName = *ini.GetString(section, "hintComponent", &String::Empty());
        hintLine = FindComponent(hintName.Text());
        hintLineEnabled = ini.GetBool(section, "hintComponentEnabled", hintLineEnabled);
    }
    // Only a size of exactly 0 is replaced, each side by itself: 0 x 200 on a 1024 x 768 back
    // buffer becomes 1024 x 200.
    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetBackBufferSize(screenWidth, screenHeight);
    if (m_width == 0) SetWidth(screenWidth);
    if (m_height == 0) SetHeight(screenHeight);
    // With a null point this only applies the AL_CLIENT stretch, which replaces whatever size was
    // set above.
    Align(nullptr);
    return 0;
}

void GUIWindow::AddKeyHotKey(int32_t key, const char* modifiers, const char* actionName) {
    GUIAction* action = FindAction(actionName);
    // -1 is refused because it marks the records that follow a key-map action.
    if (key == -1 || !action) return;
    const int32_t bits = ParseModifiers(modifiers);
    for (int i = 0; i < m_hotKeys.Count(); ++i) {
        GUIWindowHotKey* hotKey = m_hotKeys.GetAt(i);
        // The modifiers must match exactly here, so the same key with and without CTRL makes two
        // records, while a repeat of the same pair only replaces the action.
        if (hotKey->key == key && hotKey->modifiers == bits && hotKey->keyMapAction.IsEmpty()) {
            hotKey->action = action;
            return;
        }
    }
    GUIWindowHotKey* hotKey = new GUIWindowHotKey();
    hotKey->key = key;
    hotKey->modifiers = bits;
    hotKey->action = action;
    m_hotKeys.Append(hotKey);
}

// The name is trimmed and lowered before it is looked up and stored, so " Fire " and "fire" share
// one record. The key map must already know the action when the layout is read, or the hot key is
// dropped.
void GUIWindow::AddActionHotKey(const char* keyMapAction, const char* actionName) {
    String name(keyMapAction);
    name.TrimBlanks();
    name.MakeLower();
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap || keyMap->FindAction(name.Text()) < 0) return;
    GUIAction* action = FindAction(actionName);
    if (!action) return;
    for (int i = 0; i < m_hotKeys.Count(); ++i) {
        GUIWindowHotKey* hotKey = m_hotKeys.GetAt(i);
        if (hotKey->keyMapAction.Equals(name)) {
            hotKey->action = action;
            hotKey->key = -1;
            hotKey->modifiers = 0;
            return;
        }
    }
    GUIWindowHotKey* hotKey = new GUIWindowHotKey();
    hotKey->keyMapAction = name;
    hotKey->action = action;
    m_hotKeys.Append(hotKey);
}

// Runs the actions whose key or key-map action is due, in the order they were added. The loop goes
// on using the list after each callback, so a callback must not delete the window directly;
// marking it delete-pending leaves that to the application.
void GUIWindow::FireHotKeys() {
    Input* input = Root::GetInput();
    for (int i = 0; i < m_hotKeys.Count(); ++i) {
        GUIWindowHotKey* hotKey = m_hotKeys.GetAt(i);
        if (!hotKey->action) continue;
        if (!hotKey->keyMapAction.IsEmpty()) {
            // These hot keys need no Input object and clear no key, so several of them can fire on
            // one event.
            if (IsUIAction(hotKey->keyMapAction.Text()) && hotKey->action->callback)
                hotKey->action->callback(m_userData, this);
            continue;
        }
        if (!input) continue;
        // Only the modifiers asked for are tested; extra ones do not prevent a match. A record for
        // plain S therefore also fires on CTRL+S, and when it stands earlier in the list it takes
        // the key first.
        if ((hotKey->modifiers & GUIHOTKEY_CTRL) && !input->IsModifierDown(MODIFIER_CTRL)) continue;
        if ((hotKey->modifiers & GUIHOTKEY_ALT) && !input->IsModifierDown(MODIFIER_ALT)) continue;
        if ((hotKey->modifiers & GUIHOTKEY_SHIFT) && !input->IsModifierDown(MODIFIER_SHIFT)) continue;
        // A hot key fires when its key is let go, so the modifiers must still be held at that
        // moment.
        if (input->GetKeyState(hotKey->key) != KEY_RELEASED) continue;
        if (hotKey->action->callback) hotKey->action->callback(m_userData, this);
        // Clearing the key keeps one release from serving a later record or another window too. It
        // happens even when the action has no callback.
        input->ClearKey(hotKey->key);
    }
}

// For update, render, key and mouse events the event callback runs before the visibility test, so
// it hears of them for a hidden window as well.
int GUIWindow::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    switch (event->code) {
        case GUIEVENT_UPDATE:
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            m_updated = 1;
            // Updates are not tied to visibility: a hidden window and its children keep running.
            Update(event->extra.seconds);
            DispatchToChildren(this, event);
            return 0;
        case GUIEVENT_RENDER:
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            if (IsVisible(this)) {
                // The window draws before its children, so they appear on top of it.
                Render();
                DispatchToChildren(this, event);
            }
            return 0;
        case GUIEVENT_KEY:
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            if (!IsVisible(this)) return 0;
            if ((style & GUIWND_TRANSP_KEY) && IsKeyInputEnabled() && keyCallback)
                keyCallback(m_userData, this, event->extra.keys);
            if ((style & GUIWND_TRANSPARENT) || IsKeyInputEnabled()) DispatchToChildren(this, event);
            // The children come first and can use up a key before the hot keys see it. The
            // exclusive wipe must stay below this call, since it would clear the released state
            // the hot keys wait for.
            FireHotKeys();
            if (exclusive) {
                // Every key code is cleared, so whatever handles keys after this window finds
                // none, whether or not this window used them.
                if (Input* input = Root::GetInput())
                    for (int32_t code = 0; code < Input::kKeyCount; ++code) input->ClearKey(code);
            }
            return 0;
        case GUIEVENT_MOUSE:
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            // A transparent window takes no mouse input itself, but its children do.
            if (IsVisible(this) && GUIPanel::IsMouseInputEnabled()) ProcessWindowMouse(event);
            return 0;
        default:
            return GUIVisual::ProcessEvent(event);
    }
}

// The children get the event first in both branches. A transparent window then reports only what
// happens off its children; any other window goes on to hover and capture.
void GUIWindow::ProcessWindowMouse(GUIEvent* event) {
    MouseState* mouse = event->extra.mouse;
    if (!mouse) return;
    const GUIPoint pointer{static_cast<int32_t>(mouse->x), static_cast<int32_t>(mouse->y)};
    if (style & GUIWND_TRANSPARENT) {
        DispatchToChildren(this, event);
        if ((style & GUIWND_TRANSP_MOUSE) && !IsOverChild(this, pointer)) {
            if (mouseCallback) mouseCallback(m_userData, this, mouse);
            // Any button counts, and the click is reported for each mouse event that finds one
            // down.
            bool down = false;
            for (int button = 0; button < MouseState::kButtonCount; ++button)
                down = down || Input::IsStateDown(mouse->buttons[button]);
            if (down && clickCallback) clickCallback(m_userData, this);
        }
        return;
    }
    DispatchToChildren(this, event);
    // This callback is not limited to the window's area: it also gets events with the pointer
    // outside.
    if (mouseCallback) mouseCallback(m_userData, this, mouse);
    GUIApplication* application = Root::GetGUIApplication();
    // The window that receives the mouse counts as hovered wherever the pointer is, so a drag that
    // leaves its edges is still tracked.
    const bool receiver = application && application->GetMouseReceiver() == this;
    if (Contains(pointer.x, pointer.y) || receiver) {
        if (!m_hover) {
            GUIEvent enter = GUIEvent::Hover(1);
            ProcessEvent(&enter);
        }
        if (application) application->SetPointerOverGUI(1);
        TrackCapture(*mouse);
    } else if (m_hover) {
        GUIEvent leave = GUIEvent::Hover(0);
        ProcessEvent(&leave);
    }
}

// ProcessEvent asks the panel's version instead: this one answers 0 for a transparent window,
// which would cut its children off from the mouse.
int GUIWindow::IsMouseInputEnabled() const {
    return GUIPanel::IsMouseInputEnabled() && !(style & GUIWND_TRANSPARENT);
}

void GUIWindow::BringToFront() {
    if (GUIApplication* application = Root::GetGUIApplication()) application->MoveWindow(this, 1);
}

void GUIWindow::SendToBack() {
    if (GUIApplication* application = Root::GetGUIApplication()) application->MoveWindow(this, 0);
}

// Works out this window's offset in its parent, adds it to the point and lets the parent add its
// own, so the sum at the end is a screen position.
void GUIWindow::Align(GUIPoint* point) {
    GUIVisual* parent = ParentVisual();
    int32_t referenceWidth = 0, referenceHeight = 0;
    if (parent) {
        referenceWidth = parent->GetWidth();
        referenceHeight = parent->GetHeight();
    } else {
        GUIScreen::GetBackBufferSize(referenceWidth, referenceHeight);
    }
    int32_t x = m_left;
    int32_t y = m_top;
    // The whole mask is compared, so a window with only some of the AL_CLIENT bits is not
    // stretched.
    if ((m_align & AL_CLIENT) == AL_CLIENT) {
        SetWidth(referenceWidth);
        SetHeight(referenceHeight);
        x = 0;
        y = 0;
    } else {
        // Centre wins over right, and left together with right keeps m_left. With a reference of
        // 800, a width of 200 and m_left 100, centre gives 250, or 350 with ALX_RELATIVE; right
        // gives 600, or 700 with it. The vertical rules below are the same.
        if (m_align & ALH_CENTER)
            x = (referenceWidth - m_width - m_left) / 2 + (m_align & ALX_RELATIVE ? m_left : 0);
        else if ((m_align & ALH_RIGHT) && !(m_align & ALH_LEFT))
            x = referenceWidth - m_width + (m_align & ALX_RELATIVE ? m_left : 0);
        if (m_align & ALV_CENTER)
            y = (referenceHeight - m_height - m_top) / 2 + (m_align & ALY_RELATIVE ? m_top : 0);
        else if ((m_align & ALV_BOTTOM) && !(m_align & ALV_TOP))
            y = referenceHeight - m_height + (m_align & ALY_RELATIVE ? m_top : 0);
    }
    if (!point) return;
    point->x += x;
    point->y += y;
    if (parent) parent->Align(point);
}
