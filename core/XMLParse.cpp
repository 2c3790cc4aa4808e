// The XML reader's parser: the text helpers and the parse operation of every node kind. The texts are
// zero-terminated; "the end of the text" is the terminating zero.
#include <cstring>
#include <new>
#include <string>

#include "core/CodePage1251.h"
#include "core/XML.h"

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

}  // namespace

bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Null for no position or the end of the text; otherwise the first character that is not a blank (which may
// be the end of the text).
const char* SkipBlanks(const char* text) {
    if (!text || !*text) return nullptr;
    while (IsXmlBlank(*text)) ++text;
    return text;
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
    if (!text || !(CP1251::IsAlpha(*text) || *text == '_')) return nullptr;
    while (CP1251::IsAlnum(*text) || *text == '_' || *text == '-' || *text == '.' || *text == ':') ++text;
    return text;
}

void InternNames(const char* text, int length, InternedString& name, InternedString& lowerName);  // XML.cpp

namespace {

// Names repeat all through a database. While a document parses, the handles of the names met last are kept,
// so a repeated name costs one compare instead of two lookups in the string cache.
class NameCache {
public:
    void Intern(const char* text, int length, InternedString& name, InternedString& lowerName) {
        if (length <= 0 || length > kLongest) {
            InternNames(text, length, name, lowerName);
            return;
        }
        Slot& slot = m_slots[SlotOf(text, length)];
        if (slot.length != length || std::memcmp(slot.text, text, static_cast<size_t>(length)) != 0) {
            InternNames(text, length, slot.name, slot.lowerName);
            std::memcpy(slot.text, text, static_cast<size_t>(length));
            slot.length = length;
        }
        name = slot.name;
        lowerName = slot.lowerName;
    }

private:
    static constexpr int kLongest = 32;
    static constexpr int kSlots = 256;

    static int SlotOf(const char* text, int length) {
        uint32_t hash = 2166136261u;  // FNV-1a
        for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<uint8_t>(text[i])) * 16777619u;
        return static_cast<int>(hash % kSlots);
    }
    struct Slot {
        int length = -1;
        char text[kLongest];
        InternedString name;
        InternedString lowerName;
    };
    Slot m_slots[kSlots];
};

NameCache* g_parseNames = nullptr;  // the cache of the document being parsed, if any

void InternParsedName(const char* text, int length, InternedString& name, InternedString& lowerName) {
    if (g_parseNames) {
        g_parseNames->Intern(text, length, name, lowerName);
    } else {
        InternNames(text, length, name, lowerName);
    }
}

}  // namespace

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
    for (const EntityRecord& entity : XMLEntity) {
        if (std::strncmp(text, entity.text, static_cast<size_t>(entity.length)) == 0) {
            character = entity.character;
            return text + entity.length;
        }
    }
    character = '&';
    return text + 1;
}

namespace {

// Reads text into out up to the end pattern (compared without regard to case) or the end of the text, and
// returns the position of the pattern or of the end. Entities are decoded. With condense, leading blanks are
// skipped, each run of blanks between characters becomes one blank and blanks before the pattern are dropped.
const char* ReadTextUntil(const char* text, std::string& out, const char* endPattern, bool condense) {
    out.clear();
    if (condense) {
        while (IsXmlBlank(*text)) ++text;
    }
    // A one-character pattern (a quote, '<') is found by comparing with both of its cases.
    const bool oneCharacter = endPattern[1] == 0;
    const char endLower = CP1251::ToLower(endPattern[0]);
    const char endUpper = CP1251::ToUpper(endPattern[0]);
    auto atEnd = [&](const char* p) {
        return oneCharacter ? *p == endLower || *p == endUpper : MatchText(p, endPattern, false);
    };
    bool pendingBlank = false;
    while (*text && !atEnd(text)) {
        if (condense && IsXmlBlank(*text)) {
            pendingBlank = true;
            ++text;
            continue;
        }
        if (pendingBlank) {
            out += ' ';
            pendingBlank = false;
        }
        if (*text == '&') {
            char character;
            text = DecodeEntity(text, character);
            out += character;
            continue;
        }
        // A run of plain characters goes in at once.
        const char* start = text++;
        while (*text && *text != '&' && !(condense && IsXmlBlank(*text)) && !atEnd(text)) ++text;
        out.append(start, static_cast<size_t>(text - start));
    }
    return text;
}

bool IsBlankText(const String& text) {
    for (int i = 0; i < text.Length(); ++i) {
        if (!IsXmlBlank(text[i])) return false;
    }
    return true;
}

// Sets the text to length characters from text, reusing its block when it is large enough.
void SetRange(String& target, const char* text, size_t length) {
    char* block = target.Reserve(static_cast<int>(length));
    if (length) std::memcpy(block, text, length);
}

// Scratch space for the texts being read; parsing is main-thread only and never re-enters a text read.
std::string& Scratch() {
    static std::string scratch;
    return scratch;
}

}  // namespace

// ReadTextUntil, then past the pattern when it was found: the position after the pattern, or the end of the
// text.
const char* ReadXmlText(const char* text, String& value, const char* endPattern, bool condense) {
    std::string& scratch = Scratch();
    const char* end = ReadTextUntil(text, scratch, endPattern, condense);
    SetRange(value, scratch.data(), scratch.size());
    return *end ? end + std::strlen(endPattern) : end;
}

XMLNode* XMLNode::CreateNodeFor(const char* text) {
    text = SkipBlanks(text);
    if (!text || *text != '<') return nullptr;
    XMLNode* node;
    if (MatchText(text, "<?xml", true)) {
        node = new (std::nothrow) XMLDeclaration;
    } else if (CP1251::IsAlpha(text[1]) || text[1] == '_') {
        node = new (std::nothrow) XMLElement;
    } else if (MatchText(text, "<!--", false)) {
        node = new (std::nothrow) XMLComment;
    } else {
        node = new (std::nothrow) XMLUnknown;
    }
    if (!node) {
        SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    node->m_parent = this;
    return node;
}

const char* XMLDocument::Parse(const char* text) {
    if (!text || !*text) {
        m_errorId = XML_ERROR_DOCUMENT_EMPTY;
        return nullptr;
    }
    NameCache names;
    NameCache* const outer = g_parseNames;
    g_parseNames = &names;
    const char* position = SkipBlanks(text);
    // Anything that does not begin with '<' (text after the root element, a byte-order mark) ends the
    // document quietly.
    while (position && *position) {
        XMLNode* node = CreateNodeFor(position);
        if (!node) break;
        position = node->Parse(position);
        LinkEndChild(node);
        position = SkipBlanks(position);
    }
    g_parseNames = outer;
    return position;
}

namespace {

// Elements nest by recursion; a file nested deeper than any real data fails instead of exhausting the stack.
constexpr int kMaxElementDepth = 1000;
int g_elementDepth = 0;

struct DepthGuard {
    DepthGuard() { ++g_elementDepth; }
    ~DepthGuard() { --g_elementDepth; }
};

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
    SetRange(m_value, name, static_cast<size_t>(position - name));
    InternParsedName(m_value.Text(), m_value.Length(), m_name, m_lowerName);

    XMLDocument* document = GetDocument();
    while (position && *position) {
        position = SkipBlanks(position);
        if (!position || !*position) {
            SetDocumentError(XML_ERROR_READING_ATTRIBUTES);
            return nullptr;
        }
        if (*position == '/') {
            if (position[1] != '>') {
                SetDocumentError(XML_ERROR_PARSING_EMPTY);
                return nullptr;
            }
            return position + 2;
        }
        if (*position == '>') {
            position = ParseContent(position + 1);
            // Content that failed or ran to the end of the text ends the element without a further error.
            if (!position || !*position) return position;
            const int nameLength = m_value.Length();
            if (position[0] == '<' && position[1] == '/' &&
                CP1251::CompareNoCaseN(position + 2, m_value.Text(), nameLength) == 0 &&
                position[2 + nameLength] == '>') {
                return position + nameLength + 3;
            }
            SetDocumentError(XML_ERROR_READING_END_TAG);
            return nullptr;
        }
        XMLAttribute* attribute = new (std::nothrow) XMLAttribute(document);
        if (!attribute) {
            SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
            return nullptr;
        }
        position = attribute->Parse(position);
        if (!position) {
            delete attribute;
            SetDocumentError(XML_ERROR_PARSING_ELEMENT);
            return nullptr;
        }
        StoreAttribute(attribute);
    }
    // The text ended right after an attribute.
    return position;
}

const char* XMLElement::ParseContent(const char* text) {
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
            XMLNode* node = CreateNodeFor(position);
            if (!node) return nullptr;
            LinkEndChild(node);
            // The next round starts after the child even when it failed; a failed child gives no position.
            position = node->Parse(position);
            continue;
        }
        XMLText* textNode = new (std::nothrow) XMLText;
        if (!textNode) {
            SetDocumentError(XML_ERROR_OUT_OF_MEMORY);
            return nullptr;
        }
        position = textNode->Parse(position);
        if (IsBlankText(textNode->GetValue())) {
            delete textNode;
        } else {
            LinkEndChild(textNode);
        }
    }
}

const char* XMLAttribute::Parse(const char* text) {
    auto fail = [this]() -> const char* {
        if (m_document) m_document->SetError(XML_ERROR_READING_ATTRIBUTES);
        return nullptr;
    };
    const char* name = SkipBlanks(text);
    const char* position = ReadXmlName(name);
    if (!position || !*position) return fail();
    InternParsedName(name, static_cast<int>(position - name), m_name, m_lowerName);
    position = SkipBlanks(position);
    if (!position || *position != '=') return fail();
    position = SkipBlanks(position + 1);
    if (!position || !*position) return fail();
    if (*position == '\'' || *position == '"') {
        const char quote[2] = {*position, 0};
        return ReadXmlText(position + 1, m_value, quote, false);
    }
    // Without quotes: up to a blank, '/' or '>', taken as it is.
    const char* start = position;
    while (*position && !IsXmlBlank(*position) && *position != '/' && *position != '>') ++position;
    SetRange(m_value, start, static_cast<size_t>(position - start));
    return position;
}

const char* XMLText::Parse(const char* text) {
    std::string& scratch = Scratch();
    const char* end = ReadTextUntil(text, scratch, "<", true);
    SetRange(m_value, scratch.data(), scratch.size());
    return end;
}

const char* XMLComment::Parse(const char* text) {
    const char* position = SkipBlanks(text);
    if (!MatchText(position, "<!--", false)) {
        SetDocumentError(XML_ERROR_PARSING_COMMENT);
        return nullptr;
    }
    return ReadXmlText(position + 4, m_value, "-->", false);
}

const char* XMLUnknown::Parse(const char* text) {
    const char* position = SkipBlanks(text);
    if (!position || *position != '<') {
        SetDocumentError(XML_ERROR_PARSING_UNKNOWN);
        return nullptr;
    }
    const char* start = ++position;
    while (*position && *position != '>') ++position;
    SetRange(m_value, start, static_cast<size_t>(position - start));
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
            // Read as an attribute without a document: its errors end the declaration without an error id.
            XMLAttribute attribute;
            position = attribute.Parse(position);
            *field = attribute.GetValue();
        } else {
            while (*position && *position != '>' && !IsXmlBlank(*position)) ++position;
        }
    }
    // The text ended inside the declaration.
    return nullptr;
}

}  // namespace XML
