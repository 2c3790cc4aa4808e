#include "crew/PilotManager.h"

#include "crew/GamePilot.h"

PilotManager::PilotManager() = default;

PilotManager::~PilotManager() = default;

GamePilot* PilotManager::CreatePilot(const char* name) {
    if (!name || !*name) return nullptr;
    for (const String& record : m_records) {
        if (!record.EqualsText(name)) continue;
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName(name);
        pilot->name = name;
        return pilot;
    }
    return nullptr;
}

void PilotManager::AddPilotRecord(const char* name) {
    m_records.emplace_back(name);
}
