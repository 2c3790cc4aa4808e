#pragma once
// The pilot manager. Until pilots are built it reads no pilot database: it knows only the pilots named to it
// with AddPilotRecord, and CreatePilot makes a pilot object of such a name with a fresh unique id.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"
#include "core/UniqID.h"

// A pilot game object: its name and unique id.
class GamePilot {
public:
    explicit GamePilot(const char* name);
    GamePilot(const GamePilot&) = delete;
    GamePilot& operator=(const GamePilot&) = delete;

    const String& GetName() const { return m_name; }
    const UniqID& GetUniqID() const { return m_uid; }

private:
    String m_name;
    UniqID m_uid;
};

class PilotManager {
public:
    PilotManager();
    ~PilotManager();  // deletes the pilots it made
    PilotManager(const PilotManager&) = delete;
    PilotManager& operator=(const PilotManager&) = delete;

    // Loads the pilot database when it is not loaded yet: 1 when it is loaded. No database exists yet: 0.
    int32_t LoadPilotXML() { return 0; }
    // A new pilot object of a known name, owned by the manager; null for an unknown name.
    GamePilot* CreatePilot(const char* name);
    // Makes a name known to CreatePilot.
    void AddPilotRecord(const char* name);

private:
    std::vector<String> m_records;
    std::vector<std::unique_ptr<GamePilot>> m_pilots;
};
