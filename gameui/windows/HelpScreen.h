#pragma once
// The help screen (window kind 3): the layout "HelpScreen" and nothing else; it stops the game's time while
// it is shown. Main thread only.
#include "gameui/hud/GUIGameWindow.h"

class HelpScreen final : public GUIGameWindow {
public:
    HelpScreen() : GUIGameWindow(3) {}
    ~HelpScreen() override { m_pause.End(); }

    int32_t Create() override { return CreateGUIWindow("HelpScreen", "HelpScreen", {}, 1); }
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Refresh() override {}

private:
    HardPause m_pause;
};
