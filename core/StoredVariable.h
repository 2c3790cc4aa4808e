#pragma once
// Stored variables: named, typed values that a description record reads from the XML element of the same
// name, saves to and loads from a binary stream, and can commit (remember) and revert.
//
// A VarStruct is itself a stored variable holding an ordered list of member variables: a record class derives
// from it, declares its members as fields and registers each with its element name (AddMember); the
// registration order is the order of parsing, saving and loading. Every description record and the base of
// every saved world object is a VarStruct.
//
// Stream forms (little-endian), each beginning with the committed flag as int32: the value, then the stored
// copy (int32 or float: 4 bytes; String: its stream form; Vec3: 3 floats; colour: 4 floats; UniqID: uint32).
// A VarStruct writes only its members' forms, in member order.
//
// The element a variable found stays valid only while its XML document lives. Main thread only.
#include <cstdint>

#include "core/Arrays.h"
#include "core/ColorValue.h"
#include "core/InternedString.h"
#include "core/String.h"
#include "core/UniqID.h"
#include "core/Vec3.h"

class InputStream;
class OutputStream;
namespace XML {
class XMLElement;
class XMLNode;
}  // namespace XML

class StoredVariable {
public:
    enum Kind : int32_t {
        kInt = 1,
        kFloat = 2,
        kBool = 3,
        kString = 4,
        kVector = 6,
        kColor = 10,
        kUniqID = 11,
        kInt12 = 12,
        kStruct = 13,
    };

    StoredVariable() = default;
    // Copies go through AssignFrom, which checks kinds.
    StoredVariable(const StoredVariable&) = delete;
    StoredVariable& operator=(const StoredVariable&) = delete;
    virtual ~StoredVariable() = default;

    virtual int32_t GetType() const = 0;
    // Writes or reads the stream form; the AND of every transfer (each is attempted). A load clears the
    // element.
    virtual int Save(OutputStream& stream) = 0;
    virtual int Load(InputStream& stream) = 0;
    // Reads the value from the variable's own element; 0 for a null element or unreadable content.
    virtual int Parse(XML::XMLElement* element) = 0;
    // Remembers the value (committed becomes 1).
    virtual void Commit() = 0;
    // Goes back to the remembered value.
    virtual void Revert() = 0;
    // The element found by the last LoadFromXML; null after a load from a stream.
    virtual XML::XMLElement* GetElement() const { return m_element; }
    // Copies committed, value and stored copy from a variable of the same kind. Assigning a variable to
    // itself or from another kind is logged and copies nothing. Returns this.
    virtual StoredVariable& AssignFrom(const StoredVariable& other);
    // The first child element of parent named as this variable (blanks at its ends ignored, case ignored).
    virtual XML::XMLElement* FindElement(XML::XMLNode* parent) const;

    // Finds this variable's element under parent and parses it. 1 without reading anything when the name is
    // empty; 0 for a null parent or a missing element.
    int LoadFromXML(XML::XMLNode* parent);

    void SetName(const String& name) { m_name = InternedString::FromString(name); }
    const String& GetName() const { return m_name.ToString(); }
    int32_t IsCommitted() const { return m_committed; }

protected:
    // The checks of AssignFrom: 1 when other is another variable of this kind, else 0 with the line logged.
    int CanAssignFrom(const StoredVariable& other) const;

    XML::XMLElement* m_element = nullptr;
    // Interned: every object of a record class carries the same member names, and a full text in each
    // member would spread the values a frame reads over twice the memory.
    InternedString m_name;
    int32_t m_committed = 0;
};

// The kinds that hold one value and its stored copy.
template <class T, int32_t KindNumber>
class StoredValue : public StoredVariable {
public:
    explicit StoredValue(const T& initial = T(), const T& stored = T())
        : m_value(initial), m_stored(stored) {}

    int32_t GetType() const override { return KindNumber; }
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    void Commit() override {
        m_committed = 1;
        m_stored = m_value;
    }
    void Revert() override { m_value = m_stored; }
    StoredVariable& AssignFrom(const StoredVariable& other) override;

    const T& Get() const { return m_value; }
    void Set(const T& value) { m_value = value; }
    const T& GetStored() const { return m_stored; }

protected:
    T m_value;
    T m_stored;
};

// Kind 1: an integer read with "%i" (hexadecimal and octal forms included; 0 when not a number).
class StoredInt : public StoredValue<int32_t, StoredVariable::kInt> {
public:
    explicit StoredInt(int32_t initial = 0) : StoredValue(initial) {}
    int Parse(XML::XMLElement* element) override;
};

// Kind 2: a float read with "%f".
class StoredFloat : public StoredValue<float, StoredVariable::kFloat> {
public:
    explicit StoredFloat(float initial = 0.0f) : StoredValue(initial) {}
    int Parse(XML::XMLElement* element) override;
};

// Kind 3: 0 or 1; a text beginning with 't', 'T' or '1' is 1.
class StoredBool : public StoredValue<int32_t, StoredVariable::kBool> {
public:
    explicit StoredBool(int32_t initial = 0) : StoredValue(initial) {}
    int Parse(XML::XMLElement* element) override;
};

// Kind 4: the element's text.
class StoredString : public StoredValue<String, StoredVariable::kString> {
public:
    explicit StoredString(const String& initial = String()) : StoredValue(initial) {}
    int Parse(XML::XMLElement* element) override;
};

// Kind 6: the attributes "x", "y" and "z" of an element that has content and at least three attributes;
// otherwise (0, 0, 0).
class StoredVector : public StoredValue<Vec3, StoredVariable::kVector> {
public:
    int Parse(XML::XMLElement* element) override;
};

// Kind 10: a colour from the attributes "std" (a named colour), "hex" (0xAARRGGBB) or "r", "g", "b", "a";
// white when the element has fewer than four attributes.
class StoredColor : public StoredValue<ColorValue, StoredVariable::kColor> {
public:
    static const ColorValue BLACK, WHITE, GRAY, RED, GREEN, BLUE, YELLOW;

    StoredColor() : StoredValue(WHITE, WHITE) {}
    int Parse(XML::XMLElement* element) override;
};

// Kind 11: a UniqID read with "%i"; ids read back go through UniqID::InitFromExistUniqID, and the value read
// from a stream is remapped through the location manager while a stored location is restored.
class StoredUniqID : public StoredValue<UniqID, StoredVariable::kUniqID> {
public:
    int Load(InputStream& stream) override;
    int Parse(XML::XMLElement* element) override;
};

// Kind 12: the same as kind 1 under another kind number.
class StoredInt12 : public StoredValue<int32_t, StoredVariable::kInt12> {
public:
    explicit StoredInt12(int32_t initial = 0) : StoredValue(initial) {}
    int Parse(XML::XMLElement* element) override;
};

// Kind 13: a record of member variables, which it does not own.
class VarStruct : public StoredVariable {
public:
    VarStruct();

    int32_t GetType() const override { return kStruct; }
    // Each member's, in order, stopping with 0 at the first failure.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    // Each named member from its child element of element, in order: 0 at the first missing or unreadable one
    // (the later members keep their values); then OnParsed.
    int Parse(XML::XMLElement* element) override;
    void Commit() override;
    void Revert() override;
    // The checks of every kind, then the member counts must agree (else logged, nothing copied); copies
    // committed and assigns member i from the other's member i.
    StoredVariable& AssignFrom(const StoredVariable& other) override;
    // Called after every member was parsed; a derived record checks or completes itself here. 1 on success.
    virtual int OnParsed(XML::XMLElement* element) { return 1; }

    // Names member and appends it to the members; it must live as long as this record (normally a field).
    void AddMember(StoredVariable& member, const char* name);
    int GetMemberCount() const { return m_members.Count(); }
    StoredVariable* GetMember(int i) const { return static_cast<StoredVariable*>(m_members[i]); }

private:
    PointerArray m_members;
};
