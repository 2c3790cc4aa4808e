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
#include "world/GamePointer.h"

class GUIButton;
class GUIText;
class GUIVisual;
class BigShip;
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
    // levelLabel: the ship figures' line for an interceptor's level, which differs between the screens.
    StationScreen(int32_t kind, const char* levelLabel) : GUIGameWindow(kind), m_levelLabel(levelLabel) {}
    ~StationScreen() override;

    // A ship made current shows the ship tab and its figures; an item selected in a list shows its
    // information; a change of money rewrites the money line. Then the components see the event.
    int32_t HandleEvent(GUIEvent* event) override;

    InventoryStripComponent* QueryInventoryStrip() override { return m_strip; }
    HangarComponent* QueryHangar() override { return m_hangar; }
    PilotsComponent* QueryPilots() override { return m_pilots; }
    EquipmentComponent* QueryEquipment() override { return m_equipment; }

    // The object shown by the information panel (null hides it).
    void SetModule(GameObject* object) override;
    GameObject* GetShownObject() const { return m_object; }
    int32_t GetCurrentTab() const { return m_currentTab; }
    void Reset() override;

    // The cargo of the player's mothership as the screen follows it (see FollowMothership); null without one.
    GameModules::Inventory* MothershipCargo();

protected:
    // The controls both screens have and the strip, hangar, pilots and equipment (each made once); 0 when a
    // component cannot load.
    int32_t BindCommon(const char* stripPanel);
    // Follows the player's mothership, whose hangar and cargo the screen shows. The screen counts it, so
    // that what it shows stays in memory while it points into it; one that was destroyed or replaced since
    // is let go here: the hangar, the cargo, the equipment and the information then show nothing until the
    // next Refresh gives them the new one. Run before anything reads the components.
    BigShip* FollowMothership();
    // The mothership's cargo in the strip, which follows the ship.
    void ShowCargo();
    // What else the window holds of a mothership it let go of.
    virtual void OnMothershipLost() {}
    // Whether the equipment shows the prices of the mothership's modules when it is the ship shown.
    virtual int32_t ShowsMothershipPrices() const { return 1; }
    // The ship figures of the ship (hidden without one), the equipment showing nothing.
    void ShowShip(ShipCarcass* ship);
    // The components' update and the hint, then, when asked for, the hangar's selection again (the one the
    // hangar's right click asked to come back to, else the one last shown) and its ship's figures.
    void UpdateScreen(float seconds, const char* hintName);
    // An item selected in the cargo strip (fromShop 0) or in the shop list (1); null when the selection went.
    virtual void OnItemSelected(GameObject* object, int32_t fromShop) = 0;
    void ShowMoney();
    // The cargo's capacity line, shown while the strip shows the cargo's category 5.
    void ShowCapacity();
    // The ship tab's page: the cargo without prices, the equipment of no ship until the hangar's selection
    // comes back, the ship page shown.
    void ShowShipTab();
    // The information controls shown with an object, hidden without.
    void ShowItemButtons(GameObject* object, int32_t buy, int32_t sell);

    InventoryStripComponent* m_strip = nullptr;
    HangarComponent* m_hangar = nullptr;
    PilotsComponent* m_pilots = nullptr;
    EquipmentComponent* m_equipment = nullptr;
    StationInventoryComponent* m_provider = nullptr;
    GameObject* m_object = nullptr;
    GamePointer m_mothership;
    station::ModuleInfoPanel m_panel{station::ModuleInfoPanel::kStation};
    int32_t m_currentTab = 0;
    int32_t m_busy = 0;
    int32_t m_rememberedHangarIndex = 0;
    int32_t m_shipRefreshPending = 0;
    HardPause m_pause;
    const char* m_levelLabel;

    GUIText* m_money = nullptr;
    GUIVisual* m_firstPage = nullptr;
    GUIVisual* m_secondPage = nullptr;
    GUIButton* m_tabShip = nullptr;
    GUIButton* m_tabShop = nullptr;
    GUIButton* m_tabBlack = nullptr;
};
