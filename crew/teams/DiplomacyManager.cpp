/*
 * Keeps two lists of relation records, one between teams and one between groups, and answers how
 * one side stands towards another. A question between groups goes first to the asking group's
 * record and then to the records of the owning teams; the answer is written back as a group entry,
 * so the next question stops at the first step. Writes pass through SetIn to RelationRecord::Set,
 * where the powers decide whether an existing entry gives way. The group list alone uses m_cursor,
 * the index of the record found last, which goes back to 0 whenever records leave that list.
 */
#include "crew/teams/DiplomacyManager.h"

#include <algorithm>

#include "core/Root.h"
#include "core/Stream.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "crew/GamePilot.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/ShipCarcass.h"

namespace {

const InternedString& PlayerGroupName() {
    static const InternedString name("PlayerGroup");
    return name;
}

const InternedString& PlayerTeamName() {
    static const InternedString name("Player");
    return name;
}

int WriteName(OutputStream& stream, const InternedString& name) {
    return name.ToString().WriteToStream(stream);
}

// The name is assigned only after the text has been read, so a failed read leaves it as it was.
int ReadName(InputStream& stream, InternedString& name) {
    String text;
    if (!text.ReadFromStream(stream)) return 0;
    name = InternedString::FromString(text);
    return 1;
}

// The group of the pilot of a ship, or null.
ShipGroup* GroupOfShip(GameObject* object) {
    auto* ship = RTTI_cast<ShipCarcass>(object);
    auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
    return pilot ? pilot->GetGroup() : nullptr;
}

}  // namespace

RelationRecord* RelationRecord::Clone() const {
    // The vector is copied by value, so later changes to the copy leave this record alone. The
    // caller owns the copy and can hand it to AddRecord.
    auto* copy = new RelationRecord(owner);
    copy->entries = entries;
    return copy;
}

RelationRecord::Entry* RelationRecord::Find(const InternedString& other) {
    if (other.IsNull()) return nullptr;
    // The pointer returned points into the vector: it holds only until Set appends an entry, which
    // may move the storage.
    for (Entry& entry : entries)
        if (entry.other == other) return &entry;
    return nullptr;
}

const RelationRecord::Entry* RelationRecord::Find(const InternedString& other) const {
    // The cast does no harm because the other Find changes nothing, and the result becomes const
    // again on return.
    return const_cast<RelationRecord*>(this)->Find(other);
}

void RelationRecord::Set(const InternedString& other, int32_t relation, int32_t power) {
    Entry* entry = Find(other);
    if (!entry) {
        // The power rule protects existing entries only; a first entry is stored with whatever
        // power it is given.
        entries.push_back(Entry{other, relation, power});
        return;
    }
    // With an entry hostile at power 1, Set(neutral, 0) changes nothing, and Set(allied, 2) makes
    // it allied at power 2. Powers 1 and 2 overwrite each other freely; only power 0 has to give
    // way.
    if (power == kPowerAutomatic) {
        if (entry->power == kPowerAutomatic) entry->relation = relation;
    } else if (power == kPowerNormal || power == kPowerFixed) {
        entry->relation = relation;
        entry->power = power;
    }
}

int RelationRecord::Save(OutputStream& stream) {
    // A failed write does not stop the ones after it; the failure shows only in the combined
    // result. The order here must match Load.
    int result = VarStruct::Save(stream);
    result &= WriteName(stream, owner);
    result &= WriteInt32(stream, static_cast<int32_t>(entries.size()));
    for (const Entry& entry : entries) {
        result &= WriteName(stream, entry.other);
        result &= WriteInt32(stream, entry.relation);
        result &= WriteInt32(stream, entry.power);
    }
    return result;
}

int RelationRecord::Load(InputStream& stream) {
    entries.clear();
    int32_t count = 0;
    if (!VarStruct::Load(stream) || !ReadName(stream, owner) || !ReadInt32(stream, count) || count < 0)
        return 0;
    // Every entry takes at least 12 bytes: a damaged count ends where the stream does.
    for (int32_t i = 0; i < count; ++i) {
        // The entry joins the list only once all three of its fields are read, so a failure never
        // leaves a half-read entry behind.
        Entry entry;
        if (!ReadName(stream, entry.other) || !ReadInt32(stream, entry.relation) ||
            !ReadInt32(stream, entry.power))
            return 0;
        entries.push_back(entry);
    }
    return 1;
}

DiplomacyManager::DiplomacyManager() = default;

DiplomacyManager::~DiplomacyManager() {
    Clear();
}

void DiplomacyManager::Clear() {
    m_teamRecords.DeleteAll();
    ClearGroupRelations();
}

void DiplomacyManager::ClearGroupRelations() {
    m_groupRecords.DeleteAll();
    m_cursor = 0;
}

RelationRecord* DiplomacyManager::FindIn(EngineListOf<RelationRecord>& records, const InternedString& owner,
                                         bool cached) {
    if (owner.IsNull()) return nullptr;
    // The owner is compared again, so an outdated cursor costs a scan but never yields the wrong
    // record. Team lookups pass cached as false, since the one cursor holds an index into the
    // group list.
    if (cached && m_cursor < records.Count() && records.GetAt(m_cursor)->owner == owner)
        return records.GetAt(m_cursor);
    for (int32_t i = 0; i < records.Count(); ++i) {
        RelationRecord* record = records.GetAt(i);
        if (record->owner != owner) continue;
        if (cached) m_cursor = i;
        return record;
    }
    return nullptr;
}

RelationRecord* DiplomacyManager::FindRelationRecord(const InternedString& group) {
    return FindIn(m_groupRecords, group, true);
}

RelationRecord* DiplomacyManager::FindTeamRecord(const InternedString& team) {
    return FindIn(m_teamRecords, team, false);
}

void DiplomacyManager::SetIn(EngineListOf<RelationRecord>& records, const InternedString& a,
                             const InternedString& b, int32_t relation, int32_t both, int32_t power,
                             const InternedString& mirrorName) {
    // A record without an owner could never be found again: nothing is stored for a null name.
    if (a == b || a.IsNull() || b.IsNull()) return;
    // The list's address tells which of the two it is, and so whether the cursor may be used.
    const bool cached = &records == &m_groupRecords;
    RelationRecord* record = FindIn(records, a, cached);
    if (!record) {
        record = new RelationRecord(a);
        records.Append(record);
    }
    record->Set(b, relation, power);
    // The second call passes 0 for both, so the mirroring ends after one step. Setting "Alpha"
    // towards "PlayerGroup" also sets "PlayerGroup" towards "Alpha", each side under its own power
    // rule; "Alpha" towards "Beta" changes only Alpha's record.
    if (both && (a == mirrorName || b == mirrorName)) SetIn(records, b, a, relation, 0, power, mirrorName);
}

void DiplomacyManager::SetRelation(const InternedString& a, const InternedString& b, int32_t relation,
                                   int32_t both, int32_t power) {
    SetIn(m_groupRecords, a, b, relation, both, power, PlayerGroupName());
}

void DiplomacyManager::SetTeamRelation(const InternedString& a, const InternedString& b, int32_t relation,
                                       int32_t both, int32_t power) {
    SetIn(m_teamRecords, a, b, relation, both, power, PlayerTeamName());
}

int32_t DiplomacyManager::GetRelation(const InternedString& a, const InternedString& b) {
    if (a == b) return kRelationAllied;
    // A group entry wins over the teams whatever its power, so the teams are asked only for a pair
    // without one.
    if (RelationRecord* record = FindRelationRecord(a))
        if (const RelationRecord::Entry* entry = record->Find(b)) return entry->relation;
    TeamManager* teams = Root::GetTeamManager();
    const InternedString teamA = teams ? teams->GetGroupOwnerTeamName(a) : InternedString();
    const InternedString teamB = teams ? teams->GetGroupOwnerTeamName(b) : InternedString();
    int32_t relation = kRelationNeutral;
    // Without a team manager both names are null and therefore equal, which gives allied.
    // Otherwise, if A's team has a hostile entry for B's team, the result is 1; if it has no
    // entry, it stays 0.
    if (teamA == teamB) {
        relation = kRelationAllied;
    } else if (RelationRecord* record = FindTeamRecord(teamA)) {
        if (const RelationRecord::Entry* entry = record->Find(teamB)) relation = entry->relation;
    }
    // From here on the pair answers from the group list. A later SetTeamRelation does not reach it
    // while this entry stands; ClearGroupRelations makes the teams count again.
    SetRelation(a, b, relation, 1, kPowerAutomatic);
    return relation;
}

int32_t DiplomacyManager::AddRecord(const InternedString& group, RelationRecord* record) {
    if (RelationRecord* old = FindRelationRecord(group)) {
        // The record is taken off the list before it is deleted, so the list never holds a
        // dangling pointer. The cursor is reset because the indices behind it may have moved.
        m_groupRecords.Remove(old);
        delete old;
        m_cursor = 0;
    }
    if (!record) return 0;
    record->owner = group;
    m_groupRecords.Append(record);
    return 1;
}

ColorValue DiplomacyManager::ColourOfRelation(int32_t relation) {
    switch (relation) {
        case kRelationNeutral:
            return {1.0f, 1.0f, 0.0f, 1.0f};
        case kRelationHostile:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        case kRelationAllied:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        default:
            // White marks a value outside the three relations.
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

// Reads the records directly instead of calling GetRelation, so asking for a colour never stores
// an entry. The view is the player's towards the group, not the group's own.
ColorValue DiplomacyManager::GetRelationColour(const InternedString& group) {
    if (group == PlayerGroupName()) return ColourOfRelation(kRelationAllied);
    if (RelationRecord* record = FindRelationRecord(PlayerGroupName()))
        if (const RelationRecord::Entry* entry = record->Find(group))
            return ColourOfRelation(entry->relation);
    TeamManager* teams = Root::GetTeamManager();
    const InternedString team = teams ? teams->GetGroupOwnerTeamName(group) : InternedString();
    const RelationRecord* record = FindTeamRecord(PlayerTeamName());
    // Find gives null for the null name, so a group without a team ends up with the neutral
    // colour.
    const RelationRecord::Entry* entry = record ? record->Find(team) : nullptr;
    return ColourOfRelation(entry ? entry->relation : kRelationNeutral);
}

bool DiplomacyManager::HostileShipTest::operator()(GameObject* object) {
    ShipGroup* other = GroupOfShip(object);
    if (!other) return false;
    // The first ship with a group always asks, since m_last starts as null. Ships of groups A, A,
    // B, A cost three questions, not four, because only the last group is remembered.
    if (other != m_last) {
        m_last = other;
        m_lastHostile = m_diplomacy.GetRelation(m_group, other->GetName()) == kRelationHostile;
    }
    return m_lastHostile;
}

int32_t DiplomacyManager::FilterHostile(const InternedString& group, EngineList& objects) {
    if (group.IsNull()) return 0;
    HostileShipTest hostile(*this, group);
    for (int32_t i = 0; i < objects.Count();) {
        // The index moves on only when the object is kept, because RemoveAt brings the next one to
        // the same place. Objects without a group fail the test and are removed too.
        if (hostile(static_cast<GameObject*>(objects.GetAt(i)))) {
            ++i;
        } else {
            objects.RemoveAt(i);
        }
    }
    return 1;
}

void DiplomacyManager::SpreadHostility(const Vec3& position, const InternedString& victim,
                                       const InternedString& attacker) {
    CollisionManager* collisions = Root::GetCollisionManager();
    if (!collisions) return;
    // A fight's shots spread hostility many times an update, each over hundreds of hulls of a few groups. A
    // group met again finds the relations its first meeting left and changes nothing (neither branch touches
    // another group's relations to the two sides), so only the first meeting of each group counts.
    constexpr size_t kRemembered = 16;
    // Left uninitialised on purpose: only the first metCount places are ever read.
    ShipGroup* met[kRemembered];
    size_t metCount = 0;
    collisions->ForEachObjectInSphere(
        position, AIParameters::Current().m_distanceToReportAggressiveBehaviour, [&](BaseCarcass& hull) {
            ShipGroup* group = GroupOfShip(&hull);
            if (!group || std::find(met, met + metCount, group) != met + metCount) return;
            // Once 16 groups are remembered, the hulls of further groups are worked out again each
            // time, which costs lookups but leads to the same relations.
            if (metCount < kRemembered) met[metCount++] = group;
            const InternedString& name = group->GetName();
            // The name tests are needed because GetRelation calls a group allied with itself;
            // without them the victim's or attacker's own group would be changed here.
            if (GetRelation(name, victim) == kRelationAllied && name != victim && name != attacker)
                SetRelation(name, attacker, kRelationHostile, 1, kPowerAutomatic);
            // Asked after the first branch has written. A group allied with both sides thus
            // normally turns on the attacker and fails this test. If a script fixed its alliance
            // with the attacker, the first write had no effect, and the group turns on the victim
            // instead.
            if (GetRelation(name, attacker) == kRelationAllied && name != attacker && name != victim)
                SetRelation(name, victim, kRelationHostile, 1, kPowerAutomatic);
        });
}

namespace {

int SaveRecords(OutputStream& stream, EngineListOf<RelationRecord>& records) {
    int result = WriteInt32(stream, records.Count());
    for (int32_t i = 0; i < records.Count(); ++i) result &= records.GetAt(i)->Save(stream);
    return result;
}

int LoadRecords(InputStream& stream, EngineListOf<RelationRecord>& records) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // A record takes at least 8 bytes (its name's length and its count): a damaged count ends where the
    // stream does.
    for (int32_t i = 0; i < count; ++i) {
        auto* record = new RelationRecord();
        // Appended before it is read, so the list owns the record even when Load fails and it is
        // freed with the others.
        records.Append(record);
        if (!record->Load(stream)) return 0;
    }
    return 1;
}

}  // namespace

int DiplomacyManager::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    result &= SaveRecords(stream, m_teamRecords);
    result &= SaveRecords(stream, m_groupRecords);
    return result;
}

int DiplomacyManager::Load(InputStream& stream) {
    Clear();
    if (!VarStruct::Load(stream)) return 0;
    // The teams come first, as in Save. On a failure, whatever was read up to then stays in the
    // lists.
    if (!LoadRecords(stream, m_teamRecords)) return 0;
    return LoadRecords(stream, m_groupRecords);
}
