#pragma once
// What the pilot and ship information windows share: the left column with its steps to the previous and
// next entry and its level line, the right panel whose ship page shows the ship's equipment, and the game's
// time stopped while the window is shown. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/StationSource.h"

class GUIButton;
class GUIComponent;
class GUIText;
class GUIVisual;
class RightPanelBaseComponent;
class ShipCarcass;
class ShipInfoTabComponent;

class InfoWindow : public GUIGameWindow, public StationSource {
public:
    // The name is the layout's and the log's.
    InfoWindow(int32_t kind, const char* name) : GUIGameWindow(kind), m_name(name) {}

    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    // Deletes the right panel and forgets the shared controls.
    void Reset() override;

    EquipmentComponent* QueryEquipment() override;
    RightPanelBaseComponent* GetRightPanel() const { return m_rightPanel; }

protected:
    using StepCallback = void (*)(void*, GUIComponent*);
    // The layout with the shared textures, the left column and its step buttons of those names calling
    // prev and next; 0 when the layout cannot be made.
    int32_t CreateWithLeftColumn(const char* prevName, const char* nextName, StepCallback prev,
                                 StepCallback next);
    // The right panel with the ship page on the tab button given, made once; further pages follow it.
    void MakeRightPanel(GUIButton* shipTab);
    // The ship page and its equipment show the ship (null: none).
    void ShowOnShipPage(ShipCarcass* ship);
    // Tells the window's components what it now shows by the event of the code, then refreshes it.
    void Announce(int32_t code, void* object);

    HardPause m_pause;
    RightPanelBaseComponent* m_rightPanel = nullptr;
    ShipInfoTabComponent* m_shipPage = nullptr;
    GUIVisual* m_leftPanel = nullptr;
    GUIButton* m_prev = nullptr;
    GUIButton* m_next = nullptr;
    GUIText* m_levelDesc = nullptr;

private:
    const char* m_name;
};
