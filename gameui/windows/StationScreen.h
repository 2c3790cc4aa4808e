#pragma once
// What the base screen (kind 5) and the station screen (kind 6) share: the mothership's hangar, the team's
// pilots, the mothership's cargo in the inventory strip with the station inventory's tabs, the selected
// ship's equipment and figures, the player's money, and the information of the object last selected in a
// list. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ModuleInfoPanel.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"

class GUIButton;
class GUIText;
class GUIVisual;
class GameObject;
class ShipCarcass;
class StationInventoryComponent;
namespace GameModules {
class Inventory;
}

class StationScreen : public GUIGameWindow,
                      public StationSource,
                      public ObjectInfoMixin,
                      public StationTabTarget {
public:
    explicit StationScreen(int32_t kind) : GUIGameWindow(kind) {}
    ~StationScreen() override;

    InventoryStripComponent* QueryInventoryStrip() override { return m_strip; }
    HangarComponent* QueryHangar() override { return m_hangar; }
    PilotsComponent* QueryPilots() override { return m_pilots; }
    EquipmentComponent* QueryEquipment() override { return m_equipment; }

    // The object shown by the information panel (null hides it).
    void SetModule(GameObject* object) override;
    GameObject* GetShownObject() const { return m_object; }
    int32_t GetCurrentTab() const { return m_currentTab; }
    void Reset() override;

    // The player's mothership's cargo; null without one.
    static GameModules::Inventory* MothershipCargo();

protected:
    // The controls both screens have and the strip, hangar, pilots and equipment (each made once); 0 when a
    // component cannot load.
    int32_t BindCommon(const char* stripPanel);
    // The ship figures of the ship (hidden without one), the equipment showing nothing.
    void ShowShip(ShipCarcass* ship, const char* levelLabel);
    void ShowMoney();
    // The information controls shown with an object, hidden without.
    void ShowItemButtons(GameObject* object, int32_t buy, int32_t sell);

    InventoryStripComponent* m_strip = nullptr;
    HangarComponent* m_hangar = nullptr;
    PilotsComponent* m_pilots = nullptr;
    EquipmentComponent* m_equipment = nullptr;
    StationInventoryComponent* m_provider = nullptr;
    GameObject* m_object = nullptr;
    station::ModuleInfoPanel m_panel{station::ModuleInfoPanel::kStation};
    int32_t m_currentTab = 0;
    int32_t m_busy = 0;
    int32_t m_rememberedHangarIndex = 0;
    int32_t m_shipRefreshPending = 0;
    HardPause m_pause;

    GUIText* m_money = nullptr;
    GUIVisual* m_firstPage = nullptr;
    GUIVisual* m_secondPage = nullptr;
    GUIButton* m_tabShip = nullptr;
    GUIButton* m_tabShop = nullptr;
    GUIButton* m_tabBlack = nullptr;
};
