/*
 * Turns a profile name into its folder paths and moves the profile's settings between memory and
 * an INI file. Load checks the name and stores it first, because the path functions build on the
 * stored name; it then reads the file, or passes a new profile to CreateDefaults. Reading, writing
 * and the new-profile values all walk the same two key tables. SaveInfo is the one place that
 * writes the file, so a recorded hint or changed flag lasts beyond the session only after it runs.
 */
#include "game/persist/UserProfile.h"

#include <cstring>

#include "core/Console.h"
#include "core/FileName.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/VFS.h"
#include "game/persist/ProfileFrameRate.h"

namespace {

constexpr const char* kProfile = "profile";
constexpr const char* kHints = "showed_hints";
constexpr const char* kPause = "pause_settings";

// The flags of "profile.info" in the order they are written after user_name and no_hints.
struct FlagKey {
    const char* section;
    const char* key;
    // A member pointer lets one loop read, write or reset the flags, so a new flag needs just a
    // table row and its field.
    int32_t UserProfile::*field;
    // Used only for new profiles. Load falls back to 0 for a missing key, so a file without
    // showHealthBars reads 0 although a new profile gets 1.
    int32_t newValue;
};

const FlagKey kPauseKeys[] = {
    {kPause, "enemy_detected_pause", &UserProfile::enemy_detected_pause, 1},
    {kPause, "enemy_destroyed_pause", &UserProfile::enemy_destroyed_pause, 0},
    {kPause, "ship_armor_50_procent_pause", &UserProfile::ship_armor_50_procent_pause, 1},
    {kPause, "mothership_armor_20_procent_pause", &UserProfile::mothership_armor_20_procent_pause, 1},
    {kPause, "player_ship_destroyed_pause", &UserProfile::player_ship_destroyed_pause, 1},
};

const FlagKey kProfileKeys[] = {
    {kProfile, "startAllShips", &UserProfile::startAllShips, 1},
    {kProfile, "enableAllRockets", &UserProfile::enableAllRockets, 0},
    {kProfile, "showHealthBars", &UserProfile::showHealthBars, 1},
    {kProfile, "autosaveOn", &UserProfile::autosaveOn, 1},
    {kProfile, "saveSelectionCameraType", &UserProfile::saveSelectionCameraType, 0},
    {kProfile, "setIconsQZStyle", &UserProfile::setIconsQZStyle, 0},
    {kProfile, "confirmUnDock", &UserProfile::confirmUnDock, 1},
};

String Joined(const char* a, const char* b) {
    String text(a);
    String(b).AppendTo(text);
    return text;
}

}  // namespace

bool IsValidProfileName(const char* name) {
    // The limit is 246 bytes: sizeof counts the terminator, giving 255 - 10 + 1, and 246 plus the
    // nine characters of the suffix fill 255. The name "." is refused because its folder would be
    // Profiles itself.
    return IsPlainFileName(name) && std::strcmp(name, ".") != 0 && std::strlen(name) <= kMaxProfileNameLength;
}

UserProfile::UserProfile() = default;

UserProfile::~UserProfile() = default;

String UserProfile::GetFolder() const {
    String folder("Profiles\\");
    String(m_name.Text()).AppendTo(folder);
    String("\\").AppendTo(folder);
    return folder;
}

String UserProfile::GetSaveFolder() const {
    return Joined(GetFolder().Text(), "Save\\");
}

String UserProfile::GetConfigFile() const {
    String path = GetFolder();
    String(m_name.Text()).AppendTo(path);
    String(".cfg").AppendTo(path);
    return path;
}

String UserProfile::MakeFolder() const {
    const String folder = GetFolder();
    // The result is not checked here; the path is returned either way, and SaveInfo reports a
    // failure when its write fails.
    VFS::MakeDir(folder.Text());
    return folder;
}

String UserProfile::MakeSaveFolder() const {
    const String folder = GetSaveFolder();
    VFS::MakeDir(folder.Text());
    return folder;
}

int UserProfile::Load(const char* name, int create) {
    if (!name || !*name) return 0;
    if (!IsValidProfileName(name)) return 0;
    // Must precede the folder test, since GetFolder reads m_name. The new name therefore stays set
    // even when a missing folder makes the load return 0.
    m_name = InternedString(name);
    if (!VFS::IsDirectory(GetFolder().Text())) return create ? CreateDefaults(name) : 0;

    INIFile info;
    const String infoPath = Joined(GetFolder().Text(), "profile.info");
    if (!info.Load(infoPath.Text())) {
        userName = name;
        return SaveInfo();
    }
    // A missing section is only logged: the reads below then fall back to the profile name for
    // user_name and to 0 for the flags.
    if (!info.FindSection(kProfile)) LogError("UserProfile: %s has no [PROFILE] section\n", infoPath.Text());
    const String nameText(name);
    userName = *info.GetString(kProfile, "user_name", &nameText);
    no_hints = info.GetBool(kProfile, "no_hints", 0);
    for (const FlagKey& flag : kProfileKeys) this->*flag.field = info.GetBool(flag.section, flag.key, 0);
    for (const FlagKey& flag : kPauseKeys) this->*flag.field = info.GetBool(flag.section, flag.key, 0);
    for (int i = 0; i < kMaxReadHints; ++i) {
        String key;
        key.Format("hint%d", i);
        const String* hint = info.GetString(kHints, key.Text(), nullptr);
        // Hints are numbered without gaps from hint0, so the first missing key ends the list.
        if (!hint) break;
        m_shownHints.insert(hint->Text());
    }
    return 1;
}

// Expects m_name to be set already, as Load does: the argument only becomes the displayed name,
// while SaveInfo takes the folder from m_name and creates it.
int UserProfile::CreateDefaults(const char* name) {
    userName = name;
    no_hints = 0;
    for (const FlagKey& flag : kProfileKeys) this->*flag.field = flag.newValue;
    for (const FlagKey& flag : kPauseKeys) this->*flag.field = flag.newValue;

    // A first profile on a fast machine turns anti-aliasing and anisotropic filtering on.
    MainINI* settings = Root::GetMainINI();
    if (settings && settings->FSAA == 0) {
        const float measured = ProfileFrameRate::Measured();
        const float minimum = static_cast<float>(settings->minFPSforQ);
        int32_t level = 0;
        // With minFPSforQ at 30, a rate above 45 gives level 4, one above 30 and up to 45 gives
        // level 2, and exactly 30 changes nothing.
        if (measured > 1.5f * minimum) {
            level = 4;
        } else if (measured > minimum) {
            level = 2;
        }
        if (level != 0) {
            if (Console* console = Root::GetConsole()) {
                console->ExecuteF("fsaa %d", level);
                console->ExecuteF("texture_anisotropy %d", level);
            }
            ProfileFrameRate::ResetDevice();
        }
    }
    return SaveInfo();
}

int UserProfile::SaveInfo() {
    const String path = Joined(MakeFolder().Text(), "profile.info");
    // The file is replaced only once the new one is written, so a failed write keeps the old settings.
    // The writer saves only a file that has a name: loading gives it one, and its old content goes.
    INIFile info;
    info.Load(path.Text());
    // Clearing also drops old hint keys, so none survive from a longer list.
    info.ClearSections();
    info.SetString(kProfile, "user_name", userName.Text());
    info.SetInt(kProfile, "no_hints", no_hints);
    int counter = 0;
    for (const std::string& hint : m_shownHints) {
        String key;
        // Numbers follow the set's byte order and restart at 0 on each save, so a hint's number
        // may change between saves but the run stays unbroken, as Load needs.
        key.Format("hint%d", counter++);
        info.SetString(kHints, key.Text(), hint.c_str());
    }
    for (const FlagKey& flag : kPauseKeys) info.SetInt(flag.section, flag.key, this->*flag.field);
    for (const FlagKey& flag : kProfileKeys) info.SetInt(flag.section, flag.key, this->*flag.field);
    if (info.Save(path.Text())) return 1;
    LogErrorOnScreen("UserProfile: cannot write %s (%s); the profile's settings are not saved\n", path.Text(),
                     VFS::LastErrorText());
    return 0;
}

int UserProfile::WasHintShown(const char* hint) const {
    // A null hint counts as not shown.
    return hint && m_shownHints.count(hint) ? 1 : 0;
}

void UserProfile::AddShownHint(const char* hint) {
    if (hint) m_shownHints.insert(hint);
}
