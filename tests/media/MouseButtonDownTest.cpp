/*
 * Checks that a left button press counts as just pressed (second argument 1) for one frame only,
 * while the plain query (0) holds until the release.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"

namespace {

using MouseButtonDownTest = testsupport::InputFixture;

TEST_F(MouseButtonDownTest, JustPressedOnlyInTheFrameOfThePress) {
    feed->FeedMouseButton(MOUSE_LEFT, true);
    Frame();
    EXPECT_EQ(1, input.IsMouseButtonDown(MOUSE_LEFT, 1));
    EXPECT_EQ(1, input.IsMouseButtonDown(MOUSE_LEFT, 0));
    Frame();
    EXPECT_EQ(0, input.IsMouseButtonDown(MOUSE_LEFT, 1));  // held after the frame of its press
    EXPECT_EQ(1, input.IsMouseButtonDown(MOUSE_LEFT, 0));
    feed->FeedMouseButton(MOUSE_LEFT, false);
    Frame();
    EXPECT_EQ(0, input.IsMouseButtonDown(MOUSE_LEFT, 0));
    // Button number 7, never fed here, reads as up.
    EXPECT_EQ(0, input.IsMouseButtonDown(7, 0));
}

}  // namespace
