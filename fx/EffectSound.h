#pragma once
// The effects' way to sound: a player of 3D sounds that knows when game sounds are held back, the sound
// manager's (InstallFxAnswers) or a test's own. Without one (tools) effects are silent. Main thread only.
#include <cstdint>

#include "core/Vec3.h"

// Plays the named sound once at the world position with the volume; 1 when it plays.
using EffectSoundPlayer = int32_t (*)(const char* name, const Vec3& position, float volume);

void SetEffectSoundPlayer(EffectSoundPlayer player);
// Through the player; 0 for an empty name or without a player.
int32_t PlayEffectSound(const char* name, const Vec3& position, float volume);
