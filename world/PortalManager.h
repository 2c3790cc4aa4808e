#pragma once
// The game-wide register of portals by (location, destination): where each stands, which way it faces and
// whether it is enabled. It outlives locations and is saved with the game in its own section; the scripts
// enable portals and register the portals they create, and the recruits are placed at a portal's record.
//
// A record's key is the location upper-cased, "-", the destination upper-cased (code page 1251 case
// folding), so the case of the names does not matter and (B, A) is another record than (A, B). Names that
// hold '-' can share a key: the pair ("A-B", "C") and the pair ("A", "B-C") are then one record. A record
// keeps the spelling of the names it was made with.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "core/String.h"
#include "core/Vec3.h"

class InputStream;
class OutputStream;

struct PortalRecord {
    String location;
    String destination;
    Vec3 position;
    Vec3 direction;  // as the script gave it, not normalised
    int32_t enabled = 0;
};

class PortalManager {
public:
    PortalManager() = default;
    ~PortalManager() { Clear(); }
    PortalManager(const PortalManager&) = delete;
    PortalManager& operator=(const PortalManager&) = delete;

    static std::string MakeKey(const char* location, const char* destination);

    // Sets the enabled value of both directions, making each missing record (at the zero position and
    // direction).
    void EnablePortal(const char* location, const char* destination, int32_t enabled);
    // 0 without a record, else the record's value.
    int32_t IsPortalEnabled(const char* location, const char* destination) const;
    // An existing record takes only the position and direction (its names and enabled value stay); a new one
    // takes everything. 1.
    int32_t CreateManagedPortal(const char* location, const char* destination, const Vec3& position,
                                const Vec3& direction, int32_t enabled);
    // 0 without a record; otherwise fills the outputs that are not null and returns 1.
    int32_t GetPortalPlacement(const char* location, const char* destination, Vec3* position,
                               Vec3* direction) const;
    void Clear() { m_records.clear(); }

    // The saved form: the count, then each record in key order (location, destination, enabled, position,
    // direction). Load clears first; a record whose key is already there is dropped (the first stays); a
    // broken record ends the load (0) with the records before it kept, and a negative count is refused.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);

    const std::map<std::string, PortalRecord>& GetRecords() const { return m_records; }

private:
    // Ordered by byte-wise comparison of the keys.
    std::map<std::string, PortalRecord> m_records;
};
