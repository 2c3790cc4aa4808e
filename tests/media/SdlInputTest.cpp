// SDL events pushed under the dummy video driver reach Input's key states, typed text and mouse state.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/ApplicationState.h"
#include "core/String.h"
#include "media/Input.h"
#include "platform/window/Window.h"

namespace {

// Events go into SDL's queue, the window's message pump takes them out, and Input::Update turns
// what arrived into states. The window is declared before the input, so it outlives it.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::WindowCreateParams params;
        params.width = 646;
        params.height = 510;
        ASSERT_TRUE(window->Create(params));
        window->Show(true);
        // Each pushed event carries this id, which ties it to the fixture's window.
        id = SDL_GetWindowID(static_cast<SDL_Window*>(window->NativeHandle()));
        g_ApplicationActive = 1;
        ASSERT_EQ(input.Init(window.get()), 1);
        ASSERT_EQ(input.CreateDevice(DEV_KEYBOARD), 1);
        ASSERT_EQ(input.CreateDevice(DEV_MOUSE), 1);
        // A shared mouse: the dummy driver cannot capture one.
        input.SetMouseCooperativeLevel(platform::COOPERATIVE_NONEXCLUSIVE | platform::COOPERATIVE_FOREGROUND);
        input.GetMouseState().flags = MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE;
    }

    void TearDown() override {
        input.Release();
        // The flag is global, so it is put back for the tests that run after this one.
        g_ApplicationActive = 0;
    }

    // The event is taken by value because SDL wants a pointer to a modifiable one. SDL answers 1
    // when it was queued and 0 when a filter dropped it.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

    void PushKey(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = id;
        event.key.keysym.scancode = scancode;
        Push(event);
    }

    // The window's message pump drains SDL's queue; then one game frame.
    void Frame() {
        platform::WindowMessage message;
        while (window->PeekMessage(message, true)) window->Dispatch(message);
        input.Update(DEV_KEYBOARD, 0.05f);
        input.Update(DEV_MOUSE, 0.05f);
    }

    std::unique_ptr<platform::Window> window = platform::NewSdlWindow();
    Uint32 id = 0;
    Input input;
};

TEST_F(SdlInputTest, KeysAndTextArriveAsStates) {
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_B, true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // The event was zeroed, and at most size - 1 bytes are copied, so the text stays terminated.
    std::strncpy(text.text.text, "b", sizeof text.text.text - 1);
    Push(text);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_NUMPADENTER), KEY_PRESSED);
    // The press that types goes a frame after the one that does not.
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_B), KEY_PRESSED);
    Frame();
    String typed;
    int backspace = 0, del = 0, left = 0, right = 0;
    input.ReadTextInput(typed, backspace, del, left, right);
    EXPECT_STREQ(typed.Text(), "b");
    PushKey(SDL_SCANCODE_B, false);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_B), KEY_RELEASED);
    // Enter was never released, so after its first frame as pressed it stays held.
    EXPECT_EQ(input.GetKeyState(platform::KEY_NUMPADENTER), KEY_HELD);
}

TEST_F(SdlInputTest, MouseEventsArriveInTheMouseState) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 30;
    motion.motion.y = 20;
    // The relative motion differs from the position (30, 20), so a delta taken from the wrong
    // fields would show.
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_RIGHT;
    Push(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = -2;
    Push(wheel);
    // A single frame must deliver all three queued events.
    Frame();
    const MouseState& mouse = input.GetMouseState();
    EXPECT_FLOAT_EQ(mouse.dx, 7.0f);
    EXPECT_FLOAT_EQ(mouse.dy, -3.0f);
    // One wheel notch counts 120, so -2 notches give -240.
    EXPECT_FLOAT_EQ(mouse.wheel, -240.0f);
    EXPECT_EQ(mouse.buttons[MOUSE_RIGHT], KEY_PRESSED);
}

}  // namespace
