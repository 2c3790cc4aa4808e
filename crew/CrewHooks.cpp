#include "crew/CrewHooks.h"

namespace {

CrewHooks g_defaults;
CrewHooks* g_installed = nullptr;

}  // namespace

CrewHooks& CrewHooks::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void CrewHooks::Install(CrewHooks* hooks) {
    g_installed = hooks;
}
