/*
 * Gives objects built from the databases their named values and first set-up, and adds the attach
 * type and owner lookup of fitted modules. The constructor registers the stored values, parsing
 * fills them, and OnParsed turns the technology and attach type names into numbers through the two
 * tables. InitInstance copies the hit points as they stand, so it has to run after the values are
 * set. The attach type lies outside the registered values, so BaseModule's save and load methods
 * carry it themselves.
 */
#include "world/AbstractModule.h"

#include <algorithm>
#include <string>

#include "core/Stream.h"
#include "core/XML.h"
#include "world/BaseCarcass.h"
#include "world/BaseModule.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"

namespace {

constexpr AbstractModule::NamedValue kTechnologies[] = {
    {"", 0},
    {"TECHNOLOGY_HUMAN", AbstractModule::kTechnologyHuman},
    {"TECHNOLOGY_ANGOR", AbstractModule::kTechnologyAngor},
    {"TECHNOLOGY_ALIEN", AbstractModule::kTechnologyAlien},
    {"TECHNOLOGY_BERSERK", AbstractModule::kTechnologyBerserk},
    {"TECHNOLOGY_PRECURSER", AbstractModule::kTechnologyPrecurser},
};

// A module without the key is a fighter module; one that never went through XML keeps ALL_SHIPS.
constexpr AbstractModule::NamedValue kAttachTypes[] = {
    {"", BaseModule::ONLY_FIGHTER},
    {"ALL_SHIPS", BaseModule::ALL_SHIPS},
    {"NOT_ALLOWED", BaseModule::NOT_ALLOWED},
    {"ONLY_FIGHTER", BaseModule::ONLY_FIGHTER},
    {"ONLY_BIGSHIP", BaseModule::ONLY_BIGSHIP},
};

}  // namespace

// The order of these calls is the saved order of the values, so inserting or swapping one changes
// the saved form.
AbstractModule::AbstractModule(const char* name) : m_shortName(String(name)) {
    AddMember(m_shortName, "short_name");
    AddMember(m_hint, "hint");
    AddMember(m_shortDesc, "short_desc");
    AddMember(m_longDesc, "long_desc");
    AddMember(m_meshName, "mesh_name");
    AddMember(m_flatImage, "flat_image");
    AddMember(m_hitPoints, "hit_points");
    AddMember(m_mass, "mass");
    AddMember(m_disableTrade, "disable_trade");
    AddMember(m_cost, "cost");
    AddMember(m_currentHitPoints, "");
    AddMember(m_technology, "");
    SetName(name);
}

int AbstractModule::InitInstance() {
    GenerateUniqID();
    m_currentHitPoints.Set(m_hitPoints.Get());
    return 1;
}

// The text is compared in capitals, so a table's names must be written in capitals:
// "Technology_Alien" becomes "TECHNOLOGY_ALIEN" and gives 2. A name the table lacks leaves target
// as the caller set it.
void AbstractModule::ReadNamedValue(XML::XMLElement* element, const char* key, const NamedValue* table,
                                    size_t count, StoredInt& target) {
    StoredString text;
    text.SetName(String(key));
    text.LoadFromXML(element);  // a missing child leaves the text empty
    // ASCII letters only: the names of the table are plain ASCII.
    std::string name = text.Get().Text();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) {
            target.Set(table[i].value);
            return;
        }
    }
}

int AbstractModule::OnParsed(XML::XMLElement* element) {
    ReadNamedValue(element, "technology", kTechnologies, m_technology);
    return 1;
}

// Both bounds are built around zero, so std::clamp gets them in order even for a negative
// capacity: with 8 a count of 12 becomes 8 and -1 becomes 0; with -4 the range is -4 to 0.
int32_t RocketStock::ClampRocketCount(int32_t count, int32_t capacity) {
    return std::clamp(count, std::min(capacity, 0), std::max(capacity, 0));
}

BaseModule::BaseModule() : AbstractModule(nullptr) {}

int BaseModule::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= WriteInt32(stream, m_attachType);
    return result;
}

int BaseModule::LoadState(InputStream& stream) {
    const int result = GameObject::LoadState(stream);
    return result & ReadInt32(stream, m_attachType);
}

// Hit points are filled up before writing, so a module kept in the short form comes back
// undamaged.
int BaseModule::MinimalSaveState(OutputStream& stream) {
    m_currentHitPoints.AssignFrom(m_hitPoints);
    int result = GameObject::MinimalSaveState(stream);
    result &= WriteInt32(stream, m_attachType);
    return result;
}

int BaseModule::MinimalLoadState(InputStream& stream) {
    const int result = GameObject::MinimalLoadState(stream);
    return result & ReadInt32(stream, m_attachType);
}

int BaseModule::OnParsed(XML::XMLElement* element) {
    AbstractModule::OnParsed(element);
    // The table reader writes to a StoredInt, so a temporary starts with the present type; an
    // unknown name thus changes nothing.
    StoredInt attachType(m_attachType);
    ReadNamedValue(element, "attach_type", kAttachTypes, attachType);
    m_attachType = attachType.Get();
    return 1;
}

BaseCarcass* BaseModule::GetOwnerCarcass() const {
    if (!m_attachInfo) return nullptr;
    return RTTI_cast<BaseCarcass>(m_attachInfo->GetCarcass());
}

ShipCarcass* BaseModule::GetCarcass() const {
    if (!m_attachInfo) return nullptr;
    return RTTI_cast<ShipCarcass>(m_attachInfo->GetCarcass());
}
