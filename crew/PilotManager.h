#pragma once
// The pilot manager. Until pilots are built it reads no pilot database: it knows only the pilots named to it
// with AddPilotRecord, and CreatePilot makes a pilot object of such a name with a fresh unique id.
#include <cstdint>
#include <vector>

#include "core/String.h"

class GamePilot;

class PilotManager {
public:
    PilotManager();
    ~PilotManager();
    PilotManager(const PilotManager&) = delete;
    PilotManager& operator=(const PilotManager&) = delete;

    // Loads the pilot database when it is not loaded yet: 1 when it is loaded. No database exists yet: 0.
    int32_t LoadPilotXML() { return 0; }
    // A new pilot of a known name with a fresh id (a game object: the world keeps it); null for an unknown
    // name.
    GamePilot* CreatePilot(const char* name);
    // Makes a name known to CreatePilot.
    void AddPilotRecord(const char* name);

private:
    std::vector<String> m_records;
};
