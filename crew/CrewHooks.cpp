/*
 * Keeps one pointer to the installed hooks and falls back to a static default object, so Get has
 * something to return before any installation.
 */
#include "crew/CrewHooks.h"

#include "core/Seams.h"
#include "crew/teams/TeamStorage.h"

namespace {

CrewHooks g_defaults;
CrewHooks* g_installed = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("CrewHooks", [] { return g_installed != nullptr; });

}  // namespace

CrewHooks& CrewHooks::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void CrewHooks::Install(CrewHooks* hooks) {
    g_installed = hooks;
}

int32_t CrewHooks::HasStoredTeam() const {
    // Asked through the virtual getter, so overriding GetTeamStorage alone also serves
    // RestoreStoredTeam.
    TeamStorage* storage = GetTeamStorage();
    return storage && storage->IsOpen() ? 1 : 0;
}

int32_t CrewHooks::RestoreStoredTeam() {
    TeamStorage* storage = GetTeamStorage();
    return storage ? storage->RestoreTeam() : 0;
}
