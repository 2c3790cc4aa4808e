/*
 * Reads, queries, edits and writes INI text held as a list of sections, each with a list of keys
 * whose values stay text until a getter converts them. Loading reads the whole file into a buffer,
 * and Parse cuts it into lines and builds the lists. The getters all go through Lookup and hand
 * back the caller's default when the key is absent; those that return a pointer to a converted
 * value keep it in a static of their own, which the next successful call of that getter
 * overwrites. INIFileCache keeps loaded files by name, so that a repeated request gets the same
 * object.
 */
#include "core/INIFile.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/File.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace {

// Null until SetStandardColorLookup is called; until then GetColor knows no colour names.
StandardColorLookup g_standardColorLookup = nullptr;

// "INIFile::Open('%s'): duplicate section [%s]" in the program's code page 1251.
constexpr char kDuplicateSection[] =
    "INIFile::Open('%s'): \xED\xE0\xE9\xE4\xE5\xED \xE4\xF3\xE1\xEB\xE8\xEA\xE0\xF2 \xF1\xE5\xEA\xF6\xE8\xE8 "
    "[%s]\n";

InternedString UpperKey(const String& text) {
    String key(text);
    key.MakeUpper();
    return InternedString::FromString(key);
}

InternedString UpperKey(const char* text) {
    return UpperKey(String(text));
}

// For names about to be stored. Names being searched for go through UpperKey alone and are not
// trimmed.
InternedString TrimmedUpperKey(const String& text) {
    String key(text);
    key.Trim(' ');
    return UpperKey(key);
}

// The next line of the text from pos: blanks, tabs and line feeds are skipped, and a ';' comment up to and
// including its line feed; a carriage return stops the skipping. The line runs to a line feed or a ';' (left
// for the next call); carriage returns inside it are dropped. False at the end of the text.
bool ReadLine(const char* text, int length, int& pos, std::string& line) {
    // For "a=1;note", a line feed and "b=2", the first call returns "a=1" and stops at the ';',
    // and the second skips the note and returns "b=2". A ';' can therefore never be part of a
    // value.
    while (pos < length) {
        const char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\n') {
            ++pos;
        } else if (c == ';') {
            while (pos < length && text[pos] != '\n') ++pos;
            if (pos < length) ++pos;
        } else {
            break;
        }
    }
    if (pos >= length) return false;
    // Can stay empty, as with a blank line ending in a carriage return and a line feed; Parse
    // skips such lines.
    line.clear();
    for (; pos < length && text[pos] != '\n' && text[pos] != ';'; ++pos)
        if (text[pos] != '\r') line += text[pos];
    return true;
}

// Reads up to count numbers the way "%d %d ..." (decimal) or "%f %f ..." does; returns how many were read.
int ScanIntegers(const char* text, int32_t* out, int count) {
    int read = 0;
    for (; read < count; ++read) {
        const char* p = text;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (*p < '0' || *p > '9') break;
        // Unsigned arithmetic makes too large a number wrap instead of overflowing: 4294967297 is
        // read as 1.
        uint32_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
        out[read] = static_cast<int32_t>(negative ? 0u - value : value);
        // Advanced only after a complete number, so a lone sign consumes nothing.
        text = p;
    }
    return read;
}

int ScanFloats(const char* text, float* out, int count) {
    int read = 0;
    for (; read < count; ++read) {
        int consumed = 0;
        const float value = ScanFloat(text, &consumed);
        // A count of 0 consumed characters is the only sign that no number was there, since 0.0 is
        // a valid value.
        if (consumed == 0) break;
        out[read] = value;
        text += consumed;
    }
    return read;
}

uint32_t PackChannel(float channel) {
    return static_cast<uint32_t>(static_cast<int64_t>(channel * 255.0f)) & 0xFFu;
}

}  // namespace

void SetStandardColorLookup(StandardColorLookup lookup) {
    g_standardColorLookup = lookup;
}

// The result of Load is dropped here; callers that need it should construct an empty object and
// call Load themselves.
INIFile::INIFile(const char* path) {
    Load(path);
}

INIFile::INIFile(File& file) {
    Open(file);
}

INIFile::~INIFile() {
    Release();
}

void INIFile::Release() {
    Clear();
}

void INIFile::ClearSections() {
    m_sections.DeleteAll();
}

void INIFile::Clear() {
    ClearSections();
    m_fileName.Release();
    m_loaded = 0;
}

int INIFile::Load(const char* name) {
    if (!name) return 0;
    // The name is set before the file is opened, so it remains even when loading fails;
    // INIFileCache::Get relies on Clear to take it away again.
    m_fileName = InternedString(name);
    std::unique_ptr<File> file(VFS::OpenRead(name));
    if (!file) return 0;
    // Load does not replace contents already loaded; Clear has to come first.
    if (m_loaded) {
        file->Close();
        return 0;
    }
    const int result = Open(*file);
    file->Close();
    return result;
}

// An empty file counts as success, but it leaves m_loaded and the existing sections as they were.
int INIFile::Open(File& file) {
    const int32_t size = file.GetSize();
    if (size == 0) return 1;
    if (size < 0) return 0;
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    int32_t read = 0;
    if (!file.Read(buffer.get(), size, &read) || read != size) return 0;
    // Cleared only after the complete text has been read, so a failed or short read keeps the old
    // sections.
    ClearSections();
    Parse(buffer.get(), size);
    m_loaded = 1;
    return 1;
}

void INIFile::Parse(const char* text, int length) {
    // The section that receives keys. It is null before the first header and after a duplicate
    // one, and key lines met then are dropped.
    INISection* current = nullptr;
    std::string raw;
    int pos = 0;
    while (ReadLine(text, length, pos, raw)) {
        String line(raw.c_str(), static_cast<int>(raw.size()));
        line.Trim(' ');
        if (line.IsEmpty()) continue;

        if (line[0] == '[') {
            // The closing ']' is assumed, not tested.
            const String written = line.Mid(1, line.Length() - 2);
            // Compared in upper case but untrimmed, while stored names are trimmed.
            const InternedString asWritten = UpperKey(written);
            bool duplicate = false;
            for (int i = 0; i < m_sections.Count() && !duplicate; ++i)
                duplicate = m_sections.GetAt(i)->name == asWritten;
            if (duplicate) {
                if (!LogIsOpen()) LogStart("LOGfile.txt");
                LogError(kDuplicateSection, m_fileName.Text(), written.Text());
                // The first section of a name wins: the keys under the repeated header are
                // skipped, not merged.
                current = nullptr;
            } else {
                current = new INISection;
                current->name = TrimmedUpperKey(written);
                m_sections.Append(current);
            }
            continue;
        }

        if (!current) continue;
        const int equals = line.Find('=');
        // A line without '=' is ignored. Only the first '=' splits, so "a=b=c" gives key A with
        // the value "b=c".
        if (equals < 0) continue;
        const String keyText = line.Left(equals);
        const InternedString asWritten = UpperKey(keyText);
        bool repeated = false;
        for (int i = 0; i < current->keys.Count() && !repeated; ++i)
            repeated = current->keys.GetAt(i)->name == asWritten;
        // The first value wins: "a=1" followed by "A=2" leaves 1.
        if (repeated) continue;
        auto* key = new INIKey;
        key->name = TrimmedUpperKey(keyText);
        key->value = line.Mid(equals + 1, line.Length());
        key->value.Trim(' ');
        current->keys.Append(key);
    }
}

// Returns the first match in file order.
INISection* INIFile::FindSection(const char* name) {
    if (m_sections.IsEmpty()) return nullptr;
    const InternedString key = UpperKey(name);
    for (int i = 0; i < m_sections.Count(); ++i)
        if (m_sections.GetAt(i)->name == key) return m_sections.GetAt(i);
    return nullptr;
}

// Accepts a null section, which lets Lookup pass on the result of FindSection unchecked.
INIKey* INIFile::FindKey(INISection* section, const char* name) {
    if (!section) return nullptr;
    const InternedString key = UpperKey(name);
    for (int i = 0; i < section->keys.Count(); ++i)
        if (section->keys.GetAt(i)->name == key) return section->keys.GetAt(i);
    return nullptr;
}

INIKey* INIFile::Lookup(const char* section, const char* key) {
    return FindKey(FindSection(section), key);
}

int INIFile::KeyExists(const char* section, const char* key) {
    return Lookup(section, key) != nullptr;
}

int32_t INIFile::GetBool(const char* section, const char* key, int32_t defaultValue) {
    const INIKey* found = Lookup(section, key);
    if (!found) return defaultValue;
    // One such character anywhere is enough: "1", "10" and "True" give 1, while "0" and "yes" give
    // 0.
    return std::strpbrk(found->value.Text(), "1Tt") != nullptr;
}

int32_t INIFile::GetInt(const char* section, const char* key, int32_t defaultValue) {
    const INIKey* found = Lookup(section, key);
    return found ? ScanInt(found->value.Text()) : defaultValue;
}

float INIFile::GetFloat(const char* section, const char* key, float defaultValue) {
    const INIKey* found = Lookup(section, key);
    return found ? ScanFloat(found->value.Text()) : defaultValue;
}

// The pointer leads to the stored value itself, so a later SetString on the key changes what it
// shows, and clearing the sections ends its life.
const String* INIFile::GetString(const char* section, const char* key, const String* defaultValue) {
    const INIKey* found = Lookup(section, key);
    return found ? &found->value : defaultValue;
}

// Tries three notations in turn: a hexadecimal number if "0x" occurs anywhere, then three or four
// floats, then a colour name. Only when all fail is the error logged and the default returned.
const ColorValue* INIFile::GetColor(const char* section, const char* key, const ColorValue* defaultValue) {
    static ColorValue result;
    const INIKey* found = Lookup(section, key);
    if (!found) return defaultValue;
    const char* value = found->value.Text();

    if (std::strstr(value, "0x")) {
        const ColorValue fallback = defaultValue ? *defaultValue : ColorValue();
        // Starts as the default colour packed to 8 bits a channel, and is what remains when
        // ScanHex consumes nothing.
        uint32_t packed = PackChannel(fallback.a) << 24 | PackChannel(fallback.r) << 16 |
                          PackChannel(fallback.g) << 8 | PackChannel(fallback.b);
        int consumed = 0;
        const uint32_t read = ScanHex(value, &consumed);
        if (consumed) packed = read;
        result = ColorFromARGB(packed);
        return &result;
    }

    float channels[4];
    const int count = ScanFloats(value, channels, 4);
    if (count >= 3) {
        // Three numbers name an opaque colour.
        result = {channels[0], channels[1], channels[2], count == 4 ? channels[3] : 1.0f};
        return &result;
    }

    ColorValue named;
    if (g_standardColorLookup && g_standardColorLookup(value, named)) {
        result = named;
        return &result;
    }
    LogError("INIFile('%s')::GetColor(['%s'] '%s'): color not found: '%s'\n", m_fileName.Text(),
             section ? section : "", key ? key : "", value);
    return defaultValue;
}

// The text gives alpha first: "255 128 0 64" becomes alpha 1.0, red 128/255, green 0 and blue
// 64/255. Fewer than four numbers, or one outside 0 to 255, yields the default.
const ColorValue* INIFile::GetColorBytes(const char* section, const char* key,
                                         const ColorValue* defaultValue) {
    static ColorValue result;
    const INIKey* found = Lookup(section, key);
    if (!found) return defaultValue;
    int32_t argb[4];
    if (ScanIntegers(found->value.Text(), argb, 4) != 4) return defaultValue;
    for (int32_t channel : argb)
        if (channel < 0 || channel > 255) return defaultValue;
    result = {argb[1] / 255.0f, argb[2] / 255.0f, argb[3] / 255.0f, argb[0] / 255.0f};
    return &result;
}

// Takes the first two integers and ignores anything after them; fewer than two yield the default.
const IntPoint* INIFile::GetPoint(const char* section, const char* key, const IntPoint* defaultValue) {
    static IntPoint result;
    const INIKey* found = Lookup(section, key);
    int32_t values[2];
    if (!found || ScanIntegers(found->value.Text(), values, 2) != 2) return defaultValue;
    result = {values[0], values[1]};
    return &result;
}

const IntRect* INIFile::GetRect(const char* section, const char* key, const IntRect* defaultValue) {
    static IntRect result;
    const INIKey* found = Lookup(section, key);
    int32_t values[4];
    if (!found || ScanIntegers(found->value.Text(), values, 4) != 4) return defaultValue;
    result = {values[0], values[1], values[2], values[3]};
    return &result;
}

// Needs three numbers; a partly readable value yields the default, never a half-filled vector.
const Vec3* INIFile::GetVector(const char* section, const char* key, const Vec3* defaultValue) {
    static Vec3 result;
    const INIKey* found = Lookup(section, key);
    float values[3];
    if (!found || ScanFloats(found->value.Text(), values, 3) != 3) return defaultValue;
    result = {values[0], values[1], values[2]};
    return &result;
}

// Does not look for an existing section of that name; SetString does so before calling it.
INISection* INIFile::AddSection(const char* name) {
    auto* section = new INISection;
    section->name = TrimmedUpperKey(String(name));
    m_sections.Append(section);
    return section;
}

int INIFile::SetString(const char* section, const char* key, const char* text) {
    if (!section || !*section || !key || !*key) return 0;
    INISection* target = FindSection(section);
    if (!target) target = AddSection(section);
    if (INIKey* existing = FindKey(target, key)) {
        // Replaces the text as given, whereas a new key's value is trimmed below.
        existing->value = text;
        return 1;
    }
    auto* created = new INIKey;
    created->name = TrimmedUpperKey(String(key));
    created->value = text;
    created->value.Trim(' ');
    target->keys.Append(created);
    return 1;
}

int INIFile::SetInt(const char* section, const char* key, int32_t value) {
    String text;
    text.Format("%d", value);
    return SetString(section, key, text.Text());
}

int INIFile::Save(const char* name) {
    // An object without a file name is written only if it was loaded, and then takes name as its
    // own. Otherwise m_fileName stays as it is, even when saving under another name.
    if (m_fileName.IsNull()) {
        if (!m_loaded) return 0;
        m_fileName = InternedString(name);
    }
    if (!name || !*name) return 0;
    std::unique_ptr<File> file(VFS::OpenWrite(name));
    if (!file) return 0;
    int written = 1;
    String line;
    for (int i = 0; i < m_sections.Count(); ++i) {
        INISection* section = m_sections.GetAt(i);
        // Output is rebuilt from the lists: names come out in upper case, and the comments and
        // blank lines of the source are gone.
        line.Format("[%s]\r\n", section->name.Text());
        // A failed write does not end the loop; it only turns the final result to 0.
        written &= file->Write(line.Text(), line.Length(), nullptr);
        for (int k = 0; k < section->keys.Count(); ++k) {
            const INIKey* key = section->keys.GetAt(k);
            line.Format("%s=%s\r\n", key->name.Text(), key->value.Text());
            written &= file->Write(line.Text(), line.Length(), nullptr);
        }
    }
    // A failed write leaves the previous file in place.
    written &= file->Close();
    return written;
}

INIFileCache::~INIFileCache() {
    DeleteAll();
}

void INIFileCache::DeleteAll() {
    m_files.DeleteAll();
}

// The cache owns the returned file. Names are compared in lower case, so "Menu.ini" and "MENU.INI"
// share one object. A file that fails to load is not kept, so the next request tries again.
INIFile* INIFileCache::Get(const char* name) {
    if (!name || !*name) return nullptr;
    String lowered(name);
    lowered.MakeLower();
    const InternedString key = InternedString::FromString(lowered);
    for (int i = 0; i < m_files.Count(); ++i) {
        INIFile* file = m_files.GetAt(i);
        String own(file->GetFileName().ToString());
        own.MakeLower();
        if (InternedString::FromString(own) == key) return file;
    }
    // A file dropped with Clear is never found by its name again: its shell takes the next file, so that a
    // layout cleared after every use does not leave one more empty file in the cache each time.
    for (int i = 0; i < m_files.Count(); ++i) {
        INIFile* file = m_files.GetAt(i);
        // Only an object with neither contents nor a name is reusable; an empty file that was
        // opened still has its name and is passed over.
        if (file->IsLoaded() || !file->GetFileName().IsNull()) continue;
        if (file->Load(name)) return file;
        // Removes the name that the failed Load left behind, so that the shell stays reusable.
        file->Clear();
        return nullptr;
    }
    auto* file = new INIFile;
    if (!file->Load(name)) {
        delete file;
        return nullptr;
    }
    m_files.Append(file);
    return file;
}
