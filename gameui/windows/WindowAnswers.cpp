/*
 * Plugs functions of this library into the window stack, the pilots panel, the dialogs and the
 * recruit offers, so that those can call up here without depending on it. RemoveWindowAnswers
 * takes the same four back.
 */
#include "gameui/windows/WindowAnswers.h"

#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/windows/AftermathInfo.h"
#include "gameui/windows/DialogWindow.h"
#include "gameui/windows/MenuWindows.h"
#include "gameui/windows/RecruitOffers.h"

namespace {

// Gives 0 without an aftermath record; a missing team manager merely passes a null team on.
int32_t PointsOfLastMission(GamePilot& pilot) {
    AftermathInfo* record = AftermathInfo::Get();
    TeamManager* teams = Root::GetTeamManager();
    return record ? record->GetPointsGained(teams ? teams->GetPlayer() : nullptr, pilot.GetNameText()) : 0;
}

}  // namespace

void InstallWindowAnswers() {
    SetGameWindowCreator(&CreateMenuWindow);
    PilotsComponent::SetMissionPointsSource(&PointsOfLastMission);
    InstallDialogPresenter();
    RecruitOffers::InstallOfferStore();
}

void RemoveWindowAnswers() {
    SetGameWindowCreator(nullptr);
    PilotsComponent::SetMissionPointsSource(nullptr);
    RemoveDialogPresenter();
    RecruitOffers::RemoveOfferStore();
}
