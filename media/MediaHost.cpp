/*
 * Keeps one global pointer to the installed host; the lambda given to Seams tests it for null.
 */
#include "media/MediaHost.h"

#include "core/Seams.h"

namespace {

MediaHost* g_mediaHost = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("MediaHost", [] { return g_mediaHost != nullptr; });

}  // namespace

void SetMediaHost(MediaHost* host) {
    g_mediaHost = host;
}

MediaHost* GetMediaHost() {
    return g_mediaHost;
}
