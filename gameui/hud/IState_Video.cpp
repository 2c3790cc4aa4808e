#include "gameui/hud/IState_Video.h"

#include "core/Console.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"

namespace {

VideoPlayerSource g_videoPlayerSource = nullptr;

void SetCursorShown(int32_t shown) {
    MouseControl* mouse = Root::GetMouseControl();
    if (!mouse || !mouse->GetCursor()) return;
    if (shown)
        mouse->GetCursor()->Show();
    else
        mouse->GetCursor()->Hide();
}

void SetPointersShown(int32_t shown) {
    if (Console* console = Root::GetConsole()) console->ExecuteF("ai_showpointers %d", shown);
}

// The player's choice of the helper pointers (shown when it was never set).
int32_t PointersShown() {
    return ReadConsoleFlag("ai_showpointers", 1);
}

}  // namespace

void SetVideoPlayerSource(VideoPlayerSource source) {
    g_videoPlayerSource = source;
}

void IState_Video::Init() {
    GameInterface* gameInterface = GetOwner();
    if (gameInterface && gameInterface->GetWindowStack().AreWindowsVisible()) {
        gameInterface->GetWindowStack().HideAll();
        SetCursorShown(0);
    }
    if (gameInterface) gameInterface->SetHudMarkersEnabled(0);
    m_pointersShown = PointersShown();
    SetPointersShown(0);
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(1);
    if (gameInterface) {
        // The titles' window shows while the others stay hidden: the stack would hide it with them.
        GameWindowStack& windows = gameInterface->GetWindowStack();
        GUIGameWindow* titles = windows.Open(kVideoWindowKind, 0);
        if (titles && !windows.AreWindowsVisible()) windows.ReattachGUIWindow(titles);
    }
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->HideConsole(1);
}

void IState_Video::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    if (input && input->IsKeyReleased(kEscapeKey)) {
        input->ClearKey(kEscapeKey);
        VideoPlayer* player = g_videoPlayerSource ? g_videoPlayerSource() : nullptr;
        // Stopping pops this state; it is freed at the next walk.
        if (player) player->Stop();
    }
    *scopes &= ~(KEYMAP_SCOPE_GUI | KEYMAP_SCOPE_GAME);
}

void IState_Video::Release() {
    if (m_released) return;
    m_released = 1;
    GameInterface* gameInterface = GetOwner();
    if (gameInterface) {
        GameWindowStack& windows = gameInterface->GetWindowStack();
        if (windows.TopKind() == kVideoWindowKind) windows.CloseTop(0);
        if (!windows.AreWindowsVisible()) {
            windows.ShowAll();
            SetCursorShown(1);
        }
        gameInterface->SetHudMarkersEnabled(1);
    }
    // The player's choice comes back (a video must not change a stored setting), unless the pointers were
    // switched on again while it ran.
    if (!PointersShown()) SetPointersShown(m_pointersShown);
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(0);
    if (GameUIHost* host = GameUIHost::Get()) host->SetTimeMode(1);
}
