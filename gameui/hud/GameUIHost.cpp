#include "gameui/hud/GameUIHost.h"

#include "core/Seams.h"

namespace {

GameUIHost* g_host = nullptr;
[[maybe_unused]] const bool kSeamDeclared = Seams::Declare("GameUIHost", [] { return g_host != nullptr; });

}  // namespace

GameUIHost* GameUIHost::Get() {
    return g_host;
}

void GameUIHost::Install(GameUIHost* host) {
    g_host = host;
}
