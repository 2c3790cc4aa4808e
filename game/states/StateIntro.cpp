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
    INIFile description(path);
    if (description.IsLoaded() && !description.KeyExists("main", "clips_count"))
        LogError("StateIntro: %s names no clips\n", path);
    m_count = description.GetInt("main", "clips_count", 0);
    // Every clip has a section of its own: a larger count is a broken file, not a list to walk for ever.
    if (m_count > description.SectionCount()) {
        LogError("StateIntro: %s counts %d clips in %d sections\n", path, m_count,
                 description.SectionCount());
        m_count = description.SectionCount();
    }
    const String empty;
    for (int32_t i = 1; i <= m_count; ++i) {
        String section;
        section.Format("clip%d", i);
        m_clips.push_back(*description.GetString(section.Text(), "name", &empty));
    }
    if (m_count <= 0) return;
    m_current = 0;
    Game* game = Root::GetGame();
    if (game && game->GetVideoPlayer()) game->GetVideoPlayer()->Play(m_clips[0].Text());
}

void StateIntro::OnProcessState(float dt) {
    Game* game = Root::GetGame();
    if (!game) return;
    VideoPlayer* player = game->GetVideoPlayer();
    if (player && player->IsPlaying()) return;
    if (m_count > 1 && m_current < m_count - 1) {
        ++m_current;
        if (player) {
            player->Stop();
            player->Play(m_clips[static_cast<size_t>(m_current)].Text());
        }
        return;
    }
    if (player) player->Stop();
    game->SwitchState(STATE_START);
}

void StateIntro::OnLeave() {
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->ShowSplashScreen("splash-screen");
}
