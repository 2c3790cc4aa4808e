// The XML reader's parser: the text helpers and the parse operation of every node kind. The texts are
// zero-terminated; "the end of the text" is the terminating zero.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage1251.h"
#include "core/XML.h"
#include "core/XMLArena.h"

namespace XML {

namespace {

struct EntityRecord {
    const char* text;
    int length;
    char character;
};

// Searched in this order.
constexpr EntityRecord XMLEntity[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

// What each byte can be in a name, one look-up a character: a letter or '_' begins one; letters, digits, '_',
// '-', '.' and ':' go on.
struct XmlNameClasses {
    static constexpr uint8_t kStart = 1;
    static constexpr uint8_t kPart = 2;
    uint8_t bits[256] = {};
};

const XmlNameClasses g_xmlNameClasses = [] {
    XmlNameClasses classes;
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        if (CP1251::IsAlpha(c) || c == '_') classes.bits[i] |= XmlNameClasses::kStart;
        if (CP1251::IsAlnum(c) || c == '_' || c == '-' || c == '.' || c == ':')
            classes.bits[i] |= XmlNameClasses::kPart;
    }
    return classes;
}();

bool StartsXmlName(char c) {
    return (g_xmlNameClasses.bits[static_cast<unsigned char>(c)] & XmlNameClasses::kStart) != 0;
}

bool GoesOnXmlName(char c) {
    return (g_xmlNameClasses.bits[static_cast<unsigned char>(c)] & XmlNameClasses::kPart) != 0;
}

// The first position at or after p whose character `keep` refuses (the end of the text always is), four
// characters a round: the loops over names, blanks and plain text pass most of a document's bytes.
template <class Keep>
const char* ScanWhile(const char* p, Keep keep) {
    for (;; p += 4) {
        if (!keep(p[0])) return p;
        if (!keep(p[1])) return p + 1;
        if (!keep(p[2])) return p + 2;
        if (!keep(p[3])) return p + 3;
    }
}

// Blanks by byte: the indentation between tags is passed at one look-up a character.
struct XmlBlanks {
    bool blank[256] = {};
};

const XmlBlanks g_xmlBlanks = [] {
    XmlBlanks blanks;
    for (int c = 0; c < 256; ++c) blanks.blank[c] = IsXmlBlank(static_cast<char>(c));
    return blanks;
}();

const char* PassBlanks(const char* p) {
    return ScanWhile(p, [](char c) { return g_xmlBlanks.blank[static_cast<unsigned char>(c)]; });
}

}  // namespace

// Null for no position or the end of the text; otherwise the first character that is not a blank (which may
// be the end of the text).
const char* SkipBlanks(const char* text) {
    if (!text || !*text) return nullptr;
    return PassBlanks(text);
}

// True when the text begins with the pattern: the first character always compared without regard to case,
// the others exactly or without regard to case. An empty text matches nothing.
bool MatchText(const char* text, const char* pattern, bool exact) {
    if (!text || !*text) return false;
    if (CP1251::ToLower(*text) != CP1251::ToLower(*pattern)) return false;
    for (++text, ++pattern; *pattern; ++text, ++pattern) {
        if (exact ? *text != *pattern : CP1251::ToLower(*text) != CP1251::ToLower(*pattern)) return false;
    }
    return true;
}

// A name: a letter or '_', then letters, digits, '_', '-', '.' and ':'. The position after it, or null when
// the text does not begin a name.
const char* ReadXmlName(const char* text) {
    if (!text || !StartsXmlName(*text)) return nullptr;
    return ScanWhile(text + 1, GoesOnXmlName);
}

namespace {

// A character of a hexadecimal reference: a digit gives its value, a letter its place in the alphabet plus 9;
// anything else counts as 0.
int ReferenceDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

}  // namespace

// Decodes the entity at the '&' of text into character; returns the position after it. An entity that is not
// recognised gives the '&' itself.
const char* DecodeEntity(const char* text, char& character) {
    if (text[1] == '#' && text[2] == 'x' && text[3] && text[4]) {
        character = static_cast<char>((16 * ReferenceDigit(text[3]) + ReferenceDigit(text[4])) & 0xff);
        // The reference ends with ';'; anything else there (the end of the text, a '<') is left to be read.
        return text[5] == ';' ? text + 6 : text + 5;
    }
    // The named entities differ by their second and third letters: at most one can match, so only its
    // record is compared (a zero ends the text before any mismatch is passed).
    for (const EntityRecord& entity : XMLEntity) {
        if (text[1] != entity.text[1] || text[2] != entity.text[2]) continue;
        int i = 3;
        while (i < entity.length && text[i] == entity.text[i]) ++i;
        if (i == entity.length) {
            character = entity.character;
            return text + entity.length;
        }
        break;
    }
    character = '&';
    return text + 1;
}

namespace {

// The bytes that end a run of plain text: a quote for attribute values (not condensed), '<' for the texts
// between tags (condensed); each also '&' and the end of the text, and the condensed one every blank. A run
// is then passed at one look-up a byte.
struct XmlRunEnds {
    bool quote[256] = {};
    bool apostrophe[256] = {};
    bool tag[256] = {};
};

const XmlRunEnds g_xmlRunEnds = [] {
    XmlRunEnds ends;
    for (bool* table : {ends.quote, ends.apostrophe, ends.tag})
        table[static_cast<unsigned char>('&')] = table[0] = true;
    ends.quote[static_cast<unsigned char>('"')] = true;
    ends.apostrophe[static_cast<unsigned char>('\'')] = true;
    ends.tag[static_cast<unsigned char>('<')] = true;
    for (int c = 0; c < 256; ++c) ends.tag[c] |= IsXmlBlank(static_cast<char>(c));
    return ends;
}();

const char* SkipRun(const char* p, const bool* ends) {
    return ScanWhile(p, [ends](char c) { return !ends[static_cast<unsigned char>(c)]; });
}

std::string_view Range(const char* from, const char* to) {
    return std::string_view(from, static_cast<size_t>(to - from));
}

bool IsBlankText(std::string_view text) {
    for (char c : text) {
        if (!IsXmlBlank(c)) return false;
    }
    return true;
}

// Scratch space for the texts being read; parsing is main-thread only and never re-enters a text read.
std::string& Scratch() {
    static std::string scratch;
    return scratch;
}

// A text read up to its end: its characters, and where the end (or the end of the whole text) is.
struct ReadResult {
    const char* end;
    std::string_view value;
    bool decoded;  // the value lies in the scratch space, not in the source
};

// Where a text that reading changes (an entity decoded, a run of blanks condensed) goes. The text of a
// document loaded from a file is the document's own and nothing reads it again once it is parsed, and a text
// never grows when read: it is written over its own source, which it may then stay in. Any other goes to the
// scratch space.
class TextOut {
public:
    // What was read so far needs no change: the source's [start, end).
    TextOut(const char* start, const char* end) {
        if (g_parse.borrow) {
            m_start = const_cast<char*>(start);
            m_write = m_start + (end - start);
        } else {
            m_scratch = &Scratch();
            m_scratch->assign(start, end);
        }
    }
    void Put(char c) {
        if (m_write) {
            *m_write++ = c;
        } else {
            m_scratch->push_back(c);
        }
    }
    void Append(const char* from, const char* to) {
        if (m_write) {
            // The read position is never behind the written one.
            std::memmove(m_write, from, static_cast<size_t>(to - from));
            m_write += to - from;
        } else {
            m_scratch->append(from, to);
        }
    }
    ReadResult Result(const char* end) const {
        if (m_write) return {end, Range(m_start, m_write), false};
        return {end, std::string_view(*m_scratch), true};
    }

private:
    char* m_start = nullptr;
    char* m_write = nullptr;
    std::string* m_scratch = nullptr;
};

// The text between tags, up to the next '<' or the end of the text: leading blanks skipped, each run of
// blanks between characters one blank, blanks before the end dropped, entities decoded. Most texts need no
// change and are only passed.
ReadResult ReadCondensed(const char* text) {
    const bool* ends = g_xmlRunEnds.tag;
    const char* start = PassBlanks(text);
    const char* p = start;
    const char* unchanged;  // the end of what needs no change
    bool pendingBlank = false;
    for (;;) {
        p = SkipRun(p, ends);
        if (*p == '<' || *p == 0) return {p, Range(start, p), false};
        if (*p == '&') {
            unchanged = p;
            break;
        }
        const char* run = p;
        p = PassBlanks(p);
        if (*p == '<' || *p == 0) return {p, Range(start, run), false};
        if (p - run != 1 || *run != ' ') {
            unchanged = run;
            pendingBlank = true;
            break;
        }
    }
    TextOut out(start, unchanged);
    while (*p && *p != '<') {
        if (IsXmlBlank(*p)) {
            pendingBlank = true;
            ++p;
            continue;
        }
        if (pendingBlank) {
            out.Put(' ');
            pendingBlank = false;
        }
        if (*p == '&') {
            char character;
            p = DecodeEntity(p, character);
            out.Put(character);
            continue;
        }
        const char* from = p;
        p = SkipRun(p + 1, ends);
        out.Append(from, p);
    }
    return out.Result(p);
}

// A text whose plain run from text ends at p: the source range when no entity stops it, else the text with
// its entities decoded, each run after an entity passed by plain.
template <class Plain>
ReadResult DecodeRuns(const char* text, const char* p, Plain plain) {
    if (*p != '&') return {p, Range(text, p), false};
    TextOut out(text, p);
    while (*p == '&') {
        char character;
        p = DecodeEntity(p, character);
        out.Put(character);
        const char* from = p;
        p = plain(p);
        out.Append(from, p);
    }
    return out.Result(p);
}

// A comment's text, up to "-->" or the end of the text, entities decoded.
ReadResult ReadComment(const char* text) {
    const auto plain = [](const char* p) {
        while (*p && *p != '&' && !(p[0] == '-' && p[1] == '-' && p[2] == '>')) ++p;
        return p;
    };
    return DecodeRuns(text, plain(text), plain);
}

// Whether a text read from the source may stay there: only in a tree that keeps its source text.
bool MayBorrow(const ReadResult& read, bool inArena) {
    return !read.decoded && g_parse.borrow && inArena;
}

// Decoded attribute values of a tree on the heap wait here until their element takes them.
std::string& SpillFor(size_t index) {
    static std::vector<std::unique_ptr<std::string>> spill;
    while (spill.size() <= index) spill.push_back(std::make_unique<std::string>());
    return *spill[index];
}

// name = value (see XMLAttribute::Parse) into out; decoded values go to the arena or to spill slot `slot`.
// The position after it, or null on failure (out.name is set once the name was read).
const char* ReadAttribute(const char* text, AttributeText& out, Arena* arena, size_t slot) {
    out = AttributeText();
    const char* name = SkipBlanks(text);
    const char* position = ReadXmlName(name);
    if (!position || !*position) return nullptr;
    out.name = std::string_view(name, static_cast<size_t>(position - name));
    position = PassBlanks(position);
    if (*position != '=') return nullptr;
    position = PassBlanks(position + 1);
    if (!*position) return nullptr;
    if (*position == '\'' || *position == '"') {
        // In quotes, up to the closing quote or the end of the text, entities decoded.
        const bool* ends = *position == '"' ? g_xmlRunEnds.quote : g_xmlRunEnds.apostrophe;
        const char* start = position + 1;
        const char* end = SkipRun(start, ends);
        // Most values hold no entity: the source's range as it is.
        if (*end != '&') {
            out.value = Range(start, end);
            return *end ? end + 1 : end;
        }
        const ReadResult read = DecodeRuns(start, end, [ends](const char* p) { return SkipRun(p, ends); });
        out.value = read.value;
        if (read.decoded) {
            if (arena) {
                const char* copy = arena->CopyText(read.value);
                out.value = copy ? std::string_view(copy, read.value.size()) : std::string_view();
            } else {
                out.value = SpillFor(slot).assign(read.value);
            }
        }
        return *read.end ? read.end + 1 : read.end;
    }
    // Without quotes: up to a blank, '/' or '>', taken as it is.
    const char* start = position;
    while (*position && !IsXmlBlank(*position) && *position != '/' && *position != '>') ++position;
    out.value = std::string_view(start, static_cast<size_t>(position - start));
    return position;
}

}  // namespace

XMLNode* XMLNode::CreateNodeFor(const char* text) {
    text = SkipBlanks(text);
    if (!text || *text != '<') return nullptr;
    return CreateNodeAt(text, ChildArena());
}

XMLNode* XMLNode::CreateNodeAt(const char* text, Arena* arena) {
    XMLNode* node;
    // An element first: "<?xml" never begins a name.
    if (StartsXmlName(text[1])) {
        node = MakeObject<XMLElement>(arena);
    } else if (MatchText(text, "<?xml", true)) {
        node = MakeObject<XMLDeclaration>(arena);
    } else if (MatchText(text, "<!--", false)) {
        node = MakeObject<XMLComment>(arena);
    } else {
        node = MakeObject<XMLUnknown>(arena);
    }
    if (!node) {
        SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    node->m_parent = this;
    return node;
}

const char* XMLDocument::ParseText(const char* text, bool borrow) {
    if (!text || !*text) {
        m_errorId = XML_ERROR_DOCUMENT_EMPTY;
        return nullptr;
    }
    Arena* arena = TreeArena();
    if (!arena) {
        m_errorId = XML_ERROR_OUT_OF_MEMORY;
        return nullptr;
    }
    const ParseContext outer = g_parse;
    g_parse = ParseContext{arena, borrow};
    XMLNode* last = LastChild();
    const char* position = SkipBlanks(text);
    // Anything that does not begin with '<' (text after the root element, a byte-order mark) ends the
    // document quietly.
    while (position && *position) {
        XMLNode* node = CreateNodeFor(position);
        if (!node) break;
        position = node->Parse(position);
        LinkAfter(node, last);
        position = SkipBlanks(position);
    }
    g_parse = outer;
    return position;
}

namespace {

// Whether the text begins with the name, compared without regard to case. Most end tags repeat their start
// tag's name exactly, so that is tried first; the name holds no zero, so neither walk passes the text's end.
bool BeginsWithName(const char* text, std::string_view name) {
    size_t same = 0;
    while (same < name.size() && text[same] == name[same]) ++same;
    return same == name.size() ||
           CP1251::CompareNoCaseN(text + same, name.data() + same, static_cast<int>(name.size() - same)) == 0;
}

// Elements nest by recursion; a file nested deeper than any real data fails instead of exhausting the stack.
constexpr int kMaxElementDepth = 1000;
int g_elementDepth = 0;

struct DepthGuard {
    DepthGuard() { ++g_elementDepth; }
    ~DepthGuard() { --g_elementDepth; }
};

// The attributes of the start tag being read; the element takes them before its children are read.
std::vector<AttributeText>& PendingAttributes() {
    static std::vector<AttributeText> pending;
    return pending;
}

}  // namespace

const char* XMLElement::Parse(const char* text) {
    const DepthGuard depth;
    const char* position = SkipBlanks(text);
    if (!position || *position != '<' || g_elementDepth > kMaxElementDepth) {
        SetDocumentError(XML_ERROR_PARSING_ELEMENT);
        return nullptr;
    }
    const char* name = SkipBlanks(position + 1);
    position = ReadXmlName(name);
    if (!position || !*position) {
        SetDocumentError(XML_ERROR_FAILED_TO_READ_ELEMENT_NAME);
        return nullptr;
    }
    // The value is the name as written: in an arena, the shared name's own text.
    Arena* arena = OwnArena();
    const NamePair* names = arena && !(m_flags & kStringValue)
                                ? arena->TrimmedNames(name, static_cast<int>(position - name))
                                : nullptr;
    if (names) {
        m_names = names;
        m_chars = names->written.data();
        m_length = static_cast<uint32_t>(names->written.size());
    } else {
        StoreNames(name, static_cast<int>(position - name));
        const InternedString& written = GetName();
        StoreValue(std::string_view(written.Text(), static_cast<size_t>(written.Length())), InArena());
    }

    std::vector<AttributeText>& pending = PendingAttributes();
    pending.clear();
    // What was read stays with the element, whatever ends the start tag.
    auto takeAttributes = [&]() {
        if (pending.empty()) return;
        AddAttributes(pending.data(), static_cast<int>(pending.size()), g_parse.borrow && arena);
        pending.clear();
    };
    while (position && *position) {
        position = PassBlanks(position);
        if (!*position) {
            takeAttributes();
            SetDocumentError(XML_ERROR_READING_ATTRIBUTES);
            return nullptr;
        }
        if (*position == '/') {
            takeAttributes();
            if (position[1] != '>') {
                SetDocumentError(XML_ERROR_PARSING_EMPTY);
                return nullptr;
            }
            return position + 2;
        }
        if (*position == '>') {
            takeAttributes();
            position = ParseContent(position + 1);
            // Content that failed or ran to the end of the text ends the element without a further error.
            if (!position || !*position) return position;
            const std::string_view value = ValueView();
            const int nameLength = static_cast<int>(value.size());
            if (position[0] == '<' && position[1] == '/' && BeginsWithName(position + 2, value) &&
                position[2 + nameLength] == '>') {
                return position + nameLength + 3;
            }
            SetDocumentError(XML_ERROR_READING_END_TAG);
            return nullptr;
        }
        AttributeText attribute;
        position = ReadAttribute(position, attribute, arena, pending.size());
        if (!position) {
            takeAttributes();
            SetDocumentError(XML_ERROR_PARSING_ELEMENT);
            return nullptr;
        }
        pending.push_back(attribute);
    }
    // The text ended right after an attribute.
    takeAttributes();
    return position;
}

const char* XMLElement::ParseContent(const char* text) {
    Arena* arena = OwnArena();  // an element's children are in its own arena
    XMLNode* last = LastChild();
    const char* position = text;
    for (;;) {
        position = SkipBlanks(position);
        if (!position) {
            SetDocumentError(XML_ERROR_READING_ELEMENT_VALUE);
            return nullptr;
        }
        if (!*position) return position;  // only blanks were left
        if (position[0] == '<' && position[1] == '/') return position;
        if (*position == '<') {
            XMLNode* node = CreateNodeAt(position, arena);
            if (!node) return nullptr;
            LinkAfter(node, last);
            // The next round starts after the child even when it failed; a failed child gives no position.
            position = node->Parse(position);
            continue;
        }
        const ReadResult read = ReadCondensed(position);
        position = read.end;
        if (IsBlankText(read.value)) continue;
        XMLText* textNode = MakeObject<XMLText>(arena);
        if (!textNode) {
            SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
            return nullptr;
        }
        textNode->StoreValue(read.value, MayBorrow(read, arena != nullptr));
        LinkAfter(textNode, last);
    }
}

void ReportAttributeError(const XMLAttribute* attribute);  // XML.cpp

const char* XMLAttribute::Parse(const char* text) {
    AttributeText parsed;
    const char* position = ReadAttribute(text, parsed, nullptr, 0);
    if (!parsed.name.empty()) StoreNames(parsed.name.data(), static_cast<int>(parsed.name.size()));
    if (!position) {
        ReportAttributeError(this);
        return nullptr;
    }
    StoreValue(parsed.value, false);
    return position;
}

const char* XMLText::Parse(const char* text) {
    const ReadResult read = ReadCondensed(text);
    StoreValue(read.value, MayBorrow(read, InArena()));
    return read.end;
}

const char* XMLComment::Parse(const char* text) {
    const char* position = SkipBlanks(text);
    if (!MatchText(position, "<!--", false)) {
        SetDocumentError(XML_ERROR_PARSING_COMMENT);
        return nullptr;
    }
    const ReadResult read = ReadComment(position + 4);
    StoreValue(read.value, MayBorrow(read, InArena()));
    return *read.end ? read.end + 3 : read.end;
}

const char* XMLUnknown::Parse(const char* text) {
    const char* position = SkipBlanks(text);
    if (!position || *position != '<') {
        SetDocumentError(XML_ERROR_PARSING_UNKNOWN);
        return nullptr;
    }
    const char* start = ++position;
    while (*position && *position != '>') ++position;
    const ReadResult read{position, std::string_view(start, static_cast<size_t>(position - start)), false};
    StoreValue(read.value, MayBorrow(read, InArena()));
    return *position ? position + 1 : position;
}

const char* XMLDeclaration::Parse(const char* text) {
    const char* position = SkipBlanks(text);
    if (!MatchText(position, "<?xml", true)) {
        SetDocumentError(XML_ERROR_PARSING_DECLARATION);
        return nullptr;
    }
    position += 5;
    m_version = String();
    m_encoding = String();
    m_standalone = String();
    while (position && *position) {
        if (*position == '>') return position + 1;
        position = SkipBlanks(position);
        String* field = MatchText(position, "version", true)      ? &m_version
                        : MatchText(position, "encoding", true)   ? &m_encoding
                        : MatchText(position, "standalone", true) ? &m_standalone
                                                                  : nullptr;
        if (field) {
            // Read as an attribute: its errors end the declaration without an error id.
            AttributeText attribute;
            position = ReadAttribute(position, attribute, nullptr, 0);
            *field = String(attribute.value.data(), static_cast<int>(attribute.value.size()));
        } else {
            while (*position && *position != '>' && !IsXmlBlank(*position)) ++position;
        }
    }
    // The text ended inside the declaration.
    return nullptr;
}

}  // namespace XML
