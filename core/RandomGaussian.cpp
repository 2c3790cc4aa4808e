#include "core/RandomGaussian.h"

#include <cmath>

#include "core/Random.h"

float RandomGaussian() {
    // Polar method; u is drawn before v so that seeded sequences stay the same.
    float u, v, s;
    do {
        u = 2.0f * static_cast<float>(Random::NextEffect()) / 32767.0f - 1.0f;
        v = 2.0f * static_cast<float>(Random::NextEffect()) / 32767.0f - 1.0f;
        s = u * u + v * v;
    } while (s <= 0.0f || s > 1.0f);
    return v * std::sqrt(-2.0f * std::log(s) / s);
}
