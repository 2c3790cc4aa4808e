/*
 * Holds the pointer to the installed movie host and falls back to one shared default object while
 * none is installed.
 */
#include "mission/MovieHost.h"

#include "core/Seams.h"

namespace {

MovieHost g_defaults;
MovieHost* g_installed = nullptr;
[[maybe_unused]] const bool kMovieHostSeamDeclared =
    Seams::Declare("MovieHost", [] { return g_installed != nullptr; });

}  // namespace

MovieHost& MovieHost::Get() {
    return g_installed ? *g_installed : g_defaults;
}

void MovieHost::Install(MovieHost* host) {
    g_installed = host;
}
