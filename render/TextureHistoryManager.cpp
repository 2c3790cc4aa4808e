/*
 * Gathers usage figures per texture name and turns them into a preload list. Add merges a
 * texture's present state into its entry and measures referenced time from one call to the next.
 * Saving writes the entries as fixed-width lines. Loading parses such lines into temporary
 * entries, filters them and asks the owning manager for the textures that pass; the map is not
 * filled from the file directly.
 */
#include "render/TextureHistoryManager.h"

#include <cstring>
#include <string>

#include "core/CodePage1251.h"
#include "core/Format.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/String.h"
#include "core/TextFile.h"
#include "render/PixelFormat.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

namespace {

constexpr char kHeader[] = "PRIORITY    FORMAT WIDTH HEIGHT MIPCNT MAXRFC ZERORFC LIFETIME SIZE Kb";
// Zero-based offset of the name: nine fields 61 characters wide, eight single blanks between them
// and two closing blanks make 71. It must change together with the format string in
// SaveHistoryToFile.
constexpr size_t kNameColumn = 71;
constexpr size_t kFormatPrefixLength = 12;  // "PIXELFORMAT_"
constexpr int kMaxFormatWord = 20;

float DefaultClock() {
    return HiResTimer::Elapsed();
}

const char* FormatWord(int32_t format) {
    if (format == -1) return "AUTO";
    const char* name = PixelFormatName(format);
    // The length test keeps the pointer inside the name: PIXELFORMAT_ARGB_4444 gives ARGB_4444, a
    // name no longer than the prefix gives an empty word.
    return std::strlen(name) > kFormatPrefixLength ? name + kFormatPrefixLength : "";
}

int32_t FormatFromWord(const std::string& word) {
    if (word == "AUTO") return -1;
    return PixelFormatFromName(("PIXELFORMAT_" + word).c_str());
}

// The reading of " %i %20s %i %i %i %i %i %f %i": each call reads one field after optional blanks.
class LineScanner {
public:
    explicit LineScanner(const char* text) : m_p(text) {}

    bool Int(int32_t& out) {
        int consumed = 0;
        out = ScanInt(m_p, &consumed);
        m_p += consumed;
        return consumed > 0;
    }
    bool Float(float& out) {
        int consumed = 0;
        out = ScanFloat(m_p, &consumed);
        m_p += consumed;
        return consumed > 0;
    }
    bool Word(std::string& out, int maxLength) {
        while (CP1251::IsSpace(*m_p)) ++m_p;
        const char* start = m_p;
        while (*m_p && !CP1251::IsSpace(*m_p) && m_p - start < maxLength) ++m_p;
        out.assign(start, static_cast<size_t>(m_p - start));
        return !out.empty();
    }

private:
    const char* m_p;
};

bool ParseEntry(const char* line, TextureHistoryEntry& entry) {
    LineScanner scan(line);
    std::string format;
    // The fields are read in column order and reading stops at the first missing one, leaving the
    // entry partly filled. The size comes back in kilobytes, as it was written, while Add stores
    // bytes.
    const bool complete = scan.Int(entry.priority) && scan.Word(format, kMaxFormatWord) &&
                          scan.Int(entry.width) && scan.Int(entry.height) && scan.Int(entry.mipLevels) &&
                          scan.Int(entry.maxRefCount) && scan.Int(entry.zeroRefCount) &&
                          scan.Float(entry.lifetime) && scan.Int(entry.size);
    if (!complete) return false;
    entry.format = FormatFromWord(format);
    return true;
}

bool HasPrefix(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

TextureHistoryManager::TextureHistoryManager(TextureManager* owner)
    : m_owner(owner), m_clock(&DefaultClock) {}

int32_t TextureHistoryManager::Add(const TextureResource* texture) {
    // The lookup creates a missing entry before the device texture is tested, so a new name stays
    // in the map with default values even when 0 is returned.
    TextureHistoryEntry& entry = m_entries[texture->m_name.Text()];
    const Texture* device = texture->GetDeviceTexture();
    if (!device) return 0;

    if (texture->GetPriority() < entry.priority) entry.priority = texture->GetPriority();
    entry.format = texture->m_format;
    // Growth in either direction replaces both values, so the pair belongs to one real texture:
    // 256 x 64 after 128 x 128 is stored as 256 x 64.
    if (entry.width < device->GetWidth() || entry.height < device->GetHeight()) {
        entry.width = device->GetWidth();
        entry.height = device->GetHeight();
    }
    entry.mipLevels = texture->m_mipLevels;
    const int32_t count = texture->GetRefCount();
    if (count > entry.maxRefCount) entry.maxRefCount = count;
    if (count == 0) ++entry.zeroRefCount;
    const float now = m_clock();
    // Reaching count 0 closes the running period: referenced at 10 s and dropped at 25 s adds 15
    // s. Further references during a period do not restart it.
    if (count <= 0 && entry.referencedSince != 0.0f) {
        entry.lifetime += now - entry.referencedSince;
        entry.referencedSince = 0.0f;
    }
    if (count > 0 && !(entry.referencedSince > 0.0f)) entry.referencedSince = now;
    if (device->GetMemorySize() > entry.size) entry.size = device->GetMemorySize();
    return 1;
}

int32_t TextureHistoryManager::SaveHistoryToFile(const char* path) {
    Root::GetVFS();
    TextFile file;
    if (!file.Open(path, kFileWrite)) {
        LogError("TextureHistoryManager::SaveHistoryToFile: cant create file %s\n", path);
        return 0;
    }
    int32_t result = file.WriteLine("%s NAME", kHeader);
    const float now = m_clock();
    for (auto& [name, entry] : m_entries) {
        // A texture still referenced counts its running time and keeps counting.
        if (entry.referencedSince > 0.0f) {
            entry.lifetime += now - entry.referencedSince;
            // Moving the start forward keeps the time just added from being counted again by a
            // later Add or save.
            entry.referencedSince = now;
        }
        // One failed line makes the result 0 while the loop goes on. The shift turns bytes into
        // whole kilobytes: 1500000 becomes 1464.
        result &= file.WriteLine("%8i %9s %5i %6i %6i %6i %7i %8.2f %6i  %s", entry.priority,
                                 FormatWord(entry.format), entry.width, entry.height, entry.mipLevels,
                                 entry.maxRefCount, entry.zeroRefCount, static_cast<double>(entry.lifetime),
                                 entry.size >> 10, name.c_str());
    }
    // A failed write keeps the previous file, and is reported.
    if (!file.Close() || !result) {
        LogError("TextureHistoryManager::SaveHistoryToFile: cant create file %s\n", path);
        return 0;
    }
    return 1;
}

int32_t TextureHistoryManager::LoadTexturesFromHistoryFile(const char* path) {
    Root::GetVFS();
    TextFile file;
    if (!file.Open(path, kFileRead)) return 0;
    return LoadTexturesFromHistory(file, path);
}

int32_t TextureHistoryManager::LoadTexturesFromHistory(TextFile& file, const char* path) {
    String line;
    if (!file.NextLine(line) || !std::strstr(line.Text(), kHeader)) {
        LogError("TextureHistoryManager::LoadTexturesFromHistoryFile: error while read file %s (corrupt?)\n",
                 path);
        return 0;
    }
    int32_t result = 1;
    while (file.NextLine(line)) {
        TextureHistoryEntry entry;
        // A line too short to hold its name column is as broken as one with a missing field.
        if (!ParseEntry(line.Text(), entry) || static_cast<uint32_t>(entry.priority) > 2 ||
            static_cast<size_t>(line.Length()) < kNameColumn) {
            // Negative priorities end here as well, since the cast turns -1 into 4294967295. The
            // remaining lines are still loaded.
            result = 0;
            continue;
        }
        std::string name(line.Text() + kNameColumn);
        for (char& c : name) c = CP1251::ToLower(c);
        // Textures made in memory have no name to load them by.
        if (name.empty() || HasPrefix(name, "interface") || HasPrefix(name, "gui")) continue;
        if (!ShouldPreload(entry) || !m_owner) continue;

        TextureResource* texture =
            m_owner->GetTexture(name.c_str(), entry.priority, entry.format, entry.mipLevels);
        // The preload keeps no reference of its own; the manager's layer holds the texture until
        // someone asks for it.
        texture->Release();
        if (entry.maxRefCount == 1) {
            // OnRefChange derives the tag from this flag when the count changes, so setting it
            // after Release leaves the tag as it is until the next change. A recorded maximum of 0
            // or 2 leaves the flag alone.
            texture->m_releaseWhenUnreferenced = 1;
        } else if (entry.maxRefCount > 2) {
            texture->m_releaseWhenUnreferenced = 0;
        }
    }
    return result;
}

int32_t TextureHistoryManager::ShouldPreload(const TextureHistoryEntry& entry) {
    // Written as a negation so that a NaN lifetime is refused too.
    if (!(entry.lifetime >= 2.0f)) return 0;
    // Dropped once after 90 s with at most 3 references is refused; the same entry with 130 s
    // passes.
    if (entry.zeroRefCount == 1 && entry.lifetime < 120.0f && entry.maxRefCount < 5) return 0;
    if (entry.maxRefCount == 1 && entry.lifetime < 60.0f) return 0;
    return 1;
}
