/*
 * Lets the player page through ships shown one at a time in the right panel's ship tab. An opener
 * supplies either a single object or a list; both paths end in ShowShip, which fills the page and
 * announces the selection. The previous and next buttons reach Step, which looks for m_current in
 * m_ships, so position is worked out afresh on each press and no index is stored. Refresh decides
 * whether the stepping controls are visible.
 */
#include "gameui/windows/ShipInfo.h"

#include <algorithm>

#include "core/EngineList.h"
#include "core/Format.h"
#include "core/Log.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/RightPanel.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gameui/windows/PilotInfoWindows.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "world/ShipCarcass.h"

ShipInfo::~ShipInfo() {
    m_pause.End();
    ShipInfo::Reset();
}

int32_t ShipInfo::Create() {
    if (!CreateWithLeftColumn("btPrevShip", "btNextShip", &OnPrev, &OnNext)) return 0;
    m_shipNum = FindControlAs<GUIText>("lbShipNum");
    MakeRightPanel(FindControlAs<GUIButton>("btTabShip"));
    return m_rightPanel->Load();
}

void ShipInfo::Reset() {
    m_shipNum = nullptr;
    m_current = nullptr;
    InfoWindow::Reset();
}

ShipCarcass* ShipInfo::GetShownShip() const {
    return m_shipPage ? m_shipPage->GetShip() : nullptr;
}

void ShipInfo::ShowObject(GameObject* object) {
    ShowShip(RTTI_cast<ShipCarcass>(object));
}

void ShipInfo::ShowList(EngineList& objects) {
    SetShips(objects);
}

// Takes a zero-based position and prints it one-based, so 0 reads as 1. Without the number
// control, as after Reset, it does nothing.
void ShipInfo::ShowIndex(int32_t position) {
    if (!m_shipNum) return;
    char text[256];
    FormatChecked(text, sizeof(text), GUILocalize(String("#UI_I_ShipIndex")).Text(), position + 1);
    m_shipNum->caption = text;
    m_shipNum->UpdateText(1);
}

void ShipInfo::SetShips(EngineList& ships) {
    m_listGiven = 1;
    for (int32_t i = 0; i < ships.Count(); ++i) m_ships.push_back(static_cast<GameObject*>(ships.GetAt(i)));
    // The first entry becomes current even when it is no ship; the cast below then yields null and
    // the tab is given none.
    m_current = m_ships.empty() ? nullptr : m_ships.front();
    ShowIndex(0);
    ShowShip(RTTI_cast<ShipCarcass>(m_current));
}

void ShipInfo::ShowShip(ShipCarcass* ship) {
    if (ship) ShowInterceptorLevel(m_levelDesc, ship);
    ShowOnShipPage(ship);
    Announce(WCEVENT_OBJECT_SELECTED, ship);
}

void ShipInfo::Refresh() {
    WindowComponentHolder::Refresh();
    // A window opened through ShowObject never sets m_listGiven, so its stepping controls stay
    // hidden.
    const int32_t several = m_listGiven && m_ships.size() > 1 ? 1 : 0;
    for (GUIVisual* control : {static_cast<GUIVisual*>(m_shipNum), static_cast<GUIVisual*>(m_prev),
                               static_cast<GUIVisual*>(m_next)})
        if (control) control->SetVisible(several);
    if (m_leftPanel) m_leftPanel->SetVisible(1);
    if (m_rightPanel) m_rightPanel->SelectPage(0);
}

void ShipInfo::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown("ShipInfo");
}

void ShipInfo::Step(int32_t step) {
    const auto at = std::find(m_ships.begin(), m_ships.end(), m_current);
    if (m_ships.empty() || at == m_ships.end()) return;
    // With three entries, +1 from position 2 gives 3, which wraps to 0; -1 from position 0 gives
    // -1, which wraps to 2.
    int32_t position = static_cast<int32_t>(at - m_ships.begin()) + step;
    if (position >= static_cast<int32_t>(m_ships.size())) position = 0;
    if (position < 0) position = static_cast<int32_t>(m_ships.size()) - 1;
    ShipCarcass* ship = RTTI_cast<ShipCarcass>(m_ships[static_cast<size_t>(position)]);
    // Returning before anything is changed keeps the number, m_current and the page in agreement.
    if (!ship) return;
    ShowIndex(position);
    m_current = ship;
    ShowShip(ship);
}

void ShipInfo::OnPrev(void* window, GUIComponent*) {
    static_cast<ShipInfo*>(window)->Step(-1);
}

void ShipInfo::OnNext(void* window, GUIComponent*) {
    static_cast<ShipInfo*>(window)->Step(1);
}
