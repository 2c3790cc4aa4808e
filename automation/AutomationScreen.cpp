#include "automation/AutomationScreen.h"

#include <cstdio>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Action.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/FlightBar.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/PilotActionButtons.h"
#include "gui/GUIApplication.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "modules/RocketModule.h"
#include "world/BaseModule.h"

namespace GameAutomation {

namespace {

const char* Caption(GUIVisual* visual) {
    auto* panel = dynamic_cast<GUIPanel*>(visual);
    GUIText* caption = panel ? panel->GetCaption() : nullptr;
    return caption ? caption->caption.Text() : "";
}

void LogPilotPanel(int32_t index, PilotPanelComponent& panel) {
    GamePilot* pilot = panel.GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr;
    GUIVisual* visual = panel.GetVisual();
    LogInfo("Automation: panel %d pilot '%s' armour %d shields %d role %d left %d width %d shown %d\n", index,
            pilot ? pilot->callsign.Get().Text() : "",
            panel.GetArmourBar() ? panel.GetArmourBar()->value : -1,
            panel.GetShieldBar() ? panel.GetShieldBar()->value : -1, member ? member->role : 0,
            visual ? visual->GetLeft() : 0, visual ? visual->GetWidth() : 0,
            visual ? GUIVisual::IsVisible(visual) : 0);
    auto* pilotPanel = dynamic_cast<PilotPanel*>(&panel);
    if (!pilotPanel || !pilotPanel->GetSpecialButtonsPanel() ||
        !GUIVisual::IsVisible(pilotPanel->GetSpecialButtonsPanel()))
        return;
    for (int32_t i = 0; i < pilotPanel->GetSpecialButtonCount(); ++i) {
        SpecialButton* any = pilotPanel->GetSpecialButton(i);
        GUIButton* visualButton = any->GetButton();
        const int32_t enabled = visualButton ? visualButton->IsMouseInputEnabled() : 0;
        if (auto* module = dynamic_cast<SystemModuleButton*>(any)) {
            GUIText* time = module->GetTimeInfo();
            LogInfo("Automation: system button '%s' enabled %d time '%s'\n",
                    module->GetModule() ? module->GetModule()->GetNameText() : "", enabled,
                    time && GUIVisual::IsVisible(time) ? time->caption.Text() : "");
            continue;
        }
        if (auto* rockets = dynamic_cast<RocketButton*>(any)) {
            LogInfo("Automation: rocket button '%s' rockets '%s' checked %d info '%s'\n",
                    rockets->GetLauncher() ? rockets->GetLauncher()->GetNameText() : "",
                    Caption(visualButton), visualButton ? visualButton->checked : 0,
                    rockets->GetEnabledInfo() ? rockets->GetEnabledInfo()->caption.Text() : "");
            continue;
        }
        auto* button = dynamic_cast<SpecialActionButton*>(any);
        GUIText* time = button ? button->GetTimeInfo() : nullptr;
        LogInfo("Automation: special '%s' charges '%s' enabled %d time '%s'\n",
                button && button->GetAction() ? button->GetAction()->GetTypeName().Text() : "",
                Caption(visualButton), enabled,
                time && GUIVisual::IsVisible(time) ? time->caption.Text() : "");
    }
}

// The n-th shown component of the name below the component, depth first; n counts down.
GUIVisual* FindShown(GUIComponent* component, const char* name, int& n) {
    if (!component) return nullptr;
    if (component->IsKindOf(GUICLSID_VISUAL) && !GUIVisual::IsVisible(component)) return nullptr;
    if (component->GetName().EqualsText(name) && component->IsKindOf(GUICLSID_VISUAL) && --n == 0)
        return static_cast<GUIVisual*>(component);
    for (int i = 0; i < component->GetChildCount(); ++i)
        if (GUIVisual* found = FindShown(component->GetChild(i), name, n)) return found;
    return nullptr;
}

}  // namespace

void LogScreen() {
    GameWindow2* screen = GameWindow2::Find();
    if (!screen) {
        LogInfo("Automation: no in-flight screen\n");
        return;
    }
    FlightsPanelComponent* panel = screen->GetFlightsPanel();
    const int32_t entries = panel ? panel->GetEntryCount() : 0;
    LogInfo("Automation: in-flight screen: %d flight panels, specials shown %d, time hint '%s'\n", entries,
            panel ? panel->GetShowSpecials() : 0, screen->GetHintText().Text());
    for (int32_t i = 0; i < entries; ++i) {
        FlightPanelEntry* entry = panel->GetEntry(i);
        ShipFlight* flight = entry->GetFlight();
        LogInfo("Automation: flight panel %d '%s' number %d left %d\n", i,
                flight ? flight->GetNameText() : "", entry->GetIndex(),
                entry->GetVisual() ? entry->GetVisual()->GetLeft() : 0);
        for (int32_t p = 0; p < entry->GetPilotPanelCount(); ++p) LogPilotPanel(p, *entry->GetPilotPanel(p));
    }
    GUIWindow* window = screen->GetGUIWindow();
    auto* lock = dynamic_cast<GUIButton*>(window ? window->FindComponent("btWeightPointers") : nullptr);
    FlightBarItem* previewed = FlightBarItem::GetPreviewed();
    ShipFlight* looked = previewed ? previewed->GetFlight() : nullptr;
    LogInfo("Automation: lock button %d, card preview '%s'\n", lock ? lock->checked : -1,
            looked ? looked->GetNameText() : "");
    if (FlightBarComponent* bar = screen->GetFlightBar())
        for (int32_t i = 0; i < bar->GetItemCount(); ++i) {
            FlightBarItem* item = bar->GetItem(i);
            ShipFlight* flight = item->GetFlight();
            GUIVisual* card = item->GetVisual();
            LogInfo("Automation: card %d '%s' ships '%s' slide %d left %d top %d width %d\n", i,
                    flight ? flight->GetNameText() : "", Caption(card), item->GetSlide(),
                    card ? card->GetLeft() : 0, card ? card->GetTop() : 0, card ? card->GetWidth() : 0);
        }
    if (GameLogComponent* log = screen->GetGameLog())
        LogInfo("Automation: game log open %d, message shown %d, pending '%s', message panel %d\n",
                GameLogComponent::IsLogOpen(), log->IsMessageShown(), log->GetPendingFunction().Text(),
                log->GetMessagePanel() ? GUIVisual::IsVisible(log->GetMessagePanel()) : 0);
    TeamManager* teams = Root::GetTeamManager(Root::kOptional);
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    if (player && player->GetMessageLog().GetLineCount() > 0) {
        const MessageLog& history = player->GetMessageLog();
        LogInfo("Automation: history %d lines, last '%s'\n", history.GetLineCount(),
                history.GetLine(history.GetLineCount() - 1).Text());
    }
    if (GUIScreenLog* information = screen->GetInformationLog())
        for (int i = 0; i < information->GetMessageCount(); ++i)
            LogInfo("Automation: information '%s'\n", information->GetMessageText(i).Text());
}

bool PointAtControl(const std::string& arguments, float& x, float& y) {
    char name[128] = {};
    int n = 1;
    const int count = std::sscanf(arguments.c_str(), "%127s %d", name, &n);
    GUIApplication* gui = Root::GetGUIApplication(Root::kOptional);
    GUIVisual* found = nullptr;
    if (count >= 1 && gui && n >= 1)
        for (int i = 0; i < gui->GetWindowCount() && !found; ++i)
            found = FindShown(gui->GetWindow(i), name, n);
    if (!found) {
        LogError("Automation: no shown control '%s'\n", arguments.c_str());
        return false;
    }
    GUIPoint corner{0, 0};
    found->Align(&corner);
    x = static_cast<float>(corner.x + found->GetWidth() / 2);
    y = static_cast<float>(corner.y + found->GetHeight() / 2);
    LogInfo("Automation: pointer on '%s' at %.0f %.0f\n", arguments.c_str(), x, y);
    return true;
}

}  // namespace GameAutomation
