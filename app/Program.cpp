#include "app/Program.h"

#include <string>

#include "ai/AIClasses.h"
#include "core/CrashReport.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "crew/CrewClasses.h"
#include "game/Game.h"
#include "mission/Trigger.h"
#include "modules/ModuleClasses.h"
#include "platform/Memory.h"
#include "platform/PlatformLog.h"
#include "platform/Termination.h"
#include "platform/window/MessageBox.h"
#include "world/ClassTable.h"

namespace {

// The platform layers sit below the log: their lines come here.
void PlatformLogLine(platform::LogLevel level, const char* line) {
    switch (level) {
        case platform::LogLevel::Error:
            LogError("%s", line);
            break;
        case platform::LogLevel::Warning:
            LogWarning("%s", line);
            break;
        default:
            LogInfo("%s", line);
            break;
    }
}

// The log's message boxes, shown by the window layer (a logged line when there is no desktop).
class PlatformMessageBoxes : public MessageBoxSink {
public:
    int Show(const char* caption, const char* text, uint32_t style) override {
        platform::MessageBoxIcon icon = platform::MessageBoxIcon::None;
        switch (style & 0xf0) {
            case kMessageBoxIconError:
                icon = platform::MessageBoxIcon::Error;
                break;
            case kMessageBoxIconWarning:
                icon = platform::MessageBoxIcon::Warning;
                break;
            case kMessageBoxIconQuestion:
            case kMessageBoxIconInformation:
                icon = platform::MessageBoxIcon::Information;
                break;
            default:
                break;
        }
        return static_cast<int>(platform::ShowMessageBox(caption, text, icon));
    }
};

// The arguments as one command-line text, as the game reads it: separated by blanks, an argument holding a
// blank in double quotes.
std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        std::string argument = argv[i];
        if (argument.find_first_of(" \t") != std::string::npos) {
            line += '"' + argument + '"';
        } else {
            line += argument;
        }
    }
    return line;
}

}  // namespace

int RunProgram(int argc, char** argv) {
    platform::KeepFreedMemory();
    platform::ReserveLargePageHeap(platform::kStartHeapBytes);
    CrashReport::Install();
    platform::InstallTerminationHandlers();

    VFS* vfs = new VFS();
    vfs->Init(argc > 0 ? argv[0] : nullptr);
    VFS::Mount();

    LogStart("LOGfile.txt");
    platform::SetLogSink(PlatformLogLine);
    PlatformMessageBoxes messageBoxes;
    SetMessageBoxSink(&messageBoxes);

    // Saved games and the object databases make objects by class: every creator is in place before Root.
    ClassTable::RegisterWorldClasses();
    ClassTable::RegisterModuleClasses();
    ClassTable::RegisterCrewClasses();
    ClassTable::RegisterAIClasses();
    ClassTable::RegisterMissionClasses();

    g_Root = new Root();
    g_Root->InitObjects();

    const std::string commandLine = JoinArguments(argc, argv);
    if (Game* game = Root::GetGame()) {
        // The program's instance handle: an address that belongs to this program alone.
        static int programInstance;
        if (game->InitApplication(&programInstance, commandLine.c_str())) game->RunMessageLoop();
    }
    if (g_Root) {
        g_Root->ReleaseObjects();
        delete g_Root;
        g_Root = nullptr;
    }

    platform::UninstallTerminationHandlers();
    CrashReport::Uninstall();
    SetMessageBoxSink(nullptr);
    platform::SetLogSink(nullptr);
    LogStop();
    delete vfs;
    return 0;
}
