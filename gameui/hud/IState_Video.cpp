#include "gameui/hud/IState_Video.h"

#include "core/Console.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "gameui/hud/DrawPointer.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "modules/ModuleManager.h"
#include "world/ScriptParam.h"

namespace {

VideoPlayerSource g_videoPlayerSource = nullptr;
[[maybe_unused]] const bool kVideoSeamDeclared =
    Seams::Declare("SetVideoPlayerSource", [] { return g_videoPlayerSource != nullptr; });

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

ModuleManager* Modules() {
    return Root::GetModuleManager();
}

// Hides the windows and the cursor, the HUD markers, the selection marks and the floating containers'
// markers; opens the video window for the titles.
void HideInterfaceFor(GameInterface* gameInterface, int32_t videoWindowKind) {
    if (!gameInterface) return;
    GameWindowStack& windows = gameInterface->GetWindowStack();
    if (windows.AreWindowsVisible()) {
        windows.HideAll();
        SetCursorShown(0);
    }
    gameInterface->SetHudMarkersEnabled(0);
    gameInterface->SetSelectionVisible(0);
    if (ModuleManager* modules = Modules()) modules->ShowNullCarcassMarkers(0);
    // The titles' window shows while the others stay hidden: the stack would hide it with them.
    GUIGameWindow* titles = windows.Open(videoWindowKind, 0);
    if (titles && !windows.AreWindowsVisible()) windows.ReattachGUIWindow(titles);
}

// Closes the video window when it is on top, shows the windows, the cursor and every marker again.
void ShowInterfaceAfter(GameInterface* gameInterface, int32_t videoWindowKind) {
    if (!gameInterface) return;
    GameWindowStack& windows = gameInterface->GetWindowStack();
    if (windows.TopKind() == videoWindowKind) windows.CloseTop(0);
    if (!windows.AreWindowsVisible()) {
        windows.ShowAll();
        SetCursorShown(1);
    }
    gameInterface->SetHudMarkersEnabled(1);
    gameInterface->SetSelectionVisible(1);
    if (ModuleManager* modules = Modules()) modules->ShowNullCarcassMarkers(1);
}

void AllowAutomaticPauses(int32_t on) {
    if (GameUIHost* host = GameUIHost::Get()) host->SetAutoPauseEnabled(on);
}

// Escape released this frame: taken, so that nothing else acts on it.
bool TakeEscape(int32_t key) {
    Input* input = Root::GetInput();
    if (!input || !input->IsKeyReleased(key)) return false;
    input->ClearKey(key);
    return true;
}

}  // namespace

void SetVideoPlayerSource(VideoPlayerSource source) {
    g_videoPlayerSource = source;
}

VideoPlayer* GetGameVideoPlayer() {
    return g_videoPlayerSource ? g_videoPlayerSource() : nullptr;
}

void IState_Video::Init() {
    SetPointersShown(0);
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(1);
    HideInterfaceFor(GetOwner(), kVideoWindowKind);
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->HideConsole(1);
}

void IState_Video::Update(float, int32_t* scopes) {
    if (TakeEscape(kEscapeKey)) {
        VideoPlayer* player = GetGameVideoPlayer();
        // Stopping pops this state; it is freed at the next walk.
        if (player) player->Stop();
    }
    *scopes &= ~(KEYMAP_SCOPE_GUI | KEYMAP_SCOPE_GAME);
}

void IState_Video::Release() {
    if (m_released) return;
    m_released = 1;
    ShowInterfaceAfter(GetOwner(), kVideoWindowKind);
    SetPointersShown(1);
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(0);
    if (GameUIHost* host = GameUIHost::Get()) host->SetTimeMode(1);
}

void IState_Movie::Init() {
    m_pointersShown = PointersShown();
    SetPointersShown(0);
    g_AIShowPointers = 0;
    if (GameInterface* gameInterface = GetOwner()) gameInterface->mapPointersShown = 0;
    // No automatic pause may cut into the scene.
    AllowAutomaticPauses(0);
    ScriptParam blocked(1, "GetStopESC", 0);
    blocked.Execute();
    // Not run (missing or failed): the reading reports it and Escape stays free.
    m_escapeBlocked = blocked.GetInteger(1);
    HideInterfaceFor(GetOwner(), IState_Video::kVideoWindowKind);
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->HideConsole(1);
}

void IState_Movie::Update(float, int32_t* scopes) {
    if ((*scopes & KEYMAP_SCOPE_GAME) && !m_escapeBlocked && TakeEscape(IState_Video::kEscapeKey)) {
        if (MovieManager* movies = MovieHost::Get().GetMovieManager()) movies->StopCurrentMovie();
    }
    *scopes &= ~(KEYMAP_SCOPE_GUI | KEYMAP_SCOPE_GAME);
}

void IState_Movie::Release() {
    if (m_released) return;
    m_released = 1;
    ShowInterfaceAfter(GetOwner(), IState_Video::kVideoWindowKind);
    if (m_escapeBlocked) {
        ScriptParam unblock(0, "SetStopESC", 1);
        unblock.PushNumber(0.0f);
        unblock.Execute();
        m_escapeBlocked = 0;
    }
    // The player's choice comes back: a movie must not change a stored setting.
    g_AIShowPointers = m_pointersShown;
    SetPointersShown(m_pointersShown);
    if (GameInterface* gameInterface = GetOwner()) gameInterface->mapPointersShown = 1;
    AllowAutomaticPauses(1);
}
