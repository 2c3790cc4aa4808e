/*
 * Builds perks and a pilot's set of them, and moves both through streams and XML. A set owns its
 * perks: a name from XML or a caller goes to the pilot database, which makes a perk, and the set
 * keeps a copy of it. A load from a stream fills the set directly, without the database and
 * without a test for duplicates. Each Load has to read the same parts in the same order as its
 * Save writes them.
 */
#include "crew/Perk.h"

#include <cstring>

#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"

namespace {

// The names of a list: an int32 count, then each name.
int SaveNames(OutputStream& stream, const StringArray& names) {
    int result = WriteInt32(stream, names.Count());
    for (int i = 0; i < names.Count(); ++i) result &= names[i].WriteToStream(stream);
    return result;
}

// A list read back one name at a time, so that a corrupt count fails at the end of the stream rather than
// sizing the list first.
int LoadNames(InputStream& stream, StringArray& names) {
    int32_t count = 0;
    names.Clear();
    // A negative count fails with the list empty; a failure further on leaves the names read so
    // far.
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String name;
        if (!name.ReadFromStream(stream)) return 0;
        names.Append(name);
    }
    return 1;
}

// The texts of the element's children of the tag, in order; a child without text adds nothing.
void ReadNames(XML::XMLElement* element, const char* tag, StringArray& names) {
    names.Clear();
    if (!element) return;
    for (XML::XMLElement* child = element->NextNamedChildElement(nullptr, tag, 1); child;
         child = element->NextNamedChildElement(child, tag, 1)) {
        const String text = FirstElementText(child);
        if (!text.IsEmpty()) names.Append(text);
    }
}

}  // namespace

String FirstElementText(XML::XMLElement* element) {
    const int count = element ? element->GetChildCount() : 0;
    for (int i = 0; i < count; ++i) {
        XML::XMLNode* child = element->GetChild(i);
        if (child->GetType() == XML::XMLNode::TEXT) return child->GetValue();
    }
    return String();
}

// The two name lists are not registered here, so Save, Load and OnParsed handle them by hand.
PerkRequirements::PerkRequirements() {
    SetName("PerkRequirements");
    AddMember(piloting, "piloting");
    AddMember(guns, "guns");
    AddMember(rockets, "rockets");
    AddMember(electronic, "electronic");
    AddMember(pilot_name, "pilot_name");
}

int PerkRequirements::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    result &= SaveNames(stream, noPerks);
    result &= SaveNames(stream, perks);
    return result;
}

int PerkRequirements::Load(InputStream& stream) {
    if (!VarStruct::Load(stream)) return 0;
    // When the first list fails, the second is not read and keeps its old names.
    return LoadNames(stream, noPerks) && LoadNames(stream, perks) ? 1 : 0;
}

int PerkRequirements::OnParsed(XML::XMLElement* element) {
    ReadNames(element, "no_perk", noPerks);
    ReadNames(element, "perk", perks);
    return 1;
}

Perk::Perk(const InternedString& name) : m_name(name) {
    SetName("Perk");
    AddMember(full_name, "full_name");
    AddMember(description, "description");
    AddMember(replace, "replace");
    AddMember(icon_name_small, "icon_name_small");
    AddMember(icon_name_big, "icon_name_big");
    AddMember(upgrade_cost, "upgrade_cost");
    AddMember(is_upgrade_disabled, "is_upgrade_disabled");
    AddMember(m_active, "");
    AddMember(m_requirements, "PerkRequirements");
}

std::unique_ptr<Perk> Perk::Copy() const {
    // The name is not a registered variable, so AssignFrom leaves it out and the constructor has
    // to set it. The active flag is registered and comes over with the rest.
    auto copy = std::make_unique<Perk>(m_name);
    copy->AssignFrom(*this);
    return copy;
}

int Perk::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    result &= m_name.ToString().WriteToStream(stream);
    return result;
}

int Perk::Load(InputStream& stream) {
    if (!VarStruct::Load(stream)) return 0;
    String name;
    if (!name.ReadFromStream(stream)) return 0;
    // An empty text gives the null name, which FindPerk never matches.
    m_name = name.IsEmpty() ? InternedString() : InternedString::FromString(name);
    return 1;
}

PerkDefines::PerkDefines(GamePilot* owner) : m_owner(owner) {
    SetName("PerkDefines");
}

// Linear search in the order of the set. The perk stays owned by the set: the pointer outlives
// later additions, since the vector holds pointers, but not the perk's removal, Clear, Load or
// OnParsed.
Perk* PerkDefines::FindPerk(const InternedString& name) const {
    if (name.IsNull() || !*name.Text()) return nullptr;
    for (const auto& perk : m_perks)
        if (perk->GetName() == name) return perk.get();
    return nullptr;
}

Perk* PerkDefines::FindPerkByString(const char* name) const {
    // Compared as text: interning the name would make and drop an entry for every perk the pilot lacks.
    if (!name || !*name) return nullptr;
    for (const auto& perk : m_perks)
        if (std::strcmp(perk->GetName().Text(), name) == 0) return perk.get();
    return nullptr;
}

int32_t PerkDefines::AddPerk(const Perk& perk) {
    if (FindPerk(perk.GetName())) return 0;
    m_perks.push_back(perk.Copy());
    return 1;
}

int32_t PerkDefines::AddPerkByName(const InternedString& name) {
    // The test for a duplicate comes before the database is asked, so no perk is made just to be
    // refused. AddPerk tests again, by the name the made perk itself carries.
    if (name.IsNull() || !*name.Text() || FindPerk(name)) return 0;
    PilotManager* pilots = Root::GetPilotManager();
    std::unique_ptr<Perk> made = pilots ? pilots->CreatePerk(name.Text()) : nullptr;
    return made ? AddPerk(*made) : 0;
}

int32_t PerkDefines::RemovePerk(const InternedString& name) {
    if (name.IsNull() || !*name.Text()) return 0;
    for (auto perk = m_perks.begin(); perk != m_perks.end(); ++perk) {
        if ((*perk)->GetName() != name) continue;
        // The erase invalidates the iterator, so the method returns at once.
        m_perks.erase(perk);
        return 1;
    }
    return 0;
}

int PerkDefines::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    result &= WriteInt32(stream, GetCount());
    for (const auto& perk : m_perks) result &= perk->Save(stream);
    return result;
}

int PerkDefines::Load(InputStream& stream) {
    m_perks.clear();
    int32_t count = 0;
    int ok = VarStruct::Load(stream);
    // The read stands left of && so that it happens even after the stored variables failed. A
    // negative count gives an empty set.
    ok = ReadInt32(stream, count) && ok;
    for (int32_t i = 0; i < count; ++i) {
        const int before = stream.GetPosition();
        auto perk = std::make_unique<Perk>();
        const int read = perk->Load(stream);
        // A perk that fails after moving the stream is still kept, and the loop goes on. With a
        // count of 3 and the second perk failing that way at the stream's end, two perks are kept,
        // the third moves nothing and ends the loop, and the result is 0.
        ok = read && ok;
        // A perk that could read nothing found the stream spent: the rest of a damaged count is not made.
        if (!read && stream.GetPosition() == before) break;
        m_perks.push_back(std::move(perk));
    }
    return ok;
}

int PerkDefines::OnParsed(XML::XMLElement* element) {
    m_perks.clear();
    if (!element) return 1;
    PilotManager* pilots = Root::GetPilotManager();
    for (XML::XMLElement* child = element->NextNamedChildElement(nullptr, "perk", 1); child;
         child = element->NextNamedChildElement(child, "perk", 1)) {
        const String text = FirstElementText(child);
        if (text.IsEmpty()) continue;
        const InternedString name = InternedString::FromString(text);
        // Without a database each name goes to the owner as a special action. A repeated perk is
        // refused by AddPerkByName, and the loop goes on.
        if (pilots && pilots->FindPerkDefinition(name)) {
            AddPerkByName(name);
        } else if (m_owner) {
            m_owner->LearnSpecialAction(text.Text());
        }
    }
    return 1;
}
