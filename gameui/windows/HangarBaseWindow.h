#pragma once
// The base screen as far as its panels are built (window kind 5): the hangar of the player's mothership, the
// mothership's cargo in the inventory strip, the team's pilots, the selected ship's equipment and a button
// back. It stops the game's time while it is shown; B or the button closes it. Main thread only.
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/StationSource.h"

namespace GameModules {
class Inventory;
}

class HangarBaseWindow final : public GUIGameWindow, public StationSource {
public:
    static constexpr int32_t kKind = 5;

    HangarBaseWindow() : GUIGameWindow(kKind) {}
    ~HangarBaseWindow() override { m_pause.End(); }

    // The layout "BaseWindow2", then the hangar panel inside its "pHangarPanel" and the inventory strip
    // inside its "pBaseWindow".
    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    // The mothership's hangar again (the mothership may have changed), then every component.
    void Refresh() override;
    HangarComponent* QueryHangar() override { return m_hangar; }
    InventoryStripComponent* QueryInventoryStrip() override { return m_strip; }
    PilotsComponent* QueryPilots() override { return m_pilots; }
    EquipmentComponent* QueryEquipment() override { return m_equipment; }

private:
    static GameModules::Inventory* MothershipCargo();

    HardPause m_pause;
    HangarComponent* m_hangar = nullptr;
    PilotsComponent* m_pilots = nullptr;
    EquipmentComponent* m_equipment = nullptr;
    // The strip as made, and as usable (null when its panel could not be loaded).
    InventoryStripComponent* m_stripComponent = nullptr;
    InventoryStripComponent* m_strip = nullptr;
};
