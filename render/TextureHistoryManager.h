#pragma once
// The texture manager's record of the textures used, by name: their smallest priority, largest size, how
// often and how long they were referenced. Written as a text file (a location's precache file) and read back
// to preload the textures that earned it. Main thread only.
//
// File: the header line "PRIORITY    FORMAT WIDTH HEIGHT MIPCNT MAXRFC ZERORFC LIFETIME SIZE Kb NAME", then
// one line per texture in name order: a fixed part of 70 characters ("%8i %9s %5i %6i %6i %6i %7i %8.2f %6i
// ") and, from column 71, the name.
#include <cstdint>
#include <map>
#include <string>

class TextFile;
class TextureManager;
class TextureResource;

struct TextureHistoryEntry {
    int32_t priority = 2;  // the smallest seen
    int32_t format = -1;
    int32_t width = 0;  // the largest size seen, as a pair
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t maxRefCount = 0;
    int32_t zeroRefCount = 0;      // how often it was seen unreferenced
    float lifetime = 0.0f;         // seconds referenced in total
    float referencedSince = 0.0f;  // the clock's time; 0 while unreferenced
    int32_t size = 0;              // bytes of the largest device texture
};

class TextureHistoryManager {
public:
    explicit TextureHistoryManager(TextureManager* owner);

    // Records the texture's current state under its name (a new entry when the name is new). 0, with the
    // entry unchanged, when the texture has no device texture.
    int32_t Add(const TextureResource* texture);
    // Writes every entry; 0 (logged) when the file cannot be created or written.
    int32_t SaveHistoryToFile(const char* path);
    // Preloads the textures of a history file; 0 for a missing file, a bad header (logged) or any skipped
    // line.
    int32_t LoadTexturesFromHistoryFile(const char* path);
    // The same over a text file opened for reading; path names it in the log.
    int32_t LoadTexturesFromHistory(TextFile& file, const char* path);

    // 1 when an entry read from a file earns a preload.
    static int32_t ShouldPreload(const TextureHistoryEntry& entry);

    const std::map<std::string, TextureHistoryEntry>& GetEntries() const { return m_entries; }
    std::map<std::string, TextureHistoryEntry>& GetEntries() { return m_entries; }
    // The clock of the referenced times (seconds); HiResTimer by default.
    void SetClock(float (*clock)()) { m_clock = clock; }

private:
    TextureManager* m_owner;
    // std::string orders by unsigned bytes.
    std::map<std::string, TextureHistoryEntry> m_entries;
    float (*m_clock)();
};
