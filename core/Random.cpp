#include "core/Random.h"

namespace {
uint32_t g_state = 1;  // the runtime's state before any srand
}

namespace Random {

void Seed(uint32_t seed) {
    g_state = seed;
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
