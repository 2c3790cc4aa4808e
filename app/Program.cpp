#include "app/Program.h"

#include <string>

#include "core/CrashReport.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "game/Game.h"

namespace {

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
    CrashReport::Install();

    VFS* vfs = new VFS();
    vfs->Init(argc > 0 ? argv[0] : nullptr);
    VFS::Mount();

    LogStart("LOGfile.txt");

    g_Root = new Root();
    g_Root->InitObjects();

    const std::string commandLine = JoinArguments(argc, argv);
    if (Game* game = Root::GetGame()) {
        if (game->InitApplication(nullptr, commandLine.c_str())) game->MainLoop();
    }
    if (g_Root) {
        g_Root->ReleaseObjects();
        delete g_Root;
        g_Root = nullptr;
    }

    CrashReport::Uninstall();
    LogStop();
    delete vfs;
    return 0;
}
