#include "gameui/hud/IState_Video.h"

#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameVideoWindow.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"

namespace {

VideoPlayerSource g_videoPlayerSource = nullptr;

}  // namespace

void SetVideoPlayerSource(VideoPlayerSource source) {
    g_videoPlayerSource = source;
}

void IState_Video::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        m_window = gameInterface->GetWindowStack().Open(GameVideoWindow::kKind, 0);
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->Hide();
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(1);
}

void IState_Video::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetWindowStack().Close(m_window);
    m_window = nullptr;
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->Show();
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(0);
}

int32_t IState_Video::ProcessInput(float dt) {
    Input* input = Root::GetInput();
    if (input && input->IsKeyReleased(kEscapeKey)) {
        input->ClearKey(kEscapeKey);
        VideoPlayer* player = g_videoPlayerSource ? g_videoPlayerSource() : nullptr;
        // Stopping pops this state; nothing of it is touched afterwards.
        if (player) player->Stop();
    }
    return 0;
}
