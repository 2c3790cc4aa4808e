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
// A document keeps its tree in an arena of its own: nodes, attributes, texts and the file's own text, all
// freed at once when the document is cleared or deleted. Texts are kept as character ranges, those of a
// loaded file in the file's own text (where one that needs decoding or condensing is rewritten); GetValue
// makes the String it returns on first use. Nodes made alone (with new, or by Clone) keep their parts on the
// heap.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "core/InternedString.h"
#include "core/String.h"

namespace XML {

class Arena;
class XMLDocument;
class XMLElement;
struct AttributeText;

// A name as written and lower-cased. A document's nodes share one per distinct name.
struct NamePair {
    InternedString name;
    InternedString lowerName;
    std::string_view written;  // name's text, in a document's pairs (else empty)
};

// The empty pair of unnamed objects.
extern const NamePair g_noNames;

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
    XMLBase() : m_names(&g_noNames), m_chars("") {}
    XMLBase(const XMLBase&) = delete;
    XMLBase& operator=(const XMLBase&) = delete;
    virtual ~XMLBase() = default;

    // Objects made alone come from the general heap; a document's come from its arena, and deleting one of
    // those only runs its destructor (the arena keeps the memory until it is cleared).
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, size_t size) noexcept;
    static void operator delete(XMLBase* object, std::destroying_delete_t) noexcept;

    // Parses this object from a zero-terminated text; the position after it, or null on failure (the owning
    // document's error id is set).
    virtual const char* Parse(const char* text) = 0;

protected:
    enum Flag : uint32_t {
        kInArena = 1,        // memory, names and texts belong to an arena
        kStringValue = 2,    // m_string holds the value (else m_chars and m_length)
        kLinked = 4,         // nodes: in the parent's children
        kLastAttribute = 4,  // attributes: the last of the element's array
        kHasOwner = 8,       // attributes made with an owner document (kept aside, for parse errors)
    };

    bool InArena() const { return (m_flags & kInArena) != 0; }
    // The value's characters (not terminated).
    std::string_view ValueView() const;
    // The value's String, made on first use.
    const String& ValueString() const;
    // Sets the value: borrowed (the range outlives the object: it is the arena's) or copied.
    void StoreValue(std::string_view text, bool borrow);
    // Sets both name forms from a text (blanks at its ends dropped).
    void StoreNames(const char* text, int length);
    void CopyValueAndNames(const XMLBase& from);
    // What a heap object owns (its names, its value's String).
    void ReleaseOwnStorage();
    // The arena the object is in; null for heap objects.
    Arena* OwnArena() const;

    const NamePair* m_names;  // never null: a shared empty pair when unnamed
    union {
        mutable const char* m_chars;
        mutable String* m_string;
    };
    mutable uint32_t m_length = 0;
    mutable uint32_t m_flags : 4 = 0;
    uint32_t m_count : 28 = 0;  // nodes: the number of children

    friend class Arena;
    friend class XMLElement;
};

class XMLAttribute : public XMLBase {
public:
    explicit XMLAttribute(XMLDocument* owner = nullptr);
    ~XMLAttribute() override;

    // name = value, the value in single or double quotes (entities decoded) or unquoted up to a blank, '/' or
    // '>'.
    const char* Parse(const char* text) override;

    // Sets both name forms: the text without blanks at its ends, as written and lower-cased.
    void SetName(const String& name);
    void SetValue(const String& value) { StoreValue(std::string_view(value.Text(), value.Length()), false); }
    const InternedString& GetName() const { return m_names->name; }
    const InternedString& GetLowerName() const { return m_names->lowerName; }
    const String& GetValue() const { return ValueString(); }

private:
    friend class XMLElement;  // keeps attributes in arrays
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

    XMLNode() = default;
    // Deletes the subtree and takes this node out of its parent's children.
    ~XMLNode() override;

    virtual int32_t GetType() const { return NODE; }
    // Sets both name forms: the text without blanks at its ends, as written and lower-cased.
    virtual void SetName(const String& name);
    virtual void SetValue(const String& value) {
        StoreValue(std::string_view(value.Text(), value.Length()), false);
    }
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
    const InternedString& GetName() const { return m_names->name; }
    const InternedString& GetLowerName() const { return m_names->lowerName; }
    const String& GetValue() const { return ValueString(); }
    int GetChildCount() const { return static_cast<int>(m_count); }
    // The child at index i in document order; null out of range. A walk over the indices in turn costs one
    // step per child.
    XMLNode* GetChild(int i);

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
    // CreateNodeFor for a text at its '<', the node made in the arena or (null) on the heap.
    XMLNode* CreateNodeAt(const char* text, Arena* arena);
    // An empty node of this kind, in the arena or (null) on the heap.
    virtual XMLNode* MakeEmpty(Arena* arena) const = 0;
    // A deep copy in the arena or (null) on the heap.
    XMLNode* CloneIn(Arena* arena) const;
    // Appends child (already parented to this node) after last (null: the children are empty), which becomes
    // child. Inline: the parser links every node it reads.
    void LinkAfter(XMLNode* child, XMLNode*& last) {
        child->m_parent = this;
        child->m_next = nullptr;
        child->m_flags |= kLinked;
        if (last) {
            last->m_next = child;
        } else {
            m_firstChild = child;
        }
        last = child;
        ++m_count;
    }
    XMLNode* LastChild();
    // Sets the document's error id when this node is in a document.
    void SetDocumentError(int32_t errorId);
    void DetachChildren();
    // Where this node's children are made: its document's arena, its own arena, or null for the heap.
    Arena* ChildArena();

    XMLNode* m_parent = nullptr;
    XMLNode* m_firstChild = nullptr;
    XMLNode* m_next = nullptr;

private:
    template <class Match>
    XMLNode* NextMatching(const XMLNode* after, Match match);
    void Unlink(XMLNode* child);
};

class XMLDocument : public XMLNode {
public:
    XMLDocument() = default;
    // An empty document whose value and name are the file name; nothing is read.
    explicit XMLDocument(const char* fileName);
    ~XMLDocument() override;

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

protected:
    XMLNode* MakeEmpty(Arena* arena) const override;

private:
    friend class XMLNode;
    // The arena of the tree, made on first use; null without memory.
    Arena* TreeArena();
    // Frees the whole tree at once.
    void ClearTree();
    // Parse; borrow: text is the arena's own and outlives the tree, so texts may point into it.
    const char* ParseText(const char* text, bool borrow);

    Arena* m_arena = nullptr;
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
    int GetAttributeCount() const;
    XMLAttribute* GetAttribute(int i);

    // Reads the children up to the element's end tag; the position of the end tag, the end of the text, or
    // null on failure.
    const char* ParseContent(const char* text);

protected:
    XMLNode* MakeEmpty(Arena* arena) const override;

private:
    // Adds attributes: a value goes to the attribute whose lower name matches (keeping that one's
    // spelling), else the attribute is appended. stable: the texts outlive the tree's arena.
    void AddAttributes(const AttributeText* added, int count, bool stable);
    // The same, quicker, for an element of an arena that has no attributes yet (a start tag being read);
    // false, nothing done, for any other.
    bool AddFirstAttributes(const AttributeText* added, int count, bool stable);
    // AddAttributes for any other element.
    void MergeAttributes(const AttributeText* added, int count, bool stable);
    void ClearAttributes();
    // Each attribute's name and value, appended.
    void AppendAttributeTexts(std::vector<AttributeText>& texts) const;

    XMLAttribute* m_attributes = nullptr;  // an array ending with the one marked kLastAttribute
};

class XMLText : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return TEXT; }
    XMLNode* Clone() const override;

protected:
    XMLNode* MakeEmpty(Arena* arena) const override;
};

class XMLComment : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return COMMENT; }
    XMLNode* Clone() const override;

protected:
    XMLNode* MakeEmpty(Arena* arena) const override;
};

class XMLUnknown : public XMLNode {
public:
    const char* Parse(const char* text) override;
    int32_t GetType() const override { return UNKNOWN; }
    XMLNode* Clone() const override;

protected:
    XMLNode* MakeEmpty(Arena* arena) const override;
};

class XMLDeclaration : public XMLNode {
public:
    ~XMLDeclaration() override;

    const char* Parse(const char* text) override;
    int32_t GetType() const override { return DECLARATION; }
    XMLNode* Clone() const override;
    void CopyTo(XMLNode* target) const override;

    const String& GetVersion() const { return m_version; }
    const String& GetEncoding() const { return m_encoding; }
    const String& GetStandalone() const { return m_standalone; }

protected:
    XMLNode* MakeEmpty(Arena* arena) const override;

private:
    friend class Arena;
    // Destroys the three texts (an arena's declaration is never destroyed as a whole).
    void DestroyFields();

    String m_version;
    String m_encoding;
    String m_standalone;
};

}  // namespace XML
