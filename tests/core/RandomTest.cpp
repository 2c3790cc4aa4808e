#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Random.h"
#include "core/ScatterDirection.h"

TEST(Random, FollowsTheRuntimeSequence) {
    // The first numbers of the classic runtime generator after srand(1).
    Random::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected) EXPECT_EQ(Random::Next(), e);
}

// A clock seed starts the sequence at the reading's remainder by 0xFFFFFFFF, unless the run is repeatable:
// then it leaves the sequence where it was, while a seed given in so many words still applies.
TEST(Random, AClockSeedLeavesARepeatableRunsSequenceAlone) {
    struct Case {
        bool repeatable;
        uint64_t reading;
        uint32_t state;
    };
    const Case cases[] = {{false, 7, 7},
                          {false, 0x1FFFFFFFEull, 0},
                          {false, 0xFFFFFFFFull, 0},
                          {true, 7, 1},
                          {true, 0x123456789ull, 1}};
    for (const Case& c : cases) {
        Random::Seed(1);
        Random::SetRepeatable(c.repeatable);
        Random::SeedFromClock(c.reading);
        EXPECT_EQ(c.state, Random::State()) << c.repeatable << " " << c.reading;
    }
    Random::Seed(5);
    EXPECT_EQ(5u, Random::State());
    Random::SetRepeatable(false);
}

// The effects draw from a sequence of their own, of the same contract: however many they take, the game's
// next number is the one it would have been.
TEST(Random, TheEffectsDrawsLeaveTheGamesSequenceAlone) {
    Random::Seed(1);
    Random::SeedEffects(1);
    const int expected[] = {41, 18467, 6334, 26500};
    for (int e : expected) {
        for (int i = 0; i < e % 7; ++i) Random::NextEffect();
        EXPECT_EQ(e, Random::Next());
    }
    Random::Seed(1);
    Random::SeedEffects(1);
    for (int e : expected) EXPECT_EQ(e, Random::NextEffect());
    EXPECT_EQ(expected[0], Random::Next());
}

TEST(Random, StaysInRange) {
    Random::Seed(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = Random::Next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Random::kMax);
    }
}

TEST(Random, ScatteredDirectionsKeepTheirLengthAndStayWithinTheAngle) {
    // Within the angle of the vector, spread all round it, the length kept; two draws each.
    const Vec3 vector{0.0f, 3.0f, 4.0f};
    for (float angle : {0.0f, 0.5f, 3.14159265f}) {
        Random::Seed(5);
        float widest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            const uint32_t before = Random::State();
            const Vec3 turned = ScatterDirection(vector, angle);
            const uint32_t after = Random::State();
            Random::SetState(before);
            Random::Next();
            Random::Next();
            EXPECT_EQ(after, Random::State()) << "two draws";
            Random::SetState(after);
            EXPECT_NEAR(5.0f, Vec3::Length(turned), 1e-4f);
            const float cosine = Vec3::Dot(turned, vector) / 25.0f;
            const float between = std::acos(std::min(1.0f, std::max(-1.0f, cosine)));
            EXPECT_LE(between, angle + 1e-3f) << angle;
            widest = std::max(widest, between);
        }
        if (angle > 0.0f) {
            EXPECT_GT(widest, 0.8f * angle) << "the whole angle is used";
        }
    }
    // Too short to turn: unchanged, and nothing drawn.
    Random::Seed(9);
    const uint32_t state = Random::State();
    const Vec3 tiny{0.05f, 0.0f, 0.05f};
    const Vec3 same = ScatterDirection(tiny, 1.0f);
    EXPECT_EQ(tiny.x, same.x);
    EXPECT_EQ(tiny.z, same.z);
    EXPECT_EQ(state, Random::State());
}
