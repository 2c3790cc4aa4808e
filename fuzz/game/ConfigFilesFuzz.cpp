// Any text read as one of the settings files, as the game reads it (the first byte picks which): "main.ini"
// read anew by the main settings, "default.cfg" run by the console, written back as at quit and run again as
// at the next start, a profile's ".cfg" and "DATA\GUI\controls.cfg" run by the console. The console holds
// every command and variable the game registers (every manager of Root, then the game's own). Nothing may
// crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"
#include "game/GameConsole.h"

namespace {

// Values the files set for names nothing registers are kept for a later registration: past this many the
// managers are made afresh, so that a long run does not gather them without end.
constexpr int kMostKeptNames = 4096;

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_configfuzz", {"DATA/GUI", "Profiles/Player"}};
    Root root;
    int registered = 0;

    Setting() {
        g_Root = &root;
        Start();
    }

    void Start() {
        root.InitObjects();
        if (Game* game = root.g_Game) {
            game->RegisterFirstConsoleEntries();
            game->RegisterWorldConsoleEntries();
        }
        if (Console* console = root.g_Console) {
            RegisterProfileConsoleEntry(*console);
            registered = console->VariableCount();
        }
    }

    void StartAgainWhenFull() {
        if (!root.g_Console || root.g_Console->VariableCount() < registered + kMostKeptNames) return;
        root.ReleaseObjects();
        Start();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size < 1 || size > (1 << 16)) return 0;
    const std::string& folder = setting->scratch.Get();
    Console* console = setting->root.g_Console;
    switch (data[0] % 4) {
        case 0: {
            if (!fuzzsupport::WriteFile(folder + "/main.ini", data + 1, size - 1)) return 0;
            delete setting->root.g_MainINI;
            setting->root.g_MainINI = new MainINI();
            break;
        }
        case 1:
            if (!fuzzsupport::WriteFile(folder + "/default.cfg", data + 1, size - 1) || !console) return 0;
            console->ExecFile("default.cfg", 0);
            console->SaveConfig();
            console->ExecFile("default.cfg", 0);
            break;
        case 2:
            if (!fuzzsupport::WriteFile(folder + "/Profiles/Player/Player.cfg", data + 1, size - 1) ||
                !console)
                return 0;
            console->ExecFile("Profiles\\Player\\Player.cfg", 0);
            break;
        default:
            if (!fuzzsupport::WriteFile(folder + "/DATA/GUI/controls.cfg", data + 1, size - 1) || !console)
                return 0;
            console->ExecFile("DATA\\GUI\\controls.cfg", 0);
            break;
    }
    setting->StartAgainWhenFull();
    return 0;
}
