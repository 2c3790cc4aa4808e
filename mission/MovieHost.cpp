#include "mission/MovieHost.h"

namespace {

MovieHost g_defaults;
MovieHost* g_installed = nullptr;

}  // namespace

MovieHost& MovieHost::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void MovieHost::Install(MovieHost* host) {
    g_installed = host;
}
