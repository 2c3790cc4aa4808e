/*
 * Fills a tab page with one ship's name, figures, description and picture, and hosts an equipment
 * list beside them. Load looks the controls up by name, and one that is not found stays null and
 * is skipped by Refresh. SetShip only stores the pointer, so the page changes at the next Refresh.
 * The equipment list has a ship of its own, which SetShip does not touch.
 */
#include "gameui/station/ShipInfoTabComponent.h"

#include "core/Format.h"
#include "core/Root.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gui/GUIHost.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "modules/ModuleManager.h"
#include "world/ShipCarcass.h"

namespace {

template <class T>
T* Find(GUIGameWindow* window, const char* name, int32_t classId) {
    GUIWindow* gui = window ? window->GetGUIWindow() : nullptr;
    GUIComponent* found = gui ? gui->FindComponent(name) : nullptr;
    // The class is checked before the cast, so a control of another class under this name counts
    // as not found.
    return found && found->IsKindOf(classId) ? static_cast<T*>(found) : nullptr;
}

void ShipInfoTabSetText(GUIText* text, const String& value) {
    if (!text) return;
    text->caption = value;
    text->UpdateText(1);
}

}  // namespace

ShipInfoTabComponent::~ShipInfoTabComponent() = default;

// Steering power is divided by mass and size, then scaled by 5000: power 200, mass 100 and size 10
// give 1000. A zero mass or size gives 0 instead of a division by zero.
String ShipInfoTabComponent::ManeuverabilityText(ShipCarcass& ship) {
    const double mass = ship.GetMass();
    const double size = ship.GetSize();
    const float value = mass != 0.0 && size != 0.0
                            ? static_cast<float>(ship.GetSteeringPower() / mass / size * 0.5 * 10000.0)
                            : 0.0f;
    return FloatToString(value, 0);
}

String ShipInfoTabComponent::SpeedText(ShipCarcass& ship) {
    return FloatToString(ship.GetMaxSpeed() * 100.0f, 1);
}

void ShipInfoTabComponent::FigureLines(ShipCarcass& ship, String* first, String* second) {
    char text[512];
    // The localized text is itself the format string, so its placeholders must take two integers
    // and then two strings, in this order.
    FormatChecked(text, sizeof(text), GUILocalize(String("#UI_ShipInfo1Values")).Text(),
                  static_cast<int32_t>(ShipCarcass::GetArmor(ship)),
                  static_cast<int32_t>(ship.GetMaxEnergy()), SpeedText(ship).Text(),
                  ManeuverabilityText(ship).Text());
    *first = String(text);
    FormatChecked(text, sizeof(text), GUILocalize(String("#UI_ShipInfo2Values")).Text(),
                  static_cast<int32_t>(ship.GetCurrentHitPoints()), static_cast<int32_t>(ship.GetHitPoints()),
                  static_cast<int32_t>(ship.GetSensorLength()));
    *second = String(text);
}

int32_t ShipInfoTabComponent::Load() {
    RightPanelTabComponent::Load();
    GUIVisual* page = GetPagePanel();
    // A window stored in the panel's user data is preferred to the owner; the equipment list and
    // the lookups below use it.
    auto* window =
        page && page->GetUserData() ? static_cast<GUIGameWindow*>(page->GetUserData()) : GetOwner();
    // A second Load without an Unload keeps the list already made.
    if (!m_equipment) {
        m_equipment = new EquipmentComponent("tabShipInfo", window, 1);
        AddComponent(m_equipment);
    }
    if (!m_equipment->Load()) return 0;
    if (GUIComponent* main = m_equipment->GetMainPanel(); main && main->IsKindOf(GUICLSID_VISUAL)) {
        static_cast<GUIVisual*>(main)->SetLeft(4);
        static_cast<GUIVisual*>(main)->SetTop(232);
    }
    m_equipment->SetShip(nullptr);
    m_equipment->Refresh();
    m_name = Find<GUIText>(window, "lbShipName", GUICLSID_TEXT);
    m_values1 = Find<GUIText>(window, "lbDescValues1", GUICLSID_TEXT);
    m_values2 = Find<GUIText>(window, "lbDescValues2", GUICLSID_TEXT);
    m_description = Find<GUIAdvText>(window, "mmShipDesc", GUICLSID_ADVTEXT);
    m_image = Find<GUIVisual>(window, "pShipImage", GUICLSID_VISUAL);
    return 1;
}

void ShipInfoTabComponent::Unload() {
    // The components are unloaded while the list is still among them; only then is it deleted.
    WindowComponentHolder::Unload();
    if (m_equipment) DeleteComponent(m_equipment);
    m_equipment = nullptr;
}

void ShipInfoTabComponent::Refresh() {
    WindowComponentHolder::Refresh();
    // Without a ship every field is emptied, so nothing of the previous ship stays on the page.
    if (!m_ship) {
        ShipInfoTabSetText(m_name, String());
        ShipInfoTabSetText(m_values1, String());
        ShipInfoTabSetText(m_values2, String());
        if (m_description) m_description->Clear();
        if (m_image) m_image->SetTextureRect(nullptr);
        return;
    }
    ShipInfoTabSetText(m_name, GUILocalize(m_ship->GetShortName()));
    String first;
    String second;
    FigureLines(*m_ship, &first, &second);
    ShipInfoTabSetText(m_values1, first);
    ShipInfoTabSetText(m_values2, second);
    if (m_description) {
        m_description->Clear();
        m_description->SetText(m_ship->m_longDesc.Get());
    }
    ModuleManager* modules = Root::GetModuleManager();
    if (m_image) m_image->SetTextureRect(modules ? modules->GetIconTexture(m_ship, 2) : nullptr);
}
