/*
 * Runs the base screen on top of StationScreen. Create binds the buttons and selects the ship tab;
 * Show starts the pause and the silence and then calls Refresh, which hands the player's current
 * hangar, cargo, team and money to the components. Hide undoes the pause and the silence. The
 * static slide flag carries over between showings, and both Hide and LeaveBase clear it.
 */
#include "gameui/windows/HangarBaseWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/StationShop.h"
#include "gameui/windows/MainMenus.h"
#include "gameui/windows/StationPages.h"
#include "gui/GUIEvent.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "media/Input.h"
#include "world/AbstractModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"

int32_t HangarBaseWindow::s_slideFlag = 0;

namespace {

constexpr int32_t kBaseNewsKind = 11;

// Null when the window is of another class; the button callbacks test for that.
HangarBaseWindow* BaseOf(void* window) {
    return dynamic_cast<HangarBaseWindow*>(station::WindowOf(window));
}

}  // namespace

HangarBaseWindow::~HangarBaseWindow() {
    m_pause.End();
}

// Static, so it needs no open window; OnReturn calls it before closing.
void HangarBaseWindow::LeaveBase() {
    StationShop::EndVisit();
    SetFlightSoundsSilenced(0);
    s_slideFlag = 0;
}

int32_t HangarBaseWindow::Create() {
    if (!CreateGUIWindow("BaseWindow2", "BaseWindow2", {"common.def", "panels.def", "levelup2.def"}, 1))
        return 0;
    BindCommon("pBaseWindow");
    station::SetShown(m_tabShop, 0);
    station::SetShown(m_tabBlack, 0);
    if (auto* news = FindControlAs<GUIButton>("pWinButNews_Space")) news->clickCallback = &OnNews;
    if (auto* info = FindControlAs<GUIButton>("btObjectInfo")) info->clickCallback = &OnObjectInfo;
    if (auto* back = FindControlAs<GUIButton>("btReturn")) {
        back->SetVisible(1);
        back->clickCallback = &OnReturn;
        back->key = KeyNameToCode("DIK_ESCAPE");
    }
    ShowItemButtons(nullptr, 0, 0);
    m_busy = 0;
    m_shipRefreshPending = 1;
    SelectTab(1);
    return 1;
}

int32_t HangarBaseWindow::Show() {
    // The screen slides in when it opens; uncovered again before it was hidden, it shows in place.
    const int32_t slid = s_slideFlag;
    ApplyFirstShowRule(m_guiWindow, s_slideFlag);
    // The flag going from 0 to set marks the first showing of a visit, which asks for a ship
    // refresh; a flag that was already set does not.
    if (!slid && s_slideFlag) m_shipRefreshPending = 1;
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] BaseWindow2::Show - cannot load base window!!!\n");
        return 0;
    }
    SetFlightSoundsSilenced(1);
    if (g_InGameMenuShown) {
        g_InGameMenuShown = 0;
        m_shipRefreshPending = 1;
    }
    if (HangarComponent::s_reselect) m_shipRefreshPending = 1;
    m_pause.Begin();
    Refresh();
    return 1;
}

void HangarBaseWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
    SetFlightSoundsSilenced(0);
    s_slideFlag = 0;
}

void HangarBaseWindow::SelectTab(int32_t tab) {
    // Choosing the tab that is already open does nothing, not even a refresh.
    if (tab == m_currentTab) return;
    if (m_tabShip) m_tabShip->checked = 0;
    // Stays set through the refresh below; a return added in between would have to clear it.
    m_busy = 1;
    m_currentTab = tab;
    if (tab == 1) ShowShipTab();
    Refresh();
    m_busy = 0;
}

void HangarBaseWindow::Update(float seconds) {
    UpdateScreen(seconds, "BaseWindow2");
}

void HangarBaseWindow::Refresh() {
    // Comes first because the mothership may have changed, and the hangar and cargo below are
    // taken from it.
    FollowMothership();
    GamePlayer* player = station::PlayerTeam();
    if (m_hangar) m_hangar->SetHangar(player ? player->GetMothershipHangar() : nullptr);
    ShowCargo();
    if (m_pilots) m_pilots->SetTeam(player);
    ShowMoney();
    ShowCapacity();
    WindowComponentHolder::Refresh();
}

void HangarBaseWindow::OnItemSelected(GameObject* object, int32_t fromShop) {
    ShowItemButtons(object, 0, 0);
    SetModule(object);
    // A choice in the shop list drops the one in the strip, so the two do not both stay selected.
    if (fromShop && m_strip) m_strip->ClearSelection();
}

void HangarBaseWindow::OnNews(void* window, GUIComponent*) {
    HangarBaseWindow* self = BaseOf(window);
    if (!self) return;
    // Fetched before CloseSelf, since the window may be deleted by closing and must not be used
    // afterwards.
    GameWindowStack* stack = self->GetStack();
    self->CloseSelf();
    if (stack) stack->Open(kBaseNewsKind, 0);
}

void HangarBaseWindow::OnObjectInfo(void* window, GUIComponent*) {
    HangarBaseWindow* self = BaseOf(window);
    // The cast gives null when the object shown is not a module.
    if (self) station::OpenObjectInfo(dynamic_cast<AbstractModule*>(self->GetShownObject()));
}

void HangarBaseWindow::OnReturn(void* window, GUIComponent*) {
    HangarBaseWindow* self = BaseOf(window);
    if (!self) return;
    LeaveBase();
    self->CloseSelf();
}
