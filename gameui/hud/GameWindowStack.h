#pragma once
// The stack of open game windows, by window kind (1..38). Opening a window pushes it, deactivates the window
// below and usually hides it; closing the top window deletes it and re-activates and re-shows the one below.
// Windows are made by kind by the factory: the game installs the maker of the screens built above this
// library; the in-flight screen is made here. Opening and closing are logged. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "gameui/hud/GUIGameWindow.h"

struct GUIEvent;

// Window kinds named in code.
enum GameWindowKind : int32_t {
    GAMEWINDOW_INGAMEMENU = 1,
    GAMEWINDOW_TEST = 2,
    GAMEWINDOW_HELP = 3,
    GAMEWINDOW_BASE = 5,
    GAMEWINDOW_SAVE = 14,
    GAMEWINDOW_LOAD = 15,
    GAMEWINDOW_USERPROFILE = 18,
    GAMEWINDOW_VIDEO = 19,
    GAMEWINDOW_LEVELUP = 20,
    GAMEWINDOW_INFLIGHT = 22,
    GAMEWINDOW_AFTERMATH = 23,
    GAMEWINDOW_MAINMENU = 24,
    GAMEWINDOW_CHARACTERSELECT = 25,
    GAMEWINDOW_HINTBOX = 26,
    GAMEWINDOW_OPTIONS = 29,
    GAMEWINDOW_CREDITS = 30,
    GAMEWINDOW_LOADINGSCREEN = 32,
    GAMEWINDOW_GAMELEVEL = 34,
};

// The windows of kinds built above this library: a new window of the kind, or null for a kind it does not
// make.
using GameWindowCreator = std::unique_ptr<GUIGameWindow> (*)(int32_t kind);
void SetGameWindowCreator(GameWindowCreator creator);

class GameWindowStack;
// A new window of a kind 1..38 (its OnCreated run, its stack set); null for other kinds and for a kind that
// no maker makes.
std::unique_ptr<GUIGameWindow> GameWindowFactory(GameWindowStack* owner, int32_t kind);

class GameWindowStack {
public:
    static constexpr int32_t kFirstKind = 1;
    static constexpr int32_t kLastKind = 38;

    GameWindowStack();
    ~GameWindowStack();
    GameWindowStack(const GameWindowStack&) = delete;
    GameWindowStack& operator=(const GameWindowStack&) = delete;

    // Opens a window of the kind on top (with reuse, an open one of the kind is uncovered instead) and
    // returns it. A new window that cannot be attached (its layout or textures are missing or broken) stays
    // on the stack without a GUI window, logged, until it is closed. Null for a kind no window is made of.
    GUIGameWindow* Open(int32_t kind, int32_t reuse);
    // Closes the top window; the one below is re-activated and shown again unless keepBelow. 0 when empty.
    int32_t CloseTop(int32_t keepBelow);
    // Closes the topmost window of that window's kind and every window above it (every window when the kind
    // is not open).
    void Close(GUIGameWindow* window);
    // Closes every window, top first; none is re-activated.
    void CloseAll();
    // Opens the in-game menu, or returns to the one already open (the windows above it closed): the game
    // never holds two.
    GUIGameWindow* OpenInGameMenu();
    // The index from the bottom of the first window of the kind, -1 when none.
    int32_t FindKind(int32_t kind) const;
    GUIGameWindow* FindWindowOfKind(int32_t kind) const;
    // The kind of the top window; 0 when the stack is empty.
    int32_t TopKind() const;
    GUIGameWindow* Top() const { return m_windows.empty() ? nullptr : m_windows.back().get(); }
    GUIGameWindow* GetAt(int32_t index) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_windows.size()); }
    // Shows every window's GUI window again / hides them all (the windows stay open).
    void ShowAll();
    void HideAll();
    int32_t AreWindowsVisible() const { return m_windowsVisible; }
    // Every window's Reload, bottom to top.
    void ReloadAll();
    // Every window's Reset, bottom to top (a game starts or a saved game was read).
    void ResetAll();
    // Every window's HandleEvent, bottom to top; 0 at the first window that answers 0.
    int32_t SendEvent(GUIEvent* event);
    // Shows a shown window's GUI window again and focuses it.
    void ReattachGUIWindow(GUIGameWindow* window);

private:
    std::vector<std::unique_ptr<GUIGameWindow>> m_windows;  // bottom first
    int32_t m_windowsVisible = 1;
};
