#include "core/Random.h"

namespace {
uint32_t g_state = 1;  // the runtime's state before any srand
bool g_repeatable = false;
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
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fff);
}

uint32_t State() {
    return g_state;
}
void SetState(uint32_t state) {
    g_state = state;
}

}  // namespace Random
