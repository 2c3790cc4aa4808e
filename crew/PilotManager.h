#pragma once
// The pilot manager. Until it is built it is an empty object that Root creates and deletes.
class PilotManager {
public:
    PilotManager() = default;
    ~PilotManager() = default;
    PilotManager(const PilotManager&) = delete;
    PilotManager& operator=(const PilotManager&) = delete;
};
