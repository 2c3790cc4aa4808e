#pragma once
// The engine's random generator: the C runtime's classic contract (0..32767 from a linear congruence),
// shared by all game logic so that results do not depend on the platform's own rand().
// Main thread only.
#include <cstdint>

namespace Random {

constexpr int kMax = 32767;

// Seeds the generator (the runtime's srand).
void Seed(uint32_t seed);
// Seeds the generator from a clock reading (its remainder by 0xFFFFFFFF), so that games differ; a repeatable
// run ignores it.
void SeedFromClock(uint64_t reading);
// While set, clock seeds leave the sequence alone, so that a run seeded once (the test automation's seed)
// draws the same numbers however long its frames took.
void SetRepeatable(bool repeatable);
// Next number in 0..32767 (the runtime's rand).
int Next();
// Current state, and restoring it (tests and saved state).
uint32_t State();
void SetState(uint32_t state);

// The visual effects' own generator, of the same contract. Effects draw as often as they are shown, and what
// is shown depends on the device and the view; kept apart, they never change the game's sequence, so a
// headless run plays the same game as one on screen.
void SeedEffects(uint32_t seed);
int NextEffect();

}  // namespace Random
