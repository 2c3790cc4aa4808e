#pragma once
// The ship information window (kind 38): one ship of a list in the ship tab (name, figures, description,
// picture and fitted modules), with buttons to step through the list and the position of the ship shown. The
// in-flight query opens it for a pointed ship, the ships in a frame or those of the flight bar. It stops the
// game's time while shown. Main thread only.
#include <cstdint>
#include <vector>

#include "gameui/windows/InfoWindow.h"

class GameObject;
class GUIButton;
class GUIText;
class GUIVisual;
class RightPanelBaseComponent;
class ShipCarcass;
class ShipInfoTabComponent;

class ShipInfo final : public InfoWindow, public ShipInfoView {
public:
    static constexpr int32_t kKind = 38;

    ShipInfo() : InfoWindow(kKind, "ShipInfo") {}
    ~ShipInfo() override;

    // The layout and the right panel with its one page, the ship tab; 0 when either cannot be loaded.
    int32_t Create() override;
    void Reset() override;
    void Refresh() override;
    void Update(float dt) override;

    ShipInfoView* QueryShipInfo() override { return this; }
    void ShowObject(GameObject* object) override;
    void ShowList(EngineList& objects) override;

    // The list the opener hands over; the first entry shows.
    void SetShips(EngineList& ships);
    // The ship in the ship tab (null for none).
    void ShowShip(ShipCarcass* ship);
    // The entry before (-1) or after (+1) the shown one, wrapping around; an entry that is no ship is
    // skipped over without moving.
    void Step(int32_t step);

    ShipCarcass* GetShownShip() const;

private:
    static void OnPrev(void* window, GUIComponent*);
    static void OnNext(void* window, GUIComponent*);
    void ShowIndex(int32_t position);

    GUIText* m_shipNum = nullptr;
    std::vector<GameObject*> m_ships;
    GameObject* m_current = nullptr;
    int32_t m_listGiven = 0;
};
