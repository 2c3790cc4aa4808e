#pragma once
// Perks: named, permanent advantages of a pilot, defined in "DATA\GAME\perks.xml" (the pilot database keeps
// one Perk per definition, pilots hold copies), with the requirement record each definition carries, and a
// pilot's set of perks (PerkDefines).
//
// Forms (little-endian): a Perk is its stored variables (full_name, description, replace, icon_name_small,
// icon_name_big, upgrade_cost, is_upgrade_disabled, the active flag, PerkRequirements) followed by its name
// as int32 length + characters. PerkRequirements adds to its five stored variables the "no_perk" and "perk"
// lists, each an int32 count followed by the names. A PerkDefines is an int32 count followed by the perks.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Arrays.h"
#include "core/InternedString.h"
#include "core/StoredVariable.h"

class GamePilot;

// The text of the element's first text child; empty when it has none.
String FirstElementText(XML::XMLElement* element);

// What a perk asks of the pilot: skill values and companion perks. Nothing tests it; it is read and kept. A
// copy (AssignFrom) takes the five stored variables, not the lists.
class PerkRequirements : public VarStruct {
public:
    PerkRequirements();

    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    // The "no_perk" and "perk" lists from the child elements of those names, in order.
    int OnParsed(XML::XMLElement* element) override;

    StoredInt piloting;
    StoredInt guns;
    StoredInt rockets;
    StoredInt electronic;
    StoredString pilot_name;
    StringArray noPerks;
    StringArray perks;
};

class Perk : public VarStruct {
public:
    // A perk of the name (none: the null name) with the defaults; it is active.
    explicit Perk(const InternedString& name = InternedString());
    // A new perk with every stored variable and the name of the other.
    std::unique_ptr<Perk> Copy() const;

    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;

    const InternedString& GetName() const { return m_name; }
    int32_t IsActive() const { return m_active.Get(); }
    void SetActive(int32_t on) { m_active.Set(on ? 1 : 0); }

    StoredString full_name;
    StoredString description;
    StoredString replace;
    StoredString icon_name_small;
    StoredString icon_name_big;
    StoredInt upgrade_cost;
    StoredBool is_upgrade_disabled;
    PerkRequirements m_requirements;

private:
    StoredBool m_active{1};
    InternedString m_name;
};

class PerkDefines : public VarStruct {
public:
    explicit PerkDefines(GamePilot* owner = nullptr);

    // The perk of the name; null for the null or empty name or a perk the set lacks.
    Perk* FindPerk(const InternedString& name) const;
    Perk* FindPerkByString(const char* name) const;
    // A copy of the perk at the end; 0 when one of that name is there.
    int32_t AddPerk(const Perk& perk);
    // A copy of the pilot database's definition of the name; 0 for no name, a perk already there or one the
    // database cannot make.
    int32_t AddPerkByName(const InternedString& name);
    // 0 for no name or a perk that is absent; otherwise the later perks move down by one; 1.
    int32_t RemovePerk(const InternedString& name);
    void Clear() { m_perks.clear(); }

    int32_t GetCount() const { return static_cast<int32_t>(m_perks.size()); }
    Perk& GetAt(int32_t i) const { return *m_perks[static_cast<size_t>(i)]; }
    GamePilot* GetOwner() const { return m_owner; }

    // The count and the perks after the (empty) stored variables; a load replaces the set and is the AND of
    // its reads (it stops at the first failed perk).
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    // The set from the pilot's element: each "perk" child's text names a perk of the pilot database (added)
    // or a special action (learned by the owner); other names are dropped. 1.
    int OnParsed(XML::XMLElement* element) override;

private:
    std::vector<std::unique_ptr<Perk>> m_perks;
    GamePilot* m_owner;
};
