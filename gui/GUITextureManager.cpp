/*
 * Turns texture names into texture rectangles and owns the descriptions and templates behind them.
 * The readers fill three stores: descriptions and templates from texture files, short entries from
 * short texture files. CreateTextureRect then searches the short entries, the templates and
 * finally falls back to a file pair named after the texture. Rectangles refer to descriptions that
 * the manager keeps and shares, while each rectangle returned by CreateTextureRect is the caller's
 * to delete. Names are folded to lower case before they are stored or looked up, which the exact
 * comparisons in the lookups depend on.
 */
#include "gui/GUITextureManager.h"

#include <memory>

#include "core/File.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Tokenizer.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "gui/GUIKeywords.h"
#include "gui/GUITextureRect.h"

namespace {

String Lower(const char* text) {
    String lower(text);
    lower.MakeLower();
    return lower;
}

// Counts beyond this are broken files; reading stops there.
constexpr int kMaxEntries = 4096;

// A missing key counts as 0, and a negative count passes through; the callers' loops, which run
// from 1, then do nothing.
int ReadCount(INIFile& ini, const char* section, const char* key, const char* path) {
    const int count = ini.GetInt(section, key, 0);
    if (count <= kMaxEntries) return count;
    LogError("GUITextureManager: '%s' [%s] %s=%d, only %d entries are read\n", path ? path : "", section, key,
             count, kMaxEntries);
    return kMaxEntries;
}

// A missing key gives the shared empty string, so callers can test IsEmpty without a null check.
const String& ValueOf(INIFile& ini, const char* section, const char* key) {
    return *ini.GetString(section, key, &String::Empty());
}

int32_t ParseMirrorNames(const char* value) {
    static const GUIKeyword kNames[] = {{"NONE", 0},
                                        {"HORIZONTAL", GUISymbolRect::kMirrorX},
                                        {"VERTICAL", GUISymbolRect::kMirrorY},
                                        {"DEFAULT", 0}};
    return ParseKeywordFlags(value, kNames);
}

}  // namespace

// The folder carries its own trailing separator because file names are joined to it directly:
// "GUI\" and "panel.dds" give "GUI\panel.dds".
GUITextureManager::GUITextureManager() : m_folder("GUI\\") {
    // Starts the leak list afresh, so the destructor reports names registered during this
    // manager's lifetime.
    GUITextureRect::LiveNames().clear();
}

GUITextureManager::~GUITextureManager() {
    // Templates go first: they were built on the descriptions, and they must be gone before the
    // live names are read, or they would be reported as leaks.
    m_textures.DeleteAll();
    m_descriptions.DeleteAll();
    m_shortTextures.clear();
    LogInfo("-------- GUITextureManager::~GUITextureManager ------------------------\n");
    for (const String& name : GUITextureRect::LiveNames())
        LogError("LEAK: texture found: name='%s'\n", name.Text());
    LogInfo("-------- GUITextureManager::~GUITextureManager OK ---------------------\n");
}

int GUITextureManager::ReadTextureFile(const char* path) {
    std::unique_ptr<File> file(path ? VFS::OpenRead(path) : nullptr);
    if (!file) {
        LogError("GUITextureManager::ReadTextureFile('%s') - cannot open file!\n", path ? path : "");
        return 0;
    }
    return ReadTextureFile(*file, path);
}

int GUITextureManager::ReadTextureFile(File& file, const char* path) {
    INIFile ini;
    if (!ini.Open(file)) {
        LogError("GUITextureManager::ReadTextureFile('%s') - cannot open INI file!\n", path);
        return 0;
    }
    // A file that parses as INI but lacks this header value is rejected before anything is
    // registered.
    if (!ValueOf(ini, "FileHeader", "FileDesc").EqualsText("TextureFile")) {
        LogError("GUITextureManager::ReadTextureFile('%s') - wrong file format!\n", path);
        return 0;
    }

    // Images are read before textures, because the rectangles of a texture look up their
    // descriptions by name. A description from a file read earlier will do as well.
    const int images = ReadCount(ini, "Images", "count", path);
    for (int i = 1; i <= images; ++i) {
        String section;
        section.Format("Image%d", i);
        const String name = Lower(ValueOf(ini, section.Text(), "name").Text());
        if (name.IsEmpty()) {
            LogError(
                "GUITextureManager::ReadTextureFile(%s) - "
                "\xE8\xEC\xFF \xEE\xEF\xE8\xF1\xE0\xED\xE8\xFF \xF2\xE5\xEA\xF1\xF2\xF3\xF0\xFB \xB9 %d"
                " - \xEF\xF3\xF1\xF2\xEE\xE5!\n",
                path, i);
            // A nameless entry is skipped by itself; the numbering goes on with the next section.
            continue;
        }
        // The first definition stays, also across files, so rectangles already built on it keep a
        // valid description.
        if (FindDescription(name.Text())) continue;
        GUITextureDescription* description = new GUITextureDescription();
        description->name = InternedString(name.Text());
        description->colorFile = ValueOf(ini, section.Text(), "color");
        description->coordinateFile = ValueOf(ini, section.Text(), "coord");
        // With "hiresformat" set the description ignores the manager's current load flags;
        // otherwise it takes the flags in force at this moment, and later changes to them do not
        // reach it.
        description->loadFlags = ini.GetBool(section.Text(), "hiresformat", 0) ? 0 : loadFlags;
        m_descriptions.Append(description);
    }

    const int textures = ReadCount(ini, "Textures", "count", path);
    for (int j = 1; j <= textures; ++j) {
        String section;
        section.Format("Texture%d", j);
        const String name = Lower(ValueOf(ini, section.Text(), "name").Text());
        if (name.IsEmpty()) {
            LogError(
                "GUITextureManager::ReadTextureFile(%s) - "
                "\xE8\xEC\xFF \xF2\xE5\xEA\xF1\xF2\xF3\xF0\xFB \xB9 %d"
                " - \xEF\xF3\xF1\xF2\xEE\xE5!\n",
                path, j);
            continue;
        }
        if (FindTextureRectByName(name.Text())) continue;
        GUITextureRect* texture = new GUITextureRect(name.Text());
        // Registered before its rectangles are read, so the manager owns the template and finds it
        // by name even if some or all rectangles are skipped.
        m_textures.Append(texture);
        CreateRectanglesFromINI(*this, texture, &ini, section.Text(), path);
    }
    return 1;
}

// Reads numbered keys from one section: for k=1 these are Rect1Index, Rect1Tex, Rect1Size,
// Rect1LT, Rect1RB and Rect1Mirror. A rectangle whose description is unknown is logged and left
// out, and the result is still 1.
int CreateRectanglesFromINI(GUITextureManager& manager, GUITextureRect* texture, INIFile* ini,
                            const char* section, const char* fileName) {
    if (!texture || !ini || !section || !*section) return 0;
    const int count = ReadCount(*ini, section, "rect", fileName);
    for (int k = 1; k <= count; ++k) {
        String key;
        key.Format("Rect%dIndex", k);
        const int32_t index = ini->GetInt(section, key.Text(), 0);
        key.Format("Rect%dTex", k);
        const String descriptionName = *ini->GetString(section, key.Text(), &String::Empty());
        key.Format("Rect%dSize", k);
        GUIRect rect;
        static const IntPoint kNoPoint{};
        // The null fallback makes an incomplete rectangle detectable. Four numbers are taken as x,
        // y, width and height: "10,20,30,40" is 30 wide and 40 high, while "10,20" gives the place
        // 10,20 with size 0,0.
        if (const IntRect* four = ini->GetRect(section, key.Text(), nullptr)) {
            rect = {four->x1, four->y1, four->x2, four->y2};
        } else {
            // Fewer than four numbers: a place, with the symbol's own size.
            const IntPoint* place = ini->GetPoint(section, key.Text(), &kNoPoint);
            rect = {place->x, place->y, 0, 0};
        }

        // FindDescription does not fold case itself, so the name is lowered here to match the
        // stored form. The message below keeps the spelling of the file.
        GUITextureDescription* description = manager.FindDescription(Lower(descriptionName.Text()).Text());
        if (!description) {
            LogError(
                "GUITexture(%s)::CreateRectanglesFromINI(%s) - texture description with name '%s' not "
                "found!\n",
                texture->GetName().Text(), fileName ? fileName : "", descriptionName.Text());
            continue;
        }
        GUISymbolRect* symbol = texture->AddSymbolRect(description, index, rect);
        key.Format("Rect%dLT", k);
        symbol->modeLT =
            ParseResizeBorderFlags(ini->GetString(section, key.Text(), &String::Empty())->Text());
        key.Format("Rect%dRB", k);
        symbol->modeRB =
            ParseResizeBorderFlags(ini->GetString(section, key.Text(), &String::Empty())->Text());
        key.Format("Rect%dMirror", k);
        symbol->SetMirror(ParseMirrorNames(ini->GetString(section, key.Text(), &String::Empty())->Text()));
    }
    return 1;
}

int GUITextureManager::ReadShortTextureFile(const char* path) {
    std::unique_ptr<File> file(path ? VFS::OpenRead(path) : nullptr);
    // The file is held by the unique_ptr until the other overload returns; no message is logged
    // when it cannot be opened.
    return file ? ReadShortTextureFile(*file, path) : 0;
}

int GUITextureManager::ReadShortTextureFile(File& file, const char* path) {
    INIFile ini;
    if (!ini.Open(file)) return 0;
    INISection* section = ini.FindSection("Textures");
    if (!section) return 0;

    Tokenizer commas;
    commas.AddSeparator(",");
    for (int i = 0; i < section->keys.Count(); ++i) {
        const INIKey* key = section->keys.GetAt(i);
        const String name = Lower(key->name.Text());
        // Only a message: the short entry is stored all the same, and since CreateTextureRect asks
        // the short entries first, it hides the template of that name.
        if (FindTextureRectByName(name.Text()))
            LogError("GUITextureManager::ReadShortTextureFile(%s) - texture '%s' already exists!\n", path,
                     name.Text());
        // Ends the whole reading, not just this key; entries stored before it remain.
        if (key->value.IsEmpty()) return 0;
        TokenArray parts;
        commas.Split(key->value, parts, 0, 0);
        // Colour stem, coordinate stem and index are required. The parts "panel", " ", "3" and "x"
        // give colour stem panel, the same coordinate stem, index 3 and a horizontal mirror.
        if (parts.Count() < 3) {
            LogError("GUITextureManager::ReadShortTextureFile(%s) - key param '%s' is illegal: '%s'\n", path,
                     name.Text(), key->value.Text());
            return 0;
        }
        GUIShortTexture entry;
        entry.colorStem = parts[0].token;
        entry.colorStem.TrimBlanks();
        entry.coordinateStem = parts[1].token;
        entry.coordinateStem.TrimBlanks();
        // Tested after trimming, so a part made of blanks also takes the colour stem.
        if (entry.coordinateStem.IsEmpty()) entry.coordinateStem = entry.colorStem;
        entry.tuvIndex = parts[2].token.ToInt();
        if (parts.Count() > 3) {
            String letters = parts[3].token;
            letters.MakeUpper();
            // The letters are searched for, not compared, so "xy" and "YX" both set the two mirror
            // flags.
            if (letters.Find('X') >= 0) entry.mirror |= GUISymbolRect::kMirrorX;
            if (letters.Find('Y') >= 0) entry.mirror |= GUISymbolRect::kMirrorY;
        }
        // A repeated key overwrites the earlier entry, unlike descriptions and templates, where
        // the first one stays.
        m_shortTextures[name] = entry;
    }
    return 1;
}

GUITextureRect* GUITextureManager::CreateTextureRect(const char* name) {
    const String lower = Lower(name);
    // The stems of a short entry get their extensions here and the pair is looked for in the
    // texture folder.
    if (const GUIShortTexture* entry = FindShortTexture(lower.Text())) {
        const String color = String::Concat(entry->colorStem, ".dds");
        const String coordinates = String::Concat(entry->coordinateStem, ".tuv");
        return RegisterFileTexture(color.Text(), coordinates.Text(), GUISize{}, 1, entry->tuvIndex,
                                   entry->mirror);
    }
    // A copy is handed out because the caller will delete it, while the template must stay
    // registered for the next request.
    if (GUITextureRect* templateRect = FindTextureRectByName(lower.Text())) return templateRect->Clone();
    // A name found nowhere is not rejected: "button" becomes the pair "button.dds" and
    // "button.tuv" in the texture folder.
    const String color = String::Concat(lower, ".dds");
    const String coordinates = String::Concat(lower, ".tuv");
    return RegisterFileTexture(color.Text(), coordinates.Text(), GUISize{}, 1, 0, 0);
}

GUITextureRect* GUITextureManager::RegisterFileTexture(const char* colorFile, const char* coordinateFile,
                                                       GUISize size, int useFolder, int32_t tuvIndex,
                                                       int32_t mirror) {
    if (!colorFile || !coordinateFile) return nullptr;
    // Descriptions are shared by colour file name: "a.dds" is kept as "a.dds_tex_desc". When it
    // exists already, the coordinate file, folder choice and load flags of the first call stay in
    // force.
    const String descriptionName = String::Concat(colorFile, "_tex_desc");
    GUITextureDescription* description = FindDescription(descriptionName.Text());
    if (!description) {
        description = new GUITextureDescription();
        description->name = InternedString(descriptionName.Text());
        description->colorFile = useFolder ? String::Concat(m_folder, colorFile) : String(colorFile);
        description->coordinateFile =
            useFolder ? String::Concat(m_folder, coordinateFile) : String(coordinateFile);
        description->loadFlags = loadFlags;
        m_descriptions.Append(description);
    }
    // Not added to the template list, so FindTextureRectByName does not return it and the
    // destructor does not delete it; it belongs to the caller.
    GUITextureRect* texture = new GUITextureRect(String::Concat(colorFile, "_texture").Text());
    texture->AddFileSymbolRect(size, description, tuvIndex, mirror);
    return texture;
}

// Folds the name, then compares interned names one by one over the whole list. The result stays
// owned by the manager and must not be deleted.
GUITextureRect* GUITextureManager::FindTextureRectByName(const char* name) {
    const InternedString key(Lower(name).Text());
    if (key.IsNull()) return nullptr;
    for (int i = 0; i < m_textures.Count(); ++i)
        if (m_textures.GetAt(i)->GetName() == key) return m_textures.GetAt(i);
    return nullptr;
}

const GUIShortTexture* GUITextureManager::FindShortTexture(const char* name) const {
    const auto found = m_shortTextures.find(Lower(name));
    // The pointer leads into the map. It survives later insertions, but reading the same key again
    // changes the entry it points to.
    return found == m_shortTextures.end() ? nullptr : &found->second;
}

// Compares the name as given, so callers looking for a description from a texture file must pass
// it in lower case.
GUITextureDescription* GUITextureManager::FindDescription(const char* name) {
    const InternedString key(name);
    if (key.IsNull()) return nullptr;
    for (int i = 0; i < m_descriptions.Count(); ++i)
        if (m_descriptions.GetAt(i)->name == key) return m_descriptions.GetAt(i);
    return nullptr;
}
