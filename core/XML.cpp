// The XML reader's tree: the arena, names and values, ownership, queries, copies and loading a file. The
// parser is in XMLParse.cpp.
#include "core/XML.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/CodePage1251.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "core/XMLArena.h"

namespace XML {

// Holds an XML tree in memory and answers queries on it. An object sits either in its document's
// arena, where names are shared and texts are plain character ranges, or alone on the heap, where
// it owns both; OwnArena makes that choice for every name and value stored. Loading clears the old
// tree, reads the file into the arena and parses it in place, so values can point into the file's
// text. Lookups trim the wanted name, intern it and compare handles along the child list. Chunk,
// owner and cursor tables are shared by all documents, and clearing a tree must detach its nodes
// before the arena frees their memory.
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

// State shared with the parser. While its arena field is set, OwnArena returns that arena for
// every arena object without a lookup, so objects of another document's arena must not be given
// names or values during that time.
ParseContext g_parse;

namespace {

// The text without blanks at its ends.
String TrimmedName(const char* text) {
    // Null gives the empty text. For "  Gold " the start moves to "Gold ", length counts 5 and the
    // trailing blank brings it down to 4.
    if (!text) return String();
    while (IsXmlBlank(*text)) ++text;
    int length = 0;
    while (text[length]) ++length;
    while (length > 0 && IsXmlBlank(text[length - 1])) --length;
    return String(text, length);
}

// The text up to its first zero: values compare as the zero-terminated texts they are read as.
std::string_view UpToZero(std::string_view text) {
    // A value of five bytes "ab", zero, "cd" compares as "ab".
    const size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// Which arena each chunk belongs to, by the chunk's first address: what an attribute, which knows no parent,
// needs to find its document's memory. Never destroyed: documents held by static objects may go after every
// static of this file.
struct ChunkRecord {
    // One past the chunk's last byte, so an address equal to it is outside.
    uintptr_t end;
    Arena* arena;
};
std::map<uintptr_t, ChunkRecord>& Chunks() {
    static auto* chunks = new std::map<uintptr_t, ChunkRecord>;
    return *chunks;
}

// The documents that attributes made alone report their parse errors to.
std::unordered_map<const XMLAttribute*, XMLDocument*>& Owners() {
    // Keyed by address: the entry has to go when the attribute does, or a later attribute at the
    // same address would report to the wrong document. The document is held by plain pointer and
    // must outlive the attribute.
    static auto* owners = new std::unordered_map<const XMLAttribute*, XMLDocument*>;
    return *owners;
}

// GetChild remembers where the last walks over a few parents' children stopped, so that a loop over the
// indices costs one step per child.
struct ChildCursor {
    // Null marks a free slot; GetChild compares this with a real node, so a free slot is not
    // matched.
    const XMLNode* parent = nullptr;
    int index = 0;
    XMLNode* node = nullptr;
};
// Loops over up to four different parents can be nested and each keep its place. A fifth parent
// takes over a slot in turn, and the parent that lost it walks from its first child next time.
constexpr int kCursors = 4;
ChildCursor g_cursors[kCursors];
int g_nextCursor = 0;

// Needed whenever a child leaves the list: a cursor could point at the removed node, and the
// indices behind it shift. It also keeps a new node at a dead parent's address from inheriting the
// old cursor. Appending needs no such call, since earlier indices stay the same.
void ForgetCursors(const XMLNode* parent) {
    for (ChildCursor& cursor : g_cursors)
        if (cursor.parent == parent) cursor = ChildCursor();
}

void ForgetAllCursors() {
    for (ChildCursor& cursor : g_cursors) cursor = ChildCursor();
}

}  // namespace

// Initialized at compile time, so static objects in other files can use it before this file's
// statics are set up. Its address is what marks an object as unnamed; it is shared and must not be
// written or deleted.
constinit const NamePair g_noNames;

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Each character is one byte in this code page and lower-casing maps byte to byte, so texts of
    // different sizes cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CP1251::ToLower(a[i]) != CP1251::ToLower(b[i])) return false;
    return true;
}

void InternNames(const char* text, int length, InternedString& name, InternedString& lowerName) {
    // The length is tested before the character is read, so a null text with length 0 is accepted.
    while (length > 0 && IsXmlBlank(*text)) {
        ++text;
        --length;
    }
    while (length > 0 && IsXmlBlank(text[length - 1])) --length;
    // Names are short: interned from a zero-terminated copy on the stack, without a heap allocation.
    char local[128];
    std::string spill;
    char* copy = local;
    // A length of 127 still fits with its terminator; 128 and more go to the heap string, sized
    // one larger for the zero.
    if (length >= static_cast<int>(sizeof local)) {
        spill.resize(static_cast<size_t>(length) + 1);
        copy = spill.data();
    }
    if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length < 0 ? 0 : length] = 0;
    name = InternedString(copy);
    // Tells whether lower-casing altered a byte. "item" is interned once and both handles are the
    // same; "Item" needs a second interning for "item".
    bool changed = false;
    for (int i = 0; i < length; ++i) {
        const char lower = CP1251::ToLower(copy[i]);
        changed |= lower != copy[i];
        copy[i] = lower;
    }
    lowerName = changed ? InternedString(copy) : name;
}

void* Arena::NewChunk(size_t bytes) {
    // A block larger than the next chunk would be gets a chunk of its own.
    const bool dedicated = bytes > kLargestChunk / 2 || bytes > m_nextChunk;
    // A dedicated chunk has exactly the requested size. An ordinary one has the size next in line,
    // which doubles after each such chunk until it reaches kLargestChunk.
    const size_t size = dedicated ? bytes : m_nextChunk;
    char* chunk = new (std::nothrow) char[size];
    if (!chunk) return nullptr;
    m_chunks.push_back(chunk);
    const auto start = reinterpret_cast<uintptr_t>(chunk);
    // Registers the address range so that Arena::Of can find this arena from any object in the
    // chunk. Reset removes the entry before freeing the memory.
    Chunks()[start] = ChunkRecord{start + size, this};
    if (dedicated) return chunk;  // the current chunk goes on serving small requests
    m_nextChunk = std::min(m_nextChunk * 2, kLargestChunk);
    m_cursor = chunk + bytes;
    m_left = size - bytes;
    return chunk;
}

const char* Arena::CopyText(std::string_view text) {
    // An empty text takes no arena memory, which also keeps null free to mean that the allocation
    // failed. The copy has no terminator, so callers must keep the length.
    if (text.empty()) return "";
    char* copy = static_cast<char*>(Allocate(text.size()));
    if (copy) std::memcpy(copy, text.data(), text.size());
    return copy;
}

const NamePair* Arena::Names(const char* text, int length) {
    while (length > 0 && IsXmlBlank(*text)) {
        ++text;
        --length;
    }
    while (length > 0 && IsXmlBlank(text[length - 1])) --length;
    // A name that is empty or all blanks gets the shared empty pair, so unnamed objects add
    // nothing to the name table.
    if (length <= 0) return &g_noNames;
    return TrimmedNames(text, length);
}

// The text must be trimmed and not empty. The match is by exact bytes, so "Item" and "item" get
// two pairs, whose lower-case handles are equal. Null means no memory for a new pair.
const NamePair* Arena::FindNames(const char* text, int length) {
    const std::string_view key(text, static_cast<size_t>(length));
    // A set keeps two recent names, the latest in front. A hit on the second swaps the two; a miss
    // moves the front one back and puts the name looked up in front, so two names alternating in
    // one set both stay.
    RecentName* set = m_recentNames[RecentSet(text, length)];
    const auto same = [&](std::string_view recent) {
        return recent.size() == key.size() && SameBytes(recent.data(), key.data(), key.size());
    };
    if (same(set[1].text)) {
        std::swap(set[0], set[1]);
        return set[0].pair;
    }
    set[1] = set[0];
    const auto found = m_names.find(key);
    if (found != m_names.end()) {
        set[0] = {found->first, found->second};
        return found->second;
    }
    auto* pair = new (std::nothrow) NamePair;
    if (!pair) {
        // The old front entry has already moved to the second place, so the front is emptied
        // rather than left as a duplicate.
        set[0] = RecentName();
        return nullptr;
    }
    InternNames(text, length, pair->name, pair->lowerName);
    // Keyed by the interned text, which lives as long as the pair.
    const std::string_view own(pair->name.Text(), static_cast<size_t>(length));
    pair->written = own;
    m_names.emplace(own, pair);
    set[0] = {own, pair};
    return pair;
}

// The arena owns the String and deletes it in Reset, so an object in the arena must not delete it.
String* Arena::NewString(std::string_view text) {
    auto* string = new String(text.data(), static_cast<int>(text.size()));
    m_strings.push_back(string);
    return string;
}

// Called when a declaration is destroyed before its arena. Without it Reset would destroy the
// declaration's three texts a second time.
void Arena::Forget(XMLDeclaration* declaration) {
    for (XMLDeclaration*& kept : m_declarations)
        if (kept == declaration) kept = nullptr;
}

void Arena::Reset() {
    // Cursors hold plain node pointers and do not know their arena, so all are dropped, those of
    // other documents included. That costs the others only a walk from the first child.
    ForgetAllCursors();
    for (String* string : m_strings) delete string;
    m_strings.clear();
    // These texts are members of objects lying inside the chunks, so they must be destroyed before
    // the chunks are freed.
    for (XMLDeclaration* declaration : m_declarations)
        if (declaration) declaration->DestroyFields();
    m_declarations.clear();
    for (auto& [text, pair] : m_names) delete pair;
    m_names.clear();
    // The recent entries point at the pairs just deleted; left in place, the next lookup could
    // return one of them.
    for (RecentName(&set)[2] : m_recentNames) set[0] = set[1] = RecentName();
    for (char* chunk : m_chunks) {
        Chunks().erase(reinterpret_cast<uintptr_t>(chunk));
        delete[] chunk;
    }
    m_chunks.clear();
    m_cursor = nullptr;
    m_left = 0;
    m_nextChunk = kFirstChunk;
}

Arena* Arena::Of(const void* object) {
    const auto address = reinterpret_cast<uintptr_t>(object);
    const auto& chunks = Chunks();
    // Finds the first chunk starting after the address and steps back one. With chunks 1000 to
    // 1500 and 3000 to 3400, address 1200 steps back from 3000 to 1000 and lies below 1500, so it
    // belongs there; 1600 steps back to the same chunk but lies past its end and gives null.
    auto after = chunks.upper_bound(address);
    if (after == chunks.begin()) return nullptr;
    --after;
    return address < after->second.end ? after->second.arena : nullptr;
}

namespace {

// What a query compares with: the handle of the trimmed name, lower-cased unless exact, and the text itself
// for the children that have no name.
struct NameKey {
    NameKey(const char* name, int exact) : exact(exact != 0), text(TrimmedName(name)) {
        // The parameter hides the member of the same name, hence this->. The text is lower-cased
        // before it is interned, so the handle can be compared with lowerName directly.
        if (!this->exact) text.MakeLower();
        handle = InternedString::FromString(text);
    }

    bool MatchesName(const NamePair& names) const {
        // Interned handles are equal when the texts are, so no characters are compared. A null
        // handle is refused first, or it would match the children without a name.
        return !handle.IsNull() && (exact ? names.name : names.lowerName) == handle;
    }
    bool MatchesValue(std::string_view value) const {
        // Only the wanted text was trimmed: a query for " Gold " finds the value "Gold" but not
        // the value " Gold ". Unlike names, an empty query does match an empty value.
        value = UpToZero(value);
        const std::string_view wanted(text.Text(), static_cast<size_t>(text.Length()));
        return exact ? value == wanted : EqualNoCase(value, wanted);
    }

    bool exact;
    String text;
    InternedString handle;
};

}  // namespace

void* XMLBase::operator new(size_t size) {
    return ::operator new(size);
}

void* XMLBase::operator new(size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}

void XMLBase::operator delete(void* block, size_t) noexcept {
    ::operator delete(block);
}

// Delete expressions on these objects come here with the destructor not yet run. The flag has to
// be read first, because the object's fields are gone once the destructor returns.
void XMLBase::operator delete(XMLBase* object, std::destroying_delete_t) noexcept {
    const bool inArena = object->InArena();
    object->~XMLBase();
    if (!inArena) ::operator delete(object);
}

Arena* XMLBase::OwnArena() const {
    if (!InArena()) return nullptr;
    // The parser's arena spares the search through the chunk table for each name and value stored
    // while parsing.
    return g_parse.arena ? g_parse.arena : Arena::Of(this);
}

std::string_view XMLBase::ValueView() const {
    if (m_flags & kStringValue)
        return std::string_view(m_string->Text(), static_cast<size_t>(m_string->Length()));
    return std::string_view(m_chars, m_length);
}

const String& XMLBase::ValueString() const {
    if (!(m_flags & kStringValue)) {
        // The range is taken before m_string is assigned, since both share the same union storage.
        // After the flag is set m_length no longer counts, and later calls return the same String.
        const std::string_view text(m_chars, m_length);
        Arena* arena = OwnArena();
        m_string = arena ? arena->NewString(text) : new String(text.data(), static_cast<int>(text.size()));
        m_flags |= kStringValue;
    }
    return *m_string;
}

void XMLBase::StoreValue(std::string_view text, bool borrow) {
    // Once a String exists it is assigned to and kept, so a reference handed out by ValueString
    // sees the new value. The temporary is built first, which allows the new text to be part of
    // the old one. Borrowing is ignored here and for heap objects.
    if (m_flags & kStringValue) {
        *m_string = String(text.data(), static_cast<int>(text.size()));
        return;
    }
    Arena* arena = OwnArena();
    if (!arena) {
        m_string = new String(text.data(), static_cast<int>(text.size()));
        m_flags |= kStringValue;
        return;
    }
    // A borrowed text is kept as a pointer only. When copying fails for lack of memory the value
    // becomes empty, with length 0 to match.
    const char* chars = borrow || text.empty() ? text.data() : arena->CopyText(text);
    m_chars = chars ? chars : "";
    m_length = chars ? static_cast<uint32_t>(text.size()) : 0;
}

void XMLBase::StoreNames(const char* text, int length) {
    if (Arena* arena = OwnArena()) {
        // Without memory for a new pair the object keeps the names it had.
        if (const NamePair* names = arena->Names(text, length)) m_names = names;
        return;
    }
    // A heap object owns its pair and may change it in place, but the shared empty pair must be
    // replaced by an own one first.
    if (m_names == &g_noNames) m_names = new NamePair;
    auto* own = const_cast<NamePair*>(m_names);
    InternNames(text, length, own->name, own->lowerName);
}

void XMLBase::CopyValueAndNames(const XMLBase& from) {
    if (Arena* arena = OwnArena()) {
        const InternedString& name = from.m_names->name;
        if (const NamePair* names = arena->Names(name.Text(), name.Length())) m_names = names;
    } else if (from.m_names != &g_noNames || m_names != &g_noNames) {
        if (m_names == &g_noNames) m_names = new NamePair;
        auto* own = const_cast<NamePair*>(m_names);
        own->name = from.m_names->name;
        own->lowerName = from.m_names->lowerName;
    }
    if (&from != this) StoreValue(from.ValueView(), false);
}

// For heap objects only: an arena object's String and names belong to the arena, and deleting them
// here would free them twice. The fields are left as in a new, empty object.
void XMLBase::ReleaseOwnStorage() {
    if (m_flags & kStringValue) delete m_string;
    m_chars = "";
    m_length = 0;
    m_flags &= ~kStringValue;
    if (m_names != &g_noNames) delete m_names;
    m_names = &g_noNames;
}

XMLAttribute::XMLAttribute(XMLDocument* owner) {
    if (owner) {
        Owners()[this] = owner;
        // Lets the destructor skip the table for attributes made without an owner, such as those
        // in an element's array.
        m_flags |= kHasOwner;
    }
}

XMLAttribute::~XMLAttribute() {
    if (m_flags & kHasOwner) Owners().erase(this);
    if (!InArena()) ReleaseOwnStorage();
}

void XMLAttribute::SetName(const String& name) {
    StoreNames(name.Text(), name.Length());
}

// Called by XMLAttribute::Parse (XMLParse.cpp) on failure.
void ReportAttributeError(const XMLAttribute* attribute) {
    const auto found = Owners().find(attribute);
    // An attribute without an owner has no entry, and its failure is then told only by what Parse
    // returns.
    if (found != Owners().end()) found->second->SetError(XML_ERROR_READING_ATTRIBUTES);
}

XMLNode::~XMLNode() {
    DetachChildren();
    // A node can have a parent without being in its list yet, as with a child-to-be, so the flag
    // is checked too. Children dropped by DetachChildren have neither and skip the search.
    if (m_parent && (m_flags & kLinked)) m_parent->Unlink(this);
    if (!InArena()) ReleaseOwnStorage();
}

void XMLNode::SetName(const String& name) {
    StoreNames(name.Text(), name.Length());
}

void XMLNode::DetachChildren() {
    XMLNode* child = m_firstChild;
    // The list is emptied before any child is deleted, so code run by a child's destructor finds a
    // parent without children. The next pointer is read before the child goes.
    m_firstChild = nullptr;
    m_count = 0;
    ForgetCursors(this);
    while (child) {
        XMLNode* next = child->m_next;
        child->m_parent = nullptr;  // so it does not take itself out of the list being emptied
        child->m_flags &= ~kLinked;
        // A child in an arena stays there until the arena goes; only its destructor's work would be lost,
        // and it has none to do.
        if (!child->InArena()) delete child;
        child = next;
    }
}

void XMLNode::Clear() {
    // A document also resets its arena, which gives the memory back. For any other node, children
    // in an arena are only detached and their memory stays in use until the arena is reset.
    if (GetType() == DOCUMENT) {
        static_cast<XMLDocument*>(this)->ClearTree();
    } else {
        DetachChildren();
    }
}

XMLNode* XMLNode::LastChild() {
    XMLNode* last = m_firstChild;
    while (last && last->m_next) last = last->m_next;
    return last;
}

void XMLNode::Unlink(XMLNode* child) {
    // Follows the address of each link instead of the node, so removing the first child needs no
    // case of its own. A node that is not in the list leaves the count unchanged.
    XMLNode** link = &m_firstChild;
    while (*link && *link != child) link = &(*link)->m_next;
    if (!*link) return;
    *link = child->m_next;
    child->m_next = nullptr;
    child->m_flags &= ~kLinked;
    --m_count;
    ForgetCursors(this);
}

XMLNode* XMLNode::GetChild(int i) {
    // Also guarantees that the walk below does not run off the end of the list.
    if (i < 0 || i >= GetChildCount()) return nullptr;
    ChildCursor* slot = nullptr;
    XMLNode* node = m_firstChild;
    int at = 0;
    for (ChildCursor& cursor : g_cursors) {
        if (cursor.parent != this) continue;
        slot = &cursor;
        // The list links forward only. With the cursor at index 5, child 7 is two steps away, but
        // child 3 is reached from the first child in three.
        if (cursor.index <= i) {
            node = cursor.node;
            at = cursor.index;
        }
    }
    for (; at < i; ++at) node = node->m_next;
    if (!slot) {
        slot = &g_cursors[g_nextCursor];
        g_nextCursor = (g_nextCursor + 1) % kCursors;
    }
    *slot = ChildCursor{this, i, node};
    return node;
}

Arena* XMLNode::ChildArena() {
    // A document lies on the heap itself, so OwnArena would give null for it although its children
    // belong in its arena.
    if (GetType() == DOCUMENT) return static_cast<XMLDocument*>(this)->TreeArena();
    return OwnArena();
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
    // A node that has been unlinked, or belongs elsewhere, restarts the search at the first child;
    // a loop that removes the child it stands on would begin again. The node is read here, so it
    // must still exist.
    XMLNode* child =
        after && after->m_parent == this && (after->m_flags & kLinked) ? after->m_next : m_firstChild;
    for (; child; child = child->m_next)
        if (match(child)) return child;
    return nullptr;
}

XMLElement* XMLNode::NextChildElement(const XMLNode* after) {
    return static_cast<XMLElement*>(
        NextMatching(after, [](XMLNode* child) { return child->GetType() == ELEMENT; }));
}

XMLElement* XMLNode::NextNamedChildElement(const XMLNode* after, const char* name, int exact) {
    // Trimmed and interned once per call and then compared with each child by handle.
    const NameKey key(name, exact);
    return static_cast<XMLElement*>(NextMatching(after, [&key](XMLNode* child) {
        return child->GetType() == ELEMENT && key.MatchesName(*child->m_names);
    }));
}

XMLElement* XMLNode::NextNamedChildElement(const XMLNode* after, const String& name, int exact) {
    return NextNamedChildElement(after, name.Text(), exact);
}

XMLNode* XMLNode::NextChild(const XMLNode* after, const char* name, int exact) {
    const NameKey key(name, exact);
    return NextMatching(after, [&key](XMLNode* child) {
        const int32_t type = child->GetType();
        if (type == ELEMENT || type == DOCUMENT) return key.MatchesName(*child->m_names);
        return key.MatchesValue(child->ValueView());
    });
}

XMLNode* XMLNode::NextChild(const XMLNode* after, const String& name, int exact) {
    return NextChild(after, name.Text(), exact);
}

XMLNode* XMLNode::CloneIn(Arena* arena) const {
    XMLNode* copy = MakeEmpty(arena);
    // CopyTo is virtual, so attributes and declaration texts are copied along with the children.
    // Null is returned when the node could not be made.
    if (copy) CopyTo(copy);
    return copy;
}

void XMLNode::CopyTo(XMLNode* target) const {
    // Copying onto itself must stop here, since clearing the target would destroy the source.
    if (!target || target == this) return;
    target->Clear();
    // Fetched once after clearing and passed down, so the whole copied subtree lands where the
    // target keeps its children. A child that cannot be made is left out and the rest are still
    // copied.
    Arena* arena = target->ChildArena();
    XMLNode* last = nullptr;
    for (const XMLNode* child = m_firstChild; child; child = child->m_next) {
        if (XMLNode* copy = child->CloneIn(arena)) target->LinkAfter(copy, last);
    }
    target->CopyValueAndNames(*this);
}

XMLDocument::XMLDocument(const char* fileName) {
    const std::string_view name = fileName ? std::string_view(fileName) : std::string_view();
    StoreValue(name, false);
    // The name loses blanks at its ends while the value keeps the file name as given.
    StoreNames(name.data(), static_cast<int>(name.size()));
}

XMLDocument::~XMLDocument() {
    // The tree must go while the arena still exists, because detaching reads nodes that lie in it.
    // The base destructor then finds no children left.
    ClearTree();
    delete m_arena;
}

Arena* XMLDocument::TreeArena() {
    if (!m_arena) m_arena = new (std::nothrow) Arena;
    return m_arena;
}

void XMLDocument::ClearTree() {
    // Comes before the reset: it walks nodes in the arena's memory and deletes children that were
    // made on the heap.
    DetachChildren();
    if (m_arena) m_arena->Reset();
}

XMLNode* XMLDocument::MakeEmpty(Arena*) const {
    // The arena is ignored: a document is made on the heap even as part of a copy, and makes an
    // arena of its own for its tree.
    return new (std::nothrow) XMLDocument;
}

XMLNode* XMLDocument::Clone() const {
    return CloneIn(nullptr);
}

void XMLDocument::CopyTo(XMLNode* target) const {
    XMLNode::CopyTo(target);
    if (target && target->GetType() == DOCUMENT) static_cast<XMLDocument*>(target)->m_errorId = m_errorId;
}

const char* XMLDocument::Parse(const char* text) {
    return ParseText(text, false);
}

int XMLDocument::LoadFile(const char* fileName) {
    // Copied first: the name may be this document's own value.
    const std::string name(fileName ? std::string_view(fileName) : ValueView());
    ClearTree();
    // Must be cleared here, since success at the end is judged by this id alone and an old error
    // would fail a good load.
    m_errorId = XML_NO_ERROR;
    StoreValue(name, false);
    StoreNames(name.data(), static_cast<int>(name.size()));
    if (name.empty()) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    std::unique_ptr<VFSStream> file(VFS::OpenRead(ValueString().Text()));
    if (!file) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    const int32_t size = file->GetSize();
    // An empty file is reported as one that could not be opened.
    if (size <= 0) {
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    Arena* arena = TreeArena();
    if (!arena) {
        m_errorId = XML_ERROR_OUT_OF_MEMORY;
        return 0;
    }
    // The text stays with the tree, whose texts point into it.
    char* text = static_cast<char*>(arena->Allocate(static_cast<size_t>(size) + 1));
    if (!text || !file->Read(text, size, nullptr)) {
        // The tree is still empty at this point, so the reset only frees the text's memory.
        arena->Reset();
        m_errorId = XML_ERROR_OPENING_FILE;
        return 0;
    }
    file.reset();
    // The parser reads up to a zero, which is why one byte more than the file's size was
    // allocated.
    text[size] = 0;
    ParseText(text, true);
    return m_errorId == XML_NO_ERROR;
}

XMLElement::~XMLElement() {
    DetachChildren();
    ClearAttributes();
}

XMLNode* XMLElement::MakeEmpty(Arena* arena) const {
    return MakeObject<XMLElement>(arena);
}

XMLNode* XMLElement::Clone() const {
    return CloneIn(nullptr);
}

void XMLElement::ClearAttributes() {
    XMLAttribute* attributes = m_attributes;
    if (!attributes) return;
    m_attributes = nullptr;
    // Arena attributes own nothing to release; the old array's memory stays in the arena until it
    // is reset.
    if (InArena()) return;
    bool last = false;
    for (XMLAttribute* attribute = attributes; !last; ++attribute) {
        // The mark is read before the attribute is destroyed. The whole array is one block, so the
        // attributes are destroyed singly and the memory is freed once.
        last = (attribute->m_flags & kLastAttribute) != 0;
        attribute->~XMLAttribute();
    }
    ::operator delete(attributes);
}

int XMLElement::GetAttributeCount() const {
    if (!m_attributes) return 0;
    int count = 1;
    // The array stores no length. With the mark on the third attribute, the count starts at 1 and
    // is raised twice, to 3.
    for (const XMLAttribute* attribute = m_attributes; !(attribute->m_flags & kLastAttribute); ++attribute)
        ++count;
    return count;
}

XMLAttribute* XMLElement::GetAttribute(int i) {
    if (i < 0 || !m_attributes) return nullptr;
    XMLAttribute* attribute = m_attributes;
    // With two attributes and i = 2, the first step is allowed, the second starts at the marked
    // attribute and gives null.
    for (; i > 0; --i, ++attribute)
        if (attribute->m_flags & kLastAttribute) return nullptr;
    return attribute;
}

void XMLElement::AppendAttributeTexts(std::vector<AttributeText>& texts) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const XMLAttribute& attribute = m_attributes[i];
        const InternedString& name = attribute.m_names->name;
        // The views point into this element's storage and hold only until its attributes change.
        texts.push_back(
            {std::string_view(name.Text(), static_cast<size_t>(name.Length())), attribute.ValueView()});
    }
}

void XMLElement::AddAttributes(const AttributeText* added, int count, bool stable) {
    if (count <= 0 || AddFirstAttributes(added, count, stable)) return;
    MergeAttributes(added, count, stable);
}

void XMLElement::MergeAttributes(const AttributeText* added, int count, bool stable) {
    // The attributes there already, then each added one merged in by its lower name.
    static std::vector<AttributeText> merged;
    merged.clear();
    AppendAttributeTexts(merged);
    const int existing = static_cast<int>(merged.size());
    for (int i = 0; i < count; ++i) {
        bool found = false;
        for (AttributeText& kept : merged) {
            // With Name="a" id="1" present and ID="2" x="3" added, the result is Name="a" id="2"
            // x="3": the old spelling and position stay and the value is replaced.
            if (EqualNoCase(kept.name, added[i].name)) {
                kept.value = added[i].value;
                found = true;
                break;
            }
        }
        if (!found) merged.push_back(added[i]);
    }
    Arena* arena = OwnArena();
    const size_t bytes = merged.size() * sizeof(XMLAttribute);
    void* block = arena ? arena->Allocate(bytes) : ::operator new(bytes, std::nothrow);
    if (!block) {
        SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
        return;
    }
    auto* attributes = static_cast<XMLAttribute*>(block);
    for (size_t i = 0; i < merged.size(); ++i) {
        XMLAttribute* attribute = ::new (attributes + i) XMLAttribute;
        // Set before the name and value are stored, since both look at the flag to choose between
        // the arena and the heap.
        if (arena) attribute->m_flags |= kInArena;
        attribute->StoreNames(merged[i].name.data(), static_cast<int>(merged[i].name.size()));
        // Values of attributes there already lie in this element's storage: copied, as are added ones that
        // are not stable.
        attribute->StoreValue(merged[i].value, stable && i >= static_cast<size_t>(existing));
    }
    attributes[merged.size() - 1].m_flags |= kLastAttribute;
    // Only now may the old array go: the merged views point into it until the new attributes have
    // their copies. A failed allocation above leaves the old attributes as they were.
    ClearAttributes();
    m_attributes = attributes;
}

bool XMLElement::AddFirstAttributes(const AttributeText* added, int count, bool stable) {
    Arena* arena = OwnArena();
    // Null memory aside, the quick way needs an empty element, as it has no old values to merge.
    if (!arena || m_attributes) return false;
    // Each name's shared pair, a repeated name (in any case) found by its lower-case form: the first spelling
    // stays and the last value wins.
    // Plain fields: the array on the stack is not cleared first.
    struct Unique {
        const NamePair* names;
        const char* value;
        size_t length;
    };
    constexpr int kOnStack = 16;
    Unique onStack[kOnStack];
    std::vector<Unique> onHeap;
    Unique* unique = onStack;
    // Up to 16 attributes need no heap allocation; 17 or more use the vector.
    if (count > kOnStack) {
        onHeap.resize(static_cast<size_t>(count));
        unique = onHeap.data();
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // The names have no blanks at their ends: read as names, or an attribute's own interned name.
        const std::string_view name = added[i].name;
        const NamePair* names =
            name.empty() ? &g_noNames : arena->TrimmedNames(name.data(), static_cast<int>(name.size()));
        // Nothing in the element has changed yet, so AddAttributes can still go on to
        // MergeAttributes.
        if (!names) return false;
        int same = 0;
        while (same < kept && unique[same].names->lowerName != names->lowerName) ++same;
        // For a="1" b="2" A="3" the third finds the first by its lower-case handle, leaving a="3"
        // b="2" and kept at 2.
        if (same < kept) {
            unique[same].value = added[i].value.data();
            unique[same].length = added[i].value.size();
        } else {
            unique[kept++] = {names, added[i].value.data(), added[i].value.size()};
        }
    }
    void* block = arena->Allocate(static_cast<size_t>(kept) * sizeof(XMLAttribute));
    if (!block) {
        SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
        // True although nothing was added: the error is already set, and false would make
        // AddAttributes try the merge.
        return true;
    }
    auto* attributes = static_cast<XMLAttribute*>(block);
    for (int i = 0; i < kept; ++i) {
        XMLAttribute* attribute = ::new (attributes + i) XMLAttribute;
        attribute->m_flags |= kInArena;
        attribute->m_names = unique[i].names;
        const std::string_view value(unique[i].value, unique[i].length);
        if (stable) {
            // As StoreValue keeps a borrowed text.
            attribute->m_chars = value.data() ? value.data() : "";
            attribute->m_length = value.data() ? static_cast<uint32_t>(value.size()) : 0;
        } else {
            attribute->StoreValue(value, false);
        }
    }
    // AddAttributes lets only positive counts through, so at least one attribute was kept and this
    // index is valid.
    attributes[kept - 1].m_flags |= kLastAttribute;
    m_attributes = attributes;
    return true;
}

void XMLElement::CopyTo(XMLNode* target) const {
    XMLNode::CopyTo(target);
    if (!target || target == this || target->GetType() != ELEMENT) return;
    auto* element = static_cast<XMLElement*>(target);
    element->ClearAttributes();
    std::vector<AttributeText> texts;
    AppendAttributeTexts(texts);
    // Not stable: the source may be changed or deleted before the copy, so the values are copied.
    element->AddAttributes(texts.data(), static_cast<int>(texts.size()), false);
}

XMLAttribute* XMLElement::FindAttribute(const char* name, int exact) {
    const NameKey key(name, exact);
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        // The pointer returned leads into the element's array and is stale once attributes are
        // added or cleared.
        if (key.MatchesName(*m_attributes[i].m_names)) return &m_attributes[i];
    }
    return nullptr;
}

XMLNode* XMLText::MakeEmpty(Arena* arena) const {
    return MakeObject<XMLText>(arena);
}

XMLNode* XMLText::Clone() const {
    return CloneIn(nullptr);
}

XMLNode* XMLComment::MakeEmpty(Arena* arena) const {
    return MakeObject<XMLComment>(arena);
}

XMLNode* XMLComment::Clone() const {
    return CloneIn(nullptr);
}

XMLNode* XMLUnknown::MakeEmpty(Arena* arena) const {
    return MakeObject<XMLUnknown>(arena);
}

XMLNode* XMLUnknown::Clone() const {
    return CloneIn(nullptr);
}

XMLDeclaration::~XMLDeclaration() {
    // The three texts are destroyed right after this body, so the arena has to drop the
    // declaration now. A declaration on the heap is in no arena's list.
    if (InArena()) {
        if (Arena* arena = OwnArena()) arena->Forget(this);
    }
}

void XMLDeclaration::DestroyFields() {
    std::destroy_at(&m_version);
    std::destroy_at(&m_encoding);
    std::destroy_at(&m_standalone);
}

XMLNode* XMLDeclaration::MakeEmpty(Arena* arena) const {
    return MakeObject<XMLDeclaration>(arena);
}

XMLNode* XMLDeclaration::Clone() const {
    return CloneIn(nullptr);
}

void XMLDeclaration::CopyTo(XMLNode* target) const {
    // Clears the target and copies what every node has; the three texts follow only when the
    // target is a declaration too.
    XMLNode::CopyTo(target);
    if (!target || target == this || target->GetType() != DECLARATION) return;
    auto* declaration = static_cast<XMLDeclaration*>(target);
    declaration->m_version = m_version;
    declaration->m_encoding = m_encoding;
    declaration->m_standalone = m_standalone;
}

}  // namespace XML
