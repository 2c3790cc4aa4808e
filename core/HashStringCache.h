#pragma once
// The process-wide cache of interned names: one reference-counted entry per distinct text, found by a
// CRC-table hash of the text. Each entry belongs to one of 251 buckets (the hash mod 251), in which the dump
// lists the entries in the order they came; lookups go through a table that grows with the entries, so a
// name costs the same whether the cache holds a hundred names or a hundred thousand. InternedString is its
// only client. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"

struct HashStringEntry {
    String text;  // never empty
    uint32_t hash = 0;
    int32_t bucket = 0;
    int32_t references = 0;
    uint64_t arrival = 0;             // orders the entries of a bucket in the dump
    HashStringEntry* next = nullptr;  // the next entry of the same lookup slot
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
    HashStringEntry* FindInTable(const char* text, int length, uint32_t hash) const;
    size_t SlotOf(uint32_t hash) const;
    // Doubles the lookup table once the entries outnumber its slots.
    void Grow();

    std::vector<HashStringEntry*> m_slots;  // a power of two of them
    int m_slotShift = 0;                    // 32 - log2 of the slot count
    int m_entryCount = 0;
    uint64_t m_arrivals = 0;
    bool m_deleteWhenEmpty = false;
};
