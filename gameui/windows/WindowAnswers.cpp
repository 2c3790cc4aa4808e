#include "gameui/windows/WindowAnswers.h"

#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/DialogWindow.h"
#include "gameui/windows/MenuWindows.h"

void InstallWindowAnswers() {
    SetGameWindowCreator(&CreateMenuWindow);
    InstallDialogPresenter();
}

void RemoveWindowAnswers() {
    SetGameWindowCreator(nullptr);
    RemoveDialogPresenter();
}
