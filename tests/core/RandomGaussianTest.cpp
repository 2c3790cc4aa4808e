/*
 * Checks the Gaussian source twice: by the mean and deviation of many draws, then by rebuilding
 * one accepted pair by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Random.h"
#include "core/RandomGaussian.h"

TEST(RandomGaussian, HasMeanZeroAndUnitDeviation) {
    Random::SeedEffects(2024);
    const int n = 200000;
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        const double x = RandomGaussian();
        sum += x;
        squares += x * x;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.0, 0.01);
    // With 200000 draws the mean's standard error is about 0.0022, so 0.01 leaves over four of
    // them; the fixed seed makes the result repeatable.
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 1.0, 0.01);
}

TEST(RandomGaussian, DrawsUBeforeVFromTheEffectsGenerator) {
    // Find a seed whose first pair is accepted, then check the result is built from the second draw.
    for (uint32_t seed = 1;; ++seed) {
        Random::SeedEffects(seed);
        const float u = 2.0f * Random::NextEffect() / 32767.0f - 1.0f;
        const float v = 2.0f * Random::NextEffect() / 32767.0f - 1.0f;
        const float s = u * u + v * v;
        if (s <= 0.0f || s > 1.0f) continue;
        // Rewinds the effects generator so that RandomGaussian meets the same u and v.
        Random::SeedEffects(seed);
        EXPECT_FLOAT_EQ(RandomGaussian(), v * std::sqrt(-2.0f * std::log(s) / s));
        break;
    }
}
