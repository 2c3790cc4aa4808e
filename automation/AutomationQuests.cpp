/*
 * Writes the state of quests, news, missions and dialog to the log in one pass. Each section
 * fetches its own source and is skipped without a line if that source is missing, so an absent
 * section does not stop the later ones. The dialog comes last and is reported either way, which
 * makes its line the end of a complete report.
 */
#include "automation/AutomationQuests.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "mission/ManagerDialog.h"
#include "mission/MissionList.h"
#include "mission/NewsJournal.h"
#include "mission/QuestManager2.h"

namespace GameAutomation {

void LogQuests() {
    if (QuestManager2* quests = Root::GetQuestManager2()) {
        for (int32_t i = 0; i < quests->GetQuestCount(); ++i) {
            EventList* quest = quests->GetQuest(i);
            // A quest is a list of events whose first entry is taken as the current action. The
            // cast is unchecked, so that entry must be a Quest; an empty list logs an empty action
            // name.
            auto* action = quest->GetCount() > 0 ? static_cast<Quest*>(quest->GetAt(0)) : nullptr;
            // The running flag is a static of Quest, not part of this quest, so it does not tell
            // which quest's action is running.
            LogInfo("Automation: quest %s action %s running %d\n", quest->GetName().Text(),
                    action ? action->GetActionName().Text() : "", Quest::questActionRunning);
        }
    }
    Game* game = Root::GetGame();
    if (ScriptQuestList* log = game ? game->GetQuestManager() : nullptr) {
        for (int32_t i = 0; i < log->GetOpenList().Count(); ++i) {
            const ScriptQuestEntry* entry = log->GetOpenList().GetAt(i);
            LogInfo("Automation: quest log %s state %d\n", entry->name.Text(), entry->state);
        }
    }
    if (NewsJournal* journal = PlayerNewsJournal()) {
        for (const NewsRecord* entry : journal->GetEntries())
            LogInfo("Automation: news %s unread %d\n", entry->GetNameText().Text(), entry->unread);
        // This flag is also static, shared by the class, and is logged once after the entries,
        // even when there are none.
        LogInfo("Automation: new mail %d\n", NewsJournal::newMailFlag);
    }
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    // The cast passes null through, so this one test covers a missing team manager, a missing
    // player, a missing list and a list of another type.
    if (auto* missions = dynamic_cast<MissionList*>(player ? player->GetMissionList() : nullptr)) {
        MissionDescription* current = missions->GetCurrent();
        LogInfo("Automation: missions %d current %s\n", static_cast<int>(missions->GetDescriptions().size()),
                current ? current->GetMissionName().Text() : "none");
    }
    ManagerDialog* dialogs = Root::GetManagerDialog();
    Dialog* dialog = dialogs ? dialogs->GetCurrentDialog() : nullptr;
    if (!dialog) {
        LogInfo("Automation: no dialog\n");
        return;
    }
    LogInfo("Automation: dialog %s message %s finished %d\n", dialog->GetName().Text(),
            dialog->GetCurrentMessageName().Text(), dialog->IsFinished());
}

}  // namespace GameAutomation
