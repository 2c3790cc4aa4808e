#include "gameui/windows/HangarBaseWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/station/HangarComponent.h"

int32_t HangarBaseWindow::Create() {
    if (!CreateGUIWindow("BaseWindow2", "BaseWindow2", {"common.def"}, 1)) return 0;
    if (!m_hangar) {
        auto* hangar = static_cast<HangarComponent*>(AddComponent(new HangarComponent(this)));
        if (hangar->Load()) m_hangar = hangar;
    } else if (!m_hangar->Load()) {
        m_hangar = nullptr;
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

void HangarBaseWindow::Refresh() {
    if (m_hangar) {
        TeamManager* teams = Root::GetTeamManager();
        GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
        m_hangar->SetHangar(player ? player->GetMothershipHangar() : nullptr);
    }
    WindowComponentHolder::Refresh();
}
