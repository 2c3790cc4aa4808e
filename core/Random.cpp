/*
 * Steps two separate states, the game's and the effects', through one linear congruential
 * function, so draws from one never move the other.
 */
#include "core/Random.h"

namespace {
uint32_t g_state = 1;  // the runtime's state before any srand
bool g_repeatable = false;
uint32_t g_effectState = 1;

uint32_t AdvanceRandomState(uint32_t& state) {
    state = state * 214013u + 2531011u;
    // The low bits of such a generator repeat soon, so bits 16 to 30 are returned: state 1 becomes
    // 2745024 and yields 41.
    return (state >> 16) & 0x7fff;
}
}  // namespace

namespace Random {

void Seed(uint32_t seed) {
    g_state = seed;
}

void SeedFromClock(uint64_t reading) {
    if (!g_repeatable) g_state = static_cast<uint32_t>(reading % 0xFFFFFFFFull);
}

void SetRepeatable(bool repeatable) {
    g_repeatable = repeatable;
}

int Next() {
    return static_cast<int>(AdvanceRandomState(g_state));
}

uint32_t State() {
    return g_state;
}
void SetState(uint32_t state) {
    g_state = state;
}

void SeedEffects(uint32_t seed) {
    g_effectState = seed;
}

int NextEffect() {
    return static_cast<int>(AdvanceRandomState(g_effectState));
}

}  // namespace Random
