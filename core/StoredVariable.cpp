/*
 * Gives each kind of stored variable its stream form, its reading from XML and its assignment.
 * LoadFromXML finds the element with the variable's name and hands it to Parse, which changes the
 * value but not the stored value or the committed mark; streams and assignment carry all three.
 * VarStruct applies the same operations to a list of members in the order they were added, so that
 * order is part of the saved form. The value types share one template and differ there only in
 * their WriteValue and ReadValue overloads.
 */
#include "core/StoredVariable.h"

#include <cstring>

#include "core/CodePage1251.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "core/XML.h"

namespace {

// Stream transfers of the value types; each returns 1 on success and leaves the value as it was on failure.
int WriteValue(OutputStream& stream, int32_t value) {
    // Also serves kBool and kInt12, which hold an int32_t too.
    return WriteInt32(stream, value);
}
int ReadValue(InputStream& stream, int32_t& value) {
    return ReadInt32(stream, value);
}

int WriteValue(OutputStream& stream, float value) {
    return WriteFloat(stream, value);
}
int ReadValue(InputStream& stream, float& value) {
    return ReadFloat(stream, value);
}

int WriteValue(OutputStream& stream, const String& value) {
    return value.WriteToStream(stream);
}
int ReadValue(InputStream& stream, String& value) {
    return value.ReadFromStream(stream);
}

int WriteValue(OutputStream& stream, const Vec3& value) {
    return WriteVec3(stream, value);
}
int ReadValue(InputStream& stream, Vec3& value) {
    return ReadVec3(stream, value);
}

int WriteValue(OutputStream& stream, const ColorValue& value) {
    // All four channels are attempted even after one fails; the bitwise AND relies on each
    // transfer giving exactly 0 or 1.
    int result = WriteValue(stream, value.r);
    result &= WriteValue(stream, value.g);
    result &= WriteValue(stream, value.b);
    result &= WriteValue(stream, value.a);
    return result;
}
// A channel whose read fails keeps its old value while the others change, so a failed colour can
// come out part new and part old.
int ReadValue(InputStream& stream, ColorValue& value) {
    int result = ReadValue(stream, value.r);
    result &= ReadValue(stream, value.g);
    result &= ReadValue(stream, value.b);
    result &= ReadValue(stream, value.a);
    return result;
}

int WriteValue(OutputStream& stream, const UniqID& value) {
    // The cast keeps the 32 bits: an id of 4294967295 is written as -1 and the cast in ReadValue
    // turns it back.
    return WriteInt32(stream, static_cast<int32_t>(value.Get()));
}
// A stored id read back: 0 keeps the present id.
int ReadValue(InputStream& stream, UniqID& value) {
    int32_t id;
    if (!ReadInt32(stream, id)) return 0;
    value.InitFromExistUniqID(static_cast<uint32_t>(id));
    return 1;
}

// The content of a variable's element: 1 with text at its first text child's value, or with text null when
// the element has no child nodes at all; 0 for a null element or one whose children hold no text.
int ElementText(XML::XMLElement* element, const char*& text) {
    text = nullptr;
    if (!element) return 0;
    const int count = element->GetChildCount();
    // Success with null text lets each Parse choose its own value for an empty element, while an
    // element holding only nested elements fails below and leaves the variable as it was.
    if (count == 0) return 1;
    for (int i = 0; i < count; ++i) {
        XML::XMLNode* child = element->GetChild(i);
        if (child->GetType() == XML::XMLNode::TEXT) {
            text = child->GetValue().Text();
            return 1;
        }
    }
    return 0;
}

// An element's whole number: one beyond the 32-bit range is read as its nearest end, and a text that starts
// with no number as 0, each said.
int32_t ElementInt(XML::XMLElement* element, const char* text) {
    if (!text) return 0;
    bool overflow = false;
    int consumed = 0;
    const int32_t value = ScanInt(text, &consumed, &overflow);
    if (overflow)
        LogError("XML: the number '%s' of <%s> is beyond the 32-bit range and is read as %i\n", text,
                 element->GetName().Text(), static_cast<int>(value));
    // When no number was consumed, strspn steps over the blanks: a text of two spaces ends there
    // and becomes 0 in silence, while "abc" stops at its first letter and is logged.
    if (consumed == 0 && text[std::strspn(text, " \t\r\n")] != '\0') {
        XML::XMLDocument* document = element->GetDocument();
        LogError("XML: %s: the text '%s' of <%s> is no number and is read as 0\n",
                 document ? document->GetName().Text() : "?", Excerpt(text).Text(),
                 element->GetName().Text());
    }
    return value;
}

// The exact-named attribute's value read with "%f"; fallback when the attribute is missing.
float AttributeFloat(XML::XMLElement* element, const char* name, float fallback) {
    XML::XMLAttribute* attribute = element->FindAttribute(name, 1);
    // The fallback stands in only for a missing attribute; one that is present goes through
    // ScanFloat whatever its text.
    return attribute ? ScanFloat(attribute->GetValue().Text()) : fallback;
}

// A row of the table that StoredColor::Parse searches, pointing at the static colours.
struct NamedColor {
    const char* name;
    const ColorValue* color;
};

}  // namespace

// Copies nothing itself: the call only runs the check and its log lines. The overrides below copy
// their values once the same check has passed.
StoredVariable& StoredVariable::AssignFrom(const StoredVariable& other) {
    CanAssignFrom(other);
    return *this;
}

int StoredVariable::CanAssignFrom(const StoredVariable& other) const {
    if (&other == this) {
        LogError("StoredVariable::AssignFrom() - cannot assign variable to itself!\n");
        return 0;
    }
    // Equal types are what make the static_cast in the overrides valid, so they must call this
    // before they touch the other variable.
    if (other.GetType() != GetType()) {
        LogError("StoredVariable::AssignFrom() - cannot assign - invalid types!\n");
        return 0;
    }
    return 1;
}

XML::XMLElement* StoredVariable::FindElement(XML::XMLNode* parent) const {
    return parent ? parent->NextNamedChildElement(nullptr, m_name.ToString(), 0) : nullptr;
}

int StoredVariable::LoadFromXML(XML::XMLNode* parent) {
    // Tested before parent, so an unnamed variable succeeds even with a null parent and does not
    // stop the parse of a struct that holds it.
    if (m_name.Length() == 0) return 1;
    if (!parent) return 0;
    // The link is replaced before the result is tested: when no element is found it becomes null,
    // while the value stays as it was.
    m_element = FindElement(parent);
    if (!m_element) return 0;
    return Parse(m_element);
}

template <class T, int32_t KindNumber>
int StoredValue<T, KindNumber>::Save(OutputStream& stream) {
    // Load must read in this same order: mark, value, stored value. An int takes three words, 12
    // bytes. A failed transfer does not stop the later ones; it only turns the result to 0.
    int result = WriteInt32(stream, m_committed);
    result &= WriteValue(stream, m_value);
    result &= WriteValue(stream, m_stored);
    return result;
}

template <class T, int32_t KindNumber>
int StoredValue<T, KindNumber>::Load(InputStream& stream) {
    // From here on the value comes from the stream and not from a document, so the link to its
    // element is dropped, even if a read then fails.
    m_element = nullptr;
    int result = ReadInt32(stream, m_committed);
    result &= ReadValue(stream, m_value);
    result &= ReadValue(stream, m_stored);
    return result;
}

template <class T, int32_t KindNumber>
StoredVariable& StoredValue<T, KindNumber>::AssignFrom(const StoredVariable& other) {
    // A refused assignment shows only in the log: the caller gets the unchanged variable back
    // either way.
    if (!CanAssignFrom(other)) return *this;
    const auto& source = static_cast<const StoredValue&>(other);
    // The name and the element link are not copied; they tie this variable to its own place in the
    // document.
    m_committed = source.m_committed;
    m_value = source.m_value;
    m_stored = source.m_stored;
    return *this;
}

// The template's bodies live in this source, so every value type used elsewhere must be listed
// here or the program does not link. A new type also needs its WriteValue and ReadValue pair
// above.
template class StoredValue<int32_t, StoredVariable::kInt>;
template class StoredValue<float, StoredVariable::kFloat>;
template class StoredValue<int32_t, StoredVariable::kBool>;
template class StoredValue<String, StoredVariable::kString>;
template class StoredValue<Vec3, StoredVariable::kVector>;
template class StoredValue<ColorValue, StoredVariable::kColor>;
template class StoredValue<UniqID, StoredVariable::kUniqID>;
template class StoredValue<int32_t, StoredVariable::kInt12>;

int StoredInt::Parse(XML::XMLElement* element) {
    const char* text;
    if (!ElementText(element, text)) return 0;
    // An empty element gives 0, and 3000000000 is logged and read as 2147483647. StoredInt12
    // parses in the same way.
    m_value = ElementInt(element, text);
    return 1;
}

int StoredInt12::Parse(XML::XMLElement* element) {
    const char* text;
    if (!ElementText(element, text)) return 0;
    m_value = ElementInt(element, text);
    return 1;
}

int StoredFloat::Parse(XML::XMLElement* element) {
    const char* text;
    if (!ElementText(element, text)) return 0;
    // An empty element gives 0 and still counts as read.
    m_value = text ? ScanFloat(text) : 0.0f;
    return 1;
}

int StoredBool::Parse(XML::XMLElement* element) {
    const char* text;
    if (!ElementText(element, text)) return 0;
    // Only the first character decides: "true", "T" and "10" give 1, while "yes", "on" or a text
    // that starts with a blank give 0.
    m_value = text && (text[0] == 't' || text[0] == 'T' || text[0] == '1') ? 1 : 0;
    return 1;
}

int StoredString::Parse(XML::XMLElement* element) {
    const char* text;
    if (!ElementText(element, text)) return 0;
    m_value = text;  // null gives the empty text
    return 1;
}

int StoredUniqID::Parse(XML::XMLElement* element) {
    const char* text;
    if (!ElementText(element, text)) return 0;
    if (!text) {
        // An empty element replaces the id with a default-made one, whereas the text "0" leaves
        // the present id in place.
        m_value = UniqID();
    } else {
        // 0 keeps the present id.
        m_value.InitFromExistUniqID(static_cast<uint32_t>(ScanInt(text)));
    }
    return 1;
}

// Reads the layout that the template's Save writes, but passes the value through RemapStored on
// the way, which the shared ReadValue does not do. If the id cannot be read, the present one stays
// and the result is 0.
int StoredUniqID::Load(InputStream& stream) {
    m_element = nullptr;
    int result = ReadInt32(stream, m_committed);
    int32_t id = 0;
    if (ReadInt32(stream, id)) {
        // Ids of a stored location being restored are translated to fresh ones.
        m_value.InitFromExistUniqID(UniqID::RemapStored(static_cast<uint32_t>(id)));
    } else {
        result = 0;
    }
    result &= ReadValue(stream, m_stored);
    return result;
}

int StoredVector::Parse(XML::XMLElement* element) {
    if (!element) return 0;
    // The coordinates are looked at only when the element has a child node and at least three
    // attributes; otherwise the vector becomes (0, 0, 0) and the parse still succeeds. The
    // attributes are counted, not checked by name, so a coordinate can still be missing inside the
    // branch.
    if (element->GetChildCount() > 0 && element->GetAttributeCount() >= 3) {
        // A missing coordinate reads as 0, like one that is not a number.
        m_value = Vec3{AttributeFloat(element, "x", 0.0f), AttributeFloat(element, "y", 0.0f),
                       AttributeFloat(element, "z", 0.0f)};
    } else {
        m_value = Vec3{};
    }
    return 1;
}

// The channels stand in the order r, g, b, a and run from 0 to 1, with alpha 1 opaque.
const ColorValue StoredColor::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
const ColorValue StoredColor::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const ColorValue StoredColor::GRAY{0.5f, 0.5f, 0.5f, 1.0f};
const ColorValue StoredColor::RED{1.0f, 0.0f, 0.0f, 1.0f};
const ColorValue StoredColor::GREEN{0.0f, 1.0f, 0.0f, 1.0f};
const ColorValue StoredColor::BLUE{0.0f, 0.0f, 1.0f, 1.0f};
const ColorValue StoredColor::YELLOW{1.0f, 1.0f, 0.0f, 1.0f};

int StoredColor::Parse(XML::XMLElement* element) {
    if (!element) return 0;
    // The count comes before any name is looked at, so an element whose only attribute is std
    // gives WHITE whatever colour it names. Past this test std wins over hex, and hex over the
    // separate channels.
    if (element->GetAttributeCount() < 4) {
        m_value = WHITE;
        return 1;
    }
    if (XML::XMLAttribute* standard = element->FindAttribute("std", 1)) {
        String name = standard->GetValue();
        name.TrimBlanks();
        // The table's names are in capitals, so "red" with blanks around it still matches RED.
        name.MakeUpper();
        const NamedColor named[] = {{"BLACK", &BLACK}, {"WHITE", &WHITE}, {"GRAY", &GRAY},    {"RED", &RED},
                                    {"GREEN", &GREEN}, {"BLUE", &BLUE},   {"YELLOW", &YELLOW}};
        for (const NamedColor& entry : named) {
            // An unknown name keeps the present colour.
            if (name.EqualsText(entry.name)) m_value = *entry.color;
        }
        return 1;
    }
    if (XML::XMLAttribute* hex = element->FindAttribute("hex", 1)) {
        m_value = ColorFromARGB(ScanHex(hex->GetValue().Text()));
        return 1;
    }
    XML::XMLAttribute* alpha = element->FindAttribute("a", 1);
    // An alpha that is present but empty turns the whole colour white, unlike a missing alpha,
    // which keeps the r, g and b given.
    if (alpha && alpha->GetValue().IsEmpty()) {
        m_value = WHITE;
        return 1;
    }
    // A missing channel reads as 0, a missing alpha as opaque.
    m_value = ColorValue{AttributeFloat(element, "r", 0.0f), AttributeFloat(element, "g", 0.0f),
                         AttributeFloat(element, "b", 0.0f), AttributeFloat(element, "a", 1.0f)};
    return 1;
}

VarStruct::VarStruct() {
    // Room for ten members from the start.
    m_members.Resize(10);
    m_members.Resize(0);
}

// The list keeps the member's address, not a copy, so the member must stay where it is for as long
// as the struct is used. The order of these calls sets the order in the stream.
void VarStruct::AddMember(StoredVariable& member, const char* name) {
    member.SetName(String(name));
    m_members.Append(&member);
}

// Writes the members alone, with no count and no committed mark of the struct's own. Unlike a
// single value, it stops at the first failure.
int VarStruct::Save(OutputStream& stream) {
    for (int i = 0; i < m_members.Count(); ++i) {
        if (!GetMember(i)->Save(stream)) return 0;
    }
    return 1;
}

int VarStruct::Load(InputStream& stream) {
    m_element = nullptr;
    // The stream carries no member count, so the struct must hold the same members in the same
    // order as when it was saved. After a failure the members already read keep their new values.
    for (int i = 0; i < m_members.Count(); ++i) {
        if (!GetMember(i)->Load(stream)) return 0;
    }
    return 1;
}

int VarStruct::Parse(XML::XMLElement* element) {
    if (!element) return 0;
    for (int i = 0; i < m_members.Count(); ++i) {
        // An unnamed member reads nothing; a missing or unreadable one ends the parse.
        if (!GetMember(i)->LoadFromXML(element)) return 0;
    }
    // Reached only once all the members have been read, so OnParsed can rely on their values; its
    // result becomes that of the parse.
    return OnParsed(element);
}

void VarStruct::Commit() {
    for (int i = 0; i < m_members.Count(); ++i) GetMember(i)->Commit();
}

void VarStruct::Revert() {
    for (int i = 0; i < m_members.Count(); ++i) GetMember(i)->Revert();
}

StoredVariable& VarStruct::AssignFrom(const StoredVariable& other) {
    if (!CanAssignFrom(other)) return *this;
    const auto& source = static_cast<const VarStruct&>(other);
    // Compared before anything is copied, so structs of different sizes leave this one untouched.
    if (source.m_members.Count() != m_members.Count()) {
        LogError("VarStruct::operator=(): cannot assign - different variables count!\n");
        return *this;
    }
    m_committed = source.m_committed;
    // Members are paired by position, not by name. A pair of different types is logged and skipped
    // by the member's own check, and the rest are still copied.
    for (int i = 0; i < m_members.Count(); ++i) GetMember(i)->AssignFrom(*source.GetMember(i));
    return *this;
}
