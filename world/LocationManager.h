#pragma once
// The location manager. Until locations are built it holds the names of the current and the last star
// system, the set of classes whose objects belong to a location (saved with it), and what the id remapping
// of a stored location reads: a switch that is on while a location's objects are read back, and the table
// from stored ids to new ids.
#include <cstdint>
#include <map>
#include <set>

#include "core/String.h"
#include "core/UniqID.h"

class LocationManager : public UniqIDRemapTable {
public:
    LocationManager() = default;
    ~LocationManager() = default;
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Forgets the systems.
    void Clear() {
        currentSystemName = String();
        lastSystemName = String();
    }
    // 1 when objects of the class belong to the current location.
    int32_t IsLocationClass(int32_t classId) const { return m_locationClasses.count(classId) ? 1 : 0; }
    void AddLocationClass(int32_t classId) { m_locationClasses.insert(classId); }

    String currentSystemName;
    String lastSystemName;

private:
    std::set<int32_t> m_locationClasses;
};
