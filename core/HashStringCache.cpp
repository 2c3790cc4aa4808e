/*
 * Interns texts in one shared object: a text is hashed, searched for in an open-addressed table of
 * packed 32-bit slots and, when new, stored as an entry in a fixed block. Add and Find share one
 * search, and Add puts a new name into the free slot where that search ended. The table rests on
 * one rule: no free slot lies between a name's home slot and the slot it occupies. Insertion,
 * growth and removal all keep that rule, which is why a search may give up at the first window
 * with a free slot.
 */
#include "core/HashStringCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Log.h"

namespace {

struct CrcTable {
    uint32_t entries[256];
};

// The reflected CRC-32 table, built at compile time: entry i is i after eight right shifts, with
// the polynomial folded in each time a 1 bit drops out.
constexpr CrcTable BuildCrcTable() {
    CrcTable table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.entries[i] = c;
    }
    return table;
}

constexpr CrcTable kCrcTable = BuildCrcTable();

HashStringCache* g_instance = nullptr;
// Lowered only around the delete in ResetForTests, so that the destructor skips its dump there.
bool g_dumpOnDestroy = true;

}  // namespace

// The sum wraps modulo 2^32. Hash and table entry 0 both start at 0, so zero bytes at the front of
// a text leave no trace; equal hashes do not prove equal texts, and the search still compares
// length and bytes.
uint32_t HashStringCache::Hash(const char* text, int length) {
    uint32_t h = 0;
    for (int i = 0; i < length; ++i) {
        // An addition, not the exclusive or of CRC-32: the bucket layout of every name depends on it.
        h = (h >> 8) + kCrcTable.entries[(static_cast<uint8_t>(text[i]) ^ h) & 0xFF];
    }
    return h;
}

HashStringCache* HashStringCache::Instance() {
    if (!g_instance) g_instance = new HashStringCache();
    return g_instance;
}

bool HashStringCache::HasInstance() {
    return g_instance != nullptr;
}

// While entries remain only the flag is set, and the Remove that takes the last one does the
// deleting. A later Instance call makes a new cache with the flag off.
void HashStringCache::ReleaseWhenEmpty() {
    if (!g_instance) return;
    g_instance->m_deleteWhenEmpty = true;
    if (g_instance->m_entryCount == 0) {
        delete g_instance;
        g_instance = nullptr;
    }
}

void HashStringCache::ResetForTests() {
    g_dumpOnDestroy = false;
    delete g_instance;
    g_instance = nullptr;
    g_dumpOnDestroy = true;
}

struct HashStringCache::Block {
    alignas(HashStringEntry) unsigned char bytes[sizeof(HashStringEntry) << kBlockShift];
};

// Starts with 256 slots and 3 copies. Bits 0 to 7 of a slot then hold place + 1, bits 8 to 11 the
// distance and bits 12 to 31 the hash bits, so the tag mask is 0xFFFFF000.
HashStringCache::HashStringCache()
    : m_slots(256 + kWindow - 1), m_slotBits(8), m_placeMask(255), m_tagMask(~0u << (8 + kDistanceBits)) {}

HashStringCache::~HashStringCache() {
    if (m_entryCount > 0 && g_dumpOnDestroy) Dump();
    // Entries are built in raw bytes, so deleting a block does not destroy them. The loop ends at
    // SlotCount() because the copied slots after it would destroy some entries twice.
    for (size_t i = 0; i < SlotCount(); ++i)
        if (m_slots[i]) EntryAt(PlaceIn(m_slots[i]))->~HashStringEntry();
    for (Block* block : m_blocks) delete block;
    m_entryCount = 0;
}

// The low ten bits of place pick the entry and the rest the block: place 2050 is entry 2 of block
// 2.
HashStringEntry* HashStringCache::EntryAt(uint32_t place) const {
    auto* entries = reinterpret_cast<HashStringEntry*>(m_blocks[place >> kBlockShift]->bytes);
    return entries + (place & ((1u << kBlockShift) - 1));
}

// Using freed places first keeps place numbers below the largest number of entries ever held at
// once, which is what lets place + 1 fit into a slot.
HashStringEntry* HashStringCache::NewEntry(const char* text, int length, uint32_t hash) {
    uint32_t place;
    if (!m_freePlaces.empty()) {
        place = m_freePlaces.back();
        m_freePlaces.pop_back();
    } else {
        place = m_placesUsed++;
        // Place 0 opens the first block, place 1024 the second.
        if ((place >> kBlockShift) == m_blocks.size()) m_blocks.push_back(new Block);
    }
    return new (EntryAt(place))
        HashStringEntry{String(text, length), hash, BucketOf(hash), 1, place, ++m_arrivals};
}

void HashStringCache::FreeEntry(HashStringEntry* entry) {
    // The place must be read before the destructor ends the entry's life; its bytes stay in the
    // block for reuse.
    m_freePlaces.push_back(entry->place);
    entry->~HashStringEntry();
}

namespace {

// Fibonacci hashing spreads the text hash's bits over the slots of any size.
uint32_t Mixed(uint32_t hash) {
    return hash * 2654435769u;
}

}  // namespace

size_t HashStringCache::HomeOf(uint32_t hash) const {
    return static_cast<size_t>(Mixed(hash) >> (32 - m_slotBits));
}

// The shift is done in 64 bits because it reaches 32 at the largest table, which is undefined for
// a 32-bit value.
uint32_t HashStringCache::TagOf(uint32_t hash) const {
    // The mixed hash's low bits, which the slot number does not use; none once the table is at its largest.
    return static_cast<uint32_t>(uint64_t{Mixed(hash)} << (m_slotBits + kDistanceBits));
}

// The distance counts around the end of the table: home 254 and slot 1 of 256 give (1 - 254) & 255
// = 3. Anything from 15 up is stored as kFar.
uint32_t HashStringCache::SlotFor(uint32_t hash, uint32_t place, size_t at) const {
    const size_t distance = std::min<size_t>((at - HomeOf(hash)) & (SlotCount() - 1), kFar);
    return TagOf(hash) | static_cast<uint32_t>(distance) << m_slotBits | (place + 1);
}

size_t HashStringCache::HomeOfSlot(size_t at) const {
    const uint32_t slot = m_slots[at];
    const uint32_t distance = (slot >> m_slotBits) & kFar;
    // kFar is only a lower bound, so here the entry's full hash has to be read.
    if (distance == kFar) return HomeOf(EntryAt(PlaceIn(slot))->hash);
    return (at - distance) & (SlotCount() - 1);
}

// The slots of one window: bit k of each mask stands for slot k.
struct HashStringCache::Probe {
    unsigned matching = 0;  // taken slots whose hash bits are the tag's
    unsigned free = 0;

    Probe(const uint32_t* window, uint32_t tag, uint32_t tagMask) {
#if defined(__SSE2__)
        static_assert(kWindow == 4, "one SSE2 register of slots");
        // A window may start at any slot, so the load must accept unaligned addresses.
        const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
        const __m128i tagged = _mm_and_si128(slots, _mm_set1_epi32(static_cast<int>(tagMask)));
        const auto bits = [](__m128i lanes) {
            return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(lanes)));
        };
        matching = bits(_mm_cmpeq_epi32(tagged, _mm_set1_epi32(static_cast<int>(tag))));
        free = bits(_mm_cmpeq_epi32(slots, _mm_setzero_si128()));
#else
        for (int k = 0; k < kWindow; ++k) {
            matching |= static_cast<unsigned>((window[k] & tagMask) == tag) << k;
            free |= static_cast<unsigned>(window[k] == 0) << k;
        }
#endif
        // A free slot is 0 and would match a tag of 0; PlaceIn would then turn it into place
        // 0xFFFFFFFF.
        matching &= ~free;
    }
};

void HashStringCache::SetSlot(size_t i, uint32_t value) {
    m_slots[i] = value;
    // With 256 slots, slot 2 is repeated at 258, the last slot read by a window starting at 255.
    if (i < kWindow - 1) m_slots[i + SlotCount()] = value;
}

// Ends because Add keeps at least a fifth of the slots free. The slot count is a multiple of
// kWindow, so the steps cover the whole table.
size_t HashStringCache::FirstFree(size_t home) const {
    const size_t mask = SlotCount() - 1;
    for (size_t i = home;; i = (i + kWindow) & mask) {
        const Probe probe(&m_slots[i], 0, 0);
        if (probe.free) return (i + static_cast<size_t>(__builtin_ctz(probe.free))) & mask;
    }
}

void HashStringCache::Grow() {
    std::vector<uint32_t> old(SlotCount() * 2 + kWindow - 1);
    // After the swap, old holds the former slots and m_slots the larger, empty table. The old
    // count and mask are saved before the bit widths change, since the old slots can only be
    // decoded with them.
    old.swap(m_slots);
    const size_t oldCount = SlotCount();
    const uint32_t oldMask = m_placeMask;
    ++m_slotBits;
    m_placeMask = (m_placeMask << 1) | 1;
    m_tagMask <<= 1;
    for (size_t i = 0; i < oldCount; ++i) {
        if (!old[i]) continue;
        const uint32_t place = (old[i] & oldMask) - 1;
        const uint32_t hash = EntryAt(place)->hash;
        const size_t at = FirstFree(HomeOf(hash));
        SetSlot(at, SlotFor(hash, place, at));
    }
}

HashStringEntry* HashStringCache::FindInTable(const char* text, int length, uint32_t hash,
                                              size_t* firstFree) const {
    const size_t mask = SlotCount() - 1;
    const uint32_t tag = TagOf(hash);
    // A match anywhere in a window is the text's entry once its text compares equal, even past a free slot:
    // no other entry has that text.
    for (size_t i = HomeOf(hash);; i = (i + kWindow) & mask) {
        const uint32_t* window = &m_slots[i];
        const Probe probe(window, tag, m_tagMask);
        // Each pass clears the lowest set bit, so candidates are tried in slot order.
        for (unsigned matching = probe.matching; matching; matching &= matching - 1) {
            HashStringEntry* entry = EntryAt(PlaceIn(window[__builtin_ctz(matching)]));
            if (entry->hash == hash && entry->text.Length() == length &&
                std::memcmp(entry->text.Text(), text, static_cast<size_t>(length)) == 0)
                return entry;
        }
        if (probe.free) {
            if (firstFree) *firstFree = (i + static_cast<size_t>(__builtin_ctz(probe.free))) & mask;
            return nullptr;
        }
    }
}

HashStringEntry* HashStringCache::Find(const String& text) {
    if (text.IsEmpty()) return nullptr;
    return FindInTable(text.Text(), text.Length(), Hash(text.Text(), text.Length()), nullptr);
}

HashStringEntry* HashStringCache::Add(const char* text, int length) {
    if (!text || length <= 0) return nullptr;
    const uint32_t hash = Hash(text, length);
    size_t slot = 0;
    if (HashStringEntry* entry = FindInTable(text, length, hash, &slot)) {
        ++entry->references;
        return entry;
    }
    // With 256 slots the 204th name fits (1020 <= 1024) and the 205th (1025) doubles the table.
    // Testing after the search means that a text already present never causes growth.
    if (static_cast<size_t>(m_entryCount + 1) * 5 > SlotCount() * 4) {
        if (m_slotBits == kMaxSlotBits) {
            // No slot bits are left for a larger table; no memory holds this many names.
            LogError("HashStringCache::Add - more than %d names\n", m_entryCount);
            std::abort();
        }
        Grow();
        // The free slot found by the search belonged to the smaller table.
        slot = FirstFree(HomeOf(hash));
    }
    HashStringEntry* entry = NewEntry(text, length, hash);
    SetSlot(slot, SlotFor(hash, entry->place, slot));
    ++m_entryCount;
    return entry;
}

void HashStringCache::Remove(HashStringEntry* entry) {
    if (!entry) return;
    const size_t mask = SlotCount() - 1;
    const uint32_t place = entry->place;
    // The entry is recognised by its place number, so no text is compared.
    size_t hole = HomeOf(entry->hash);
    while (m_slots[hole] && PlaceIn(m_slots[hole]) != place) hole = (hole + 1) & mask;
    if (m_slots[hole]) {
        // Later names of the run move back into the hole when their own slot is at or before it, so that
        // every name stays reachable from its slot without markers of removed names.
        const uint32_t distanceField = kFar << m_slotBits;
        // Say slots 10, 11 and 12 hold names with homes 10, 10 and 12, and the first is removed.
        // The name in 11 moves to 10 (1 >= 1) and leaves the hole at 11; the name in 12 stays (0
        // >= 1 fails), and slot 11 is cleared. A moved slot needs only a new distance, as its
        // place and hash bits do not depend on position.
        for (size_t i = (hole + 1) & mask; m_slots[i]; i = (i + 1) & mask) {
            const size_t home = HomeOfSlot(i);
            if (((i - home) & mask) >= ((i - hole) & mask)) {
                const size_t distance = std::min<size_t>((hole - home) & mask, kFar);
                SetSlot(hole, (m_slots[i] & ~distanceField) | static_cast<uint32_t>(distance) << m_slotBits);
                hole = i;
            }
        }
        SetSlot(hole, 0);
    }
    FreeEntry(entry);
    if (--m_entryCount < 0) LogError("HashStringCache::Remove - objectCount < 0!\n");
    if (m_deleteWhenEmpty && m_entryCount == 0) {
        // Cleared before the delete so that the next Instance call builds a new cache. No member
        // may be touched afterwards.
        g_instance = nullptr;
        delete this;
    }
}

void HashStringCache::Dump() {
    LogWrite("---------------------------\n");
    LogWrite("String cache status:\n");
    LogWrite("Strings: node count=%d\n", m_entryCount);
    LogWrite("---Contents--- output format: <ref_count>|(<len>)<str_data>\n");
    constexpr int kShownCharacters = 60;
    std::vector<const HashStringEntry*> entries;
    entries.reserve(static_cast<size_t>(m_entryCount));
    for (size_t i = 0; i < SlotCount(); ++i)
        if (m_slots[i]) entries.push_back(EntryAt(PlaceIn(m_slots[i])));
    // Slots are ordered by mixed hash, so the listing has to be sorted back into buckets and
    // arrival order.
    std::sort(entries.begin(), entries.end(), [](const HashStringEntry* a, const HashStringEntry* b) {
        return a->bucket != b->bucket ? a->bucket < b->bucket : a->arrival < b->arrival;
    });
    size_t i = 0;
    while (i < entries.size()) {
        const int bucket = entries[i]->bucket;
        LogWrite("---bucket %d\n", bucket);
        for (; i < entries.size() && entries[i]->bucket == bucket; ++i) {
            const HashStringEntry* entry = entries[i];
            const int length = entry->text.Length();
            // A text of 75 bytes shows its first 60 and then three dots, but its printed length is
            // still 75.
            LogWrite("   %d|(%d)'%.*s%s\n", entry->references, length, kShownCharacters, entry->text.Text(),
                     length > kShownCharacters ? "'..." : "'");
        }
        LogWrite("\n");
    }
    LogWrite("---------------------------\n");
}
