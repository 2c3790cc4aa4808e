#include "gameui/windows/HangarBaseWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/StationInventoryComponent.h"
#include "world/BigCarcass.h"

int32_t HangarBaseWindow::Create() {
    if (!CreateGUIWindow("BaseWindow2", "BaseWindow2", {"common.def"}, 1)) return 0;
    if (!m_hangar) {
        auto* hangar = static_cast<HangarComponent*>(AddComponent(new HangarComponent(this)));
        if (hangar->Load()) m_hangar = hangar;
    } else if (!m_hangar->Load()) {
        m_hangar = nullptr;
    }
    if (!m_pilots) {
        auto* pilots = static_cast<PilotsComponent*>(AddComponent(
            new PilotsComponent("pHangarPanel", this, "pPilotsMainPanelStd", PilotsComponent::kSmallMode)));
        if (pilots->Load()) m_pilots = pilots;
    } else if (!m_pilots->Load()) {
        m_pilots = nullptr;
    }
    if (!m_equipment) {
        auto* equipment = static_cast<EquipmentComponent*>(
            AddComponent(new EquipmentComponent("pTabsPanelFirst", this, 0)));
        if (equipment->Load()) m_equipment = equipment;
    } else if (!m_equipment->Load()) {
        m_equipment = nullptr;
    }
    if (m_equipment) m_equipment->SetShip(nullptr);
    if (!m_stripComponent)
        m_stripComponent = static_cast<InventoryStripComponent*>(
            AddComponent(new InventoryStripComponent("pBaseWindow", this)));
    auto* provider = new StationInventoryComponent(m_stripComponent);
    m_stripComponent->SetProvider(provider);
    provider->LoadPanel();
    provider->BeforeRefresh();
    m_strip = m_stripComponent->Load() ? m_stripComponent : nullptr;
    if (m_strip) {
        m_strip->SetInventory(MothershipCargo());
        m_strip->SetFirst(0);
        provider->SelectCategory(0);
    }
    return 1;
}

int32_t HangarBaseWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] HangarBaseWindow::Show - cannot load base window!!!\n");
        return 0;
    }
    m_pause.Begin();
    Refresh();
    return 1;
}

void HangarBaseWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

GameModules::Inventory* HangarBaseWindow::MothershipCargo() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    return mothership ? mothership->GetCargo() : nullptr;
}

void HangarBaseWindow::Refresh() {
    if (m_hangar) {
        TeamManager* teams = Root::GetTeamManager();
        GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
        m_hangar->SetHangar(player ? player->GetMothershipHangar() : nullptr);
    }
    if (m_strip) m_strip->SetInventory(MothershipCargo());
    if (m_pilots) {
        TeamManager* teams = Root::GetTeamManager();
        m_pilots->SetTeam(teams ? teams->GetPlayer() : nullptr);
    }
    WindowComponentHolder::Refresh();
}
