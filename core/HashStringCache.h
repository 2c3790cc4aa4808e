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
    // The open-addressed table's slots are four bytes: from the lowest bit up, the entry's place + 1 in
    // m_slotBits bits (0: free), which fits because the table grows before the places reach its size; the
    // slot's distance from the name's home slot in kDistanceBits bits (kFar: that far or farther); and as
    // many bits of the mixed hash as are left, so that a probe passes other names without reading their
    // entries. The distance lets a removal move later names back without reading their entries either. A
    // probe reads kWindow slots at a time and picks the match from a bit mask, not slot by slot with a branch
    // on each: when the table is out of the cache, a mispredicted branch on a slot that is still on its way
    // stops the processor from starting on the next name meanwhile.
    static constexpr int kWindow = 4;
    static constexpr int kDistanceBits = 4;
    static constexpr uint32_t kFar = (1u << kDistanceBits) - 1;
    // The table stops growing here, where no hash bits are left in a slot.
    static constexpr int kMaxSlotBits = 32 - kDistanceBits;
    // Entries live in blocks that never move, the free places used again first.
    static constexpr int kBlockShift = 10;
    struct Block;
    struct Probe;

    HashStringEntry* EntryAt(uint32_t place) const;
    HashStringEntry* NewEntry(const char* text, int length, uint32_t hash);
    void FreeEntry(HashStringEntry* entry);
    size_t SlotCount() const { return size_t{1} << m_slotBits; }
    size_t HomeOf(uint32_t hash) const;
    uint32_t TagOf(uint32_t hash) const;
    uint32_t PlaceIn(uint32_t slot) const { return (slot & m_placeMask) - 1; }
    // The slot that holds place at slot number at, for a name of that hash.
    uint32_t SlotFor(uint32_t hash, uint32_t place, size_t at) const;
    // The home slot of the name in slot number at.
    size_t HomeOfSlot(size_t at) const;
    // The entry of text, or null with firstFree set to the first free slot from the text's home.
    HashStringEntry* FindInTable(const char* text, int length, uint32_t hash, size_t* firstFree) const;
    size_t FirstFree(size_t home) const;
    // Writes a slot and its copy past the end.
    void SetSlot(size_t i, uint32_t value);
    // Doubles the lookup table, which is kept at most four fifths full.
    void Grow();

    // SlotCount() slots, then copies of the first kWindow - 1 so that a window starting near the end reads
    // on around the start.
    std::vector<uint32_t> m_slots;
    int m_slotBits = 0;
    uint32_t m_placeMask = 0;  // the low m_slotBits bits
    uint32_t m_tagMask = 0;    // the bits above the distance
    std::vector<Block*> m_blocks;
    std::vector<uint32_t> m_freePlaces;
    uint32_t m_placesUsed = 0;  // places ever handed out
    int m_entryCount = 0;
    uint64_t m_arrivals = 0;
    bool m_deleteWhenEmpty = false;
};
