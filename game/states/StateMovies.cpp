/*
 * Three states share one pattern: entering starts a video on the game's player, and each frame
 * does nothing until StillPlaying reports the end, then switches state. The campaign's ending
 * plays through Game::PlayEndingVideo, the other two play the file named in Game::locationFile.
 * EndingVideoList stands apart from them and maps an ending index to a description file.
 */
#include "game/states/StateMovies.h"

#include "core/Log.h"
#include "core/Root.h"
#include "game/Game.h"
#include "media/VideoPlayer.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "modules/TradeSystem.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

VideoPlayer* StateMoviesPlayer() {
    Game* game = Root::GetGame();
    return game ? game->GetVideoPlayer() : nullptr;
}

// Whether the game's video is still playing; when it is not, the player is stopped.
bool StillPlaying() {
    VideoPlayer* player = StateMoviesPlayer();
    if (player && player->IsPlaying()) return true;
    if (player) player->Stop();
    return false;
}

// A missing player or a video that does not start is no dead end: StillPlaying then returns false
// and the state moves on at its next frame.
void PlayLocationFile() {
    Game* game = Root::GetGame();
    VideoPlayer* player = StateMoviesPlayer();
    if (game && player) player->Play(game->locationFile.Text());
}

}  // namespace

EndingVideoList::EndingVideoList() : m_videos{String("end1.ini"), String("end2.ini"), String("end3.ini")} {
    // m_current is declared before m_videos and so is constructed first; it takes its value here,
    // once the list exists.
    m_current = m_videos[0];
}

String EndingVideoList::Select(int32_t index) {
    // With three videos, 0 to 2 are valid; any other index leaves m_current at the last choice.
    if (index < 0 || index >= static_cast<int32_t>(m_videos.size())) {
        LogError("EndingVideoList: no ending %d\n", index);
        return String();
    }
    m_current = m_videos[static_cast<size_t>(index)];
    return m_current;
}

void StateEndingMovie::OnEnter() {
    if (Game* game = Root::GetGame()) game->PlayEndingVideo();
}

void StateEndingMovie::OnProcessState(float) {
    if (StillPlaying()) return;
    // Switching deletes this state.
    if (Game* game = Root::GetGame()) game->SwitchState(STATE_RETURNTOMENU);
}

void StateEndGameMovie::OnEnter() {
    PlayLocationFile();
}

void StateEndGameMovie::OnProcessState(float) {
    if (StillPlaying()) return;
    Game* game = Root::GetGame();
    if (!game) return;
    // StateMenu::OnEnter resets this flag.
    game->returnToMenu = 1;
    if (PortalManager* portals = Root::GetPortalManager()) portals->Clear();
    if (QuestManager2* quests = Root::GetQuestManager2()) quests->Clear();
    if (LocationManager* locations = Root::GetLocationManager()) locations->Clear();
    if (TradeSystem* trade = Root::GetTradeSystem()) trade->Clear();
    if (RecruitManager* recruits = Root::GetRecruitManager()) recruits->Clear();
    game->SwitchState(STATE_RETURNTOMENU);
}

void StateLocationMovie::OnEnter() {
    PlayLocationFile();
}

void StateLocationMovie::OnProcessState(float) {
    if (StillPlaying()) return;
    if (Game* game = Root::GetGame()) game->SwitchState(STATE_PRESPLASHLOCATION);
}
