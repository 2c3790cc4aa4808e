/*
 * Shared base for information windows with step buttons on the left and a ship page on the right.
 * CreateWithLeftColumn has to run before MakeRightPanel, which looks up a control of the created
 * window; ShowOnShipPage then fills the page.
 */
#include "gameui/windows/InfoWindow.h"

#include "core/Log.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/RightPanel.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gui/GUIEvent.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"

int32_t InfoWindow::CreateWithLeftColumn(const char* prevName, const char* nextName, StepCallback prev,
                                         StepCallback next) {
    if (!CreateGUIWindow(m_name, m_name, {"common.def", "panels.def", "levelup2.def"}, 1)) return 0;
    m_levelDesc = FindControlAs<GUIText>("lbLevelDesc");
    m_leftPanel = FindControlAs<GUIVisual>("pLeftPanelBase");
    GUIComponent* left = m_leftPanel;
    // Searched inside the left panel only; a button that is missing stays null and unbound.
    m_prev = left ? dynamic_cast<GUIButton*>(left->FindComponent(prevName)) : nullptr;
    m_next = left ? dynamic_cast<GUIButton*>(left->FindComponent(nextName)) : nullptr;
    if (m_prev) m_prev->clickCallback = prev;
    if (m_next) m_next->clickCallback = next;
    return 1;
}

void InfoWindow::MakeRightPanel(GUIButton* shipTab) {
    // A repeated call keeps the existing panel; after Reset a new one is built.
    if (m_rightPanel) return;
    m_rightPanel = static_cast<RightPanelBaseComponent*>(AddComponent(new RightPanelBaseComponent(this)));
    m_shipPage = new ShipInfoTabComponent(m_rightPanel, shipTab, FindControlAs<GUIVisual>("tabShipInfo"));
    m_rightPanel->AddPage(m_shipPage);
}

void InfoWindow::ShowOnShipPage(ShipCarcass* ship) {
    if (!m_shipPage) return;
    m_shipPage->SetShip(ship);
    // The equipment list holds its own ship, so it is set as well before the page refreshes.
    if (EquipmentComponent* equipment = m_shipPage->GetEquipment()) equipment->SetShip(ship);
    m_shipPage->Refresh();
}

void InfoWindow::Announce(int32_t code, void* object) {
    // Lives on the stack, so a receiver must not keep its address.
    GUIEvent event;
    event.code = code;
    event.extra.pointer = object;
    ProcessInput(&event, 1);
    Refresh();
}

int32_t InfoWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] %s::Show - cannot load base window!!!\n", m_name);
        return 0;
    }
    m_pause.Begin();
    return 1;
}

void InfoWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

// Clears the cached pointers so that the null checks in MakeRightPanel, ShowOnShipPage and
// QueryEquipment hold afterwards.
void InfoWindow::Reset() {
    if (m_rightPanel) DeleteComponent(m_rightPanel);
    m_rightPanel = nullptr;
    m_shipPage = nullptr;
    m_leftPanel = nullptr;
    m_prev = m_next = nullptr;
    m_levelDesc = nullptr;
    GUIGameWindow::Reset();
}

EquipmentComponent* InfoWindow::QueryEquipment() {
    return m_shipPage ? m_shipPage->GetEquipment() : nullptr;
}
