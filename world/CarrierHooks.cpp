/*
 * Keeps one installed set of hooks and falls back to a shared, neutral default set whenever none
 * is installed.
 */
#include "world/CarrierHooks.h"

#include "core/Seams.h"

namespace {

CarrierHooks g_defaults;
CarrierHooks* g_installed = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("CarrierHooks", [] { return g_installed != nullptr; });

}  // namespace

CarrierHooks& CarrierHooks::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void CarrierHooks::Install(CarrierHooks* hooks) {
    g_installed = hooks;
}
