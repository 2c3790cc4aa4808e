#pragma once
// What one ship or module is and does, shown in a window's fixed set of controls: its title, its icon in a
// frame of its type's colour, two tables of names and computed figures chosen by its class (ship, turret, GK
// turret, gun, MIRV launcher, rocket launcher, or a plain module's one line), and for a ship one row per kind
// of module slot with a square per slot. The information window's variant also shows the description and a
// fighter's level; the base's and the station's variant hides everything for no object, frames the icon by
// the module's kind and writes the cargo's capacity line. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"

class GameObject;
class GUIAdvText;
class GUIComponent;
class GUIText;
class GUIVisual;
class GUIWindow;
class ShipCarcass;
class WeaponModule;

namespace station {

class ModuleInfoPanel {
public:
    enum Variant { kInformationWindow, kStation };

    explicit ModuleInfoPanel(Variant variant) : m_variant(variant) {}
    // Deletes the slot rows.
    ~ModuleInfoPanel();
    ModuleInfoPanel(const ModuleInfoPanel&) = delete;
    ModuleInfoPanel& operator=(const ModuleInfoPanel&) = delete;

    // Finds the panel's controls in the GUI window.
    void Bind(GUIWindow* window);
    // Deletes the slot rows and forgets the controls.
    void Forget();
    // Shows the object's page (null: the panel hidden).
    void SetModule(GameObject* object);
    GameObject* GetObject() const { return m_object; }
    // Whether the window's strip shows the category of everything else, where the capacity line is shown.
    void SetCapacityShown(int32_t shown) { m_capacityShown = shown; }
    // The station variant's capacity line: the cargo's capacity, shown as SetCapacityShown says.
    void CapacityLine();
    int32_t GetSlotRowCount() const { return static_cast<int32_t>(m_rows.size()); }
    GUIComponent* GetSlotRow(int32_t index) const;

private:
    void ShipPage(ShipCarcass& ship);
    void GunPage(WeaponModule& gun, int32_t classId);
    void LauncherPage(WeaponModule& launcher, int32_t mirv);
    void PlainPage(GameObject& object);
    void SetText(GUIText* text, const String& value);
    void Show(GUIComponent* control, int32_t visible);

    Variant m_variant;
    GameObject* m_object = nullptr;
    int32_t m_capacityShown = 0;
    GUIWindow* m_window = nullptr;
    GUIText* m_title = nullptr;
    GUIVisual* m_image = nullptr;
    GUIVisual* m_frame = nullptr;
    GUIText* m_systemInfo = nullptr;
    GUIVisual* m_leftTable = nullptr;
    GUIVisual* m_rightTable = nullptr;
    GUIVisual* m_slots = nullptr;
    GUIText* m_leftNames = nullptr;
    GUIText* m_leftValues = nullptr;
    GUIText* m_rightNames = nullptr;
    GUIText* m_rightValues = nullptr;
    GUIAdvText* m_description = nullptr;
    GUIAdvText* m_levelLine = nullptr;
    GUIText* m_capacity = nullptr;
    std::vector<GUIComponent*> m_rows;
};

}  // namespace station
