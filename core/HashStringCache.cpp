#include "core/HashStringCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Log.h"

namespace {

struct CrcTable {
    uint32_t entries[256];
};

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
bool g_dumpOnDestroy = true;

}  // namespace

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

HashStringCache::HashStringCache() : m_slots(256), m_slotShift(24) {}

HashStringCache::~HashStringCache() {
    if (m_entryCount > 0 && g_dumpOnDestroy) Dump();
    for (const Slot& slot : m_slots)
        if (slot.place) EntryAt(slot.place - 1)->~HashStringEntry();
    for (Block* block : m_blocks) delete block;
    m_entryCount = 0;
}

HashStringEntry* HashStringCache::EntryAt(uint32_t place) const {
    auto* entries = reinterpret_cast<HashStringEntry*>(m_blocks[place >> kBlockShift]->bytes);
    return entries + (place & ((1u << kBlockShift) - 1));
}

HashStringEntry* HashStringCache::NewEntry(const char* text, int length, uint32_t hash) {
    uint32_t place;
    if (!m_freePlaces.empty()) {
        place = m_freePlaces.back();
        m_freePlaces.pop_back();
    } else {
        place = m_placesUsed++;
        if ((place >> kBlockShift) == m_blocks.size()) m_blocks.push_back(new Block);
    }
    return new (EntryAt(place))
        HashStringEntry{String(text, length), hash, BucketOf(hash), 1, place, ++m_arrivals};
}

void HashStringCache::FreeEntry(HashStringEntry* entry) {
    m_freePlaces.push_back(entry->place);
    entry->~HashStringEntry();
}

size_t HashStringCache::SlotOf(uint32_t hash) const {
    // Fibonacci hashing spreads the text hash's bits over the slots of any size.
    return static_cast<size_t>((hash * 2654435769u) >> m_slotShift);
}

void HashStringCache::Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    --m_slotShift;
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.place) continue;
        size_t i = SlotOf(slot.hash);
        while (m_slots[i].place) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

HashStringEntry* HashStringCache::FindInTable(const char* text, int length, uint32_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = SlotOf(hash); m_slots[i].place; i = (i + 1) & mask) {
        if (m_slots[i].hash != hash) continue;
        HashStringEntry* entry = EntryAt(m_slots[i].place - 1);
        if (entry->text.Length() == length &&
            std::memcmp(entry->text.Text(), text, static_cast<size_t>(length)) == 0)
            return entry;
    }
    return nullptr;
}

HashStringEntry* HashStringCache::Find(const String& text) {
    if (text.IsEmpty()) return nullptr;
    return FindInTable(text.Text(), text.Length(), Hash(text.Text(), text.Length()));
}

HashStringEntry* HashStringCache::Add(const char* text, int length) {
    if (!text || length <= 0) return nullptr;
    const uint32_t hash = Hash(text, length);
    if (HashStringEntry* entry = FindInTable(text, length, hash)) {
        ++entry->references;
        return entry;
    }
    if (static_cast<size_t>(m_entryCount + 1) * 5 > m_slots.size() * 4 && m_slotShift > 1) Grow();
    HashStringEntry* entry = NewEntry(text, length, hash);
    const size_t mask = m_slots.size() - 1;
    size_t i = SlotOf(hash);
    while (m_slots[i].place) i = (i + 1) & mask;
    m_slots[i] = Slot{hash, entry->place + 1};
    ++m_entryCount;
    return entry;
}

void HashStringCache::Remove(HashStringEntry* entry) {
    if (!entry) return;
    const size_t mask = m_slots.size() - 1;
    const uint32_t place = entry->place + 1;
    size_t hole = SlotOf(entry->hash);
    while (m_slots[hole].place && m_slots[hole].place != place) hole = (hole + 1) & mask;
    if (m_slots[hole].place) {
        // Later names of the run move back into the hole when their own slot is at or before it, so that
        // every name stays reachable from its slot without markers of removed names.
        for (size_t i = (hole + 1) & mask; m_slots[i].place; i = (i + 1) & mask) {
            const size_t home = SlotOf(m_slots[i].hash);
            if (((i - home) & mask) >= ((i - hole) & mask)) {
                m_slots[hole] = m_slots[i];
                hole = i;
            }
        }
        m_slots[hole] = Slot{};
    }
    FreeEntry(entry);
    if (--m_entryCount < 0) LogError("HashStringCache::Remove - objectCount < 0!\n");
    if (m_deleteWhenEmpty && m_entryCount == 0) {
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
    for (const Slot& slot : m_slots)
        if (slot.place) entries.push_back(EntryAt(slot.place - 1));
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
            LogWrite("   %d|(%d)'%.*s%s\n", entry->references, length, kShownCharacters, entry->text.Text(),
                     length > kShownCharacters ? "'..." : "'");
        }
        LogWrite("\n");
    }
    LogWrite("---------------------------\n");
}
