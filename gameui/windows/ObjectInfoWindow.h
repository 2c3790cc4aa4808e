#pragma once
// The object information window (kind 21): a small window over the station and hangar screens showing one
// ship's or module's information (title, icon, figures, slots, description, a fighter's level). Whoever opens
// it hands it the object. It stops the game's time while it is shown; its layout's hot key closes it.
// Main thread only.
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ModuleInfoPanel.h"
#include "gameui/station/WindowTargets.h"

class ObjectInfo final : public GUIGameWindow, public ObjectInfoMixin {
public:
    static constexpr int32_t kKind = 21;

    ObjectInfo() : GUIGameWindow(kKind) {}
    ~ObjectInfo() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Update(float seconds) override;
    void Reset() override;
    void SetModule(GameObject* object) override { m_panel.SetModule(object); }
    GameObject* GetObject() const { return m_panel.GetObject(); }
    const station::ModuleInfoPanel& GetPanel() const { return m_panel; }

private:
    static void OnClose(void* window, GUIComponent* control);

    HardPause m_pause;
    station::ModuleInfoPanel m_panel{station::ModuleInfoPanel::kInformationWindow};
};
