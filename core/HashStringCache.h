#pragma once
// The process-wide cache of interned names: one reference-counted entry per distinct text, in 251 buckets
// chosen by a CRC-table hash of the text. InternedString is its only client. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"

struct HashStringEntry {
    String text;  // never empty
    uint32_t hash = 0;
    int32_t bucket = 0;
    int32_t references = 0;
};

class HashStringCache {
public:
    static constexpr int kBucketCount = 251;
    static constexpr int kAllocatedBuckets = 256;  // of which kBucketCount are used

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
    HashStringEntry* FindInBucket(const char* text, int length, uint32_t hash);

    EngineListOf<HashStringEntry>* m_buckets;
    int m_entryCount = 0;
    bool m_deleteWhenEmpty = false;
};
