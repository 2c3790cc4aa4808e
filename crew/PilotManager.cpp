#include "crew/PilotManager.h"

GamePilot::GamePilot(const char* name) : m_name(name) {
    m_uid.Generate();
}

PilotManager::PilotManager() = default;

PilotManager::~PilotManager() = default;

GamePilot* PilotManager::CreatePilot(const char* name) {
    if (!name || !*name) return nullptr;
    for (const String& record : m_records) {
        if (!record.EqualsText(name)) continue;
        m_pilots.push_back(std::make_unique<GamePilot>(name));
        return m_pilots.back().get();
    }
    return nullptr;
}

void PilotManager::AddPilotRecord(const char* name) {
    m_records.emplace_back(name);
}
