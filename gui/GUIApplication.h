#pragma once
// The one GUI manager (Root's g_GUIApplication). It owns the class prototypes of the component factory, the
// top-level windows in drawing order (the first at the bottom), the console window, the GUI texture manager,
// the hint window, the named GUI actions, the cache of open layout files and the splash image. Every frame it
// advances and draws the GUI (through one layer object in layer 30), routes keyboard and mouse input to the
// windows, tracks which component holds the mouse, runs drag and drop, shows hints and message boxes.
//
// Windows are deleted only by the update or draw pass (a hide with the close flag marks them), never while an
// event is handed down. Main thread only.
#include <cstdint>
#include <memory>

#include "core/EngineList.h"
#include "core/INIFile.h"
#include "core/String.h"
#include "gui/GUIVisual.h"

class File;
class GUIComponent;
class GUIConsole;
class GUIHost;
class GUILayerObject;
class GUITextureManager;
class GUITextureRect;
class GUIWindow;
struct GUIEvent;

// A named click handler that layouts ("Action") and hot keys refer to.
struct GUIAction {
    GUIClickCallback callback = nullptr;
    String name;  // compared exactly
};

using GUIMessageBoxCallback = void (*)(void* userData, int32_t result);

class GUIApplication {
public:
    GUIApplication();
    ~GUIApplication();  // Release, unless it ran already
    GUIApplication(const GUIApplication&) = delete;
    GUIApplication& operator=(const GUIApplication&) = delete;

    // Start-up: texture manager, layer object, console names, standard colours, short texture files. 0 only
    // when the standard colours fail.
    int Init();
    // Unregisters the console names and deletes everything the application owns.
    void Release();
    // "DATA\GUI\system.def", the console and the hint window; 0 at the first failure (logged).
    int CreateSystemWindows();
    int CreateConsoleFromFiles(const char* texturePath, const char* layoutPath);
    // The console window from section "GameConsole" of the layout (texture file optional); 1 on success.
    int CreateConsole(File* textureFile, INIFile* layout);

    // Prototypes of the factory, searched in registration order.
    // One prototype of every class built so far, in the factory's order (classes already there are kept).
    void RegisterStandardPrototypes();
    void RegisterPrototype(GUIComponent* prototype);
    GUIComponent* FindPrototype(const char* className);
    GUIComponent* FindPrototype(int32_t classId);
    int GetPrototypeCount() const { return m_prototypes.Count(); }

    // A top-level window from a layout section, hidden, with the user data; an existing window of that name
    // is used unchanged. 1 on success.
    int LoadWindow(const char* layoutPath, void* userData, const char* section, const char* windowName);
    // A new empty window on top; null when the name is taken.
    GUIWindow* CreateWindow(const char* name);
    GUIWindow* FindWindow(const char* name);
    int FindWindowIndex(GUIWindow* window);
    // Moves a window (found by name) to the top (toFront set) or the bottom of the list.
    void MoveWindow(GUIWindow* window, int toFront);
    int GetWindowCount() const { return m_windows.Count(); }
    GUIWindow* GetWindow(int i) { return m_windows.GetAt(i); }
    void ShowOnlyWindow(GUIWindow* window);
    // Hides a window (after its first animated child's hide movement, unless noMovement); with the close
    // flag a window that is not a system window is deleted at the next pass.
    void HideWindow(GUIWindow* window, int close, int noMovement);
    void HideAllWindows(int close, int noMovement);
    void SetFocusWindow(GUIWindow* window);
    // A component is going: nothing of the application may point at it any more (called by every component's
    // destructor).
    void ForgetComponent(GUIComponent* component);
    // The GUI's layer object was deleted with its layer.
    void ForgetLayerObject(GUILayerObject* object) {
        if (m_layerObject == object) m_layerObject = nullptr;
    }
    // Stamps the GUI time and hands the event to every window, visible or not.
    void BroadcastEvent(GUIEvent* event);

    // Once per frame: splash fade, GUI time (time < 0: advance by seconds), hints, the windows, the console.
    void Update(float seconds, float time);
    // Once per frame from the layer object.
    void Render();
    // From the interface input states; 1 when the GUI took the input.
    int ProcessKeyboard();
    int ProcessMouse();

    // 0 when the name exists, else 1.
    int RegisterAction(const char* name, GUIClickCallback callback);
    GUIAction* FindAction(const char* name);

    // "Interface\Splash\<name>.dds" under every window; 1 when loaded.
    int ShowSplashScreen(const char* name);
    // Drops the splash image at once and stops its fade.
    void DeleteSplashScreen();
    GUITextureRect* GetSplashImage() const { return m_splash; }
    // Game states start the fade-out by setting both to the fade time.
    float splashFadeTime = 0.0f;
    float splashFadeLeft = 0.0f;

    void ToggleConsole(int fast);
    void ShowConsole(int fast);
    void HideConsole(int fast);
    GUIConsole* GetConsole() const { return m_console; }

    // Message boxes: a modal window of "DATA\GUI\Info.scr" that pauses the game. buttons 1 or 2; the callback
    // gets 1 or 2. 1 when shown.
    int MessageBox(const char* title, const char* message, int buttons, GUIMessageBoxCallback callback,
                   void* userData);
    void CloseMessageBox(GUIWindow* box);
    void CloseAllMessageBoxes();
    static void OnMessageBoxButton(void* userData, GUIComponent* component);

    // Hints: the window "HintWindow" next to the pointer.
    int ShowHint(GUIPoint pointer, GUISize cursor, const String& text);
    int HideHint();
    // The plain text of a text in the GUI mark-up: tags dropped, tabs and "@tab@" as one blank, "|" kept.
    static String FormatHintText(const String& text);

    // The game's frame ends the main loop once set (Alt+F10, or the quit state).
    int32_t IsQuitRequested() const { return m_quit; }
    void SetQuitRequested(int32_t quit) { m_quit = quit; }

    // What the GUI needs of the game (texts, pause, input states); not owned, null for none.
    void SetHost(GUIHost* host) { m_host = host; }
    GUIHost* GetHost() const { return m_host; }

    GUITextureManager* GetTextureManager() const { return m_textureManager.get(); }
    INIFileCache& GetLayoutCache() { return m_layouts; }
    GUIWindow* GetFocusWindow() const { return m_focusWindow; }
    GUIVisual* GetMouseReceiver() const { return m_mouseReceiver; }
    void SetMouseReceiver(GUIVisual* receiver) { m_mouseReceiver = receiver; }
    int32_t GetCapturedButton() const { return m_capturedButton; }
    void SetCapturedButton(int32_t button) { m_capturedButton = button; }
    int32_t IsPointerOverGUI() const { return m_pointerOverGUI; }
    void SetPointerOverGUI(int32_t over) { m_pointerOverGUI = over; }
    float GetTime() const { return m_time; }
    GUIWindow* GetHintWindow() const { return m_hintWindow; }
    int32_t IsDragging() const { return m_dragging; }
    GUIVisual* GetDragSource() const { return m_dragSource; }
    const GUIDragInfo& GetDragInfo() const { return m_drag; }

    float hintPause = 1.0f;      // "_gui_hint_pause"
    float hintDelay = 8.0f;      // "_gui_hint_delay"
    float dragThreshold = 2.0f;  // "_gui_max_drag_mouse_offset"
    // Hint state.
    float hintRestTime = 0.0f;
    float hintShownTime = 0.0f;
    int32_t hintDone = 0;
    GUIVisual* hintComponent = nullptr;

private:
    void RegisterConsoleNames();
    void RegisterConsoleWindowNames();
    void UnregisterConsoleNames();
    // Whether the window is (still) in the list.
    bool IsListed(GUIWindow* window);
    // Deletes the window at the index when it is pending deletion; true when it went.
    bool RemoveIfPending(int index);
    // The update and draw pass: pending windows go, every other visible window gets the event once.
    void PassToWindows(GUIEvent* event);
    void UpdateHints(float seconds);
    void EndDrag();
    void DropDragImage();

    EngineListOf<GUIComponent> m_prototypes;
    int32_t m_pointerOverGUI = 0;
    int32_t m_quit = 0;
    GUIConsole* m_console = nullptr;
    std::unique_ptr<GUITextureManager> m_textureManager;
    GUIWindow* m_hintWindow = nullptr;
    GUIWindow* m_focusWindow = nullptr;
    EngineListOf<GUIWindow> m_windows;
    float m_time = 0.0f;
    GUIVisual* m_dragSource = nullptr;
    float m_dragMoveX = 0.0f, m_dragMoveY = 0.0f;
    int32_t m_dragging = 0;
    GUIVisual* m_mouseReceiver = nullptr;
    int32_t m_capturedButton = 0;
    // Deleted by Release, or by its layer when the layers go first (it then tells the application).
    GUILayerObject* m_layerObject = nullptr;
    GUIDragInfo m_drag;
    EngineListOf<GUIAction> m_actions;
    GUITextureRect* m_splash = nullptr;
    INIFileCache m_layouts;
    int32_t m_messageBoxCounter = 0;
    GUIHost* m_host = nullptr;
    int32_t m_initialised = 0;
    int32_t m_released = 0;
};

// The GUI's start-up, once, from the world's: Init, the prototypes of every class, the system windows.
// 1 on success.
int InitGUIApplication();
