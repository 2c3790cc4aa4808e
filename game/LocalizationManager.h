#pragma once
// The texts of the current language. The program writes every text the player reads as a key beginning with
// '#' ("#UI_Autosave"); GetString turns it into the language's text. The texts come from text tables (".loc"
// files) in the language's folder under "DATA\LocData\", read at start-up by Init and, for a mission,
// location or trade, later by ReadLOCFiles with a sub folder.
//
// Four stores: five SYSTEM slots (message box titles and the money format) and the STANDART, DYNAMIC and
// MODDING maps of key to text. MODDING overrides STANDART, which comes before DYNAMIC. Keys are kept
// upper-cased with the code page 1251 folding of every other name, so a key matches whatever its case.
// DYNAMIC values under '#' keys are stored scrambled in two layers (ScrambleLocText makes them).
//
// Text table format: one entry per line; ';' starts a comment; blank lines are skipped; the first line is
// "LOCALE_FILE", the second "FILETYPE <kind>" (SYSTEM, STANDART, DYNAMIC or MODDING), then "key = value"
// lines. Errors are logged; a failed table stops the reading of its folder. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/String.h"

class Console;
class ConsoleVariable;

class LocalizationManager {
public:
    // Slots of the SYSTEM table.
    enum SystemSlot : int32_t {
        MBT_APPLY = 0,
        MBT_CONFIRMATION = 1,
        MBT_EXIT = 2,
        MBT_ERROR = 3,
        GAME_MONEY_FORMAT = 4,
        kSystemSlotCount = 5,
    };

    LocalizationManager();
    ~LocalizationManager();  // unregisters __localization_folder when Init registered it
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // Registers __localization_folder (which takes up the value "default.cfg" gave it), empties the maps and
    // reads every table of the language folder. 1 when all were read.
    int Init();
    // Reads every ".loc" file of "DATA\LocData\" + language folder + sub folder in name order. 0 for a null
    // sub folder, a folder that cannot be listed, or at the first table that fails (the later ones are not
    // read; what was read stays).
    int ReadLOCFiles(const char* subFolder);
    // One table file through the virtual file system; 1 when it was read.
    int LoadLOCFile(const char* path);
    // The same over a table's text (the name is for the log lines).
    int LoadLOCText(const char* name, const char* text, int length);

    // The language's text of a key beginning with '#'; other texts unchanged. A missing key gives
    // "Not found string: <KEY>".
    String GetString(const String& text) const;
    // The SYSTEM slot; empty outside 0..4.
    String GetSystemString(int32_t slot) const;
    // Stores a SYSTEM value under its row name; an unknown name stores nothing.
    void SetSystemString(const char* key, const String& value);
    // "DATA\LocData\" + the language folder (which ends in '\'; empty until the variable sets it).
    String MakeLocalizedPath() const;
    // The localised path + "Voice\".
    String GetVoiceFolder() const;
    // Empties the DYNAMIC and MODDING maps (a mission's texts are dropped).
    void ClearLevelTables();

    // The language folder as __localization_folder sets it: a folder missing under "DATA\LocData\" (or none)
    // selects "English\"; a '\' is appended when missing.
    void SetLanguageFolder(const char* folder);
    const String& GetLanguageFolder() const { return m_languageFolder; }

private:
    using Map = std::unordered_map<std::string, String>;
    struct Line;

    int LoadSystemLOCFile(const char* name, const std::vector<Line>& lines, size_t first);
    int LoadStandartLOCFile(const char* name, const std::vector<Line>& lines, size_t first);
    int LoadDynamicLOCFile(const char* name, const std::vector<Line>& lines, size_t first);
    int LoadModdingLOCFile(const char* name, const std::vector<Line>& lines, size_t first);
    static int32_t OnLanguageFolder(Console& console, ConsoleVariable& variable);

    String m_languageFolder;
    String m_system[kSystemSlotCount];
    Map m_standart;
    Map m_dynamic;
    mutable std::unordered_set<std::string> m_missingSaid;  // keys without text, each logged once
    Map m_modding;
    bool m_registered = false;
};

// The two scrambling layers of DYNAMIC values (1: undone when a table is read, 2: undone at every lookup). A
// scrambled text is the bytes as upper-case hexadecimal digits followed by an 8-digit seed. The same
// operation scrambles and unscrambles the body; Unscramble is false for a text that is not of that form.
String ScrambleLocText(int layer, const String& plain, uint32_t seed);
bool UnscrambleLocText(int layer, const String& scrambled, String& plain);
