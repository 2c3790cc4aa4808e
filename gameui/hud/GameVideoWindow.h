#pragma once
// The game video window (window kind 19), opened by the video interface state, in which the video player
// shows its titles. Until the menu windows are built it draws nothing: it keeps the title it was given, with
// its duration and whether the pilot's portrait goes with it.
#include <cstdint>

#include "core/String.h"
#include "core/UniqID.h"
#include "gameui/hud/GameWindowStack.h"
#include "media/MediaHost.h"

class GameVideoWindow : public GameWindow, public VideoTitleWindow {
public:
    static constexpr int32_t kKind = 19;

    GameVideoWindow() : GameWindow(kKind) {}

    // A title with the portrait of the pilot of that id (`extra` is empty).
    void AddMessage(const UniqID& pilot, const String& text, float duration, const String& extra) override;
    // A title as plain text: the duration is stored and the portrait hidden.
    void ShowText(const String& text, float duration) override;

    const String& GetText() const { return m_text; }
    float GetDuration() const { return m_duration; }
    int32_t IsPortraitShown() const { return m_portraitShown; }
    const UniqID& GetPilot() const { return m_pilot; }

private:
    String m_text;
    float m_duration = 0.0f;
    int32_t m_portraitShown = 0;
    UniqID m_pilot;
};
