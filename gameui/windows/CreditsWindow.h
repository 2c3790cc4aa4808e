#pragma once
// The credits (window kind 30): a full-screen background with the credits text rising over it from the
// screen's foot and their own music in place of the menu's; the game keeps running under them. The close
// button's action comes from the layout. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"

class GUIAdvText;

class CreditsWindow final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 30;
    // Pixels the text moves per whole step of kStepSeconds.
    static constexpr float kScrollSpeed = 4.8f;
    static constexpr float kStepSeconds = 0.033f;

    CreditsWindow() : GUIGameWindow(kKind) {}
    ~CreditsWindow() override { Reset(); }

    int32_t Create() override;
    // Leaves the game running and starts the credits' play list.
    int32_t Show() override;
    // Back to the menu's play list.
    void Hide(int32_t closeForGood) override;
    void Update(float dt) override;
    void Refresh() override {}
    void Reset() override;

    GUIAdvText* GetText() const { return m_text; }
    // Set when the credits open at the end of the campaign.
    int32_t openedAfterEnding = 0;

private:
    GUIAdvText* m_text = nullptr;
};
