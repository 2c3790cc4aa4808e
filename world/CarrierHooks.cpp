#include "world/CarrierHooks.h"

namespace {

CarrierHooks g_defaults;
CarrierHooks* g_installed = nullptr;

}  // namespace

CarrierHooks& CarrierHooks::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void CarrierHooks::Install(CarrierHooks* hooks) {
    g_installed = hooks;
}
