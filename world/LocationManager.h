#pragma once
// The location manager. Until locations are built it holds only what the id remapping of a stored location
// reads: a switch that is on while a location's objects are read back, and the table from stored ids to new
// ids.
#include <cstdint>
#include <map>

#include "core/UniqID.h"

class LocationManager : public UniqIDRemapTable {
public:
    LocationManager() = default;
    ~LocationManager() = default;
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;
};
