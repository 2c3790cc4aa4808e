// Any "level.lst" text, read as the game reads a level's script list when the level loads (Game::LoadLevel):
// the main menu's scripts define the loader, the list runs in the game's script state with the demo data's
// scripts beside it, and the level's OnStartGame runs as a new game runs it. Nothing may crash or hang; the
// next input starts from an empty world.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "fuzz/game/SavedGameWorld.h"
#include "game/Game.h"
#include "game/persist/GameStream.h"
#include "lua/Lua40State.h"
#include "script/ScriptDispatcher.h"

namespace {

constexpr int64_t kStepBudget = 200000;

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_levellistfuzz", {"DATA/Scripts/fuzz_level"}};
    fuzzsupport::SavedGameWorld world;

    Setting() {
        // The demo's scripts, which a list names, beside the level being read.
        std::filesystem::copy(
            std::string(ORVANE_DEMO_DATA) + "/DATA/Scripts", scratch.Get() + "/DATA/Scripts",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        if (Lua40State* state = Lua40State::FromState(world.scripts->GetState()))
            state->SetStepBudget(kStepBudget);
        ExecuteScriptFile("DATA\\Scripts\\MapInitialization.script");
        world.game->levelToLoad = "fuzz_level";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > (1 << 16)) return 0;
    if (!fuzzsupport::WriteFile(setting->scratch.Get() + "/DATA/Scripts/fuzz_level/level.lst", data, size))
        return 0;
    fuzzsupport::SavedGameWorld& world = setting->world;
    world.game->LoadLevel();
    if (world.scripts->IsScriptFunction("OnStartGame")) world.scripts->ExecuteScriptFunction("OnStartGame");
    ResetWorldForLoad();
    return 0;
}
