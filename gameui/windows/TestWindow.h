#pragma once
// The developer's test window (kind 2): a panel filled with ten generated panels of varying heights. It keeps
// the input state of the window below. Main thread only.
#include "gameui/hud/GUIGameWindow.h"

class TestWindow final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 2;
    static constexpr int32_t kPanelCount = 10;

    TestWindow() : GUIGameWindow(kKind) {}

    // Loads the layout (after the short texture file), then fills "pTest" from the section "pTestPanel".
    int32_t Create() override;
    int32_t Show() override;
    void OnActivate() override {}
    void OnDeactivate() override {}
    void Refresh() override {}
};
