#pragma once
// Who is hostile to whom. Relations are held between groups, with relations between teams as the fallback:
// a lookup between groups without an entry asks the teams that own them, and stores the answer as an
// automatic entry of the asking group. Hostile acts change relations: a ship that is shot turns its group
// against the attacker, and nearby allies of either side take sides. Entries carry a power: automatic
// changes (power 0) never overwrite an entry a script set (power 1 or 2).
//
// Root's g_DiplomacyManager; its records go into the saved game's diplomacy section. Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/StoredVariable.h"

class GameObject;
class InputStream;
class OutputStream;
class ShipGroup;
struct Vec3;

enum Relation : int32_t {
    kRelationNeutral = 0,
    kRelationHostile = 1,
    kRelationAllied = 2,
};

enum RelationPower : int32_t {
    kPowerAutomatic = 0,
    kPowerNormal = 1,
    kPowerFixed = 2,
};

// One group's (or team's) view of the others: at most one entry per other name.
class RelationRecord : public VarStruct {
public:
    struct Entry {
        InternedString other;
        int32_t relation = kRelationNeutral;
        int32_t power = kPowerAutomatic;
    };

    RelationRecord() = default;
    explicit RelationRecord(const InternedString& owner) : owner(owner) {}

    // A new record with the same owner and entries (relations and powers).
    RelationRecord* Clone() const;
    // The entry for the name, or null (also for the null name).
    Entry* Find(const InternedString& other);
    const Entry* Find(const InternedString& other) const;
    // Sets the entry by the power rule: an existing entry changes under power 0 only while its own power is
    // 0, and always under power 1 or 2 (which it then keeps); other powers change nothing. A missing entry is
    // appended.
    void Set(const InternedString& other, int32_t relation, int32_t power);

    // The stored-variable block, the owner's name, the entry count and each entry (name, relation, power).
    int Save(OutputStream& stream) override;
    // The same; 0 when a read fails or the count is negative (entries read until then stay).
    int Load(InputStream& stream) override;

    InternedString owner;
    std::vector<Entry> entries;
};

class DiplomacyManager : public VarStruct {
public:
    DiplomacyManager();
    ~DiplomacyManager() override;  // deletes every record
    DiplomacyManager(const DiplomacyManager&) = delete;
    DiplomacyManager& operator=(const DiplomacyManager&) = delete;

    // A towards B: 2 for the same name; A's entry for B; else the relation of A's team towards B's team (2
    // when both have the same team or none, no team entry 0), which is then stored in A's record (and the
    // reverse too when either is "PlayerGroup").
    int32_t GetRelation(const InternedString& a, const InternedString& b);
    // A's entry for B (by the power rule); nothing for the same name. With both set and one side
    // "PlayerGroup" the reverse entry too; otherwise only A's side.
    void SetRelation(const InternedString& a, const InternedString& b, int32_t relation, int32_t both,
                     int32_t power);
    // The same on team records, with "Player" in the place of "PlayerGroup".
    void SetTeamRelation(const InternedString& a, const InternedString& b, int32_t relation, int32_t both,
                         int32_t power);
    RelationRecord* FindRelationRecord(const InternedString& group);
    RelationRecord* FindTeamRecord(const InternedString& team);
    // Replaces the group's record by the given one (owned from now on, named after the group); 0 for a null
    // record (the old record is deleted all the same).
    int32_t AddRecord(const InternedString& group, RelationRecord* record);
    // The group's colour for the player: green for "PlayerGroup"; the colour of "PlayerGroup"'s entry for
    // it; else of the "Player" team's entry for its team; yellow when neither exists.
    ColorValue GetRelationColour(const InternedString& group);
    static ColorValue ColourOfRelation(int32_t relation);
    // Keeps in the list (game objects) only the ships whose group is hostile from the group's side; 0 (the
    // list untouched) for the null name, else 1.
    int32_t FilterHostile(const InternedString& group, EngineList& objects);

    // Whether a game object is a ship whose group is hostile from the group's side, the relation asked once
    // for a run of ships of the same group: a pass over many ships meets only a few groups. For one pass, in
    // which no relation changes.
    class HostileShipTest {
    public:
        HostileShipTest(DiplomacyManager& diplomacy, const InternedString& group)
            : m_diplomacy(diplomacy), m_group(group) {}
        bool operator()(GameObject* object);

    private:
        DiplomacyManager& m_diplomacy;
        InternedString m_group;
        ShipGroup* m_last = nullptr;
        bool m_lastHostile = false;
    };
    // Every group near the victim's position allied with the victim turns hostile to the attacker, and
    // every one allied with the attacker hostile to the victim (automatic changes only).
    void SpreadHostility(const Vec3& position, const InternedString& victim, const InternedString& attacker);
    // Empties both lists.
    void Clear();
    // Empties the group relations only (leaving a location keeps the teams' relations).
    void ClearGroupRelations();

    // The saved section's body: the stored-variable block, the team records, then the group records (each a
    // count and the records). Load empties both lists first; the AND of every transfer (a damaged count or
    // record ends it with 0).
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;

    int32_t GetTeamRecordCount() const { return m_teamRecords.Count(); }
    int32_t GetGroupRecordCount() const { return m_groupRecords.Count(); }

private:
    RelationRecord* FindIn(EngineListOf<RelationRecord>& records, const InternedString& owner, bool cached);
    RelationRecord& RecordOf(EngineListOf<RelationRecord>& records, const InternedString& owner);
    void SetIn(EngineListOf<RelationRecord>& records, const InternedString& a, const InternedString& b,
               int32_t relation, int32_t both, int32_t power, const InternedString& mirrorName);

    EngineListOf<RelationRecord> m_teamRecords;
    EngineListOf<RelationRecord> m_groupRecords;
    int32_t m_cursor = 0;
};
