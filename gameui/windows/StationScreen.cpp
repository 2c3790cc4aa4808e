/*
 * Keeps a station-side window in step with the player's mothership and the current selection.
 * BindCommon finds the controls and creates the strip, hangar, pilots and equipment components;
 * events and the per-frame update then feed them. Both of those paths call FollowMothership first,
 * so that pointers into a lost ship are dropped before a component runs. Switching to the ship tab
 * does not fill in the figures itself: it sets m_shipRefreshPending, and a later UpdateScreen
 * restores the hangar selection and shows its ship.
 */
#include "gameui/windows/StationScreen.h"

#include "core/Format.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gameui/station/ShopListComponent.h"
#include "gameui/station/StationInventoryComponent.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "modules/ModuleManager.h"
#include "world/AbstractModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ShipCarcass.h"

namespace {

// Where the pilots' list stands in the hangar's host panel; the layout keeps the hangar itself clear of it.
constexpr int32_t kPilotsLeft = 147, kPilotsTop = 0;

// Accepts a null control, so callers can pass a lookup's result straight in.
void StationScreenSetText(GUIText* text, const String& value) {
    if (!text) return;
    text->caption = value;
    text->UpdateText(1);
}

}  // namespace

StationScreen::~StationScreen() {
    m_pause.End();
}

// Asking for the cargo can also empty the components, because FollowMothership runs first and lets
// go of a ship that was replaced or deleted.
GameModules::Inventory* StationScreen::MothershipCargo() {
    BigShip* mothership = FollowMothership();
    return mothership ? mothership->GetCargo() : nullptr;
}

void StationScreen::ShowCargo() {
    BigShip* mothership = FollowMothership();
    if (m_strip) m_strip->SetInventory(mothership ? mothership->GetCargo() : nullptr, mothership);
}

BigShip* StationScreen::FollowMothership() {
    GamePlayer* player = station::PlayerTeam();
    BigShip* current = player ? player->GetMothership() : nullptr;
    // A deleted ship counts as none, so the block below drops it even while the player still
    // refers to it.
    if (current && current->IsDeleted()) current = nullptr;
    GameObject* held = m_mothership.Peek();
    // Everything that points into the old ship is cleared before Release gives up the screen's
    // hold on it; releasing first could leave the components with pointers into freed memory.
    if (held && held != current) {
        // A deleted ship's hold is gone already; the strip, which follows the ship, no longer shows it.
        if (m_strip) {
            m_strip->SetInventory(nullptr);
            m_strip->Refresh();
        }
        if (m_hangar) {
            m_hangar->SetHangar(nullptr);
            m_hangar->Refresh();
        }
        if (m_equipment) {
            m_equipment->SetShip(nullptr);
            m_equipment->Refresh();
        }
        // Cleared directly, since SetModule keeps the last object when given null.
        m_object = nullptr;
        m_panel.SetModule(nullptr);
        ShowItemButtons(nullptr, 0, 0);
        OnMothershipLost();
        m_mothership.Release();
    }
    // Runs on the first call and after a change of ship, so the record is written once per new
    // mothership and not on every frame.
    if (current != m_mothership.Peek()) {
        m_mothership = current;
        // The player keeps which screen shows the mothership.
        if (current) player->SetMothershipRecord(GetKind());
    }
    return current;
}

void StationScreen::Reset() {
    // The panel and the control pointers are let go before the base class resets the window they
    // came from.
    m_panel.Forget();
    m_money = nullptr;
    m_firstPage = m_secondPage = nullptr;
    m_tabShip = m_tabShop = m_tabBlack = nullptr;
    GUIGameWindow::Reset();
}

// Can run again on the same screen: a component that already exists is kept and only loaded anew.
// A failed load is noted in the result without stopping, so the remaining components are still set
// up.
int32_t StationScreen::BindCommon(const char* stripPanel) {
    m_money = FindControlAs<GUIText>("lbAccountValue");
    m_firstPage = FindControlAs<GUIVisual>("pTabsPanelFirst");
    m_secondPage = FindControlAs<GUIVisual>("pTabsPanelSecond");
    m_tabShip = FindControlAs<GUIButton>("btTabShip");
    m_tabShop = FindControlAs<GUIButton>("btTabShop");
    m_tabBlack = FindControlAs<GUIButton>("btTabBlackMarket");
    m_panel.Bind(m_guiWindow);
    station::SetShown(FindControl("pWinBut"), 1);
    if (auto* caption = FindControlAs<GUIPanel>("pRightSlotsCaption"))
        StationScreenSetText(caption->GetCaption(), GUILocalize(String("#UI_OI_Slots")));
    int32_t loaded = 1;
    if (!m_strip) {
        m_strip = static_cast<InventoryStripComponent*>(
            AddComponent(new InventoryStripComponent(stripPanel, this)));
        // Strip and provider are created together, so a non-null strip means the provider used
        // below exists too.
        m_provider = new StationInventoryComponent(m_strip);
        m_strip->SetProvider(m_provider);
    }
    if (!m_strip->Load()) loaded = 0;
    ShowCargo();
    m_strip->SetFirst(0);
    m_provider->SelectCategory(0);
    GamePlayer* player = station::PlayerTeam();
    if (!m_hangar) m_hangar = static_cast<HangarComponent*>(AddComponent(new HangarComponent(this)));
    if (!m_hangar->Load()) loaded = 0;
    m_hangar->SetHangar(player ? player->GetMothershipHangar() : nullptr);
    if (!m_pilots)
        m_pilots = static_cast<PilotsComponent*>(AddComponent(
            new PilotsComponent("pHangarPanel", this, "pPilotsMainPanelStd", PilotsComponent::kSmallMode)));
    if (!m_pilots->Load()) loaded = 0;
    // The kind is checked first because the static casts to GUIVisual check nothing themselves.
    if (GUIComponent* list = m_pilots->GetMainPanel(); list && list->IsKindOf(GUICLSID_VISUAL)) {
        static_cast<GUIVisual*>(list)->SetLeft(kPilotsLeft);
        static_cast<GUIVisual*>(list)->SetTop(kPilotsTop);
    }
    m_pilots->SetTeam(player);
    if (!m_equipment)
        m_equipment = static_cast<EquipmentComponent*>(
            AddComponent(new EquipmentComponent("pTabsPanelFirst", this, 0)));
    if (!m_equipment->Load()) loaded = 0;
    // The equipment starts empty; ShowShip gives it a ship once one is selected.
    m_equipment->SetShip(nullptr);
    return loaded;
}

void StationScreen::ShowShipTab() {
    if (m_tabShip) m_tabShip->checked = 1;
    if (m_strip) {
        m_strip->SetPriceMode(0);
        station::SetShown(m_strip->GetMainPanel(), 1);
        m_strip->Refresh();
    }
    if (m_equipment) {
        m_equipment->SetShip(nullptr);
        m_equipment->Refresh();
    }
    station::SetShown(m_firstPage, 1);
    station::SetShown(m_secondPage, 0);
    // The equipment was just emptied, so this flag is what brings the ship back, through
    // UpdateScreen.
    m_shipRefreshPending = 1;
}

void StationScreen::ShowMoney() {
    GamePlayer* player = station::PlayerTeam();
    if (!m_money || !player) return;
    m_money->caption.Format("%d", player->GetCredits());
    m_money->UpdateText(1);
}

void StationScreen::ShowCapacity() {
    GameModules::Inventory* shown = m_strip ? m_strip->GetInventory() : nullptr;
    // 5 is compared with the strip's current filter; without an inventory the line is hidden.
    m_panel.SetCapacityShown(shown && shown->GetFilter() == 5);
    m_panel.CapacityLine();
}

void StationScreen::UpdateScreen(float seconds, const char* hintName) {
    FollowMothership();
    WindowComponentHolder::Update(seconds);
    // Sampled before the countdown runs, so the refresh is requested only in the frame where it
    // goes from above zero to zero, not in every later frame where it is already zero.
    const int32_t counting = hintCountdown > 0;
    RunHintCountdown(hintName);
    if (counting && hintCountdown == 0) m_shipRefreshPending = 1;
    if (!m_shipRefreshPending || !m_hangar) return;
    // A requested return index is used once and its flag cleared; otherwise the index remembered
    // by ShowShip applies.
    if (HangarComponent::s_reselect) {
        m_hangar->SelectItem(HangarComponent::s_returnIndex);
        HangarComponent::s_reselect = 0;
    } else {
        m_hangar->SelectItem(m_rememberedHangarIndex);
    }
    // With no ship selected, ShowShip returns before clearing the pending flag, so the selection
    // is tried again on the next update.
    ShowShip(m_hangar->GetSelectedShip());
}

// The cases update the screen first, and each event then goes on to the components, handled here
// or not. The pointer casts are unchecked: a sender must attach a ShipCarcass to
// WCEVENT_OBJECT_SELECTED and a GameObject to the two item events.
int32_t StationScreen::HandleEvent(GUIEvent* event) {
    FollowMothership();
    if (!event) return WindowComponentHolder::HandleEvent(event);
    switch (event->code) {
        case WCEVENT_OBJECT_SELECTED:
            // While m_busy is set the tab stays as it is, but the ship's figures still change.
            if (!m_busy) SelectTab(1);
            ShowShip(static_cast<ShipCarcass*>(event->extra.pointer));
            break;
        case WCEVENT_INVENTORY_SELECTED:
        case WCEVENT_SHOP_SELECTED:
            OnItemSelected(static_cast<GameObject*>(event->extra.pointer),
                           event->code == WCEVENT_SHOP_SELECTED);
            break;
        case WCEVENT_MONEY_CHANGED:
            ShowMoney();
            ShowCapacity();
            break;
        default:
            break;
    }
    return WindowComponentHolder::HandleEvent(event);
}

void StationScreen::ShowShip(ShipCarcass* ship) {
    const char* levelLabel = m_levelLabel;
    static const char* const kFigures[] = {"lbShipName", "lbDescValues1", "lbDescValues2", "lbDescNames1",
                                           "lbDescNames2"};
    for (const char* name : kFigures) station::SetShown(FindControl(name), ship ? 1 : 0);
    // Hidden for every ship first, then shown again below only for an interceptor, so a level from
    // the previous ship cannot linger.
    station::SetShown(FindControl(levelLabel), 0);
    if (!ship) {
        if (m_equipment) {
            m_equipment->SetShip(nullptr);
            m_equipment->Refresh();
        }
        return;
    }
    m_shipRefreshPending = 0;
    // A hangar without a selection reports a negative index, which is stored as 0, so a later
    // refresh asks for the first place.
    m_rememberedHangarIndex = m_hangar && m_hangar->GetSelected() >= 0 ? m_hangar->GetSelected() : 0;
    StationScreenSetText(FindControlAs<GUIText>("lbShipName"), GUILocalize(ship->GetShortName()));
    String first;
    String second;
    ShipInfoTabComponent::FigureLines(*ship, &first, &second);
    StationScreenSetText(FindControlAs<GUIText>("lbDescValues1"), first);
    StationScreenSetText(FindControlAs<GUIText>("lbDescValues2"), second);
    // A fighter's pilot needs its level: the line tells it.
    if (auto* level = FindControlAs<GUIText>(levelLabel); level && ship->Is_A(Interceptor::kClassID)) {
        level->SetVisible(1);
        level->ClearLines();
        char text[256];
        FormatChecked(text, sizeof(text), GUILocalize(String("#UI_I_LevelInfo")).Text(),
                      Interceptor::GetInterLevel(ship));
        StationScreenSetText(level, String(text));
        level->SetFontColor(GUIStandartColors::Instance().GetColor("ColorBigGun"));
    }
    if (m_equipment) {
        GamePlayer* player = station::PlayerTeam();
        // Prices need both a BigShip and the player's own mothership; for any other ship the flag
        // is 0.
        const int32_t mothership = ship->Is_A(BigShip::kClassID) && player && ship == player->GetMothership();
        const int32_t prices = mothership && ShowsMothershipPrices();
        // The slots take the flag when they are made anew.
        const bool changed = prices != m_equipment->GetShowPrices();
        m_equipment->SetShowPrices(prices);
        if (changed || m_equipment->GetShip() != ship) {
            m_equipment->SetShip(ship);
            m_equipment->Refresh();
        }
    }
}

// A null object hides all four controls whatever the flags say. With an object, the name and
// information button show, while buy and sell each need their own flag as well.
void StationScreen::ShowItemButtons(GameObject* object, int32_t buy, int32_t sell) {
    const int32_t shown = object ? 1 : 0;
    station::SetShown(FindControl("lbWindowName"), shown);
    station::SetShown(FindControl("btObjectInfo"), shown);
    station::SetShown(FindControl("btBuy"), shown && buy);
    station::SetShown(FindControl("btSell"), shown && sell);
}

void StationScreen::SetModule(GameObject* object) {
    GameModules::Inventory* shown = m_strip ? m_strip->GetInventory() : nullptr;
    m_panel.SetCapacityShown(shown && shown->GetFilter() == 5);
    m_panel.SetModule(object);
    // Null reaches the panel but leaves m_object alone, so GetShownObject still returns the last
    // object given.
    if (object) m_object = object;
}
