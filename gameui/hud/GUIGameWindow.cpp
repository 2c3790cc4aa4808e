/*
 * Drives a game screen through its life: creating or finding its GUI window, showing it, hiding it
 * and resetting it. Attach is the way in: it calls Create on first use, then Show, which raises
 * the counted pause, and finally marks the window shown. Hide undoes this, and closing for good
 * also runs Reset, after which the next Attach has to create again. A GUI window can outlive its
 * controller, so its user data must be pointed at the current one before any callback fires.
 */
#include "gameui/hud/GUIGameWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/controls/GUIWindow.h"
#include "media/MouseControl.h"
#include "media/SoundControlActive.h"

namespace {

constexpr int32_t kHintBoxKind = 26;

GUIApplication* GUI() {
    return Root::GetGUIApplication();
}

// Focus on the window and bring it to the front.
void FocusOn(GUIWindow* window) {
    if (GUIApplication* gui = GUI()) gui->SetFocusWindow(window);
}

// Visible, with its show callback.
void MakeVisible(GUIWindow* window) {
    // The callback gets the window's user data, so Attach and CreateGUIWindow set that before this
    // runs.
    window->SetVisible(1);
    if (window->openedCallback) window->openedCallback(window->GetUserData(), 0);
}

}  // namespace

GUIGameWindow::GUIGameWindow(int32_t kind) : m_kind(kind), m_activeState(ISTATE_WINDOW) {}

// Derived parts are already destroyed here, so the virtual calls inside Reset reach no override of
// a derived window.
GUIGameWindow::~GUIGameWindow() {
    GUIGameWindow::Reset();
}

void GUIGameWindow::Reset() {
    // Components unload while m_guiWindow is still set, so they can still reach their controls.
    Unload();
    m_guiWindow = nullptr;
    Init();
}

int32_t GUIGameWindow::Show() {
    GameUIHost* host = GameUIHost::Get();
    // m_pauseHeld keeps the count balanced: two Shows followed by one Hide give one BeginPause and
    // one EndPause.
    if (host && !m_pauseHeld) {
        host->BeginPause();
        m_pauseHeld = 1;
    }
    MouseControl* mouse = Root::GetMouseControl();
    MouseCursor* cursor = mouse ? mouse->GetCursor() : nullptr;
    if (cursor && cursor->GetKind() < 0) cursor->SetScrollCursor(-1);
    if (m_guiWindow) {
        for (int i = 0; i < m_guiWindow->GetChildCount(); ++i) {
            GUIComponent* child = m_guiWindow->GetChild(i);
            if (child->IsKindOf(GUICLSID_VISUAL)) GUIVisual::StartAnimation(static_cast<GUIVisual*>(child));
        }
    }
    return 1;
}

void GUIGameWindow::ReleasePause() {
    GameUIHost* host = GameUIHost::Get();
    if (host && m_pauseHeld) host->EndPause();
    m_pauseHeld = 0;
}

void SetFlightSoundsSilenced(int32_t silenced) {
    if (SoundControlActive* sounds = Root::GetSoundControlActive()) {
        sounds->fields[0] = silenced;
        sounds->fields[1] = silenced;
    }
}

// This hold is separate from the window's m_pauseHeld, so a window using both adds two to the
// pause count and each must be ended by its own holder.
void HardPause::Begin() {
    GameUIHost* host = GameUIHost::Get();
    if (!host || m_held) return;
    host->BeginPause();
    host->SetTimeMode(0);
    m_held = 1;
}

void HardPause::End() {
    GameUIHost* host = GameUIHost::Get();
    if (host && m_held) host->EndPause();
    m_held = 0;
}

void GUIGameWindow::Hide(int32_t closeForGood) {
    HideSkipping(closeForGood, 0);
}

// The GUI window is hidden before Reset, because Reset clears the pointer. The pause is released
// first and does not depend on m_shown, so a window without a GUI window gives its pause back too.
void GUIGameWindow::HideSkipping(int32_t closeForGood, int32_t skipMovement) {
    ReleasePause();
    GUIApplication* gui = GUI();
    if (m_guiWindow && gui) {
        if (gui->GetFocusWindow() == m_guiWindow) gui->SetFocusWindow(nullptr);
        gui->HideWindow(m_guiWindow, closeForGood, skipMovement);
    }
    if (closeForGood) {
        Reset();
        if (gui) gui->SetFocusWindow(nullptr);
    }
    m_shown = 0;
}

// Neither m_shown nor the pause changes here: the window still counts as shown and goes on holding
// its pause.
void GUIGameWindow::DetachGUIWindow() {
    GUIApplication* gui = GUI();
    if (!m_guiWindow || !m_shown || !gui) return;
    gui->HideWindow(m_guiWindow, 0, 0);
    if (gui->GetFocusWindow() == m_guiWindow) gui->SetFocusWindow(nullptr);
}

void GUIGameWindow::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(m_activeState);
}

void GUIGameWindow::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(m_activeState);
}

int32_t GUIGameWindow::Attach(int32_t refresh) {
    GUIApplication* gui = GUI();
    if (m_guiWindow) {
        FocusOn(m_guiWindow);
        // Two windows of one kind share the GUI window: its callbacks must reach the window shown now.
        m_guiWindow->SetUserData(this);
        if (IsExclusive() && gui)
            gui->ShowOnlyWindow(m_guiWindow);
        else
            MakeVisible(m_guiWindow);
        if (!Show()) return 0;
    } else {
        // Other windows are hidden before Create, so the new one is not hidden along with them.
        if (IsExclusive() && gui) gui->HideAllWindows(0, 0);
        if (!Create()) return 0;
        if (!Show()) return 0;
        // A window without a GUI window succeeds here, skipping the refresh and leaving m_shown as
        // it was.
        if (!m_guiWindow) return 1;
        FocusOn(m_guiWindow);
        MakeVisible(m_guiWindow);
    }
    if (refresh) Refresh();
    m_shown = 1;
    return 1;
}

int32_t GUIGameWindow::HasAnimatedControl() const {
    if (!m_guiWindow) return 0;
    for (int i = 0; i < m_guiWindow->GetChildCount(); ++i) {
        GUIComponent* child = m_guiWindow->GetChild(i);
        if (child->IsKindOf(GUICLSID_VISUAL) && static_cast<GUIVisual*>(child)->IsAnimated()) return 1;
    }
    return 0;
}

void GUIGameWindow::CloseSelf() {
    if (m_stack) m_stack->Close(this);
}

int32_t GUIGameWindow::CreateGUIWindow(const char* name, const char* layoutFile,
                                       std::initializer_list<const char*> textures, int32_t lookUpFirst,
                                       int32_t stampedErrors) {
    GUIApplication* gui = GUI();
    if (!gui) return 0;
    // Returns 0 so that each failure can log and leave in one statement; m_guiWindow is assigned
    // only after every check has passed.
    auto fail = [stampedErrors](const String& line) {
        if (stampedErrors)
            LogError("%s", line.Text());
        else
            LogWrite("%s", line.Text());
        return 0;
    };
    GUIWindow* window = lookUpFirst ? gui->FindWindow(name) : nullptr;
    if (!window) {
        for (const char* texture : textures) {
            String path;
            path.Format("DATA\\GUI\\%s", texture);
            if (!gui->GetTextureManager() || !gui->GetTextureManager()->ReadTextureFile(path.Text())) {
                String error;
                error.Format("ReadTextureFile ERROR: %s\n", path.Text());
                return fail(error);
            }
        }
        String path;
        path.Format("DATA\\GUI\\%s.scr", layoutFile);
        String error;
        error.Format("LoadWindow ERROR: %s [%s]\n", path.Text(), name);
        INIFile* layout = gui->GetLayoutCache().Get(path.Text());
        if (!layout || !layout->FindSection(name)) return fail(error);
        // Without lookUpFirst a window of this name may already exist. Remembering it keeps the
        // cleanup below from discarding it when the load fails.
        GUIWindow* existing = gui->FindWindow(name);
        if (!gui->LoadWindow(path.Text(), this, name, "")) {
            // A window made from a broken layout is not kept for the next window of this kind.
            GUIWindow* broken = gui->FindWindow(name);
            if (broken && broken != existing) gui->HideWindow(broken, 1, 1);
            return fail(error);
        }
        window = gui->FindWindow(name);
        if (!window) return fail(error);
    }
    m_guiWindow = window;
    m_guiWindow->SetUserData(this);
    return 1;
}

GUIComponent* GUIGameWindow::FindControl(const char* name) const {
    return m_guiWindow ? m_guiWindow->FindComponent(name) : nullptr;
}

void GUIGameWindow::RunHintCountdown(const char* className) {
    if (hintCountdown == 0) return;
    // Starting from 2, the first call reaches 1 and shows the hint, the second reaches 0, and
    // later calls return above.
    if (--hintCountdown != 1) return;
    String key;
    key.Format("#UI_HB_%s", className);
    ShowHintBox(key.Text());
}

void ShowHintBox(const char* key) {
    GameUIHost* host = GameUIHost::Get();
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!host || !gameInterface || !host->TakeHint(key)) return;
    GUIGameWindow* box = gameInterface->GetWindowStack().Open(kHintBoxKind, 0);
    // The cast gives null for a null box as well, so a failed Open needs no check of its own.
    if (auto* target = dynamic_cast<HintTextTarget*>(box)) target->Fill(String(key));
}
