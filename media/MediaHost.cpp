#include "media/MediaHost.h"

namespace {

MediaHost* g_mediaHost = nullptr;

}  // namespace

void SetMediaHost(MediaHost* host) {
    g_mediaHost = host;
}

MediaHost* GetMediaHost() {
    return g_mediaHost;
}
