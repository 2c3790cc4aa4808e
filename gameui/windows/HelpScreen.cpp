/*
 * Shows the help layout and begins the pause only once it has loaded, so a failed Show leaves the
 * game running.
 */
#include "gameui/windows/HelpScreen.h"

#include "core/Log.h"

int32_t HelpScreen::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] HelpScreen::Show - cannot load help screen!!!\n");
        return 0;
    }
    m_pause.Begin();
    return 1;
}

void HelpScreen::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}
