#pragma once
// The hint box (window kind 26): a one-time hint whose frame fits its text, with a check box that switches
// hints off for the profile. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"

class HintBox final : public GUIGameWindow, public HintTextTarget {
public:
    static constexpr int32_t kKind = 26;

    HintBox() : GUIGameWindow(kKind) {}

    int32_t Create() override;
    int32_t Show() override;
    int32_t IsExclusive() const override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    void Refresh() override {}
    // Shows the text ("#" keys localised) and fits the frame and the controls under it to it.
    void Fill(const String& text) override;

private:
    static void OnOk(void* window, GUIComponent* button);
    void LayOut();
};
