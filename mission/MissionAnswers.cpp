/*
 * Supplies the mission side's replies to hooks owned by other libraries: one shared media object,
 * the creator of quest actions and a quest-name lookup, which are set together and cleared
 * together.
 */
#include "mission/MissionAnswers.h"

#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "mission/QuestManager2.h"

namespace {

MissionMediaAnswers g_mediaAnswers;

}  // namespace

int32_t MissionMediaAnswers::GetMusicContext(String& name) {
    if (IsInLocation()) {
        const QuestManager2* quests = Root::GetQuestManager2();
        // Without a quest manager the name is empty, yet the result still says the game is in a
        // location.
        name = quests ? quests->GetCurrentQuestName() : String();
        return 1;
    }
    name = GetLevelName();
    return 0;
}

void InstallMissionAnswers() {
    SetMediaHost(&g_mediaAnswers);
    EventList::SetEventCreator(&QuestManager2::CreateQuestAction);
    ScriptQuestList::SetCurrentQuestNameSource([] {
        QuestManager2* quests = Root::GetQuestManager2();
        return quests ? quests->GetCurrentQuestName() : String();
    });
}

void RemoveMissionAnswers() {
    SetMediaHost(nullptr);
    EventList::SetEventCreator(nullptr);
    ScriptQuestList::SetCurrentQuestNameSource(nullptr);
}
