/*
 * Holds the installed host as a plain pointer that is not deleted here, and builds the text for a
 * failed save.
 */
#include "gameui/hud/GameUIHost.h"

#include "core/Seams.h"
#include "crew/CrewHooks.h"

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

String SaveErrorText(GameUIHost* host, const char* reasonKey) {
    String text = CrewHooks::Get().Localize("#UI_SaveError");
    // A given key wins over the host's reason; an empty reason adds no parentheses.
    const String reason = reasonKey ? CrewHooks::Get().Localize(reasonKey)
                          : host    ? host->LastSaveWriteError()
                                    : String();
    if (!reason.IsEmpty()) text.AppendFormat(" (%s)", reason.Text());
    return text;
}
