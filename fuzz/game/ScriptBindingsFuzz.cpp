// Any script text, run with the whole script interface registered over a game with its teams, diplomacy,
// locations, portals and trade (the world a saved game's fuzz target reads into), as a location or mission
// script runs. The seeds are the demo's own scripts, so the fuzzer starts from calls the bindings really
// take and changes their arguments. Each run has a small budget of Lua steps, so a loop ends as the game
// ends it; files a script writes stay in a scratch folder. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/game/SavedGameWorld.h"
#include "lua/Lua40State.h"
#include "script/ScriptDispatcher.h"

namespace {

// Far more than any of the demo's scripts takes, far less than a second.
constexpr int64_t kStepBudget = 200000;

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_bindingsfuzz", {"DATA/Scripts"}};
    fuzzsupport::SavedGameWorld world;

    Setting() {
        if (Lua40State* state = Lua40State::FromState(world.scripts->GetState()))
            state->SetStepBudget(kStepBudget);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > (1 << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptDispatcher& scripts = *setting->world.scripts;
    scripts.ClearScriptState();
    scripts.ExecuteScriptString(text.c_str());
    return 0;
}
