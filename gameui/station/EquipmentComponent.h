#pragma once
// The module slots of one ship on a picture of it: each slot of the ship's slot mapping becomes an item at
// its place on the picture, with the fitted module's icon, name and type, a launcher's rockets, and the
// module's price or use state. At the base modules are fitted from the inventory strip (refused when the
// class or the technology does not fit), taken off into the strip and moved between slots; in the ship tab
// (mission mode) the ship is shown, usable systems are turned on and the mothership is not refitted.
// Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"
#include "gameui/hud/WindowComponent.h"

class BaseModule;
class GUIComponent;
class GUIText;
class GUIVisual;
class ShipCarcass;
class ShipSlot;
struct GUIDragInfo;
struct GUIPoint;

class EquipmentComponent : public WindowComponent {
public:
    class EquipmentItemDesc {
    public:
        EquipmentItemDesc(EquipmentComponent* owner, ShipSlot* slot, int32_t index);
        // Hides the item's panel.
        ~EquipmentItemDesc();

        // Fills the item from its slot.
        void SetItem();
        void UpdateUseLabel();
        void ApplyStyles();
        void ShowPrice();
        BaseModule* GetModule() const;

        ShipSlot* slot;
        int32_t selected = 0;
        String instanceName;
        int32_t index;
        int32_t showPrice = 0;
        EquipmentComponent* owner;
        GUIVisual* panel = nullptr;
        GUIVisual* fon = nullptr;
        GUIVisual* image = nullptr;
        GUIVisual* ramka = nullptr;
        GUIText* name = nullptr;
        GUIText* type = nullptr;
        GUIText* cost = nullptr;
        GUIVisual* creditSign = nullptr;
        int32_t missionMode;

        static void OnClick(void* window, GUIComponent* control);
        static void OnRightClick(void* window, GUIComponent* control);
        static void OnBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint point,
                                GUIDragInfo* info);
        static void OnAcceptDrop(void* window, GUIComponent* target, GUIComponent* source, int* accept);
        static void OnEndDrag(void* window, GUIComponent* source, GUIComponent* target);
        static void OnCancelDrag(void* window, GUIComponent* control);
    };

    EquipmentComponent(const char* panelName, GUIGameWindow* owner, int32_t missionMode);
    ~EquipmentComponent() override;

    // Finds or makes "pEquipmentMainPanel" and places it at (5, 110); 0 when the texture description cannot
    // be read.
    int32_t Load() override;
    void Unload() override;
    void Update(float) override {}
    void Refresh() override;
    // 0x6009 unselects; 0x600A with another ship shows that ship.
    int32_t HandleEvent(GUIEvent* event) override;

    void SetShip(ShipCarcass* ship);
    ShipCarcass* GetShip() const { return m_ship; }
    void Select(int32_t index);
    void Unselect();
    int32_t GetSelected() const { return m_selected; }
    BaseModule* GetSelectedModule();
    // The selected slot's module taken off the ship; null when there is none or it may not be taken off.
    BaseModule* TakeSelectedModule();
    void HidePrices();
    void SetShowPrices(int32_t flag) { m_showPrices = flag; }
    int32_t GetShowPrices() const { return m_showPrices; }
    void SetPriceFactor(float factor) { m_priceFactor = factor; }
    float GetPriceFactor() const { return m_priceFactor; }
    int32_t GetMissionMode() const { return m_missionMode; }
    GUIComponent* GetMainPanel() const { return m_mainPanel; }
    int32_t GetItemCount() const { return m_items.Count(); }
    EquipmentItemDesc* GetItem(int32_t index);
    // The slot index of an item's image; -1 for a control of no item.
    int32_t FindSlotIndex(const GUIComponent* control);

    // A click on the slot: fits the strip's selected module, turns a usable system on, or selects.
    void OnSlotClick(int32_t index);
    // Exchanges the modules of two slots of one class.
    void MoveModule(int32_t source, int32_t target);

private:
    void PostEvent(int32_t code);
    void Fit(int32_t index);

    EngineListOf<EquipmentItemDesc> m_items;
    GUIComponent* m_mainPanel = nullptr;
    ShipCarcass* m_ship = nullptr;
    int32_t m_selected = -1;
    int32_t m_missionMode;
    int32_t m_showPrices = 0;
    float m_priceFactor = 1.0f;
};
