#pragma once
// The base screen as far as its panels are built (window kind 5): the hangar of the player's mothership and a
// button back. It stops the game's time while it is shown; B or the button closes it. Main thread only.
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/StationSource.h"

class HangarBaseWindow final : public GUIGameWindow, public StationSource {
public:
    static constexpr int32_t kKind = 5;

    HangarBaseWindow() : GUIGameWindow(kKind) {}
    ~HangarBaseWindow() override { m_pause.End(); }

    // The layout "BaseWindow2", then the hangar panel inside its "pHangarPanel".
    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    // The mothership's hangar again (the mothership may have changed), then every component.
    void Refresh() override;
    HangarComponent* QueryHangar() override { return m_hangar; }

private:
    HardPause m_pause;
    HangarComponent* m_hangar = nullptr;
};
