#pragma once
// One player's profile: the name shown, the game settings, the automatic-pause choices and the hints already
// shown. A profile named N is the folder "Profiles\N\" of the write folder with "profile.info" (INI text) and
// the console script "N.cfg"; its saved games live in "Save\" below it.
//
// Profile names come from outside (folder names, the profile window) and become folder names, so only plain
// file names are accepted (IsValidProfileName). Main thread only.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "core/InternedString.h"
#include "core/String.h"
#include "gameui/hud/GameUIHost.h"

class UserProfile : public ProfileOptions {
public:
    // "Hint0" .. "Hint255": more shown hints are written but not read back.
    static constexpr int kMaxReadHints = 256;

    UserProfile();
    ~UserProfile();
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    // Takes the name and reads "profile.info". A missing folder gives 0, or with create set a new profile
    // with the new-profile settings; a folder without a readable "profile.info" gets one written anew. 0 for
    // a name that is not a valid profile name.
    int Load(const char* name, int create);
    // Writes "profile.info" (the previous file stays when the write fails); 1 when it was written.
    int SaveInfo();
    // The new-profile settings, the anti-aliasing probe on a first run, then SaveInfo.
    int CreateDefaults(const char* name);

    int WasHintShown(const char* hint) const;
    // Records the hint; "profile.info" is written only by SaveInfo.
    void AddShownHint(const char* hint);
    int GetShownHintCount() const { return static_cast<int>(m_shownHints.size()); }

    // "Profiles\<name>\", its "Save\" folder, and the console script "Profiles\<name>\<name>.cfg".
    String GetFolder() const;
    String GetSaveFolder() const;
    String GetConfigFile() const;
    // The same paths after the folders were made in the write folder.
    String MakeFolder() const;
    String MakeSaveFolder() const;

    const InternedString& GetName() const { return m_name; }

    String userName;

private:
    InternedString m_name;
    std::set<std::string> m_shownHints;  // byte order
};

// The longest name whose files the profile's folder can hold: "<name>.cfg" written through its temporary
// "<name>.cfg.~tmp" must fit a file name of 255 bytes.
constexpr size_t kMaxProfileNameLength = 255 - sizeof(".cfg.~tmp") + 1;

// A profile name is a plain file name other than "." and not longer than kMaxProfileNameLength; the rest
// (separators, "..", ':', quotes, ';', control characters) could reach outside the profile's own folder or
// into a console line.
bool IsValidProfileName(const char* name);
