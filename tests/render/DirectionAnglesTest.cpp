// Sky directions and their two angles.
#include <gtest/gtest.h>

#include "core/MathExpect.h"
#include "render/DirectionAngles.h"

TEST(DirectionAngles, AnglesOfTheAxes) {
    struct Case {
        Vec3 direction;
        float elevation, azimuth;
    };
    // Elevation is counted from straight up, 0 to pi, azimuth from +Z towards +X. Straight up or
    // down leaves no heading, and azimuth is then 0.
    const Case cases[] = {
        {{0, 1, 0}, 0.0f, 0.0f},    {{0, -1, 0}, kPi, 0.0f},
        {{0, 0, 1}, kPi / 2, 0.0f}, {{1, 0, 0}, kPi / 2, kPi / 2},
        {{0, 0, -1}, kPi / 2, kPi}, {{-1, 0, 0}, kPi / 2, 3 * kPi / 2},  // a negative atan2 is raised by 2pi
        {{0, 2, 0}, 0.0f, 0.0f},                                         // y outside [-1, 1]: elevation 0
    };
    for (const Case& c : cases) {
        float elevation = -1, azimuth = -1;
        DirectionToAzimuthElevation(c.direction, elevation, azimuth);
        EXPECT_NEAR(c.elevation, elevation, 1e-6f);
        EXPECT_NEAR(c.azimuth, azimuth, 1e-6f);
        // Compared exactly: the single-angle functions must return the same floats as the combined
        // one.
        EXPECT_EQ(elevation, DirectionElevation(c.direction));
        EXPECT_EQ(azimuth, DirectionAzimuth(c.direction));
    }
}

TEST(DirectionAngles, FromAnglesIsTheInverse) {
    // Starts at 0.05 to keep off the poles, where azimuth is lost, and off azimuth 0, where
    // rounding could turn it into nearly 2pi.
    for (float azimuth = 0.05f; azimuth < 2 * kPi; azimuth += 0.4f)
        for (float polar = 0.05f; polar < kPi; polar += 0.3f) {
            const Vec3 d = DirectionFromAngles(azimuth, polar);
            EXPECT_NEAR(1.0f, Vec3::Length(d), 1e-5f);
            EXPECT_NEAR(azimuth, DirectionAzimuth(d), 1e-4f);
            EXPECT_NEAR(polar, DirectionElevation(d), 1e-4f);
        }
}
