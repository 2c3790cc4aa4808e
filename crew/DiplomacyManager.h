#pragma once
// The diplomacy manager. Until it is built it is an empty object that Root creates and deletes.
class DiplomacyManager {
public:
    DiplomacyManager() = default;
    ~DiplomacyManager() = default;
    DiplomacyManager(const DiplomacyManager&) = delete;
    DiplomacyManager& operator=(const DiplomacyManager&) = delete;
};
