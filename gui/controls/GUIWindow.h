#pragma once
// The top-level window of the GUI application: a panel loaded from a ".scr" section and kept in the
// application's window list (whose order is the z-order), with style flags that make it transparent to keys
// or the mouse, an exclusive flag that keeps keys from everything behind it, hot keys that call named GUI
// actions, and an optional hint-line component. The application deletes windows marked delete-pending at its
// next update or draw pass.
#include <cstdint>

#include "gui/controls/GUIPanel.h"

struct GUIAction;

enum GUIWindowStyle : int32_t {
    GUIWND_NONE = 0,
    GUIWND_TRANSPARENT = 1,   // keys reach the children even with key input off; takes no mouse input
    GUIWND_TRANSP_KEY = 2,    // the window's own key callback receives key events
    GUIWND_TRANSP_MOUSE = 4,  // a transparent window reports clicks on its empty area
    GUIWND_SYSTEM = 8,        // never marked delete-pending
};

// Modifier bits of hot keys.
enum GUIHotKeyModifier : int32_t {
    GUIHOTKEY_CTRL = 1,
    GUIHOTKEY_ALT = 2,
    GUIHOTKEY_SHIFT = 4,
};

struct GUIWindowHotKey {
    int32_t key = -1;             // key code; -1 for a hot key that follows a key-map action
    GUIAction* action = nullptr;  // not owned
    int32_t modifiers = 0;        // GUIHotKeyModifier bits
    String keyMapAction;          // empty for a key hot key
};

using GUIWindowCallback = void (*)(void* userData, int32_t value);

class GUIWindow : public GUIPanel {
public:
    explicit GUIWindow(const char* name);
    ~GUIWindow() override;  // deletes the hot keys

    // The panel's Init, then the window keys; a size of 0 becomes the back buffer's. 0, or a negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    // Moves the window to the top (bottom) of the application's window list.
    void BringToFront() override;
    void SendToBack() override;
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    int IsMouseInputEnabled() const override;
    // Offsets within the parent, or within the back buffer for a top-level window; with a null point only the
    // size rules apply.
    void Align(GUIPoint* point) override;

    // Hot keys as the layout adds them: nothing for a missing action; a matching record's action is replaced.
    void AddKeyHotKey(int32_t key, const char* modifiers, const char* actionName);
    void AddActionHotKey(const char* keyMapAction, const char* actionName);
    int GetHotKeyCount() const { return m_hotKeys.Count(); }
    GUIWindowHotKey* GetHotKey(int i) { return m_hotKeys.GetAt(i); }

    int32_t deletePending = 0;
    GUIWindowCallback resultCallback = nullptr;  // message boxes
    GUIWindow* previousFocus = nullptr;          // message boxes
    int32_t exclusive = 0;
    GUIWindowCallback closedCallback = nullptr;
    GUIWindowCallback openedCallback = nullptr;
    int32_t style = 0;
    GUIComponent* hintLine = nullptr;  // a descendant, not owned
    int32_t hintLineEnabled = 0;

    // The style of a "Style" value.
    static int32_t ParseStyle(const char* value);

private:
    void FireHotKeys();
    void ProcessWindowMouse(GUIEvent* event);

    EngineListOf<GUIWindowHotKey> m_hotKeys;
};
