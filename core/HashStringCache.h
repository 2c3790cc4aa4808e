#pragma once
// The process-wide cache of interned names: one reference-counted entry per distinct text, found by a
// CRC-table hash of the text. Each entry belongs to one of 251 buckets (the hash mod 251), in which the dump
// lists the entries in the order they came; lookups go through an open-addressed table that grows with the
// entries, so a name costs the same whether the cache holds a hundred names or a hundred thousand.
// InternedString is its only client. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"

struct HashStringEntry {
    String text;  // never empty
    uint32_t hash = 0;
    int32_t bucket = 0;
    int32_t references = 0;
    uint32_t place = 0;    // the cache's own number for where the entry lives
    uint64_t arrival = 0;  // orders the entries of a bucket in the dump
};

class HashStringCache {
public:
    static constexpr int kBucketCount = 251;

    // The cache, created on first use.
    static HashStringCache* Instance();
    // At shutdown: from now on the cache destroys itself when its last entry goes; at once when it is
    // already empty.
    static void ReleaseWhenEmpty();
    // Whether the cache exists at the moment (Instance creates it).
    static bool HasInstance();
    // Tests: destroys the cache and everything in it, without a dump. No handle may outlive this.
    static void ResetForTests();

    // The entry of text with one more reference (created when new); null for the empty text.
    HashStringEntry* Add(const String& text) { return Add(text.Text(), text.Length()); }
    HashStringEntry* Add(const char* text, int length);
    // The entry of text, or null; references are not touched.
    HashStringEntry* Find(const String& text);
    // Unlinks and deletes the entry (its references are not checked); no action for null.
    void Remove(HashStringEntry* entry);
    // Writes the contents to the log (raw lines).
    void Dump();

    int EntryCount() const { return m_entryCount; }
    // Hash of the bytes of a text, and its bucket (hash mod 251).
    static uint32_t Hash(const char* text, int length);
    static int BucketOf(uint32_t hash) { return static_cast<int>(hash % kBucketCount); }

private:
    HashStringCache();
    ~HashStringCache();
    // An open-addressed slot of eight bytes: the hash beside the entry's place lets a probe pass other names
    // without reading their entries, and keeps the table small enough to stay in the cache; at a hundred
    // thousand names every entry read is a cache miss.
    struct Slot {
        uint32_t hash = 0;
        uint32_t place = 0;  // 0: free, else the entry's place + 1
    };
    // Entries live in blocks that never move, the free places used again first.
    static constexpr int kBlockShift = 10;
    struct Block;

    HashStringEntry* EntryAt(uint32_t place) const;
    HashStringEntry* NewEntry(const char* text, int length, uint32_t hash);
    void FreeEntry(HashStringEntry* entry);
    HashStringEntry* FindInTable(const char* text, int length, uint32_t hash) const;
    size_t SlotOf(uint32_t hash) const;
    // Doubles the lookup table, which is kept at most four fifths full.
    void Grow();

    std::vector<Slot> m_slots;  // a power of two of them
    int m_slotShift = 0;        // 32 - log2 of the slot count
    std::vector<Block*> m_blocks;
    std::vector<uint32_t> m_freePlaces;
    uint32_t m_placesUsed = 0;  // places ever handed out
    int m_entryCount = 0;
    uint64_t m_arrivals = 0;
    bool m_deleteWhenEmpty = false;
};
