#pragma once
// The ship tab of the pilot, ship and level-up windows: one ship's name, two lines of figures, its
// description and picture, and its fitted modules through an equipment list of its own in mission mode.
// Main thread only.
#include <cstdint>

#include "gameui/station/RightPanel.h"
#include "gameui/station/StationSource.h"

class EquipmentComponent;
class GUIAdvText;
class GUIText;
class ShipCarcass;

class ShipInfoTabComponent : public RightPanelTabComponent {
public:
    ShipInfoTabComponent(RightPanelBaseComponent* rightPanel, GUIButton* tabButton, GUIVisual* pagePanel)
        : RightPanelTabComponent(rightPanel, tabButton, pagePanel) {}
    ~ShipInfoTabComponent() override;

    // The page's Load, its equipment list made (once, in mission mode), loaded and placed at (4, 232), and
    // the page's texts found; 0 when the equipment list cannot load.
    int32_t Load() override;
    // The equipment list goes with the page's components; the next Load makes a new one.
    void Unload() override;
    // The equipment list first, then the ship's texts and picture (empty without a ship).
    void Refresh() override;

    // What the windows with a ship tab answer for their equipment.
    EquipmentComponent* GetEquipment() const { return m_equipment; }
    void SetShip(ShipCarcass* ship) { m_ship = ship; }
    ShipCarcass* GetShip() const { return m_ship; }

    // The figures the page shows.
    static String ManeuverabilityText(ShipCarcass& ship);
    static String SpeedText(ShipCarcass& ship);
    // The two lines of figures: energy, speed and maneuverability; hit points and sensor range.
    static void FigureLines(ShipCarcass& ship, String* first, String* second);

private:
    EquipmentComponent* m_equipment = nullptr;
    ShipCarcass* m_ship = nullptr;
    GUIText* m_name = nullptr;
    GUIText* m_values1 = nullptr;
    GUIText* m_values2 = nullptr;
    GUIAdvText* m_description = nullptr;
    GUIVisual* m_image = nullptr;
};
