/*
 * Plays a numbered list of clips by polling the video player each frame, and moves to the start
 * state when the list is used up. If entering stops early, the count stays 0 and the first
 * processed frame makes that move.
 */
#include "game/states/StateIntro.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "game/Game.h"
#include "gui/GUIApplication.h"
#include "media/VideoPlayer.h"

void StateIntro::OnEnter() {
    MainINI* settings = Root::GetMainINI();
    if (!settings || !settings->StartGame) return;
    const char* path = "Data/VideoDescription/intro_videos.ini";
    m_description = std::make_unique<INIFile>(path);
    if (m_description->IsLoaded() && !m_description->KeyExists("main", "clips_count"))
        LogError("StateIntro: %s names no clips\n", path);
    m_count = m_description->GetInt("main", "clips_count", 0);
    if (m_count <= 0) return;
    m_current = 0;
    Game* game = Root::GetGame();
    if (game && game->GetVideoPlayer()) game->GetVideoPlayer()->Play(GetClipName(0).Text());
}

void StateIntro::OnProcessState(float dt) {
    Game* game = Root::GetGame();
    if (!game) return;
    VideoPlayer* player = game->GetVideoPlayer();
    if (player && player->IsPlaying()) return;
    // With three clips the index goes 0, 1, 2; at 2 the test 2 < 2 fails and the intro ends. A
    // clip that is not playing counts as finished, so one that fails to start is passed over.
    if (m_count > 1 && m_current < m_count - 1) {
        ++m_current;
        if (player) {
            player->Stop();
            player->Play(GetClipName(m_current).Text());
        }
        return;
    }
    if (player) player->Stop();
    game->SwitchState(STATE_START);
}

String StateIntro::GetClipName(int32_t index) const {
    if (!m_description || index < 0 || index >= m_count) return String();
    String section;
    // Sections count from 1: index 0 reads "clip1".
    section.Format("clip%d", index + 1);
    const String empty;
    return *m_description->GetString(section.Text(), "name", &empty);
}

void StateIntro::OnLeave() {
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->ShowSplashScreen("splash-screen");
}
