#include "gameui/windows/WindowAnswers.h"

#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/MenuWindows.h"

void InstallWindowAnswers() {
    SetGameWindowCreator(&CreateMenuWindow);
}

void RemoveWindowAnswers() {
    SetGameWindowCreator(nullptr);
}
