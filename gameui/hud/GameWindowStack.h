#pragma once
// The game's stack of screens (the in-flight screen, the main menu, the station ...), by window kind. Until
// the screens are built a window is a numbered placeholder that only keeps its kind and the hint text the
// time modes give the in-flight screen. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"

// Window kinds the game states open.
enum GameWindowKind : int32_t {
    GAMEWINDOW_LEVELUP = 20,
    GAMEWINDOW_INFLIGHT = 22,
    GAMEWINDOW_AFTERMATH = 23,
    GAMEWINDOW_MAINMENU = 24,
    GAMEWINDOW_CHARACTERSELECT = 25,
    GAMEWINDOW_CREDITS = 30,
    GAMEWINDOW_LOADINGSCREEN = 32,
};

class GameWindow {
public:
    explicit GameWindow(int32_t kind) : m_kind(kind) {}
    virtual ~GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    int32_t GetKind() const { return m_kind; }
    // The in-flight screen's hint line (a localisation key; empty for none).
    void SetHintText(const String& text) { m_hint = text; }
    const String& GetHintText() const { return m_hint; }

private:
    int32_t m_kind;
    String m_hint;
};

class GameWindowStack {
public:
    GameWindowStack();
    ~GameWindowStack();
    GameWindowStack(const GameWindowStack&) = delete;
    GameWindowStack& operator=(const GameWindowStack&) = delete;

    // A window of that kind on top (with reuse, an open one of that kind is brought there instead).
    GameWindow* Open(int32_t kind, int32_t reuse);
    // Closes the top window.
    void CloseTop(int32_t keepBelow);
    // Closes that window wherever it is in the stack; nothing when it is not open.
    void Close(GameWindow* window);
    // Closes every window, top first.
    void CloseAll();
    // The index of the topmost window of that kind, -1 when none.
    int32_t FindKind(int32_t kind) const;
    GameWindow* GetAt(int32_t index) const;
    // The kind of the top window; 0 when the stack is empty.
    int32_t GetTopKind() const;
    int32_t GetCount() const { return static_cast<int32_t>(m_windows.size()); }

private:
    std::vector<std::unique_ptr<GameWindow>> m_windows;  // bottom first
};
