#pragma once
// The pilot information window (kind 17): one pilot of the player's team with portrait, call sign, class and
// biography, the pilot's ship and perk tree on tab pages, and steps to the previous and next pilot of the
// team. The perk information box (kind 31): one perk's caption, description and icon over the window that
// asked for it (the perk tree's right click). The pilot window stops the game's time while shown. Main
// thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/WindowTargets.h"
#include "gameui/windows/InfoWindow.h"
#include "gameui/windows/PerkHelpPanel.h"

class GUIButton;
class GUIText;
class GUIVisual;
class PilotPropertiesTabComponent;
class RightPanelBaseComponent;
class ShipInfoTabComponent;

class PilotInfo2 final : public InfoWindow, public PilotInfoTarget {
public:
    static constexpr int32_t kKind = 17;

    PilotInfo2() : InfoWindow(kKind, "PilotInfo2") {}
    ~PilotInfo2() override;

    // The layout and the right panel with the ship page and the perk page; 0 when either cannot be loaded.
    int32_t Create() override;
    void Reset() override;
    void Refresh() override;
    void Update(float dt) override;
    int32_t HandleEvent(GUIEvent* event) override;

    void SetPilot(GamePilot* pilot, ShipCarcass* ship) override;
    GamePilot* GetPilot() const override { return m_pilot; }
    ShipCarcass* GetShip() const override;
    // Shows the team's pilot before (-1) or after (+1) the shown one, wrapping around; the player's own
    // character is never reached.
    void Step(int32_t step);

    // The script's level of the pilot; 0 when it cannot be read.
    static int32_t GetPilotsLevel(GamePilot* pilot);

private:
    static void OnPrev(void* window, GUIComponent*);
    static void OnNext(void* window, GUIComponent*);
    static void OnTab(void* window, GUIComponent* button);
    void SetText(GUIText* text, const String& value);

    PilotPropertiesTabComponent* m_perkPage = nullptr;
    GamePilot* m_pilot = nullptr;
    PerkHelpPanel m_help;
    GUIVisual* m_image = nullptr;
    GUIText* m_name = nullptr;
    GUIText* m_level = nullptr;
    GUIButton* m_shipTab = nullptr;
    GUIButton* m_perkTab = nullptr;
};

class PerkInfo final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 31;

    PerkInfo() : GUIGameWindow(kKind) {}

    // The layout filled with the texts the perk tree left (PerkInfoTexts).
    int32_t Create() override;
    int32_t Show() override;
    int32_t IsExclusive() const override { return 0; }
    // The box over another window keeps the interface in its message state.
    void OnActivate() override;
    void OnDeactivate() override;

private:
    static void OnOk(void* window, GUIComponent*);
};

// The interface level line of a fighter ("#UI_I_LevelInfo") in the label, shown only for an interceptor.
void ShowInterceptorLevel(GUIText* label, ShipCarcass* ship);
