#include "core/HashStringCache.h"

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

HashStringCache::HashStringCache() : m_buckets(new EngineListOf<HashStringEntry>[kAllocatedBuckets]) {}

HashStringCache::~HashStringCache() {
    if (m_entryCount > 0 && g_dumpOnDestroy) Dump();
    for (int b = 0; b < kBucketCount; ++b) m_buckets[b].DeleteAll();
    delete[] m_buckets;
    m_buckets = nullptr;
    m_entryCount = 0;
}

HashStringEntry* HashStringCache::FindInBucket(const char* text, int length, uint32_t hash) {
    EngineListOf<HashStringEntry>& list = m_buckets[BucketOf(hash)];
    for (int i = 0; i < list.Count(); ++i) {
        HashStringEntry* entry = list.GetAt(i);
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
    return FindInBucket(text.Text(), text.Length(), Hash(text.Text(), text.Length()));
}

HashStringEntry* HashStringCache::Add(const char* text, int length) {
    if (!text || length <= 0) return nullptr;
    const uint32_t hash = Hash(text, length);
    if (HashStringEntry* entry = FindInBucket(text, length, hash)) {
        ++entry->references;
        return entry;
    }
    HashStringEntry* entry = new HashStringEntry{String(text, length), hash, BucketOf(hash), 1};
    m_buckets[entry->bucket].Append(entry);
    ++m_entryCount;
    return entry;
}

void HashStringCache::Remove(HashStringEntry* entry) {
    if (!entry) return;
    m_buckets[entry->bucket].Remove(entry);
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
    for (int b = 0; b < kBucketCount; ++b) {
        EngineListOf<HashStringEntry>& list = m_buckets[b];
        if (list.IsEmpty()) continue;
        LogWrite("---bucket %d\n", b);
        for (int i = 0; i < list.Count(); ++i) {
            const HashStringEntry* entry = list.GetAt(i);
            const int length = entry->text.Length();
            LogWrite("   %d|(%d)'%.*s%s\n", entry->references, length, kShownCharacters, entry->text.Text(),
                     length > kShownCharacters ? "'..." : "'");
        }
        LogWrite("\n");
    }
    LogWrite("---------------------------\n");
}
