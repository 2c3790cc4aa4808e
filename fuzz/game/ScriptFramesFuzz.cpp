// Any script text run as a location's script and then over several frames, as the game runs its scripts: the
// text runs once, then each frame the world steps, one of its objects dies (which one the input's bytes
// pick) and the script's global function "Frame" is called, so that its calls meet objects that died between
// them; halfway, the game is saved and loaded again and the script goes on in the world that came back. The
// seeds keep objects in globals and use them each frame. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/MemoryStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/game/SavedGameWorld.h"
#include "game/GameManager.h"
#include "game/persist/GameStream.h"
#include "lua/Lua40State.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "world/GameObject.h"

namespace {

constexpr int64_t kStepBudget = 200000;
constexpr int kFrames = 6;

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_scriptframesfuzz", {"DATA/Scripts"}};
    fuzzsupport::SavedGameWorld world;

    Setting() {
        if (Lua40State* state = Lua40State::FromState(world.scripts->GetState()))
            state->SetStepBudget(kStepBudget);
    }
};

// The object'th game object (counting round) marked deleted; none when the world has none.
void KillOne(LayerManager& layers, uint32_t object) {
    Layer* objects = layers.GetLayer(LAYER_GAMEOBJECT);
    if (!objects || objects->GetObjectCount() == 0) return;
    const auto index = static_cast<int32_t>(object % static_cast<uint32_t>(objects->GetObjectCount()));
    auto* chosen = static_cast<GameObject*>(objects->GetObjectAt(index));
    if (chosen && !chosen->IsDeleted()) chosen->DeleteThis();
}

void SaveAndLoad(fuzzsupport::SavedGameWorld& world) {
    MemoryStream saved;
    {
        StorageStatus status(world.game);
        if (!WriteGameSections(status, saved)) return;
    }
    StorageStatus status(world.game);
    ResetWorldForLoad();
    if (ReadGameSections(saved, status)) BindAfterGameLoad(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > (1 << 16)) return 0;
    fuzzsupport::SavedGameWorld& world = setting->world;
    ScriptDispatcher& scripts = *world.scripts;
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint32_t choice = 2166136261u;
    for (size_t i = 0; i < size; ++i) choice = (choice ^ data[i]) * 16777619u;

    scripts.ExecuteScriptString(text.c_str());
    for (int frame = 0; frame < kFrames; ++frame) {
        world.layers.UpdatePass1(0.05f);
        world.layers.UpdatePass2(0.05f);
        world.layers.UpdatePass3(0.05f);
        KillOne(world.layers, choice >> (frame * 4));
        if (GameManager* manager = world.game->GetGameManager()) {
            manager->Update(0.05f);
            manager->PurgeDeletedObjects();
        }
        if (frame == kFrames / 2) SaveAndLoad(world);
        if (scripts.IsScriptFunction("Frame")) scripts.ExecuteScriptFunction("Frame");
    }
    // The next input starts from an empty world, as a new game does.
    ResetWorldForLoad();
    return 0;
}
