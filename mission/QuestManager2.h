#pragma once
// The running quests. Until quests are built there is no current quest, so its name is empty; quest entries
// are stamped with that name. Quest labels are named texts the scripts and the game keep between events.
#include <map>
#include <string>

#include "core/String.h"

class QuestManager2 {
public:
    QuestManager2();
    ~QuestManager2();
    QuestManager2(const QuestManager2&) = delete;
    QuestManager2& operator=(const QuestManager2&) = delete;

    // The current quest's name; empty when there is none.
    const String& GetCurrentQuestName() const { return m_currentQuestName; }
    void SetCurrentQuestName(const String& name) { m_currentQuestName = name; }

    // The label's text; empty when it is not set.
    String GetQuestLabel(const char* name) const;
    void SetQuestLabel(const char* name, const char* text);
    // Removes the label.
    void ClearQuestLabel(const char* name);

    // Forgets every quest and label (a new game).
    void Clear();
    // The named quest starts and, with no other running, becomes the current one; 1, or 0 for no name.
    int32_t StartQuest(const char* name);

private:
    String m_currentQuestName;
    std::map<std::string, std::string> m_labels;
};
