#pragma once
// The XML reader of the game's databases: it loads a file of the virtual file system into a tree of nodes and
// answers queries on it. It only reads; nothing writes XML.
//
// It accepts a practical subset of XML 1.0 with tolerances of its own: parsing stops quietly at text after
// the root element, an element left open at the end of a text ending in blanks is kept, the entities are the
// five named ones and two-digit hexadecimal references ("&#x41;"), and the bytes of the file are taken as
// they are (code page 1251), whatever a declaration says. Names are interned as written and lower-cased, so
// every query can match exactly or without regard to case.
//
// A loader creates an XMLDocument with the file name, calls LoadFile, logs XMLErrorText[GetError()] when it
// fails (the reader logs nothing itself), and walks the elements with NextChildElement, NextNamedChildElement
// and NextChild, reading attributes with XMLElement::FindAttribute. A node owns its children and an element
// its attributes; deleting the document deletes the tree.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <new>

#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"

namespace XML {

class XMLDocument;
class XMLElement;

// Error ids of a document; XMLErrorText gives their texts.
enum XMLErrorId : int32_t {
    XML_NO_ERROR = 0,
    XML_ERROR = 1,
    XML_ERROR_OPENING_FILE = 2,
    XML_ERROR_OUT_OF_MEMORY = 3,
    XML_ERROR_PARSING_ELEMENT = 4,
    XML_ERROR_FAILED_TO_READ_ELEMENT_NAME = 5,
    XML_ERROR_READING_ELEMENT_VALUE = 6,
    XML_ERROR_READING_ATTRIBUTES = 7,
    XML_ERROR_PARSING_EMPTY = 8,
    XML_ERROR_READING_END_TAG = 9,
    XML_ERROR_PARSING_UNKNOWN = 10,
    XML_ERROR_PARSING_COMMENT = 11,
    XML_ERROR_PARSING_DECLARATION = 12,
    XML_ERROR_DOCUMENT_EMPTY = 13,
    XML_ERROR_COUNT = 14,
};
extern const char* const XMLErrorText[XML_ERROR_COUNT];

class XMLBase {
public:
    XMLBase() = default;
    XMLBase(const XMLBase&) = delete;
    XMLBase& operator=(const XMLBase&) = delete;
    virtual ~XMLBase() = default;

    // Nodes and attributes come from a pool of the reader's own.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, size_t size) noexcept;

    // Parses this object from a zero-terminated text; the position after it, or null on failure (the owning
    // document's error id is set).
    virtual const char* Parse(const char* text) = 0;

protected:
    XMLDocument* m_document = nullptr;  // set for attributes only: where their parse errors go
};

class XMLAttribute : public XMLBase {
public:
    explicit XMLAttribute(XMLDocument* owner = nullptr) { m_document = owner; }

    // name = value, the value in single or double quotes (entities decoded) or unquoted up to a blank, '/' or
    // '>'.
    const char* Parse(const char* text) override;

    // Sets both name forms: the text without blanks at its ends, as written and lower-cased.
    void SetName(const String& name);
    void SetValue(const String& value) { m_value = value; }
    const InternedString& GetName() const { return m_name; }
    const InternedString& GetLowerName() const { return m_lowerName; }
    const String& GetValue() const { return m_value; }

private:
    friend class XMLElement;  // copies and stores attributes without interning their names again

    InternedString m_name;
    InternedString m_lowerName;
    String m_value;
};

class XMLNode : public XMLBase {
public:
    enum NodeType : int32_t {
        NODE = 1,
        DOCUMENT = 2,
        ELEMENT = 3,
        COMMENT = 4,
        UNKNOWN = 5,
        TEXT = 6,
        DECLARATION = 7,
    };

    // Deletes the subtree and takes this node out of its parent's children.
    ~XMLNode() override;

    virtual int32_t GetType() const { return NODE; }
    // Sets both name forms: the text without blanks at its ends, as written and lower-cased.
    virtual void SetName(const String& name);
    virtual void SetValue(const String& value) { m_value = value; }
    // A deep copy without parent.
    virtual XMLNode* Clone() const = 0;
    // Replaces target's children by clones of this node's children and copies the name and the value (and
    // what the kind adds, when target is of the same kind).
    virtual void CopyTo(XMLNode* target) const;

    // This node or its nearest ancestor that is a document; null when none.
    XMLDocument* GetDocument();
    // Deletes every child.
    void Clear();

    XMLNode* GetParent() const { return m_parent; }
    const InternedString& GetName() const { return m_name; }
    const InternedString& GetLowerName() const { return m_lowerName; }
    const String& GetValue() const { return m_value; }
    int GetChildCount() const { return m_children.Count(); }
    // The child at index i in document order; null out of range.
    XMLNode* GetChild(int i) { return static_cast<XMLNode*>(m_children.GetAt(i)); }

    // The first child element after the child `after`, from the first child when after is null or not a child
    // of this node; null when none.
    XMLElement* NextChildElement(const XMLNode* after);
    // The same among elements whose name matches: exactly (exact != 0) or without regard to case. The name
    // loses its blanks at both ends first.
    XMLElement* NextNamedChildElement(const XMLNode* after, const char* name, int exact = 0);
    XMLElement* NextNamedChildElement(const XMLNode* after, const String& name, int exact = 0);
    // The same over children of every kind; a child without a name (comment, unknown, text, declaration)
    // matches by its value.
    XMLNode* NextChild(const XMLNode* after, const char* name, int exact = 0);
    XMLNode* NextChild(const XMLNode* after, const String& name, int exact = 0);

    // Makes an unparsed node of the kind the text begins with, as a child-to-be of this node: null when the
    // text (after blanks) does not begin with '<', or, with the document's error 3, when the node cannot be
    // made.
    XMLNode* CreateNodeFor(const char* text);

protected:
    // Appends child (already parented to this node) to the children.
    void LinkEndChild(XMLNode* child);
    // Sets the document's error id when this node is in a document.
    void SetDocumentError(int32_t errorId);
    void DetachChildren();

    XMLNode* m_parent = nullptr;
    EngineList m_children;
    InternedString m_name;
    InternedString m_lowerName;
    String m_value;

private:
    template <class Match>
    XMLNode* NextMatching(const XMLNode* after, Match match);

    // Index of this node among its parent's children when it was linked; a hint that makes a walk over the
    // children one step per result.
    int m_indexHint = -1;
};

class XMLDocument : public XMLNode {
public:
    XMLDocument() = default;
    // An empty document whose value and name are the file name; nothing is read.
    explicit XMLDocument(const char* fileName);

    // Reads and parses a file of the virtual file system (the document's value when fileName is null); the
    // tree is cleared first. 1 on success; 0 with the error id set.
    int LoadFile(const char* fileName = nullptr);
    // Parses a whole zero-terminated text as the document's content.
    const char* Parse(const char* text) override;

    int32_t GetType() const override { return DOCUMENT; }
    XMLNode* Clone() const override;
    void CopyTo(XMLNode* target) const override;

    // 0 when no parse or load failed.
    int32_t GetError() const { return m_errorId; }
    void SetError(int32_t errorId) { m_errorId = errorId; }

private:
    int32_t m_errorId = XML_NO_ERROR;
};

class XMLElement : public XMLNode {
public:
    ~XMLElement() override;

    const char* Parse(const char* text) override;
    int32_t GetType() const override { return ELEMENT; }
    XMLNode* Clone() const override;
    void CopyTo(XMLNode* target) const override;

    // The attribute whose name matches exactly (exact != 0) or without regard to case; null when none. The
    // name loses its blanks at both ends first; an empty name matches nothing.
    XMLAttribute* FindAttribute(const char* name, int exact = 0);
    int GetAttributeCount() const { return m_attributes.Count(); }
    XMLAttribute* GetAttribute(int i) { return static_cast<XMLAttribute*>(m_attributes.GetAt(i)); }

    // Reads the children up to the element's end tag; the position of the end tag, the end of the text, or
    // null on failure.
    const char* ParseContent(const char* text);

private:
    // Takes a parsed attribute: its value goes to the attribute whose lower name matches (keeping that one's
    // spelling; parsed is deleted), else parsed is appended.
    void StoreAttribute(XMLAttribute* parsed);
    void ClearAttributes();

    EngineList m_attributes;
};

class XMLText : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return TEXT; }
    XMLNode* Clone() const override;
};

class XMLComment : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return COMMENT; }
    XMLNode* Clone() const override;
};

class XMLUnknown : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return UNKNOWN; }
    XMLNode* Clone() const override;
};

class XMLDeclaration : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return DECLARATION; }
    XMLNode* Clone() const override;
    void CopyTo(XMLNode* target) const override;

    const String& GetVersion() const { return m_version; }
    const String& GetEncoding() const { return m_encoding; }
    const String& GetStandalone() const { return m_standalone; }

private:
    String m_version;
    String m_encoding;
    String m_standalone;
};

}  // namespace XML
