#include "gameui/windows/WindowAnswers.h"

#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/DialogWindow.h"
#include "gameui/windows/MenuWindows.h"
#include "gameui/windows/RecruitOffers.h"

void InstallWindowAnswers() {
    SetGameWindowCreator(&CreateMenuWindow);
    InstallDialogPresenter();
    RecruitOffers::InstallOfferStore();
}

void RemoveWindowAnswers() {
    SetGameWindowCreator(nullptr);
    RemoveDialogPresenter();
    RecruitOffers::RemoveOfferStore();
}
