// Any "CustomInit.xml" text: the start names (current and last system, first mission) are read; each is
// lower-case text or empty. Nothing may crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/CodePage1251.h"
#include "core/Root.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"

namespace {

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_startupfuzz", {"DATA/GAME"}};
    Root root;
    Game* game;  // lives to the end of the process

    Setting() {
        g_Root = &root;
        game = new Game();
        root.g_Game = game;
    }
};

void CheckLowerCase(const String& name) {
    for (const char* p = name.Text(); *p; ++p)
        if (CP1251::ToLower(*p) != *p) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > (1 << 20)) return 0;
    fuzzsupport::WriteFile(setting->scratch.Get() + "/DATA/GAME/CustomInit.xml", data, size);
    Game& game = *setting->game;
    game.LoadStartupFile();
    for (const String* name : {&game.currentSystem, &game.lastSystem, &game.firstMission})
        CheckLowerCase(*name);
    return 0;
}
