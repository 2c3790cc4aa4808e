#include "core/HashStringCache.h"

#include <algorithm>
#include <cstring>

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

HashStringCache::HashStringCache() : m_slots(256, nullptr), m_slotShift(24) {}

HashStringCache::~HashStringCache() {
    if (m_entryCount > 0 && g_dumpOnDestroy) Dump();
    for (HashStringEntry*& slot : m_slots) {
        while (HashStringEntry* entry = slot) {
            slot = entry->next;
            delete entry;
        }
    }
    m_entryCount = 0;
}

size_t HashStringCache::SlotOf(uint32_t hash) const {
    // Fibonacci hashing spreads the text hash's bits over the slots of any size.
    return static_cast<size_t>((hash * 2654435769u) >> m_slotShift);
}

void HashStringCache::Grow() {
    std::vector<HashStringEntry*> old(m_slots.size() * 2, nullptr);
    old.swap(m_slots);
    --m_slotShift;
    for (HashStringEntry* chain : old) {
        while (HashStringEntry* entry = chain) {
            chain = entry->next;
            HashStringEntry*& slot = m_slots[SlotOf(entry->hash)];
            entry->next = slot;
            slot = entry;
        }
    }
}

HashStringEntry* HashStringCache::FindInTable(const char* text, int length, uint32_t hash) const {
    for (HashStringEntry* entry = m_slots[SlotOf(hash)]; entry; entry = entry->next) {
        // Equal texts have equal hashes: the stored hash spares most text compares.
        if (entry->hash == hash && entry->text.Length() == length &&
            std::memcmp(entry->text.Text(), text, static_cast<size_t>(length)) == 0) {
            return entry;
        }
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
    if (static_cast<size_t>(m_entryCount) >= m_slots.size() && m_slotShift > 1) Grow();
    auto* entry = new HashStringEntry{String(text, length), hash, BucketOf(hash), 1, ++m_arrivals, nullptr};
    HashStringEntry*& slot = m_slots[SlotOf(hash)];
    entry->next = slot;
    slot = entry;
    ++m_entryCount;
    return entry;
}

void HashStringCache::Remove(HashStringEntry* entry) {
    if (!entry) return;
    for (HashStringEntry** link = &m_slots[SlotOf(entry->hash)]; *link; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            break;
        }
    }
    delete entry;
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
    for (const HashStringEntry* chain : m_slots)
        for (const HashStringEntry* entry = chain; entry; entry = entry->next) entries.push_back(entry);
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
