/*
 * Forwards effect sounds to the one installed player and answers 0 itself for a null or empty name
 * or while no player is set.
 */
#include "fx/EffectSound.h"

#include "core/Seams.h"

namespace {

EffectSoundPlayer s_player = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("SetEffectSoundPlayer", [] { return s_player != nullptr; });

}  // namespace

void SetEffectSoundPlayer(EffectSoundPlayer player) {
    s_player = player;
}

int32_t PlayEffectSound(const char* name, const Vec3& position, float volume) {
    if (!name || !*name || !s_player) return 0;
    return s_player(name, position, volume);
}
