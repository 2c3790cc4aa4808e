/*
 * Shows one pilot with ship and perks, and a separate box for a single perk. SetPilot stores the
 * pilot, arranges the tabs and hands the ship to the ship page, while Refresh fills the left
 * column from the stored pilot. Perk events arrive in HandleEvent and go to the help panel, whose
 * countdown Update drives. The class label gives way while perk help is up, so HandleEvent, Update
 * and SetPilot all have a say in its visibility.
 */
#include "gameui/windows/PilotInfoWindows.h"

#include "core/EngineList.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/PilotPropertiesComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/RightPanel.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "world/ShipCarcass.h"

namespace {

// Ordered by level and indexed with level - 1, so level 3 gives "#UI_PilotScndClass". SetPilot's
// range check of 1 to 5 has to match the number of keys.
constexpr const char* kClassKeys[] = {"#UI_PilotNewbie", "#UI_PilotThrdClass", "#UI_PilotScndClass",
                                      "#UI_PilotFrstClass", "#UI_PilotMaster"};

void PilotInfoSetShown(GUIVisual* control, int32_t visible) {
    if (control) control->SetVisible(visible);
}

}  // namespace

void ShowInterceptorLevel(GUIText* label, ShipCarcass* ship) {
    if (!label) return;
    // Hidden before the checks, so that a label reused for another ship does not keep the old
    // level when the function returns early.
    label->SetVisible(0);
    if (!ship || !RTTI_cast<Interceptor>(ship)) return;
    label->SetVisible(1);
    char text[256];
    // The format string is the localised text, so a translation has to keep a placeholder that
    // fits the single value passed.
    FormatChecked(text, sizeof(text), GUILocalize(String("#UI_I_LevelInfo")).Text(),
                  Interceptor::GetInterLevel(ship));
    label->caption = text;
    label->UpdateText(1);
    station::PaintStyle(label, "ColorBigGun");
}

// The pause ends before the pointers go. Reset is named with its class because a virtual call from
// a destructor would not reach a further derived class anyway.
PilotInfo2::~PilotInfo2() {
    m_pause.End();
    PilotInfo2::Reset();
}

int32_t PilotInfo2::GetPilotsLevel(GamePilot* pilot) {
    return PilotsComponent::PilotItemDesc::GetPilotLevel(pilot);
}

int32_t PilotInfo2::Create() {
    // Has to succeed first: the help panel and the control lookups below search the window it
    // creates.
    if (!CreateWithLeftColumn("btPrevPilot", "btNextPilot", &OnPrev, &OnNext)) return 0;
    m_help.Bind(m_guiWindow);
    m_image = FindControlAs<GUIVisual>("pPilotImage");
    m_name = FindControlAs<GUIText>("lbPilotName");
    m_level = FindControlAs<GUIText>("lbPilotsLevel");
    m_shipTab = FindControlAs<GUIButton>("btTabShip");
    m_perkTab = FindControlAs<GUIButton>("btTabPerks");
    if (m_shipTab) m_shipTab->clickCallback = &OnTab;
    if (m_perkTab) m_perkTab->clickCallback = &OnTab;
    // The panel and its pages are built only when there is none yet. The perk page is added after
    // MakeRightPanel has run; SetPilot and OnTab count on the ship page being 0 and the perk page
    // 1.
    if (!m_rightPanel) {
        MakeRightPanel(m_shipTab);
        m_perkPage =
            new PilotPropertiesTabComponent(m_rightPanel, m_perkTab, FindControlAs<GUIVisual>("tabPerkInfo"));
        m_rightPanel->AddPage(m_perkPage);
    }
    if (!m_rightPanel->Load()) return 0;
    m_rightPanel->SelectPage(0);
    return 1;
}

void PilotInfo2::Reset() {
    // Only forgets the pointers and deletes nothing itself; the base class does its own part last.
    m_perkPage = nullptr;
    m_pilot = nullptr;
    m_help.Forget();
    m_image = nullptr;
    m_name = m_level = nullptr;
    m_shipTab = m_perkTab = nullptr;
    InfoWindow::Reset();
}

ShipCarcass* PilotInfo2::GetShip() const {
    // The ship is not stored in this class; the ship page holds it, so without that page there is
    // none.
    return m_shipPage ? m_shipPage->GetShip() : nullptr;
}

void PilotInfo2::SetText(GUIText* text, const String& value) {
    if (!text) return;
    text->caption = value;
    text->UpdateText(1);
}

// A base pilot has no stepping, perk tab or class label, and the ship tab moves from 225 to 355.
// The other branch has to show and move everything back, since the same window is reused from
// pilot to pilot.
void PilotInfo2::SetPilot(GamePilot* pilot, ShipCarcass* ship) {
    m_pilot = pilot;
    if (pilot && HangarComponent::IsBasePilot(pilot)) {
        for (GUIVisual* control : {static_cast<GUIVisual*>(m_prev), static_cast<GUIVisual*>(m_next),
                                   static_cast<GUIVisual*>(m_perkTab), static_cast<GUIVisual*>(m_level)})
            PilotInfoSetShown(control, 0);
        if (m_shipTab) m_shipTab->SetLeft(355);
    } else {
        for (GUIVisual* control : {static_cast<GUIVisual*>(m_prev), static_cast<GUIVisual*>(m_next),
                                   static_cast<GUIVisual*>(m_perkTab), static_cast<GUIVisual*>(m_level)})
            PilotInfoSetShown(control, 1);
        if (m_shipTab) m_shipTab->SetLeft(225);
        // No pilot counts as level 0, which falls outside the range below, as does a level that
        // cannot be read.
        const int32_t level = pilot ? GetPilotsLevel(pilot) : 0;
        if (m_level && level >= 1 && level <= 5) {
            SetText(m_level, GUILocalize(String(kClassKeys[level - 1])));
            station::PaintStyle(m_level, "ColorBigGun");
        }
    }
    if (m_shipTab) m_shipTab->SetTop(-9);
    if (ship) {
        ShowInterceptorLevel(m_levelDesc, ship);
        if (m_shipTab) m_shipTab->SetEnabled(1);
    } else {
        PilotInfoSetShown(m_levelDesc, 0);
        if (m_shipTab) m_shipTab->SetEnabled(0);
    }
    ShowOnShipPage(ship);
    // Without a ship the ship tab is disabled, so the perk page comes to the front.
    if (!ship && m_rightPanel) m_rightPanel->SelectPage(1);
    // Sent last, when the pilot and the ship page are already set and listeners can ask this
    // window for both.
    Announce(WCEVENT_SHOW_PILOT, pilot);
}

void PilotInfo2::Refresh() {
    WindowComponentHolder::Refresh();
    PilotInfoSetShown(m_leftPanel, m_pilot ? 1 : 0);
    if (m_pilot) {
        if (m_image) m_image->SetTextureRect(GetPilotPortrait(2, m_pilot->face_texture.Get().Text()));
        SetText(m_name, GUILocalize(m_pilot->callsign.Get()));
        m_help.SetDescription(m_pilot->background.Get());
        PilotManager* pilots = Root::GetPilotManager();
        // The perk tab opens only for a pilot the pilot manager has a slot mapping for.
        if (m_perkTab) m_perkTab->SetEnabled(pilots && pilots->GetSlotMapping(*m_pilot) ? 1 : 0);
    } else {
        if (m_image) m_image->SetTextureRect(nullptr);
        SetText(m_name, String());
        if (m_perkTab) m_perkTab->SetEnabled(0);
        if (m_rightPanel) m_rightPanel->SelectPage(0);
    }
    // Perk help left over from the previous pilot gives way to the description just set.
    m_help.Restart();
}

void PilotInfo2::Update(float dt) {
    // HandleEvent hid the class label when the help came up. It returns together with the
    // description, except for a base pilot, where SetPilot keeps it hidden.
    if (m_help.Tick(dt) && m_pilot && !HangarComponent::IsBasePilot(m_pilot)) PilotInfoSetShown(m_level, 1);
    GUIGameWindow::Update(dt);
    RunHintCountdown("PilotInfo2");
}

int32_t PilotInfo2::HandleEvent(GUIEvent* event) {
    // The pointer means different things per event: a PerkEntered record here, but for a leave
    // only the panel's address, which is compared and not read. Either way the event still goes on
    // to the base class.
    if (event && event->code == WCEVENT_PERK_ENTERED && event->extra.pointer) {
        PilotInfoSetShown(m_level, 0);
        m_help.ShowHelp(*static_cast<const PerkEntered*>(event->extra.pointer), "IntStd");
    } else if (event && event->code == WCEVENT_PERK_LEFT) {
        m_help.Left(event->extra.pointer);
    }
    return WindowComponentHolder::HandleEvent(event);
}

// Finds the shown pilot in a freshly collected list, so changes in the team are picked up. With
// three pilots, +1 from index 2 gives 3 and wraps to 0, and -1 from index 0 wraps to 2. A team of
// one shows the same pilot again.
void PilotInfo2::Step(int32_t step) {
    if (!m_pilot) return;
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    EngineList pilots;
    if (!player || !player->CollectPilots(pilots)) return;
    int32_t at = -1;
    for (int32_t i = 0; i < pilots.Count(); ++i)
        if (pilots.GetAt(i) == m_pilot) at = i;
    // The shown pilot is not in the collected list, so there is no position to step from and the
    // window stays as it is.
    if (at < 0) return;
    at += step;
    if (at >= pilots.Count()) at = 0;
    if (at < 0) at = pilots.Count() - 1;
    auto* next = static_cast<GamePilot*>(pilots.GetAt(at));
    SetPilot(next, next ? next->GetShip() : nullptr);
}

void PilotInfo2::OnPrev(void* window, GUIComponent*) {
    static_cast<PilotInfo2*>(window)->Step(-1);
}

void PilotInfo2::OnNext(void* window, GUIComponent*) {
    static_cast<PilotInfo2*>(window)->Step(1);
}

void PilotInfo2::OnTab(void* window, GUIComponent* button) {
    auto* self = static_cast<PilotInfo2*>(window);
    if (self->m_rightPanel) self->m_rightPanel->SelectPage(button == self->m_shipTab ? 0 : 1);
}

// The texts are read from PerkInfoTexts once, here, so they have to be set before the window is
// created; later changes do not reach an open box.
int32_t PerkInfo::Create() {
    if (!CreateGUIWindow("PerkInfo", "PerkInfo", {"ingamemenu.def"}, 1)) return 0;
    if (auto* ok = FindControlAs<GUIVisual>("pButtonOk")) ok->clickCallback = &OnOk;
    if (auto* text = FindControlAs<GUIAdvText>("pText")) {
        text->Clear();
        text->SetText(GUILocalize(PerkInfoTexts::description));
    }
    if (auto* icon = FindControlAs<GUIVisual>("pIcon")) {
        icon->SetTexture(PerkInfoTexts::iconName.Text(), 0);
        if (icon->GetTextureRect()) station::PaintStyle(icon, "IntStd");
    }
    if (auto* caption = FindControlAs<GUIText>("pCaption")) {
        caption->caption = GUILocalize(PerkInfoTexts::displayName);
        caption->UpdateText(1);
    }
    return 1;
}

int32_t PerkInfo::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogError("[ERROR] PerkInfo::Show - cannot load window!!!\n");
    return 0;
}

// This push and the PopIfKind in OnDeactivate form a pair; dropping one would leave the state
// stack out of step with the box.
void PerkInfo::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_MODAL);
}

void PerkInfo::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(ISTATE_MODAL);
}

void PerkInfo::OnOk(void* window, GUIComponent*) {
    static_cast<PerkInfo*>(window)->CloseSelf();
}
