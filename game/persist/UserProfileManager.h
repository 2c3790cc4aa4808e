#pragma once
// The player profiles: every folder under "Profiles\" of the write folder, loaded at start-up, created and
// deleted by the profile window, and the current one, which the console variable g_current_profile selects
// (making a profile current runs its ".cfg"). The console asks it for the current profile's name when it
// writes the configuration. Main thread only.
#include <memory>
#include <vector>

#include "core/Console.h"

class UserProfile;

class UserProfileManager : public CurrentProfileSource {
public:
    UserProfileManager();
    ~UserProfileManager() override;  // SaveAllAndClear
    UserProfileManager(const UserProfileManager&) = delete;
    UserProfileManager& operator=(const UserProfileManager&) = delete;

    // Loads every profile folder in name order. A folder that cannot be loaded (a name that is not a valid
    // profile name, say) is logged and skipped. Returns 1.
    int Init();
    // The profile of that name, letters compared without regard to case (code page 1251); null when none.
    UserProfile* FindProfile(const char* name) const;
    // An existing profile of that name, else a new one (loaded when its folder exists); null for an empty or
    // invalid name or a failed load.
    UserProfile* CreateProfile(const char* name);
    // Deletes the profile's folder with everything in it (never following links) and forgets the profile;
    // the current profile becomes none when it was this one. 0 when there is no such profile.
    int DeleteProfile(const char* name);
    // Current := FindProfile(name), also when that is null; a found profile's ".cfg" runs. Returns it.
    UserProfile* SetCurrentProfile(const char* name);
    // No current profile; every "profile.info" is written; every profile is freed.
    void SaveAllAndClear();

    UserProfile* GetCurrentProfile() const { return m_current; }
    int GetProfileCount() const { return static_cast<int>(m_profiles.size()); }
    UserProfile* GetProfile(int index) const;

    const char* CurrentProfileName() override;

private:
    std::vector<std::unique_ptr<UserProfile>> m_profiles;  // in loading order
    UserProfile* m_current = nullptr;
};
