/*
 * Keeps only the latest title, as each call overwrites the one before.
 */
#include "gameui/hud/GameVideoWindow.h"

void GameVideoWindow::AddMessage(const UniqID& pilot, const String& text, float duration,
                                 const String& extra) {
    m_pilot = pilot;
    m_text = text;
    m_duration = duration;
    m_portraitShown = 1;
}

void GameVideoWindow::ShowText(const String& text, float duration) {
    // Clears the pilot left by an earlier AddMessage.
    m_pilot = UniqID();
    m_text = text;
    m_duration = duration;
    m_portraitShown = 0;
}
