// The XML reader's tree: names, ownership, queries, copies and loading a file. The parser is in XMLParse.cpp.
#include "core/XML.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/CodePage1251.h"
#include "core/Sanitizers.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace XML {

bool IsXmlBlank(char c);  // XMLParse.cpp

const char* const XMLErrorText[XML_ERROR_COUNT] = {
    "No error",
    "Error",
    "Failed to open file",
    "Memory allocation failed.",
    "Error parsing Element.",
    "Failed to read Element name",
    "Error reading Element value.",
    "Error reading Attributes.",
    "Error: empty tag.",
    "Error reading end tag.",
    "Error parsing Unknown.",
    "Error parsing Comment.",
    "Error parsing Declaration.",
    "Error document empty.",
};

namespace {

// The text without blanks at its ends.
String TrimmedName(const char* text) {
    if (!text) return String();
    while (IsXmlBlank(*text)) ++text;
    int length = 0;
    while (text[length]) ++length;
    while (length > 0 && IsXmlBlank(text[length - 1])) --length;
    return String(text, length);
}

// A database read builds and later deletes hundreds of thousands of nodes; a free list per size keeps that
// traffic off the general allocator, whose reuse of such a mix of freed blocks is slow. Blocks are kept for
// the next document until the program ends. Sanitizer builds use the general allocator, so that they see
// every node's lifetime.
constexpr bool kPoolNodes = !kAddressSanitizer;

class NodePool {
public:
    static constexpr size_t kGranularity = 16;
    static constexpr size_t kLargestPooled = 256;
    static constexpr size_t kChunkBytes = 64 * 1024;

    static bool Pools(size_t size) { return kPoolNodes && size <= kLargestPooled; }

    void* Allocate(size_t size) {
        FreeBlock*& head = m_free[ClassOf(size)];
        if (head) {
            FreeBlock* block = head;
            head = block->next;
            return block;
        }
        const size_t rounded = (ClassOf(size) + 1) * kGranularity;
        if (m_left < rounded) {
            m_chunks.emplace_back(new (std::nothrow) char[kChunkBytes]);
            if (!m_chunks.back()) {
                m_chunks.pop_back();
                return nullptr;
            }
            m_cursor = m_chunks.back().get();
            m_left = kChunkBytes;
        }
        void* block = m_cursor;
        m_cursor += rounded;
        m_left -= rounded;
        return block;
    }

    void Free(void* block, size_t size) {
        FreeBlock*& head = m_free[ClassOf(size)];
        head = new (block) FreeBlock{head};
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / kGranularity; }

    FreeBlock* m_free[kLargestPooled / kGranularity] = {};
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_cursor = nullptr;
    size_t m_left = 0;
};

// Never destroyed: documents held by static objects may be deleted after every static of this file.
NodePool& Pool() {
    static NodePool* pool = new NodePool;
    return *pool;
}

}  // namespace

// Not inlined: the compiler would otherwise pair the general allocator's new with this class's delete and
// warn.
[[gnu::noinline]] void* XMLBase::operator new(size_t size) {
    if (!NodePool::Pools(size)) return ::operator new(size);
    void* block = Pool().Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

[[gnu::noinline]] void* XMLBase::operator new(size_t size, const std::nothrow_t&) noexcept {
    if (!NodePool::Pools(size)) return ::operator new(size, std::nothrow);
    return Pool().Allocate(size);
}

[[gnu::noinline]] void XMLBase::operator delete(void* block, size_t size) noexcept {
    if (!block) return;
    if (!NodePool::Pools(size)) {
        ::operator delete(block);
        return;
    }
    Pool().Free(block, size);
}

void InternNames(const char* text, int length, InternedString& name, InternedString& lowerName) {
    while (length > 0 && IsXmlBlank(*text)) {
        ++text;
        --length;
    }
    while (length > 0 && IsXmlBlank(text[length - 1])) --length;
    // Names are short: interned from a zero-terminated copy on the stack, without a heap allocation.
    char local[128];
    std::string spill;
    char* copy = local;
    if (length >= static_cast<int>(sizeof local)) {
        spill.resize(static_cast<size_t>(length) + 1);
        copy = spill.data();
    }
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    name = InternedString(copy);
    bool changed = false;
    for (int i = 0; i < length; ++i) {
        const char lower = CP1251::ToLower(copy[i]);
        changed |= lower != copy[i];
        copy[i] = lower;
    }
    lowerName = changed ? InternedString(copy) : name;
}

namespace {

// What a query compares with: the handle of the trimmed name, lower-cased unless exact, and the text itself
// for the children that have no name.
struct NameKey {
    NameKey(const char* name, int exact) : exact(exact != 0), text(TrimmedName(name)) {
        if (!this->exact) text.MakeLower();
        handle = InternedString::FromString(text);
    }

    bool MatchesName(const InternedString& name, const InternedString& lowerName) const {
        return !handle.IsNull() && (exact ? name : lowerName) == handle;
    }
    bool MatchesValue(const String& value) const {
        return exact ? value.Equals(text) != 0 : CP1251::CompareNoCase(value.Text(), text.Text()) == 0;
    }

    bool exact;
    String text;
    InternedString handle;
};

}  // namespace

void XMLAttribute::SetName(const String& name) {
    InternNames(name.Text(), name.Length(), m_name, m_lowerName);
}

XMLNode::~XMLNode() {
    DetachChildren();
    if (m_parent) m_parent->m_children.Remove(this);
}

void XMLNode::SetName(const String& name) {
    InternNames(name.Text(), name.Length(), m_name, m_lowerName);
}

void XMLNode::DetachChildren() {
    // The last child first: blocks go back in the reverse order of their allocation, which the allocator
    // hands out again in the order of the next document's parse.
    for (int last = m_children.Count() - 1; last >= 0; --last) {
        XMLNode* child = GetChild(last);
        child->m_parent = nullptr;  // so it does not take itself out of the list being emptied
        delete child;
        m_children.RemoveAt(last);
    }
}

void XMLNode::Clear() {
    DetachChildren();
}

void XMLNode::LinkEndChild(XMLNode* child) {
    child->m_parent = this;
    child->m_indexHint = m_children.Count();
    m_children.Append(child);
}

XMLDocument* XMLNode::GetDocument() {
    for (XMLNode* node = this; node; node = node->m_parent) {
        if (node->GetType() == DOCUMENT) return static_cast<XMLDocument*>(node);
    }
    return nullptr;
}

void XMLNode::SetDocumentError(int32_t errorId) {
    if (XMLDocument* document = GetDocument()) document->SetError(errorId);
}

template <class Match>
XMLNode* XMLNode::NextMatching(const XMLNode* after, Match match) {
    const int count = m_children.Count();
    int start = 0;
    if (after && after->m_parent == this) {
        const int hint = after->m_indexHint;
        if (hint >= 0 && hint < count && m_children.GetAt(hint) == after) {
            start = hint + 1;
        } else {
            for (int i = 0; i < count; ++i) {
                if (m_children.GetAt(i) == after) {
                    start = i + 1;
                    break;
                }
            }
        }
    }
    for (int i = start; i < count; ++i) {
        XMLNode* child = GetChild(i);
        if (match(child)) return child;
    }
    return nullptr;
}

XMLElement* XMLNode::NextChildElement(const XMLNode* after) {
    return static_cast<XMLElement*>(
        NextMatching(after, [](XMLNode* child) { return child->GetType() == ELEMENT; }));
}

XMLElement* XMLNode::NextNamedChildElement(const XMLNode* after, const char* name, int exact) {
    const NameKey key(name, exact);
    return static_cast<XMLElement*>(NextMatching(after, [&key](XMLNode* child) {
        return child->GetType() == ELEMENT && key.MatchesName(child->m_name, child->m_lowerName);
    }));
}

XMLElement* XMLNode::NextNamedChildElement(const XMLNode* after, const String& name, int exact) {
    return NextNamedChildElement(after, name.Text(), exact);
}

XMLNode* XMLNode::NextChild(const XMLNode* after, const char* name, int exact) {
    const NameKey key(name, exact);
    return NextMatching(after, [&key](XMLNode* child) {
        const int32_t type = child->GetType();
        if (type == ELEMENT || type == DOCUMENT) return key.MatchesName(child->m_name, child->m_lowerName);
        return key.MatchesValue(child->m_value);
    });
}

XMLNode* XMLNode::NextChild(const XMLNode* after, const String& name, int exact) {
    return NextChild(after, name.Text(), exact);
}

void XMLNode::CopyTo(XMLNode* target) const {
    if (!target || target == this) return;
    target->Clear();
    const int count = m_children.Count();
    for (int i = 0; i < count; ++i) {
        // The list's cursor moves on reads; the tree itself is not changed.
        XMLNode* child = const_cast<XMLNode*>(this)->GetChild(i);
        if (XMLNode* copy = child->Clone()) target->LinkEndChild(copy);
    }
    target->m_name = m_name;
    target->m_lowerName = m_lowerName;
    target->m_value = m_value;
}

XMLDocument::XMLDocument(const char* fileName) {
    m_value = fileName;
    SetName(m_value);
}

XMLNode* XMLDocument::Clone() const {
    XMLDocument* copy = new XMLDocument;
    CopyTo(copy);
    return copy;
}

void XMLDocument::CopyTo(XMLNode* target) const {
    XMLNode::CopyTo(target);
    if (target && target->GetType() == DOCUMENT) static_cast<XMLDocument*>(target)->m_errorId = m_errorId;
}

int XMLDocument::LoadFile(const char* fileName) {
    // Copied first: the name may be this document's own value.
    const String name = fileName ? String(fileName) : m_value;
    Clear();
    m_errorId = XML_NO_ERROR;
    m_value = name;
    SetName(m_value);
    if (m_value.IsEmpty()) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    std::unique_ptr<VFSStream> file(VFS::OpenRead(m_value.Text()));
    if (!file) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    const int32_t size = file->GetSize();
    if (size <= 0) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!text || !file->Read(text.get(), size, nullptr)) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    text[size] = 0;
    Parse(text.get());
    return m_errorId == XML_NO_ERROR;
}

XMLElement::~XMLElement() {
    // Children were made after the attributes, so they go first (see DetachChildren).
    DetachChildren();
    ClearAttributes();
}

void XMLElement::ClearAttributes() {
    for (int last = m_attributes.Count() - 1; last >= 0; --last)
        delete static_cast<XMLAttribute*>(m_attributes.RemoveAt(last));
}

XMLNode* XMLElement::Clone() const {
    XMLElement* copy = new XMLElement;
    CopyTo(copy);
    return copy;
}

void XMLElement::CopyTo(XMLNode* target) const {
    XMLNode::CopyTo(target);
    if (!target || target == this || target->GetType() != ELEMENT) return;
    XMLElement* element = static_cast<XMLElement*>(target);
    element->ClearAttributes();
    const int count = m_attributes.Count();
    for (int i = 0; i < count; ++i) {
        const XMLAttribute* attribute = const_cast<XMLElement*>(this)->GetAttribute(i);
        XMLAttribute* copy = new XMLAttribute;
        copy->m_name = attribute->m_name;
        copy->m_lowerName = attribute->m_lowerName;
        copy->m_value = attribute->m_value;
        element->m_attributes.Append(copy);
    }
}

XMLAttribute* XMLElement::FindAttribute(const char* name, int exact) {
    const NameKey key(name, exact);
    const int count = m_attributes.Count();
    for (int i = 0; i < count; ++i) {
        XMLAttribute* attribute = GetAttribute(i);
        if (key.MatchesName(attribute->GetName(), attribute->GetLowerName())) return attribute;
    }
    return nullptr;
}

void XMLElement::StoreAttribute(XMLAttribute* parsed) {
    const int count = m_attributes.Count();
    for (int i = 0; i < count; ++i) {
        XMLAttribute* attribute = GetAttribute(i);
        if (attribute->m_lowerName == parsed->m_lowerName) {
            attribute->m_value = parsed->m_value;
            delete parsed;
            return;
        }
    }
    m_attributes.Append(parsed);
}

XMLNode* XMLText::Clone() const {
    XMLText* copy = new XMLText;
    CopyTo(copy);
    return copy;
}

XMLNode* XMLComment::Clone() const {
    XMLComment* copy = new XMLComment;
    CopyTo(copy);
    return copy;
}

XMLNode* XMLUnknown::Clone() const {
    XMLUnknown* copy = new XMLUnknown;
    CopyTo(copy);
    return copy;
}

XMLNode* XMLDeclaration::Clone() const {
    XMLDeclaration* copy = new XMLDeclaration;
    CopyTo(copy);
    return copy;
}

void XMLDeclaration::CopyTo(XMLNode* target) const {
    XMLNode::CopyTo(target);
    if (!target || target == this || target->GetType() != DECLARATION) return;
    XMLDeclaration* declaration = static_cast<XMLDeclaration*>(target);
    declaration->m_version = m_version;
    declaration->m_encoding = m_encoding;
    declaration->m_standalone = m_standalone;
}

}  // namespace XML
