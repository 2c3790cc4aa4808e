#pragma once
// The hangar panel of the base and station screens: the player's mothership and the ships docked in its
// hangar, one item per slot with the ship's icon, its pilot's portrait and a frame. Clicks select ships and
// put what the inventory strip or the pilot list holds selected onto them; drags swap ships between slots and
// move pilots between ships and the mothership. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"
#include "gameui/hud/WindowComponent.h"

class BigShipHangar;
class GamePilot;
class GUIComponent;
class GUIVisual;
class ShipCarcass;
namespace GameModules {
class Inventory;
}

class HangarComponent : public WindowComponent {
public:
    // The mothership item and eight hangar slots.
    static constexpr int32_t kItemCount = 9;

    class HangarItemDesc {
    public:
        HangarItemDesc(HangarComponent* owner, const char* instance, const char* templateName, int32_t index);

        // Looks the ship up again, fills the images and hints, shows or hides the item, recolours it.
        void Update();
        void Recolour();
        // Moves the panel to the item's place when it is elsewhere.
        void Place();
        ShipCarcass* GetShip();
        // One of the item's own image controls.
        int32_t Owns(const GUIComponent* control) const;

        int32_t index;
        ShipCarcass* ship = nullptr;
        int32_t selected = 0;
        int32_t valid = 0;
        HangarComponent* owner;
        String templateName;
        GUIComponent* panel = nullptr;
        GUIVisual* fon = nullptr;
        GUIVisual* image = nullptr;
        GUIVisual* pilotImage = nullptr;
        GUIVisual* ramka = nullptr;
        GUIVisual* pilotRamka = nullptr;

        static void OnClick(void* window, GUIComponent* control);
        static void OnRightClick(void* window, GUIComponent* control);
        static void OnBeginDrag(void* window, GUIComponent* control, int* start, struct GUIPoint point,
                                struct GUIDragInfo* info);
        static void OnItemDragDrop(void* window, GUIComponent* target, GUIComponent* source, int* accept);
        static void OnItemEndDrag(void* window, GUIComponent* source, GUIComponent* target);
        static void OnCancelDrag(void* window, GUIComponent* source) {}
    };

    explicit HangarComponent(GUIGameWindow* owner);
    ~HangarComponent() override;

    int32_t Load() override;
    void Unload() override;
    void Update(float) override {}
    void Refresh() override;

    void SetHangar(BigShipHangar* hangar) { m_hangar = hangar; }
    BigShipHangar* GetHangar() const { return m_hangar; }
    GUIComponent* GetMainPanel() const { return m_mainPanel; }

    void SelectItem(int32_t index);
    void ClearSelection();
    int32_t GetSelected() const { return m_selected; }
    ShipCarcass* GetSelectedShip();
    int32_t IsSlotEmpty(int32_t index);
    HangarItemDesc* GetItem(int32_t index);
    // The item whose image control this is; null for a control of no item.
    HangarItemDesc* FindItem(const GUIComponent* control);

    // Puts the selected strip item or pilot onto the item's ship, or selects it.
    void ItemClick(int32_t index);
    void SwapShips(int32_t a, int32_t b);
    // Exchanges the pilots of the item's ship and the mothership.
    void ExchangePilots(int32_t index, int32_t fromDrag);
    // Every docked ship goes into the inventory as a new ship of its name, its modules one by one (empty
    // rocket launchers are dropped), its pilot left without ship; 0 when a module cannot be taken off.
    static int32_t MoveShipsToInventory(GameModules::Inventory* inventory);

    // The script's answer whether the pilot may fly a ship of the ship's level.
    static int32_t CanMountPilot(ShipCarcass* ship, GamePilot* pilot);
    // Whether the pilot is a base's placeholder ("BASEPILOT" in any case at the start of its name).
    static int32_t IsBasePilot(const GamePilot* pilot);

    // Where item index sits inside the main panel.
    static void ItemPosition(int32_t index, int32_t& x, int32_t& y);

    // What the base and station windows share with the hangar: the last right-clicked item, whether a window
    // opened by that click should have it selected again, the level-up lock that keeps pilots' level-up
    // windows closed, and whether the level-up window was opened over the base window.
    static int32_t s_returnIndex;
    static int32_t s_reselect;
    static int32_t s_levelUpLock;
    static int32_t s_levelUpOrigin;

    // Opens the ship's information, or the pilot's level-up or information window.
    void ItemRightClick(int32_t index, const GUIComponent* control);

    static constexpr uint32_t kFonSelected = 0xFF4080C0;
    static constexpr uint32_t kFonNormal = 0xFF204040;
    static constexpr uint32_t kRamkaShip = 0xFFC0E0E0;
    static constexpr uint32_t kRamkaEmpty = 0xFF60C0C0;

private:
    void PostEvent(int32_t code, void* object);
    void DropPilotOnShip(int32_t source, int32_t target);

    EngineListOf<HangarItemDesc> m_items;
    GUIComponent* m_mainPanel = nullptr;
    BigShipHangar* m_hangar = nullptr;
    int32_t m_selected = -1;
};
