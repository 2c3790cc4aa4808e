/*
 * Keeps portal records in a map from a case-folded pair key to the record, and answers enable,
 * lookup and placement calls through that key. EnablePortal creates the records it misses through
 * CreateManagedPortal, and a later registration fills in the placement without touching the
 * enabled value, so the two calls can come in either order. Save and Load go through the same five
 * fields in the same order. The keys are not stored: Load rebuilds them from the names.
 */
#include "world/PortalManager.h"

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"

namespace {

std::string Upper(const char* text) {
    String copy(text);
    copy.MakeUpper();
    return std::string(copy.Text(), static_cast<size_t>(copy.Length()));
}

}  // namespace

// The names ("Alpha", "beta") give "ALPHA-BETA", and the swapped pair gives "BETA-ALPHA".
std::string PortalManager::MakeKey(const char* location, const char* destination) {
    return Upper(location) + "-" + Upper(destination);
}

void PortalManager::EnablePortal(const char* location, const char* destination, int32_t enabled) {
    // The two directions are separate records, so the pair is walked once each way. With equal
    // names the second pass finds the record of the first and sets the same value again.
    const char* pairs[2][2] = {{location, destination}, {destination, location}};
    for (const auto& pair : pairs) {
        const auto found = m_records.find(MakeKey(pair[0], pair[1]));
        if (found != m_records.end()) {
            found->second.enabled = enabled;
        } else {
            CreateManagedPortal(pair[0], pair[1], Vec3::Zero, Vec3::Zero, enabled);
        }
    }
}

int32_t PortalManager::IsPortalEnabled(const char* location, const char* destination) const {
    const auto found = m_records.find(MakeKey(location, destination));
    return found == m_records.end() ? 0 : found->second.enabled;
}

int32_t PortalManager::CreateManagedPortal(const char* location, const char* destination,
                                           const Vec3& position, const Vec3& direction, int32_t enabled) {
    const std::string key = MakeKey(location, destination);
    const auto found = m_records.find(key);
    if (found != m_records.end()) {
        // The enabled argument has no effect here: after EnablePortal(a, b, 1), registering (a, b)
        // with 0 leaves the portal at 1.
        found->second.position = position;
        found->second.direction = direction;
        return 1;
    }
    PortalRecord record;
    record.location = location;
    record.destination = destination;
    record.position = position;
    record.direction = direction;
    record.enabled = enabled;
    m_records.emplace(key, record);
    return 1;
}

int32_t PortalManager::GetPortalPlacement(const char* location, const char* destination, Vec3* position,
                                          Vec3* direction) const {
    const auto found = m_records.find(MakeKey(location, destination));
    // Without a record the caller's outputs keep their earlier values.
    if (found == m_records.end()) return 0;
    if (position) *position = found->second.position;
    if (direction) *direction = found->second.direction;
    return 1;
}

int PortalManager::Save(OutputStream& stream) const {
    int ok = WriteInt32(stream, static_cast<int32_t>(m_records.size()));
    for (const auto& entry : m_records) {
        const PortalRecord& record = entry.second;
        // The write stands to the left of && so that it runs even after an earlier failure; in the
        // other order the short circuit would skip fields.
        ok = record.location.WriteToStream(stream) && ok;
        ok = record.destination.WriteToStream(stream) && ok;
        ok = WriteInt32(stream, record.enabled) && ok;
        ok = WriteVec3(stream, record.position) && ok;
        ok = WriteVec3(stream, record.direction) && ok;
    }
    return ok;
}

int PortalManager::Load(InputStream& stream) {
    Clear();
    int32_t count = 0;
    int ok = ReadInt32(stream, count);
    if (count < 0) LogError("PortalManager::Load: a count of %i portals\n", count);
    // After a failed read the rest is still read, but nothing more is kept.
    for (int32_t i = 0; i < count; ++i) {
        PortalRecord record;
        ok = record.location.ReadFromStream(stream) && ok;
        ok = record.destination.ReadFromStream(stream) && ok;
        ok = ReadInt32(stream, record.enabled) && ok;
        ok = ReadVec3(stream, record.position) && ok;
        ok = ReadVec3(stream, record.direction) && ok;
        if (ok) m_records.emplace(MakeKey(record.location.Text(), record.destination.Text()), record);
        // Past the end every read fails alike: a damaged count need not be walked to its end.
        if (!ok && StreamBytesLeft(stream) <= 0) break;
    }
    return ok;
}
