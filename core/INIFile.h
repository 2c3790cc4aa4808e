#pragma once
// INI-style text files held in memory: sections of keys with text values, looked up by name and read through
// typed getters. Window layouts, texture descriptions, the main settings and many small description files are
// read this way, through the virtual file system; changed files can be written back.
//
// Section and key names are kept trimmed and upper-cased as interned names, so lookups are case-insensitive;
// values keep their case. A ';' starts a comment anywhere on a line, so values cannot hold one. The first
// occurrence of a section or key wins; a repeated section is logged and its keys are ignored.
//
// GetColor, GetColorBytes, GetPoint, GetRect and GetVector return a pointer to one shared result per getter,
// valid until that getter's next call: copy it at once. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"
#include "core/Vec3.h"

class File;

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Four integers in the order the file gives them.
struct IntRect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

struct INIKey {
    InternedString name;  // trimmed, upper case
    String value;         // trimmed when the key was created
};

struct INISection {
    ~INISection() { keys.DeleteAll(); }
    InternedString name;  // trimmed, upper case
    EngineListOf<INIKey> keys;
};

class INIFile {
public:
    INIFile() = default;
    // Loads the file (the result is not reported: callers test the lookups).
    explicit INIFile(const char* path);
    // Parses an open file at once.
    explicit INIFile(File& file);
    virtual ~INIFile();
    INIFile(const INIFile&) = delete;
    INIFile& operator=(const INIFile&) = delete;

    // Keeps the name and parses the file read through the virtual file system. 0 for a null name, a file
    // that cannot be opened, a failed parse, or when this object is already loaded (the new name stays).
    int Load(const char* name);
    // Parses the whole file; 1 on success. An empty file gives 1 and changes nothing (not loaded).
    int Open(File& file);
    // Drops every section, the name and the loaded state.
    void Clear();
    void Release();
    void ClearSections();

    // Lookups: the name is upper-cased, not trimmed.
    INISection* FindSection(const char* name);
    INIKey* FindKey(INISection* section, const char* name);
    int KeyExists(const char* section, const char* key);

    // Typed getters: the default when the section or key is missing.
    // 1 when the value contains '1', 'T' or 't' anywhere.
    int32_t GetBool(const char* section, const char* key, int32_t defaultValue);
    // "%i" (decimal, "0x" hexadecimal, leading-0 octal); 0 when no number starts the value.
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue);
    float GetFloat(const char* section, const char* key, float defaultValue);
    const String* GetString(const char* section, const char* key, const String* defaultValue);
    // "0x..." as 0xAARRGGBB, or three or four floats (three give alpha 1), or a standard colour name.
    const ColorValue* GetColor(const char* section, const char* key, const ColorValue* defaultValue);
    // Four numbers 0 to 255 in the order alpha, red, green, blue.
    const ColorValue* GetColorBytes(const char* section, const char* key, const ColorValue* defaultValue);
    const IntPoint* GetPoint(const char* section, const char* key, const IntPoint* defaultValue);
    const IntRect* GetRect(const char* section, const char* key, const IntRect* defaultValue);
    const Vec3* GetVector(const char* section, const char* key, const Vec3* defaultValue);

    // Setters create a missing section or key at the end; an existing key takes the text unchanged. 0 when a
    // name is empty.
    int SetString(const char* section, const char* key, const char* text);
    int SetInt(const char* section, const char* key, int32_t value);
    // Writes every section and key (names upper case, "\r\n" line ends) to the file in the write folder.
    // 0 on failure, or when the object has no name and was never loaded.
    int Save(const char* name);

    int IsLoaded() const { return m_loaded; }
    const InternedString& GetFileName() const { return m_fileName; }
    int SectionCount() const { return m_sections.Count(); }
    INISection* GetSection(int i) { return m_sections.GetAt(i); }

private:
    void Parse(const char* text, int length);
    INIKey* Lookup(const char* section, const char* key);
    INISection* AddSection(const char* name);

    int32_t m_loaded = 0;
    InternedString m_fileName;
    EngineListOf<INISection> m_sections;
};

// Files that several components read, parsed once. Owns its files.
class INIFileCache {
public:
    INIFileCache() = default;
    virtual ~INIFileCache();
    INIFileCache(const INIFileCache&) = delete;
    INIFileCache& operator=(const INIFileCache&) = delete;

    // The cached file of that name (compared lower-cased), loaded and cached on first request; null for a
    // null or empty name or a file that cannot be loaded. A file dropped with INIFile::Clear is loaded anew.
    INIFile* Get(const char* name);
    void DeleteAll();

private:
    EngineListOf<INIFile> m_files;
};

// The interface's standard colours by name, which colour values may name. The GUI installs the lookup; until
// then no name is known. lookup: 1 and the colour when the name (trimmed, any case) is a standard colour.
using StandardColorLookup = int (*)(const char* name, ColorValue& color);
void SetStandardColorLookup(StandardColorLookup lookup);
