// Numbers from outside made into integers: truncated toward zero within the range, the nearest end past it
// and 0 for no number, each out-of-range value said with what it was for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/CheckedNumbers.h"
#include "support/LogCapture.h"

namespace {

using testsupport::LogCapture;

TEST(CheckedNumbersTest, ANumberBecomesAnIntegerWithoutUndefinedBehaviour) {
    // The row built from this is negated, yet the message has to read plain "nan", without a sign.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int32_t lowest, highest;
        int32_t taken;
        const char* said;  // null: nothing said
    } cases[] = {
        {2.9, INT32_MIN, INT32_MAX, 2, nullptr},
        {-2.9, INT32_MIN, INT32_MAX, -2, nullptr},
        {2147483647.9, INT32_MIN, INT32_MAX, 2147483647, nullptr},
        {-2147483648.9, INT32_MIN, INT32_MAX, INT32_MIN, nullptr},
        {2147483648.0, INT32_MIN, INT32_MAX, INT32_MAX,
         "(ERROR) credits: 2147483648 is outside -2147483648..2147483647; 2147483647 is taken\n"},
        {-1e38, INT32_MIN, INT32_MAX, INT32_MIN,
         "(ERROR) credits: -9.9999999999999998e+37 is outside -2147483648..2147483647; -2147483648 is "
         "taken\n"},
        {infinity, INT32_MIN, INT32_MAX, INT32_MAX,
         "(ERROR) credits: inf is outside -2147483648..2147483647; 2147483647 is taken\n"},
        {-nan, INT32_MIN, INT32_MAX, 0,
         "(ERROR) credits: nan is outside -2147483648..2147483647; 0 is taken\n"},
        {-0.5, 0, 10, 0, nullptr},
        {10.5, 0, 10, 10, nullptr},
        {11.0, 0, 10, 10, "(ERROR) credits: 11 is outside 0..10; 10 is taken\n"},
        {-1.0, 0, 10, 0, "(ERROR) credits: -1 is outside 0..10; 0 is taken\n"},
        {0.5, 1, 10, 1, "(ERROR) credits: 0.5 is outside 1..10; 1 is taken\n"},
        {-10.5, -10, -1, -10, nullptr},
        {-0.5, -10, -1, -1, "(ERROR) credits: -0.5 is outside -10..-1; -1 is taken\n"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.taken, CheckedRange(c.value, c.lowest, c.highest, "credits")) << c.value;
        // CheckedInt32 has no bounds of its own to pass, so only the full-range rows can be
        // compared with it.
        if (c.lowest == INT32_MIN && c.highest == INT32_MAX) {
            EXPECT_EQ(c.taken, CheckedInt32(c.value, "credits")) << c.value;
        }
        // The log is read after both calls, so a quiet row proves both functions quiet. A
        // reporting row may hold the message more than once, hence the search for it below instead
        // of a comparison of the whole text.
        const std::string said = log.Text();
        if (!c.said) {
            EXPECT_EQ("", said) << c.value;
            continue;
        }
        ASSERT_NE(std::string::npos, said.find(c.said)) << said;
    }
}

TEST(CheckedNumbersTest, ASumStopsAtTheEndItWouldPass) {
    const struct {
        int32_t a;
        // Wider than the first operand, so that amounts no 32-bit integer holds can be added. The
        // third row casts INT32_MIN to 64 bits before negating it, because the negation would
        // overflow in 32.
        int64_t b;
        int32_t sum;
        const char* said;
    } cases[] = {
        {2147483647, -2147483647, 0, nullptr},
        {2147483647, 2147483647, INT32_MAX,
         "(ERROR) AddPlayerCredits: 2147483647 and 2147483647 make 4294967294, outside the 32-bit integers; "
         "2147483647 is taken\n"},
        {5, -static_cast<int64_t>(INT32_MIN), INT32_MAX, "5 and 2147483648 make 2147483653"},
        {INT32_MIN, INT64_MIN, INT32_MIN, "-2147483648 and -9223372036854775808 make -9223372036854775808"},
    };
    // In the last row even the 64-bit sum would overflow, so the total in the message stops at the
    // lowest 64-bit integer too.
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.sum, CheckedSum(c.a, c.b, "AddPlayerCredits")) << c.a << " + " << c.b;
        if (!c.said)
            EXPECT_EQ("", log.Text());
        else
            EXPECT_NE(std::string::npos, log.Text().find(c.said)) << log.Text();
    }
}

// The second row lands exactly on the lowest integer, -65536 * 32768 = -2147483648, and must stay
// quiet. INT32_MIN times -1 is one past the top, so it is reported and held at INT32_MAX.
TEST(CheckedNumbersTest, AProductStopsAtTheEndItWouldPass) {
    const struct {
        int32_t a;
        int32_t b;
        int32_t product;
        const char* said;
    } cases[] = {
        {65535, 32768, 2147450880, nullptr},
        {-65536, 32768, INT32_MIN, nullptr},
        {3, INT32_MAX, INT32_MAX,
         "(ERROR) rockets: 3 times 2147483647 make 6442450941, outside the 32-bit integers; 2147483647 is "
         "taken\n"},
        {INT32_MIN, -1, INT32_MAX, "-2147483648 times -1 make 2147483648"},
        {INT32_MIN, INT32_MAX, INT32_MIN, "-2147483648 times 2147483647 make -4611686016279904256"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.product, CheckedProduct(c.a, c.b, "rockets")) << c.a << " * " << c.b;
        if (!c.said)
            EXPECT_EQ("", log.Text());
        else
            EXPECT_NE(std::string::npos, log.Text().find(c.said)) << log.Text();
    }
}

}  // namespace
