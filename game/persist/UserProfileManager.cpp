/*
 * Keeps the list of player profiles in step with the folders on disk: the start-up scan loads what
 * it can and clears away interrupted saves, and later calls find, add, remove or select entries by
 * name. The list owns the profiles, while the current one is a bare pointer into it, so the
 * pointer is dropped before its profile is freed. A profile's address stays the same while the
 * list grows, because the vector holds unique_ptr, and it dies with DeleteProfile, Init or
 * SaveAllAndClear.
 */
#include "game/persist/UserProfileManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Arrays.h"
#include "core/CodePage1251.h"
#include "core/DiskFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/VFS.h"
#include "game/persist/UserProfile.h"

namespace {

constexpr const char* kProfilesFolder = "Profiles\\";
constexpr const char* kUnfinishedSuffix = ".~tmp";

// A save is written to "<name>.sav.~tmp" and renamed when complete: such a file left behind (the program was
// killed while saving) is never a finished save.
void RemoveUnfinishedSaves(const UserProfile& profile) {
    const String folder = profile.GetSaveFolder();
    StringArray files;
    VFS::Enumerate(folder.Text(), files, "~tmp");
    const size_t suffix = std::strlen(kUnfinishedSuffix);
    for (int i = 0; i < files.Count(); ++i) {
        const char* listed = files[i].Text();
        // A listed name may carry a path with it. Only the part after the last '/' is kept and
        // appended directly to the save folder, which must therefore end with its own separator.
        const char* slash = std::strrchr(listed, '/');
        String path = folder;
        String(slash ? slash + 1 : listed).AppendTo(path);
        const size_t length = static_cast<size_t>(path.Length());
        // The length test comes first: for a path shorter than the 5 characters of ".~tmp" the
        // comparison would start before the text. Only the very end counts, so "a.sav.~tmp" is
        // deleted and "a.~tmp.sav" stays.
        if (length < suffix || std::strcmp(path.Text() + length - suffix, kUnfinishedSuffix) != 0) continue;
        if (VFS::Delete(path.Text()))
            LogInfo("UserProfileManager: removed the unfinished save %s\n", path.Text());
        else
            LogError("UserProfileManager: cannot remove the unfinished save %s (%s)\n", path.Text(),
                     VFS::LastErrorText());
    }
}

}  // namespace

UserProfileManager::UserProfileManager() = default;

UserProfileManager::~UserProfileManager() {
    SaveAllAndClear();
}

UserProfile* UserProfileManager::GetProfile(int index) const {
    // An index is good only until the list changes: DeleteProfile moves the later profiles down by
    // one, and Init sorts anew.
    if (index < 0 || index >= GetProfileCount()) return nullptr;
    return m_profiles[static_cast<size_t>(index)].get();
}

const char* UserProfileManager::CurrentProfileName() {
    return m_current ? m_current->GetName().Text() : nullptr;
}

int UserProfileManager::Init() {
    // Saving and emptying the list first makes a second Init a reload instead of a list with every
    // profile twice.
    SaveAllAndClear();
    // A missing folder is a normal first start: the list stays empty and the result is still 1.
    if (!PathExists(kProfilesFolder)) return 1;
    StringArray folders;
    ListFolder(kProfilesFolder, "*.*", 0, 1, folders);
    // The system's listing order differs between machines; name order makes the result the same everywhere.
    std::vector<std::string> names;
    for (int i = 0; i < folders.Count(); ++i) names.emplace_back(folders[i].Text());
    // Plain byte order, so "Bob" comes before "alice".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto profile = std::make_unique<UserProfile>();
        if (!profile->Load(name.c_str(), 0)) {
            // One broken folder must not keep the player out of the game or the other profiles.
            LogError("UserProfileManager::Init(): cannot load profile: '%s'\n", name.c_str());
            continue;
        }
        RemoveUnfinishedSaves(*profile);
        m_profiles.push_back(std::move(profile));
    }
    return 1;
}

UserProfile* UserProfileManager::FindProfile(const char* name) const {
    if (!name || !*name) return nullptr;
    for (const auto& profile : m_profiles)
        if (CP1251::CompareNoCase(profile->GetName().Text(), name) == 0) return profile.get();
    return nullptr;
}

UserProfile* UserProfileManager::CreateProfile(const char* name) {
    if (!name || !*name) return nullptr;
    // The lookup runs before the name check and ignores case, so asking for "PILOT" returns an
    // existing "Pilot" instead of adding a second entry.
    if (UserProfile* existing = FindProfile(name)) return existing;
    if (!IsValidProfileName(name)) {
        LogErrorOnScreen("UserProfileManager::CreateProfile(): refused profile name '%s'\n", name);
        return nullptr;
    }
    auto profile = std::make_unique<UserProfile>();
    if (!profile->Load(name, 1)) {
        LogErrorOnScreen("UserProfileManager::CreateProfile(): cannot create profile '%s'\n", name);
        return nullptr;
    }
    // New profiles go to the end; they take their place in name order at the next Init.
    m_profiles.push_back(std::move(profile));
    return m_profiles.back().get();
}

int UserProfileManager::DeleteProfile(const char* name) {
    UserProfile* profile = FindProfile(name);
    if (!profile) return 0;
    if (m_current == profile) m_current = nullptr;
    // Every listed profile passed the name check, so its folder lies directly under "Profiles\".
    DeleteFolderTree(profile->GetFolder().Text());
    // The search compares addresses and always succeeds, because FindProfile took the pointer from
    // this same list. The erase frees the profile, so its folder has to be read before.
    m_profiles.erase(std::find_if(m_profiles.begin(), m_profiles.end(),
                                  [profile](const auto& entry) { return entry.get() == profile; }));
    return 1;
}

UserProfile* UserProfileManager::SetCurrentProfile(const char* name) {
    m_current = FindProfile(name);
    if (m_current) {
        // Runs after m_current is set, so whatever the config executes already sees the new
        // profile as the current one.
        if (Console* console = Root::GetConsole()) console->ExecFile(m_current->GetConfigFile().Text(), 0);
    } else if (name && *name) {
        // Without a current profile nothing can be saved: the player must hear why.
        if (!IsValidProfileName(name))
            LogErrorOnScreen("UserProfileManager::SetCurrentProfile(): refused profile name '%s'\n", name);
        else
            LogErrorOnScreen("UserProfileManager::SetCurrentProfile(): no profile '%s'\n", name);
    }
    return m_current;
}

void UserProfileManager::SaveAllAndClear() {
    m_current = nullptr;
    // Must come before the clear, which destroys the profiles.
    for (const auto& profile : m_profiles) profile->SaveInfo();
    m_profiles.clear();
}
