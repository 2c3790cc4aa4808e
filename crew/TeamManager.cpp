#include "crew/TeamManager.h"

#include "core/Console.h"
#include "core/Root.h"

namespace {

// Lists the teams; there are none until teams are built.
int32_t DumpTeams(Console&, ConsoleValueList&) {
    return 1;
}

}  // namespace

TeamManager::TeamManager() = default;

TeamManager::~TeamManager() {
    if (Console* console = Root::GetConsole()) console->Unregister("__team_dump");
}

void TeamManager::Init() {
    if (Console* console = Root::GetConsole())
        console->RegisterCommand("__team_dump", DumpTeams, ConsoleArgList());
}
