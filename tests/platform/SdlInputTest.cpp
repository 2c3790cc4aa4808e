// SDL events pushed under the dummy video driver reach the devices' records.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/window/Window.h"

namespace {

using namespace platform;

// The fixture drives the input system from SDL's side: a test pushes events into SDL's queue, then
// reads the records they became from the keyboard or mouse device. The window is created and shown
// before the devices are acquired, because a window without the focus makes Acquire answer
// NotForeground. A fatal failure in SetUp skips the test body but still runs TearDown, whose
// resets do nothing on empty pointers.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowCreateParams params;
        params.width = 646;
        params.height = 510;
        ASSERT_TRUE(window->Create(params));
        window->Show(true);
        // The id exists once the window does, so this has to follow Create. The push helpers stamp
        // it on their events.
        id = SDL_GetWindowID(static_cast<SDL_Window*>(window->NativeHandle()));
        input = NewInputSystem(*window);
        keyboard = input->CreateDevice(InputDeviceKind::Keyboard);
        mouse = input->CreateDevice(InputDeviceKind::Mouse);
        ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
        ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    }

    void TearDown() override {
        // The devices go before the input system that made them, and the window they report for is
        // still alive.
        keyboard.reset();
        mouse.reset();
        input.reset();
    }

    // SDL_PushEvent returns 1 for a queued event and 0 for one an event filter dropped, so a
    // filter left in place would fail here. SDL copies the event, so the parameter's address need
    // not outlive the call.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

    // The scancode is filled in and the keysym's sym stays 0, so the record's key code has to be
    // derived from the scancode.
    void PushKey(SDL_Scancode scancode, bool down, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = id;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        Push(event);
    }

    void PushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = id;
        // The event starts zeroed and the last byte is never written, so the text stays terminated
        // even when a long string is cut.
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        Push(event);
    }

    // The position is where the pointer ends up and dx, dy how far it moved. The mouse records
    // carry the movement.
    void PushMotion(int32_t x, int32_t y, int32_t dx, int32_t dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = id;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        Push(event);
    }

    // This takes at most 64 waiting records and trims the vector to the number returned. It uses
    // EXPECT because gtest's ASSERT macros need a function returning void.
    std::vector<InputRecord> Read(InputDevice& device) {
        std::vector<InputRecord> records(64);
        int32_t count = 0;
        EXPECT_EQ(device.GetDeviceData(records.data(), 64, &count), InputResult::Ok);
        records.resize(count);
        return records;
    }

    // Declared first, the window is destroyed last, after the input system that was built on it.
    std::unique_ptr<Window> window = NewSdlWindow();
    Uint32 id = 0;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<InputDevice> keyboard, mouse;
};

// Six events give three records: A down, A up and numpad Enter down. The text event joins the key
// press before it instead of making a record, and the auto-repeat makes none.
TEST_F(SdlInputTest, KeysArriveAsKeyCodesWithTheirText) {
    PushKey(SDL_SCANCODE_A, true);
    PushText("\xD1\x84");  // ф
    PushKey(SDL_SCANCODE_A, true, 1);
    PushKey(SDL_SCANCODE_A, false);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_F20, true);  // no code: no record

    std::vector<InputRecord> r = Read(*keyboard);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].offset, uint32_t(KEY_A));
    EXPECT_EQ(r[0].data, kKeyDownBit);
    EXPECT_EQ(r[1].offset, uint32_t(KEY_A));
    EXPECT_EQ(r[1].data, 0u);
    EXPECT_EQ(r[2].offset, uint32_t(KEY_NUMPADENTER));
    // The letter arrives as UTF-8 for U+0444 and is stored as one byte of Windows-1251: 0x444 -
    // 0x430 = 0x14, and 0xE0 + 0x14 = 0xF4.
    EXPECT_EQ(std::string(r[0].text, size_t(r[0].textLength)), "\xF4");
    EXPECT_EQ(r[1].textLength, 0);
    uint8_t state[kKeyCodeCount];
    input->GetKeyboardState(state);
    // Enter was not released, and reading the records does not clear the key's state.
    EXPECT_EQ(state[KEY_NUMPADENTER], kKeyDownBit);
}

TEST_F(SdlInputTest, MouseEventsArriveAsAxesButtonsAndWheelSteps) {
    PushMotion(10, 10, 4, -2);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_RIGHT;
    Push(button);
    // The same struct is reused with the window id still in it. A release without a press before
    // it still gives a record, with data 0.
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_MIDDLE;
    Push(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = 1;
    Push(wheel);
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(wheel);

    std::vector<InputRecord> r = Read(*mouse);
    // The motion gives two records, one for each axis, and the two button and two wheel events one
    // each: 2 + 2 + 2 = 6.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].offset, MOUSE_OFFSET_X);
    EXPECT_EQ(static_cast<int32_t>(r[0].data), 4);
    EXPECT_EQ(static_cast<int32_t>(r[1].data), -2);
    // SDL numbers the middle button 2 and the right one 3, while the records put right at BUTTON1
    // and middle at BUTTON2.
    EXPECT_EQ(r[2].offset, MOUSE_OFFSET_BUTTON1);
    EXPECT_EQ(r[2].data, kKeyDownBit);
    EXPECT_EQ(r[3].offset, MOUSE_OFFSET_BUTTON2);
    EXPECT_EQ(r[3].data, 0u);
    EXPECT_EQ(r[4].offset, MOUSE_OFFSET_WHEEL);
    EXPECT_EQ(static_cast<int32_t>(r[4].data), 120);
    // One wheel step counts 120, and a flipped direction turns the sign: 2 * 120 becomes -240.
    EXPECT_EQ(static_cast<int32_t>(r[5].data), -240);
}

TEST_F(SdlInputTest, OurOwnWarpIsNoMotion) {
    // The dummy driver reports a warp at once and without a delta. A desktop reports it later, as a motion
    // of its own with the delta the pointer jumped: hold the dummy's report back and deliver a desktop's.
    SDL_SetEventFilter([](void*, SDL_Event* event) { return event->type == SDL_MOUSEMOTION ? 0 : 1; },
                       nullptr);
    window->WarpCursor(100, 80);
    // The filter must be gone before the next push, since SDL_PushEvent passes through it too.
    SDL_SetEventFilter(nullptr, nullptr);
    PushMotion(100, 80, 60, 40);
    PushMotion(101, 80, 1, 0);
    PushMotion(100, 80, -1, 0);  // the player coming back to the same spot later is real movement

    std::vector<InputRecord> r = Read(*mouse);
    // The first motion lands on the warp's target and is swallowed, its 60 and 40 with it. The
    // other two give an X record each, because an axis that did not move makes none.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(static_cast<int32_t>(r[0].data), 1);
    EXPECT_EQ(static_cast<int32_t>(r[1].data), -1);

    // The dummy's own immediate report is recognised the same way.
    window->WarpCursor(200, 90);
    EXPECT_FALSE(window->TakeWarpEcho(200, 90)) << "the report should have used the mark up";
    EXPECT_TRUE(Read(*mouse).empty());
}

TEST_F(SdlInputTest, TheWindowsFocusIsTheDevicesAcquisition) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    PushKey(SDL_SCANCODE_B, true);
    InputRecord record;
    int32_t count = 0;
    EXPECT_EQ(keyboard->GetDeviceData(&record, 1, &count), InputResult::InputLost);
    EXPECT_EQ(keyboard->Acquire(), InputResult::NotForeground);

    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    // Regaining the focus is followed by an explicit Acquire, with no read in between, so Acquire
    // itself has to know of the change.
    EXPECT_EQ(keyboard->Acquire(), InputResult::Ok);
    PushKey(SDL_SCANCODE_B, false);
    std::vector<InputRecord> r = Read(*keyboard);
    // The press of B made while the device was lost does not turn up later; the release after
    // Acquire is the one record.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data, 0u);
}

TEST_F(SdlInputTest, CapsLockFollowsTheKeyboardAndTheToggle) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.keysym.scancode = SDL_SCANCODE_CAPSLOCK;
    // The lock state travels in the event's modifier field; pushing an event does not change SDL's
    // own modifier state.
    event.key.keysym.mod = KMOD_CAPS;
    Push(event);
    EXPECT_TRUE(input->IsCapsLockOn());
    input->ToggleCapsLock();
    EXPECT_FALSE(input->IsCapsLockOn());
    // The toggle has to show in SDL's modifier state as well as in the input system's answer.
    EXPECT_EQ(SDL_GetModState() & KMOD_CAPS, 0);
}

}  // namespace
