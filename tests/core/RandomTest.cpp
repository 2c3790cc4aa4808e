#include <gtest/gtest.h>

#include "core/Random.h"

TEST(Random, FollowsTheRuntimeSequence) {
    // The first numbers of the classic runtime generator after srand(1).
    Random::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected) EXPECT_EQ(Random::Next(), e);
}

TEST(Random, StaysInRange) {
    Random::Seed(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = Random::Next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Random::kMax);
    }
}
