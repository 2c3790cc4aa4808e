/*
 * Loads the localised texts and answers look-ups by key. LoadLOCText cuts a table into clean
 * lines, checks its two header lines and hands the rest to the loader of its kind, which fills the
 * system slots or the standart, dynamic or modding map. GetString searches the three maps for keys
 * that begin with '#', while system strings are fetched by slot number. Such keys in a dynamic
 * table carry texts scrambled in two layers: loading takes off the first, the look-up the second.
 * The language folder must be set before files are read, which Init sees to.
 */
#include "game/LocalizationManager.h"

#include <cstring>

#include "core/Arrays.h"
#include "core/CodePage1251.h"
#include "core/Console.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"

namespace {

constexpr const char* kLocDataFolder = "DATA\\LocData\\";
constexpr const char* kDefaultLanguage = "English\\";
constexpr const char* kFolderVariable = "__localization_folder";

// The position in this list is the slot number in m_system, so a changed order changes what
// GetSystemString returns for a number. The keys stand in upper case because the loader
// upper-cases a key before it is compared.
const char* const kSystemKeys[LocalizationManager::kSystemSlotCount] = {
    "MBT_APPLY", "MBT_CONFIRMATION", "MBT_EXIT", "MBT_ERROR", "GAME_MONEY_FORMAT",
};

bool IsBlankChar(char c) {
    return c == ' ' || c == '\t';
}

// Cuts spaces and tabs from both ends. In a text of blanks alone, begin runs to the end and the
// text becomes empty.
void TrimBlanks(std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlankChar(text[begin])) ++begin;
    size_t end = text.size();
    while (end > begin && IsBlankChar(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
}

// The loaders and GetString both pass keys through here, so the case of a key never matters. The
// folding follows code page 1251.
std::string UpperKey(const std::string& key) {
    std::string upper = key;
    for (char& c : upper) c = CP1251::ToUpper(c);
    return upper;
}

// The constants of the two scrambling layers: start, exclusive-or and the running value's polynomial.
struct ScrambleLayer {
    uint8_t start;
    uint8_t mask;
    // Factors of the squared running value, the running value and the text length, then the
    // constant that is added; see ScrambleBytes.
    uint8_t a, b, c, d;
};
// Layer 1 stands at index 0. If a number here changes, tables already scrambled with the old one
// can no longer be read.
constexpr ScrambleLayer kLayers[2] = {
    {0x5A, 0xC3, 7, 13, 29, 101},
    {0x3C, 0x96, 11, 17, 31, 59},
};

// Works in place and in both directions: the running value depends on the seed byte, the layer and
// the length but not on the text, so a second pass with the same three restores the bytes. With
// layer 1, seed byte 0 and one byte, 0x41 ^ 0x5A ^ 0xC3 gives 0xD8, and 0xD8 goes back to 0x41.
void ScrambleBytes(const ScrambleLayer& layer, uint8_t seedByte, std::vector<uint8_t>& bytes) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    uint32_t running = (seedByte ^ layer.start) & 0xFFu;
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(byte ^ running ^ layer.mask);
        // For layer 1, seed byte 0 and two bytes, 90 is followed by 90*90*7 + 90*13 + 2*29 + 101 =
        // 58029, whose low byte is 173. Only the low eight bits are kept, so an unsigned wrap for
        // a long text does no harm. The length is part of the sum, so a text with bytes cut off or
        // added does not come back.
        running = (running * running * layer.a + running * layer.b + n * layer.c + layer.d) & 0xFFu;
    }
}

// Knows upper-case digits only, the form ScrambleLocText writes. A lower-case "a" gives -1, and
// UnscrambleLocText then refuses the whole text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const ScrambleLayer* LayerOf(int layer) {
    return layer == 1 || layer == 2 ? &kLayers[layer - 1] : nullptr;
}

}  // namespace

// One meaningful line of a table: its text after the comment and the blanks went.
struct LocalizationManager::Line {
    std::string text;
};

// Writes two hex digits for each byte and then the whole seed as eight digits, though only the
// seed's top byte takes part in the scrambling. "A" in layer 1 with seed 0 becomes "D800000000".
// For a dynamic table layer 2 goes on first and layer 1 second, because loading takes layer 1 off
// first.
String ScrambleLocText(int layer, const String& plain, uint32_t seed) {
    const ScrambleLayer* constants = LayerOf(layer);
    if (!constants) return String();
    std::vector<uint8_t> bytes(plain.Text(), plain.Text() + plain.Length());
    ScrambleBytes(*constants, static_cast<uint8_t>(seed >> 24), bytes);
    String out;
    for (uint8_t byte : bytes) out.AppendFormat("%02X", byte);
    out.AppendFormat("%08X", seed);
    return out;
}

// Undoes ScrambleLocText for one layer. An unknown layer, fewer than eight characters, an odd
// number of text digits or a character that is no digit gives false and leaves plain untouched.
bool UnscrambleLocText(int layer, const String& scrambled, String& plain) {
    const ScrambleLayer* constants = LayerOf(layer);
    const int length = scrambled.Length();
    if (!constants || length < 8 || (length - 8) % 2 != 0) return false;
    const char* text = scrambled.Text();
    for (int i = 0; i < length; ++i)
        if (HexValue(text[i]) < 0) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>((length - 8) / 2));
    // Stops before the last eight characters, which hold the seed. "D800000000" therefore gives
    // the single byte 0xD8.
    for (int i = 0; i + 8 < length; i += 2)
        bytes.push_back(static_cast<uint8_t>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
    // The first two seed digits are its top byte, the same one ScrambleLocText takes with seed >>
    // 24.
    const uint8_t seedByte =
        static_cast<uint8_t>(HexValue(text[length - 8]) * 16 + HexValue(text[length - 7]));
    ScrambleBytes(*constants, seedByte, bytes);
    // The text ends at the first zero byte, if there is one. A scrambled text made of the seed
    // alone gives an empty plain text and still counts as read.
    size_t end = 0;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    plain = String(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(end));
    return true;
}

LocalizationManager::LocalizationManager() = default;

LocalizationManager::~LocalizationManager() {
    // Only a manager whose own registration went through takes the variable off the console.
    if (!m_registered) return;
    if (Console* console = Root::GetConsole()) console->Unregister(kFolderVariable);
}

// Runs when the console variable is set. It writes the folder really in use back into the
// variable: an existing "French" comes back as "French\", an unknown name as "English\".
int32_t LocalizationManager::OnLanguageFolder(Console&, ConsoleVariable& variable) {
    LocalizationManager* manager = Root::GetLocalizationManager();
    ConsoleValue* value = variable.values.GetAt(0);
    const String given = value ? value->AsString() : String();
    if (!manager) return 1;
    manager->SetLanguageFolder(given.Text());
    if (value) value->SetString(manager->GetLanguageFolder());
    return 1;
}

// An empty folder, or one that does not exist under the data folder, falls back to the default
// language. Only the path changes here; texts already loaded stay until the files are read again.
void LocalizationManager::SetLanguageFolder(const char* folder) {
    String path(folder);
    if (path.IsEmpty() || !VFS::IsDirectory((std::string(kLocDataFolder) + path.Text()).c_str()))
        path = kDefaultLanguage;
    // The path cannot be empty at this point, because the fallback has filled it, so its last
    // character can be read. The closing backslash lets sub-folders be appended directly.
    if (path[path.Length() - 1] != '\\') String("\\").AppendTo(path);
    m_languageFolder = path;
}

int LocalizationManager::Init() {
    if (Console* console = Root::GetConsole()) {
        const int index = console->RegisterVariable(kFolderVariable, OnLanguageFolder,
                                                    ConsoleArgList().Add(CONSOLE_STRING, "path", 1), 1);
        // An earlier success is kept when Init runs again and the second registration is refused;
        // otherwise the destructor would leave the variable behind.
        m_registered = m_registered || index >= 0;
    }
    // Without a console nothing ever sets the folder; the default language stands in.
    if (m_languageFolder.IsEmpty()) SetLanguageFolder(nullptr);
    // The maps must be empty before the reading: LoadStandartLOCFile refuses a key that is already
    // there, so a second Init would fail on its own earlier texts. The system slots are not
    // cleared, only overwritten.
    m_standart.clear();
    m_dynamic.clear();
    m_modding.clear();
    return ReadLOCFiles("");
}

String LocalizationManager::MakeLocalizedPath() const {
    String path(kLocDataFolder);
    m_languageFolder.AppendTo(path);
    return path;
}

String LocalizationManager::GetVoiceFolder() const {
    String path = MakeLocalizedPath();
    String("Voice\\").AppendTo(path);
    return path;
}

// Drops the dynamic and modding texts and leaves the standart and system ones, so those need no
// second reading.
void LocalizationManager::ClearLevelTables() {
    m_dynamic.clear();
    m_modding.clear();
}

// Adds a folder's tables to those already loaded. The first file that fails ends the reading with
// 0; the texts of the files before it stay.
int LocalizationManager::ReadLOCFiles(const char* subFolder) {
    if (!subFolder) return 0;
    String folder = MakeLocalizedPath();
    String(subFolder).AppendTo(folder);
    // Callers may leave out the closing backslash: "Trade\" and "Levels\name" both end up as
    // proper folders.
    if (folder.IsEmpty() || folder[folder.Length() - 1] != '\\') String("\\").AppendTo(folder);

    StringArray files;
    if (!VFS::IsDirectory(folder.Text())) {
        LogError("LocalizationManager::ReadLOCFiles: cant get *.loc files in path %s\n", folder.Text());
        return 0;
    }
    VFS::Enumerate(folder.Text(), files, "loc");
    for (int i = 0; i < files.Count(); ++i) {
        const char* file = files[i].Text();
        if (!LoadLOCFile(file)) {
            LogError("LocalizationManager::ReadLOCFiles('%s'): cannot load LOC file '%s'\n", folder.Text(),
                     file);
            return 0;
        }
    }
    return 1;
}

int LocalizationManager::LoadLOCFile(const char* path) {
    ByteBuffer buffer;
    if (!path || !VFS::ReadWholeFile(buffer, path)) return 0;
    return LoadLOCText(path, reinterpret_cast<const char*>(buffer.data.get()), buffer.size);
}

// Goes by the length and needs no closing zero. It returns 0 for a bad header or an unknown kind,
// otherwise what the loader of that kind returns.
int LocalizationManager::LoadLOCText(const char* name, const char* text, int length) {
    // The meaningful lines: comments cut, blanks trimmed, empty lines dropped wherever they stand.
    std::vector<Line> lines;
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && text[end] != '\n') ++end;
        std::string line(text + start, static_cast<size_t>(end - start));
        // Both "\n" and "\r\n" line ends are taken, and the last line needs none.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A semicolon starts a comment anywhere in a line, so a value cannot contain one: "KEY =
        // a;b" keeps only "a".
        const size_t comment = line.find(';');
        if (comment != std::string::npos) line.erase(comment);
        TrimBlanks(line);
        if (!line.empty()) lines.push_back(Line{line});
        start = end + 1;
    }

    // A file of comments and blanks alone fails without a message here; ReadLOCFiles logs it and
    // stops.
    if (lines.empty()) return 0;
    if (lines[0].text != "LOCALE_FILE") {
        LogError("LocalizationManager::LoadLOCFile(%s) - invalid file format ID (%s)\n", name,
                 Excerpt(lines[0].text.c_str(), static_cast<int>(lines[0].text.size())).Text());
        return 0;
    }
    if (lines.size() < 2) {
        LogError("LocalizationManager::LoadLOCFile: Can't read string from file %s\n", name);
        return 0;
    }
    // "FILETYPE", optional blanks, then the kind word: the first run of non-blank characters.
    const std::string& typeLine = lines[1].text;
    std::string kind;
    if (typeLine.compare(0, 8, "FILETYPE") == 0) {
        size_t p = 8;
        while (p < typeLine.size() && CP1251::IsSpace(typeLine[p])) ++p;
        size_t q = p;
        while (q < typeLine.size() && !CP1251::IsSpace(typeLine[q])) ++q;
        kind = typeLine.substr(p, q - p);
    }
    // Reached when the second line does not begin with "FILETYPE", and also when nothing follows
    // that word.
    if (kind.empty()) {
        LogError("LocalizationManager::LoadLOCFile: Invalid type in Localization File %s\n", name);
        return 0;
    }
    // The kind words must match in case. The 2 skips the two header lines, so each loader sees
    // entries only.
    if (kind == "SYSTEM") return LoadSystemLOCFile(name, lines, 2);
    if (kind == "STANDART") return LoadStandartLOCFile(name, lines, 2);
    if (kind == "DYNAMIC") return LoadDynamicLOCFile(name, lines, 2);
    if (kind == "MODDING") return LoadModdingLOCFile(name, lines, 2);
    // A kind word longer than the 31 characters of a kind is none of them either.
    LogError("LocalizationManager::LoadLOCFile(%s) : is unknown file type %s\n", name,
             Excerpt(kind.c_str(), static_cast<int>(kind.size())).Text());
    return 0;
}

namespace {

// "key = value": both trimmed, the key upper-cased. False for a line without '='.
bool SplitEntry(const std::string& line, std::string& key, std::string& value) {
    // The first '=' divides the line, so a value may hold more of them: "#a = x=y" gives the key
    // "#A" and the value "x=y". An empty value is allowed.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    TrimBlanks(key);
    TrimBlanks(value);
    key = UpperKey(key);
    return true;
}

}  // namespace

// A line without '=' is logged and skipped, and the file still counts as loaded. A key that is
// none of the system keys is passed over silently by SetSystemString.
int LocalizationManager::LoadSystemLOCFile(const char* name, const std::vector<Line>& lines, size_t first) {
    for (size_t i = first; i < lines.size(); ++i) {
        std::string key, value;
        if (!SplitEntry(lines[i].text, key, value)) {
            LogError("LocalizationManager::LoadSystemLOCFile(%s): syntax error: '%s'\n", name,
                     Excerpt(lines[i].text.c_str(), static_cast<int>(lines[i].text.size())).Text());
            continue;
        }
        if (key.empty()) continue;
        SetSystemString(key.c_str(), String(value.c_str()));
    }
    return 1;
}

int LocalizationManager::LoadStandartLOCFile(const char* name, const std::vector<Line>& lines, size_t first) {
    for (size_t i = first; i < lines.size(); ++i) {
        std::string key, value;
        if (!SplitEntry(lines[i].text, key, value)) {
            LogError("LocalizationManager::LoadStandartLOCFile(%s): syntax error: '%s'\n", name,
                     Excerpt(lines[i].text.c_str(), static_cast<int>(lines[i].text.size())).Text());
            continue;
        }
        if (key.empty()) continue;
        // The strictest of the loaders: a key already in one of the three maps, or given twice in
        // this file, fails the file. Entries read before it stay in the map.
        if (m_modding.count(key) || m_standart.count(key) || m_dynamic.count(key)) {
            LogError("LocalizationManager::LoadStandartLOCFile(%s): duplicate key found: '%s'\n", name,
                     Excerpt(key.c_str(), static_cast<int>(key.size())).Text());
            return 0;
        }
        m_standart[key] = String(value.c_str());
    }
    return 1;
}

int LocalizationManager::LoadDynamicLOCFile(const char* name, const std::vector<Line>& lines, size_t first) {
    for (size_t i = first; i < lines.size(); ++i) {
        std::string key, value;
        if (!SplitEntry(lines[i].text, key, value)) {
            LogError("LocalizationManager::LoadDynamicLOCFile(%s): syntax error: '%s'\n", name,
                     Excerpt(lines[i].text.c_str(), static_cast<int>(lines[i].text.size())).Text());
            continue;
        }
        if (key.empty()) continue;
        String stored(value.c_str());
        // The key is not empty here, so its first character can be read. A key without '#' is
        // stored as it stands, with no unscrambling.
        if (key[0] == '#') {
            // Both layers are checked now, so a lookup never meets a text it cannot read.
            String once, twice;
            if (!UnscrambleLocText(1, stored, once) || !UnscrambleLocText(2, once, twice)) {
                LogError("LocalizationManager::LoadDynamicLOCFile(%s): cannot unscramble the text of '%s'\n",
                         name, Excerpt(key.c_str(), static_cast<int>(key.size())).Text());
                continue;
            }
            // The text stays in the second layer in memory, and GetString takes that off at each
            // look-up.
            stored = once;
        }
        // A key that is already there is replaced without a message, unlike in a standart table,
        // so texts read later win.
        m_dynamic[key] = stored;
    }
    return 1;
}

// Here one line without '=' fails the whole file and also shows a message box. Entries before that
// line stay, and a repeated key takes its last value.
int LocalizationManager::LoadModdingLOCFile(const char* name, const std::vector<Line>& lines, size_t first) {
    for (size_t i = first; i < lines.size(); ++i) {
        std::string key, value;
        if (!SplitEntry(lines[i].text, key, value)) {
            LogError("LocalizationManager::LoadModdingLOCFile(%s): syntax error: '%s'\n", name,
                     Excerpt(lines[i].text.c_str(), static_cast<int>(lines[i].text.size())).Text());
            const String caption = GetString(String("#SYS_FatalError"));
            ShowMessageBox(caption.Text(), kMessageBoxOk,
                           "LocalizationManager::LoadModdingLOCFile(%s): syntax error: '%s'\n", name,
                           Excerpt(lines[i].text.c_str(), static_cast<int>(lines[i].text.size())).Text());
            return 0;
        }
        if (key.empty()) continue;
        m_modding[key] = String(value.c_str());
    }
    return 1;
}

// A text that does not begin with '#' is no key and comes back unchanged, so callers may pass
// plain text too. The order of the searches is the rule of precedence: a modding text hides a
// standart one, and that hides a dynamic one.
String LocalizationManager::GetString(const String& text) const {
    if (text.IsEmpty() || text[0] != '#') return text;
    const std::string key = UpperKey(text.Text());
    auto hit = m_modding.find(key);
    if (hit != m_modding.end()) return hit->second;
    hit = m_standart.find(key);
    if (hit != m_standart.end()) return hit->second;
    hit = m_dynamic.find(key);
    if (hit != m_dynamic.end()) {
        String plain;
        if (UnscrambleLocText(2, hit->second, plain)) return plain;
    }
    // The text shows in its place; the log names the key once, for whoever mends the tables.
    if (m_missingSaid.insert(key).second)
        LogWarning("LocalizationManager::GetString: no text for '%s'\n", key.c_str());
    // The key appears in its upper-cased form: "#abc" gives "Not found string: #ABC".
    String missing;
    missing.Format("Not found string: %s", key.c_str());
    return missing;
}

String LocalizationManager::GetSystemString(int32_t slot) const {
    // A slot outside the list gives an empty text instead of reading past the array.
    if (slot < 0 || slot >= kSystemSlotCount) return String();
    return m_system[slot];
}

// The comparison is exact, so the key has to arrive in upper case, as SplitEntry makes it. An
// unknown key changes nothing.
void LocalizationManager::SetSystemString(const char* key, const String& value) {
    for (int32_t slot = 0; slot < kSystemSlotCount; ++slot) {
        if (std::strcmp(kSystemKeys[slot], key) == 0) {
            m_system[slot] = value;
            return;
        }
    }
}
