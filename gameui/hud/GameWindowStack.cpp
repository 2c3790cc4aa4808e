/*
 * Owns the open windows and moves activation and visibility between them. Open gets a window from
 * GameWindowFactory, pushes it and attaches it; CloseTop takes one off and wakes the one below,
 * and Close, OpenInGameMenu and the reuse path of Open are loops over CloseTop. All of them share
 * the m_windowsVisible flag: while it is 0, windows can still be opened and closed, but HideAll is
 * run again afterwards so that nothing appears.
 */
#include "gameui/hud/GameWindowStack.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gui/GUIApplication.h"
#include "gui/controls/GUIWindow.h"

namespace {

GameWindowCreator g_windowCreator = nullptr;
// The variable exists for its initialiser, which declares the seam at program start together with
// a test that tells whether a creator has been set.
[[maybe_unused]] const bool kGameWindowStackSeamDeclared =
    Seams::Declare("SetGameWindowCreator", [] { return g_windowCreator != nullptr; });

}  // namespace

void SetGameWindowCreator(GameWindowCreator creator) {
    g_windowCreator = creator;
}

// The installed creator is asked first, even for the in-flight kind; GameWindow2 is the fallback
// when it gives null. OnCreated runs before SetStack, so it must not count on the owner being set.
std::unique_ptr<GUIGameWindow> GameWindowFactory(GameWindowStack* owner, int32_t kind) {
    if (kind < GameWindowStack::kFirstKind || kind > GameWindowStack::kLastKind) return nullptr;
    std::unique_ptr<GUIGameWindow> window = g_windowCreator ? g_windowCreator(kind) : nullptr;
    if (!window && kind == GAMEWINDOW_INFLIGHT) window = std::make_unique<GameWindow2>();
    if (!window) return nullptr;
    window->OnCreated();
    window->SetStack(owner);
    return window;
}

GameWindowStack::GameWindowStack() = default;

GameWindowStack::~GameWindowStack() {
    CloseAll();
}

GUIGameWindow* GameWindowStack::Open(int32_t kind, int32_t reuse) {
    GUIGameWindow* previous = Top();
    const int32_t found = reuse ? FindKind(kind) : -1;
    int32_t reused = found >= 0;
    GUIGameWindow* top;
    // With kinds 22, 5, 14 open, reusing 22 finds index 0 and closes two windows. That deletes the
    // window previous points to, so previous must not be used on this path.
    if (reused) {
        while (GetCount() > found + 1) CloseTop(0);
        top = Top();
        top->Show();
    } else {
        // Made before the stack is touched, so a kind without a maker leaves the current top
        // active and shown.
        std::unique_ptr<GUIGameWindow> window = GameWindowFactory(this, kind);
        if (!window) return nullptr;
        if (previous) {
            previous->OnDeactivate();
            if (window->IsExclusive()) previous->Hide(0);
        }
        m_windows.push_back(std::move(window));
        top = Top();
        LogInfo("GameWindowStack: window kind %d opened\n", kind);
    }
    top->OnActivate();
    // A window that cannot be made or shown stays on the stack unseen until it is closed.
    top->Attach(1);
    GameUIHost* host = GameUIHost::Get();
    top->OnGameState(host ? host->GetCurrentStateId() : 0);
    // The test of reused must stay ahead of the calls on previous, which may be deleted by then.
    // Two windows with animated controls are not shown together, even if the new one is not
    // exclusive.
    if (previous && !reused && previous != top && previous->HasAnimatedControl() && top->HasAnimatedControl())
        previous->Hide(0);
    if (!m_windowsVisible) HideAll();
    return top;
}

int32_t GameWindowStack::CloseTop(int32_t keepBelow) {
    if (m_windows.empty()) return 0;
    GUIGameWindow* top = Top();
    top->OnDeactivate();
    top->Hide(0);
    // Read now because the window is deleted before the answer is needed for the one below.
    const int32_t refresh = top->RefreshBelowOnClose();
    LogInfo("GameWindowStack: window kind %d closed\n", top->GetKind());
    // Out of the stack before it goes: what its destructor does must not find it there.
    std::unique_ptr<GUIGameWindow> gone = std::move(m_windows.back());
    m_windows.pop_back();
    gone.reset();
    if (keepBelow) return 1;
    if (GUIGameWindow* below = Top()) {
        below->OnActivate();
        below->Attach(refresh);
        if (!m_windowsVisible) HideAll();
    }
    return 1;
}

// Kind and stack are read first, since the window itself may be deleted in the loop; the caller's
// pointer must not be used afterwards. Matching is by kind, not by pointer.
void GameWindowStack::Close(GUIGameWindow* window) {
    if (!window) return;
    const int32_t kind = window->GetKind();
    GameWindowStack* stack = window->GetStack() ? window->GetStack() : this;
    while (!stack->m_windows.empty() && stack->TopKind() != kind) stack->CloseTop(0);
    if (!stack->m_windows.empty() && stack->TopKind() == kind) stack->CloseTop(0);
}

void GameWindowStack::CloseAll() {
    while (!m_windows.empty()) {
        GUIGameWindow* top = Top();
        top->OnDeactivate();
        top->Hide(0);
        // The answer is unused, as no window below is shown again. Each window is deleted at the
        // end of its pass, already off the stack.
        top->RefreshBelowOnClose();
        LogInfo("GameWindowStack: window kind %d closed\n", top->GetKind());
        std::unique_ptr<GUIGameWindow> gone = std::move(m_windows.back());
        m_windows.pop_back();
    }
}

GUIGameWindow* GameWindowStack::OpenInGameMenu() {
    if (FindKind(GAMEWINDOW_INGAMEMENU) < 0) return Open(GAMEWINDOW_INGAMEMENU, 0);
    // Closing down to it re-activates it once; reopening it would push its input state a second time.
    while (TopKind() != GAMEWINDOW_INGAMEMENU) CloseTop(0);
    return Top();
}

int32_t GameWindowStack::FindKind(int32_t kind) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_windows[static_cast<size_t>(i)]->GetKind() == kind) return i;
    return -1;
}

GUIGameWindow* GameWindowStack::FindWindowOfKind(int32_t kind) const {
    return GetAt(FindKind(kind));
}

int32_t GameWindowStack::TopKind() const {
    return m_windows.empty() ? 0 : m_windows.back()->GetKind();
}

GUIGameWindow* GameWindowStack::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_windows[static_cast<size_t>(index)].get();
}

void GameWindowStack::ShowAll() {
    m_windowsVisible = 1;
    // Goes bottom to top and each reattached window takes the focus, so the topmost shown one ends
    // up with it.
    for (auto& window : m_windows) ReattachGUIWindow(window.get());
}

void GameWindowStack::HideAll() {
    m_windowsVisible = 0;
    for (auto& window : m_windows) window->DetachGUIWindow();
}

// An index and a fresh count, not iterators, keep the loop valid if a Reload opens or closes
// windows.
void GameWindowStack::ReloadAll() {
    for (int32_t i = 0; i < GetCount(); ++i) m_windows[static_cast<size_t>(i)]->Reload();
}

void GameWindowStack::ResetAll() {
    for (int32_t i = 0; i < GetCount(); ++i) m_windows[static_cast<size_t>(i)]->Reset();
}

int32_t GameWindowStack::SendEvent(GUIEvent* event) {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (!m_windows[static_cast<size_t>(i)]->HandleEvent(event)) return 0;
    return 1;
}

// A window without a GUI window, or one not marked as shown, is left as it is. The focus is set
// last, after the window is visible and its opened callback has run.
void GameWindowStack::ReattachGUIWindow(GUIGameWindow* window) {
    GUIWindow* gui = window ? window->GetGUIWindow() : nullptr;
    if (!gui || !window->IsShown()) return;
    gui->SetVisible(1);
    if (gui->openedCallback) gui->openedCallback(gui->GetUserData(), 0);
    if (GUIApplication* application = Root::GetGUIApplication()) application->SetFocusWindow(gui);
}
