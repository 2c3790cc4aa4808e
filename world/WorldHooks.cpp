#include "world/WorldHooks.h"

#include "core/Seams.h"

namespace {

WorldHooks g_defaults;
WorldHooks* g_installed = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("WorldHooks", [] { return g_installed != nullptr; });

}  // namespace

WorldHooks& WorldHooks::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void WorldHooks::Install(WorldHooks* hooks) {
    g_installed = hooks;
}
