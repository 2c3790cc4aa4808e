#include <gtest/gtest.h>

#include "media/Input.h"

namespace {

TEST(InputTest, KeyStatesAnswerIsKeyDown) {
    struct Case {
        int32_t state;
        int anyDown;
        int justPressed;
    };
    const Case cases[] = {
        {Input::kUp, 0, 0},
        {Input::kPressed, 1, 1},
        {Input::kHeld, 1, 0},
        {Input::kReleased, 0, 0},
    };
    Input input;
    for (const Case& test : cases) {
        input.SetKeyState(0x1D, test.state);
        EXPECT_EQ(test.anyDown, input.IsKeyDown(0x1D, 0)) << test.state;
        EXPECT_EQ(test.justPressed, input.IsKeyDown(0x1D, 1)) << test.state;
    }
    input.SetKeyState(0x9D, Input::kPressed);
    input.ClearKey(0x9D);
    EXPECT_EQ(0, input.IsKeyDown(0x9D, 0));
    EXPECT_EQ(0, input.IsKeyDown(256, 0));
    EXPECT_EQ(0, input.IsKeyDown(-1, 0));
    input.SetMouseButtonState(1, Input::kHeld);
    input.ClearMouseButton(1);
    EXPECT_EQ(Input::kUp, input.GetMouseButtonState(1));
}

}  // namespace
