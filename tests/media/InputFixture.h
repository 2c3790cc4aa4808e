#pragma once
// An Input over the null input system with both devices acquired, the application active and a clock the test
// sets: the tests feed device events and run frames.
#include <gtest/gtest.h>

#include <string>

#include "core/ApplicationState.h"
#include "core/String.h"
#include "media/Input.h"
#include "platform/input/NullInput.h"
#include "platform/window/NullWindow.h"

namespace testsupport {

class InputFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override {
        g_ApplicationActive = 1;
        s_now = 0.0f;
        platform::WindowCreateParams params;
        if (windowX != 0 || windowY != 0) {
            params.x = windowX;
            params.y = windowY;
        }
        params.width = 640;
        params.height = 480;
        ASSERT_TRUE(window.Create(params));
        window.Show(true);
        auto system = std::make_unique<platform::NullInputSystem>(true);
        feed = system.get();
        ASSERT_EQ(input.Init(&window, std::move(system)), 1);
        ASSERT_EQ(input.CreateDevice(DEV_KEYBOARD), 1);
        ASSERT_EQ(input.CreateDevice(DEV_MOUSE), 1);
        input.SetClock(&Now);
    }

    void TearDown() override { g_ApplicationActive = 0; }

    // One frame: the keyboard, then the mouse, as the game updates them.
    void Frame(float dt = kFrame) {
        input.Update(DEV_KEYBOARD, dt);
        input.Update(DEV_MOUSE, dt);
    }

    void Click(int32_t button) {
        feed->FeedMouseButton(button, true);
        feed->FeedMouseButton(button, false);
    }

    std::string TypedText() {
        String text;
        int backspace = 0, del = 0, left = 0, right = 0;
        input.ReadTextInput(text, backspace, del, left, right);
        return text.Text();
    }

    static float Now() { return s_now; }

    // Where the window stands on the desktop (0, 0: the default place); a test's constructor may move it.
    int32_t windowX = 0, windowY = 0;

    static inline float s_now = 0.0f;
    float& now = s_now;
    platform::NullWindow window;
    Input input;
    platform::NullInputSystem* feed = nullptr;
};

}  // namespace testsupport
