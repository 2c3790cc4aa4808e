/*
 * Turns the XML of special actions into objects, saves and restores their state and decides when
 * one may be used. InitParams fills an action through the SpecialParams readers, which log a
 * missing parameter and clear a shared ok flag, and then builds its prerequisites through the
 * class registry. Use asks CanUse first; Spend then takes a charge and starts the recharge timer,
 * which UpdateRecharge counts down. Prerequisites compare their level with the action of their
 * type in a SpecialActionsContainer. A SaveState and its LoadState must keep the same fields in
 * the same order.
 */
#include "crew/actions/Action.h"

#include <cstdio>
#include <type_traits>

#include "core/ClassRegistry.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/NumberRange.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/GamePilot.h"
#include "crew/actions/ActionSets.h"
#include "world/GameObject.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kBasePrefix = "BaseSpecialAction::InitParams(XML::XMLElement* xmlElement)";
constexpr const char* kComplexPrefix = "ComplexSpecailAction::InitParams(XML::XMLElement*)";

// The child element of the name (found without regard to case), with the reader's messages for a missing
// element, name or child; null then.
XML::XMLElement* FindParam(XML::XMLElement* element, const char* name, const char* prefix) {
    if (!element) {
        LogError("%s failed to load special action params; given XMLElement* is NULL\n", prefix);
        return nullptr;
    }
    if (!name) {
        LogError("%s failed to load special action params; given paramName* is NULL\n", prefix);
        return nullptr;
    }
    if (!*name) {
        LogError(
            "%s failed to load special action params; given paramName is empty (string lenght is zero)\n",
            prefix);
        return nullptr;
    }
    XML::XMLElement* child = element->NextNamedChildElement(nullptr, name);
    if (!child) LogError("%s failed to load special action params; missing \"%s\" param\n", prefix, name);
    return child;
}

// The child's first child when it is a text node.
XML::XMLNode* TextOf(XML::XMLElement* child) {
    // Looks at the first child alone: if another kind of node stands before the text, the element
    // counts as empty. A null child gives null, so a failed search can be passed straight in.
    XML::XMLNode* first = child ? child->GetChild(0) : nullptr;
    return first && first->GetType() == XML::XMLNode::TEXT ? first : nullptr;
}

// The text node of a number's element; logged and null when it has none.
XML::XMLNode* NumberText(XML::XMLElement* element, const char* name, const char* prefix) {
    XML::XMLElement* child = FindParam(element, name, prefix);
    // FindParam has already logged this case; the message below is for an element that exists but
    // holds no text.
    if (!child) return nullptr;
    XML::XMLNode* text = TextOf(child);
    if (!text) LogError("%s failed to load special action params; param \"%s\" is empty\n", prefix, name);
    return text;
}

}  // namespace

// ok is only cleared here, not set, so the caller has to start it at 1. A missing element is a
// failure in any case; an empty one fails only with requireText and otherwise reads as an empty
// string.
String SpecialParams::ReadText(XML::XMLElement* element, const char* name, const char* prefix, int& ok,
                               bool requireText) {
    XML::XMLElement* child = FindParam(element, name, prefix);
    if (!child) {
        ok = 0;
        return String();
    }
    XML::XMLNode* text = TextOf(child);
    if (text) return text->GetValue();
    if (requireText) {
        LogError("%s failed to load special action params; param \"%s\" is empty\n", prefix, name);
        ok = 0;
    }
    return String();
}

namespace {

// Levels, charges, times, prices and the effects' factors: nothing negative, nothing beyond reason.
constexpr NumberRange kSpecialNumber{"", 0, 1e9};

// A value outside the reasonable range is kept as read; the line tells the data's author.
void NoteOutOfRange(double value, XML::XMLElement* element, const char* name, const char* prefix) {
    // Nothing is corrected here: a charge count of -5 is logged and stays -5. element is the
    // parent of the parameter and must not be null.
    if (kSpecialNumber.Holds(value)) return;
    XML::XMLDocument* document = element->GetDocument();
    LogWarning("%s %s: <%s> \"%s\" %s\n", prefix, document ? document->GetValue().Text() : "",
               element->GetName().ToString().Text(), name, DescribeOutOfRange(value, kSpecialNumber).Text());
}

// The number the child's text reads as (0 when it is none); the child must hold text.
template <class T>
T ReadNumber(XML::XMLElement* element, const char* name, const char* prefix, int& ok) {
    XML::XMLNode* text = NumberText(element, name, prefix);
    if (!text) {
        ok = 0;
        return T{};
    }
    double value = 0.0;
    if constexpr (std::is_integral_v<T>) {
        // Saturated, never wrapped, so a number too large for the type is seen as too large.
        value = ScanInt(text->GetValue().Text());
    } else {
        float scanned = 0.0f;
        // Text that starts with a number reads as that number, so "2.5s" gives 2.5. Text that does
        // not leaves 0 with ok still 1, since only a missing element or missing text clears it.
        if (std::sscanf(text->GetValue().Text(), "%f", &scanned) == 1) value = scanned;
    }
    NoteOutOfRange(value, element, name, prefix);
    return static_cast<T>(value);
}

}  // namespace

int32_t SpecialParams::ReadInt(XML::XMLElement* element, const char* name, int& ok) {
    // This reader takes no prefix, so its messages name the base InitParams whichever action asks.
    return ReadNumber<int32_t>(element, name, kBasePrefix, ok);
}

float SpecialParams::ReadFloat(XML::XMLElement* element, const char* name, const char* prefix, int& ok) {
    return ReadNumber<float>(element, name, prefix, ok);
}

const int32_t* AtLeast::GetClassID() const {
    return &ClassIdStorage<kClassID>::value;
}
const int32_t* AtMost::GetClassID() const {
    return &ClassIdStorage<kClassID>::value;
}
const int32_t* Parent::GetClassID() const {
    return &ClassIdStorage<kClassID>::value;
}

int AbstractPrerequisite::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    result &= m_type.WriteToStream(stream);
    return result & WriteInt32(stream, m_level);
}

int AbstractPrerequisite::LoadState(InputStream& stream) {
    // Stops before the fields are touched when the separator cannot be read, so type and level
    // keep their values.
    if (!ReadSeparator(stream, this)) return 0;
    return m_type.ReadFromStream(stream) && ReadInt32(stream, m_level) ? 1 : 0;
}

int32_t AbstractPrerequisite::ReadParams(XML::XMLElement* element, const char* className) {
    const char* names[2] = {"specialActionType", "specialActionLevel"};
    XML::XMLNode* texts[2] = {};
    for (int i = 0; i < 2; ++i) {
        XML::XMLElement* child = element ? element->NextNamedChildElement(nullptr, names[i]) : nullptr;
        if (!child) {
            LogError(
                "%s::InitParams(XML::XMLElement*) failed to load s.a.prerequisite of type %s; missing \"%s\" "
                "param\n",
                className, className, names[i]);
            return 0;
        }
        texts[i] = TextOf(child);
        if (!texts[i]) {
            LogError(
                "%s::InitParams(XML::XMLElement*) failed to load s.a.prerequisite of type %s; param \"%s\" "
                "is "
                "empty\n",
                className, className, names[i]);
            return 0;
        }
        // Set before the level is looked for, so a missing level returns 0 with the new type
        // already in place.
        if (i == 0) m_type = texts[0]->GetValue();
    }
    // A level as an action's own: saturated, never wrapped.
    const double level = ScanInt(texts[1]->GetValue().Text());
    const String prefix = String::Concat(String(className), String("::InitParams(XML::XMLElement*)"));
    NoteOutOfRange(level, element, names[1], prefix.Text());
    m_level = static_cast<int32_t>(level);
    return 1;
}

// -1 stands for no action of this type in the set, so a caller has to rule it out before comparing
// levels.
int32_t AbstractPrerequisite::HeldLevel(const SpecialActionsContainer& set) const {
    const BaseSpecialAction* held = set.FindByTypeName(m_type.Text());
    return held ? held->GetLevel() : -1;
}

int32_t AtLeast::IsSatisfied(const SpecialActionsContainer& set) const {
    const int32_t held = HeldLevel(set);
    // The first test keeps an action that is not held from passing when m_level is itself
    // negative. With m_level 2, a held level 3 passes, while level 1 or nothing held fails.
    return held >= 0 && held >= m_level ? 1 : 0;
}

// The test is the same as that of AtLeast, so a change to one has to be weighed for the other.
int32_t Parent::IsSatisfied(const SpecialActionsContainer& set) const {
    const int32_t held = HeldLevel(set);
    return held >= 0 && held >= m_level ? 1 : 0;
}

// Here holding nothing passes, unlike in the two tests above. With m_level 2, nothing held, level
// 1 and level 2 pass, and level 3 fails.
int32_t AtMost::IsSatisfied(const SpecialActionsContainer& set) const {
    const BaseSpecialAction* held = set.FindByTypeName(m_type.Text());
    return !held || held->GetLevel() <= m_level ? 1 : 0;
}

PrerequisitesContainer::PrerequisitesContainer(const PrerequisitesContainer& other) {
    *this = other;
}

PrerequisitesContainer& PrerequisitesContainer::operator=(const PrerequisitesContainer& other) {
    // Without this test, assigning a container to itself would clear the list it is about to copy.
    if (this == &other) return *this;
    m_list.clear();
    // Clone gives this list objects of its own, so the two containers can be changed and destroyed
    // independently.
    for (const auto& prerequisite : other.m_list) m_list.emplace_back(prerequisite->Clone());
    return *this;
}

int32_t PrerequisitesContainer::InitPrerequisites(XML::XMLElement* element) {
    if (!element) {
        LogError(
            "PrerequisitesContainer::InitPrerequisites(XML::XMLElement*): FAILED to load prerquisites - "
            "given "
            "element is a null pointer\n");
        return 0;
    }
    if (!element->GetName().ToString().EqualsText("prerequisites")) {
        LogError(
            "PrerequisitesContainer::InitPrerequisites(XML::XMLElement*): FAILED to load prerquisites - "
            "given "
            "element is of type %s, but required \"prerequisites\"",
            element->GetName().ToString().Text());
        return 0;
    }
    // Cleared only after both checks, so a null or wrongly named element leaves the earlier list
    // alone.
    m_list.clear();
    for (XML::XMLElement* child = element->NextChildElement(nullptr); child;
         child = element->NextChildElement(child)) {
        // The child's tag name serves as the class name: the registry turns it into an id, and a
        // negative id means that no such class is known.
        const int32_t classId = ClassRegistry::FindClassID(child->GetName().ToString().Text());
        Serializable* made = classId >= 0 ? ClassRegistry::CreateInstance(classId) : nullptr;
        auto* prerequisite = made && made->Is_A(AbstractPrerequisite::kClassID)
                                 ? static_cast<AbstractPrerequisite*>(made)
                                 : nullptr;
        if (!prerequisite) {
            // made may be an object of a registered class that is no prerequisite, and no list
            // owns it yet. For an unknown tag it is null, and deleting null does nothing.
            // Prerequisites read before this child stay in the list.
            delete made;
            LogError(
                "PrerequisitesContainer::InitPrerequisites(XML::XMLElement*): FAILED to load prerequisite - "
                "unexpected element encountered\n");
            return 0;
        }
        prerequisite->InitParams(child);
        m_list.emplace_back(prerequisite);
    }
    return 1;
}

int PrerequisitesContainer::SaveState(OutputStream& stream) {
    int result = WriteInt32(stream, GetCount());
    for (const auto& prerequisite : m_list) result &= Serializable::SaveObject(stream, prerequisite.get());
    return result;
}

int PrerequisitesContainer::LoadState(InputStream& stream) {
    m_list.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    int result = 1;
    for (int32_t i = 0; i < count; ++i) {
        Serializable* loaded = Serializable::LoadObject(stream);
        if (!loaded) return 0;  // the stream is out of step: nothing more can be read from it
        if (!loaded->Is_A(AbstractPrerequisite::kClassID)) {
            delete loaded;
            // The object itself was loaded, so the stream is still in step: it is dropped, the
            // failure is remembered and the next one is read.
            result = 0;
            continue;
        }
        m_list.emplace_back(static_cast<AbstractPrerequisite*>(loaded));
    }
    return result;
}

// m_internalName, m_upgradeCost and m_owner are not part of this record, so LoadState leaves them
// as they were in the object.
int BaseSpecialAction::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    result &= m_name.WriteToStream(stream);
    result &= m_description.WriteToStream(stream);
    result &= m_icon.WriteToStream(stream);
    result &= m_auraFX.WriteToStream(stream);
    result &= WriteInt32(stream, m_level);
    result &= WriteInt32(stream, m_charges);
    result &= WriteInt32(stream, m_maxCharges);
    result &= WriteFloat(stream, m_rechargeTime);
    result &= WriteFloat(stream, m_rechargeTimer);
    m_prerequisites.SaveState(stream);  // its answer does not count
    return result;
}

int BaseSpecialAction::LoadState(InputStream& stream) {
    // Joined with &=, which does not short-circuit, so the later reads run even after one has
    // failed.
    int result = ReadSeparator(stream, this);
    result &= m_name.ReadFromStream(stream);
    result &= m_description.ReadFromStream(stream);
    result &= m_icon.ReadFromStream(stream);
    result &= m_auraFX.ReadFromStream(stream);
    result &= ReadInt32(stream, m_level);
    result &= ReadInt32(stream, m_charges);
    result &= ReadInt32(stream, m_maxCharges);
    result &= ReadFloat(stream, m_rechargeTime);
    result &= ReadFloat(stream, m_rechargeTimer);
    // Read on whatever came before, so that the kind's fields are read from where they stand.
    m_prerequisites.LoadState(stream);  // its answer does not count
    return result;
}

void BaseSpecialAction::Recharge() {
    m_charges = m_maxCharges;
    m_rechargeTimer = 0.0f;
}

// A charge, a finished wait and an owner are needed together: with charges left, an action still
// cannot be used while its timer runs.
int32_t BaseSpecialAction::CanUse() const {
    return m_charges > 0 && m_rechargeTimer <= 0.0f && m_owner ? 1 : 0;
}

void BaseSpecialAction::UpdateRecharge(float dt) {
    if (m_rechargeTimer <= 0.0f) return;
    m_rechargeTimer -= dt;
    // With 0.3 left and a dt of 0.5 the timer would stand at -0.2, so it is held at 0. Running out
    // ends the wait but gives no charge back; Recharge does that.
    if (m_rechargeTimer < 0.0f) m_rechargeTimer = 0.0f;
}

// Stops at the first parameter that fails, so the fields before it are already overwritten and
// those after it keep their old values.
int32_t BaseSpecialAction::InitParams(XML::XMLElement* element) {
    int ok = 1;
    m_internalName = SpecialParams::ReadText(element, "internal_name", kBasePrefix, ok);
    if (!ok) return 0;
    m_name = SpecialParams::ReadText(element, "name", kBasePrefix, ok);
    if (!ok) return 0;
    m_level = SpecialParams::ReadInt(element, "level", ok);
    if (!ok) return 0;
    m_maxCharges = SpecialParams::ReadInt(element, "charges", ok);
    if (!ok) return 0;
    m_charges = m_maxCharges;
    m_description = SpecialParams::ReadText(element, "description", kBasePrefix, ok);
    if (!ok) return 0;
    m_icon = SpecialParams::ReadText(element, "icon", kBasePrefix, ok);
    if (!ok) return 0;
    m_auraFX = SpecialParams::ReadText(element, "auraFX", kBasePrefix, ok);
    if (!ok) return 0;
    m_rechargeTime = SpecialParams::ReadFloat(element, "rechargeTime", kBasePrefix, ok);
    if (!ok) return 0;
    m_upgradeCost = SpecialParams::ReadInt(element, "upgrade_cost", ok);
    if (!ok) return 0;
    m_rechargeTimer = 0.0f;
    XML::XMLElement* prerequisites = element->NextNamedChildElement(nullptr, "prerequisites");
    // Prerequisites are optional: without the block the action is complete, and m_prerequisites
    // stays as it was.
    if (!prerequisites) return 1;
    if (!m_prerequisites.InitPrerequisites(prerequisites)) {
        LogError(
            "BaseSpecialAction::InitParams(XML::XMLElement* xmlElement) : failed to load prerquisites for "
            "%s\n",
            m_name.Text());
        return 0;
    }
    return 1;
}

ShipCarcass* BaseSpecialAction::GetUserShip() const {
    return m_owner ? m_owner->GetShip() : nullptr;
}

// Does not ask CanUse, so the caller has to do that first. With 3 charges and a recharge time of
// 20, 2 charges are left and the timer stands at 20.
void BaseSpecialAction::Spend() {
    if (m_charges > 0) --m_charges;
    m_rechargeTimer = GetRechargeTime();
}

int32_t SimpleSpecialAction::Use() {
    if (!CanUse()) return 0;
    Spend();
    // The charge is already spent and the answer is 1 even when the owner has no ship; only the
    // aura is left out.
    if (ShipCarcass* ship = GetUserShip()) {
        String aura;
        aura.Format("%s.afx", GetAuraFX().Text());
        ShipCarcass::ApplyAuraFX(*ship, aura.Text(), GetRechargeTime());
    }
    return 1;
}

// The base record goes first and the own field after it; LoadState relies on that order.
int ComplexSpecialAction::SaveState(OutputStream& stream) {
    int result = BaseSpecialAction::SaveState(stream);
    return result & WriteFloat(stream, m_auraDuration);
}

int ComplexSpecialAction::LoadState(InputStream& stream) {
    const int result = BaseSpecialAction::LoadState(stream);
    return result & ReadFloat(stream, m_auraDuration);
}

int32_t ComplexSpecialAction::InitParams(XML::XMLElement* element) {
    if (!BaseSpecialAction::InitParams(element)) return 0;
    int ok = 1;
    m_auraDuration = SpecialParams::ReadFloat(element, "auraFXDuration", kComplexPrefix, ok);
    return ok;
}

int32_t ComplexSpecialAction::Use(GameObject* target) {
    // The target only has to exist here; the aura goes on the user's own ship. A call without a
    // target returns before a charge is spent.
    if (!target || !CanUse()) return 0;
    Spend();
    ShipCarcass* ship = GetUserShip();
    // An empty aura name means no aura, and the charge is spent all the same.
    if (ship && !GetAuraFX().IsEmpty()) {
        String aura;
        aura.Format("%s.afx", GetAuraFX().Text());
        ShipCarcass::ApplyAuraFX(*ship, aura.Text(), m_auraDuration);
    }
    return 1;
}

int BaseSpecialImplementation::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    result &= WriteFloat(stream, m_duration);
    return result & WriteFloat(stream, m_remaining);
}

// Both times are read even when the separator fails, and the answer is 1 only if all three reads
// succeed.
int BaseSpecialImplementation::LoadState(InputStream& stream) {
    int result = ReadSeparator(stream, this);
    result &= ReadFloat(stream, m_duration);
    return result & ReadFloat(stream, m_remaining);
}
