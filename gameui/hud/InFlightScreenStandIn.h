#pragma once
// The in-flight screen (window kind 22) until it is built: a window without a GUI window that keeps the hint
// line the time modes give it. Main thread only.
#include "gameui/hud/GUIGameWindow.h"

class InFlightScreenStandIn final : public GUIGameWindow, public InFlightScreen {
public:
    InFlightScreenStandIn() : GUIGameWindow(22) {}

    InFlightScreen* QueryInFlightScreen() override { return this; }
    void SetHintText(const String& text) override { m_hint = text; }
    const String& GetHintText() const override { return m_hint; }
    // The flight's own screen takes no interface state of its own, and the game runs while it shows.
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }

private:
    String m_hint;
};
