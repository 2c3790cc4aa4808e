/*
 * Routes each question through one stored pointer, falling back to a static default object while
 * it is null; installed hooks must outlive their installation.
 */
#include "world/WorldHooks.h"

#include "core/Seams.h"

namespace {

WorldHooks g_worldHooksDefaults;
WorldHooks* g_worldHooksInstalled = nullptr;
[[maybe_unused]] const bool kWorldHooksSeamDeclared =
    Seams::Declare("WorldHooks", [] { return g_worldHooksInstalled != nullptr; });

}  // namespace

WorldHooks& WorldHooks::Get() {
    return g_worldHooksInstalled ? *g_worldHooksInstalled : g_worldHooksDefaults;
}

void WorldHooks::Install(WorldHooks* hooks) {
    g_worldHooksInstalled = hooks;
}
