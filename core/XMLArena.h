#pragma once
// What the XML reader's tree and parser share: a document's arena, the parse in progress and the text
// helpers. Not for use outside the reader. Main thread only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/XML.h"

namespace XML {

// A document's memory: chunks that objects and texts are cut from in turn, the loaded file's text, the
// document's name pairs and the Strings made for GetValue. Everything goes at once on Reset.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { Reset(); }

    // bytes (rounded up to 8) aligned to 8; null without memory.
    void* Allocate(size_t bytes) {
        bytes = (bytes + 7) & ~size_t{7};
        if (bytes > m_left) return NewChunk(bytes);
        void* block = m_cursor;
        m_cursor += bytes;
        m_left -= bytes;
        return block;
    }
    // A copy of the characters (not terminated); null without memory.
    const char* CopyText(std::string_view text);
    // The shared pair of the text without blanks at its ends; null without memory.
    const NamePair* Names(const char* text, int length);
    // The same for a text known to have no blanks at its ends and at least one character.
    const NamePair* TrimmedNames(const char* text, int length) {
        const RecentName& newest = m_recentNames[RecentSet(text, length)][0];
        if (newest.text.size() == static_cast<size_t>(length) &&
            SameBytes(newest.text.data(), text, newest.text.size()))
            return newest.pair;
        return FindNames(text, length);
    }
    // A String kept until Reset.
    String* NewString(std::string_view text);
    // An object of type T in this arena, marked so; null without memory.
    template <class T>
    T* Make() {
        void* block = Allocate(sizeof(T));
        if (!block) return nullptr;
        T* object = ::new (block) T;
        static_cast<XMLBase*>(object)->m_flags |= XMLBase::kInArena;
        if constexpr (std::is_same_v<T, XMLDeclaration>) Keep(object);
        return object;
    }
    // A declaration whose texts are destroyed at Reset, unless Forget is called first.
    void Keep(XMLDeclaration* declaration) { m_declarations.push_back(declaration); }
    void Forget(XMLDeclaration* declaration);
    void Reset();

    // The arena an object of one lies in; null when none does.
    static Arena* Of(const void* object);

private:
    void* NewChunk(size_t bytes);
    // TrimmedNames past the newest pair of the text's set: the older one, the map, or a new pair.
    const NamePair* FindNames(const char* text, int length);
    // The set is picked by the length and the first and last letters, which tell a document's few dozen
    // names apart without a pass over each; a clash only sends the lookup on to the map.
    static size_t RecentSet(const char* text, int length) {
        const auto first = static_cast<unsigned char>(text[0]);
        const auto last = static_cast<unsigned char>(text[length - 1]);
        return (static_cast<size_t>(length) * 61 + first * 7 + last) % kRecentSets;
    }
    // Whether two texts of `count` bytes are the same, a word at a time: names are short, and most lookups
    // find the name they compare with.
    static bool SameBytes(const char* a, const char* b, size_t count) {
        if (count >= 8) {
            for (size_t i = 0; i + 8 < count; i += 8)
                if (Load8(a + i) != Load8(b + i)) return false;
            return Load8(a + count - 8) == Load8(b + count - 8);
        }
        if (count >= 4) return Load4(a) == Load4(b) && Load4(a + count - 4) == Load4(b + count - 4);
        for (size_t i = 0; i < count; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    static uint64_t Load8(const char* bytes) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    static uint32_t Load4(const char* bytes) {
        uint32_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    std::vector<char*> m_chunks;
    char* m_cursor = nullptr;
    size_t m_left = 0;
    size_t m_nextChunk = kFirstChunk;
    std::unordered_map<std::string_view, NamePair*> m_names;
    // The pairs found last, two to each of the sets a short key of the text picks, the newer first: a
    // document repeats a few dozen names, and this answers nearly every lookup without the map.
    struct RecentName {
        std::string_view text;  // the pair's own interned text
        const NamePair* pair = nullptr;
    };
    static constexpr size_t kRecentSets = 256;
    RecentName m_recentNames[kRecentSets][2];
    std::vector<String*> m_strings;
    std::vector<XMLDeclaration*> m_declarations;

    static constexpr size_t kFirstChunk = 8 * 1024;
    static constexpr size_t kLargestChunk = 1024 * 1024;
};

// An attribute being read or copied: its name as written and its value.
struct AttributeText {
    std::string_view name;
    std::string_view value;
};

// The parse in progress of a document: where its nodes go, and whether texts may point into the source.
struct ParseContext {
    Arena* arena = nullptr;
    bool borrow = false;
};
extern ParseContext g_parse;

// An object of type T in the arena or, for a null arena, on the heap; null without memory.
template <class T>
T* MakeObject(Arena* arena) {
    return arena ? arena->Make<T>() : new (std::nothrow) T;
}

// Blank, tab, line feed, vertical tab, form feed and carriage return (the last five lie together).
inline bool IsXmlBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || static_cast<unsigned char>(u - '\t') <= '\r' - '\t';
}
// The names of a heap object: interned from the text without blanks at its ends.
void InternNames(const char* text, int length, InternedString& name, InternedString& lowerName);
// Equal texts when compared without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace XML
