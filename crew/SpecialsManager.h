#pragma once
// The special-ability manager. Until it is built it is an empty object that Root creates and deletes.
class SpecialsManager {
public:
    SpecialsManager() = default;
    ~SpecialsManager() = default;
    SpecialsManager(const SpecialsManager&) = delete;
    SpecialsManager& operator=(const SpecialsManager&) = delete;
};
