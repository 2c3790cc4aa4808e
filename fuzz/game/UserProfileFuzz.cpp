// Any "profile.info" text: the profiles load (a profile whose file does not read is written anew), are
// written back at once, and load again to the same name, flags and hints; at most 256 hints are read. Nothing
// may crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Root.h"
#include "fuzz/FuzzSupport.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"

namespace {

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_profilefuzz", {"Profiles/Player"}};
    Root root;

    Setting() { g_Root = &root; }
};

// What a profile holds, as one text.
std::string Contents(const UserProfile& profile) {
    std::string text = std::string(profile.userName.Text()) + '\n';
    for (int32_t flag :
         {profile.no_hints, profile.startAllShips, profile.enableAllRockets, profile.showHealthBars,
          profile.autosaveOn, profile.saveSelectionCameraType, profile.setIconsQZStyle, profile.confirmUnDock,
          profile.enemy_detected_pause, profile.enemy_destroyed_pause, profile.ship_armor_50_procent_pause,
          profile.mothership_armor_20_procent_pause, profile.player_ship_destroyed_pause})
        text += std::to_string(flag);
    return text + '\n' + std::to_string(profile.GetShownHintCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > (1 << 20)) return 0;
    fuzzsupport::WriteFile(setting->scratch.Get() + "/Profiles/Player/profile.info", data, size);
    UserProfileManager profiles;
    profiles.Init();
    UserProfile* first = profiles.FindProfile("Player");
    if (!first) std::abort();
    if (first->GetShownHintCount() > UserProfile::kMaxReadHints) std::abort();
    const std::string read = Contents(*first);
    profiles.SaveAllAndClear();
    profiles.Init();
    UserProfile* again = profiles.FindProfile("Player");
    if (!again || Contents(*again) != read) std::abort();
    return 0;
}
