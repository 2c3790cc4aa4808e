#include "mission/QuestManager2.h"

QuestManager2::QuestManager2() = default;

QuestManager2::~QuestManager2() = default;

String QuestManager2::GetQuestLabel(const char* name) const {
    const auto found = m_labels.find(name ? name : "");
    return found == m_labels.end() ? String() : String(found->second.c_str());
}

void QuestManager2::SetQuestLabel(const char* name, const char* text) {
    m_labels[name ? name : ""] = text ? text : "";
}

void QuestManager2::ClearQuestLabel(const char* name) {
    m_labels.erase(name ? name : "");
}

void QuestManager2::Clear() {
    m_currentQuestName = String();
    m_labels.clear();
}

int32_t QuestManager2::StartQuest(const char* name) {
    if (!name || !*name) return 0;
    if (m_currentQuestName.IsEmpty()) m_currentQuestName = String(name);
    return 1;
}
