// The device state logic of Input over the null input system: key and button states with their one-frame
// life, typed text with the engine's repeat, double clicks, movement, wheel and clamping, key names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InputFixture.h"
#include "core/String.h"
#include "media/Input.h"
#include "platform/input/NullInput.h"
#include "platform/window/MessageBox.h"
#include "support/LogCapture.h"

namespace {

using InputTest = testsupport::InputFixture;

TEST_F(InputTest, KeyStatesLiveOneFrameEach) {
    feed->FeedKey(platform::KEY_A, true);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_A), KEY_PRESSED);
    EXPECT_EQ(input.IsKeyDown(platform::KEY_A, 1), 1);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_A), KEY_HELD);
    EXPECT_EQ(input.IsKeyDown(platform::KEY_A, 1), 0);
    EXPECT_EQ(input.IsKeyDown(platform::KEY_A, 0), 1);
    feed->FeedKey(platform::KEY_A, false);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_A), KEY_RELEASED);
    EXPECT_EQ(input.IsKeyReleased(platform::KEY_A), 1);
    EXPECT_EQ(input.IsKeyDown(platform::KEY_A, 0), 0);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_A), KEY_UP);
}

// Typing "ab" and clicking twice at a low frame rate: every press and release of one update arrives. A key
// or button that changes twice between two updates reads as pressed, and its release waits for the next
// frame; a press that types goes in a frame of its own; the first character types in the frame after its
// press.
TEST_F(InputTest, PressAndReleaseInOneFrameReadAsAPressThenARelease) {
    feed->FeedKey(platform::KEY_A, true);
    feed->FeedText("a");
    feed->FeedKey(platform::KEY_A, false);
    feed->FeedKey(platform::KEY_B, true);
    feed->FeedText("b");
    feed->FeedKey(platform::KEY_B, false);
    Click(MOUSE_LEFT);
    Click(MOUSE_LEFT);
    struct Expected {
        int32_t a, b, left;
        const char* typed;
    } frames[] = {
        {KEY_PRESSED, KEY_UP, KEY_PRESSED, ""},
        {KEY_RELEASED, KEY_PRESSED, KEY_RELEASED, "a"},
        {KEY_UP, KEY_RELEASED, KEY_PRESSED, "b"},
        {KEY_UP, KEY_UP, KEY_RELEASED, ""},
        {KEY_UP, KEY_UP, KEY_UP, ""},
    };
    for (const Expected& expected : frames) {
        Frame();
        const int frame = static_cast<int>(&expected - frames);
        EXPECT_EQ(input.GetKeyState(platform::KEY_A), expected.a) << frame;
        EXPECT_EQ(input.GetKeyState(platform::KEY_B), expected.b) << frame;
        EXPECT_EQ(input.GetMouseButtonState(MOUSE_LEFT), expected.left) << frame;
        EXPECT_EQ(TypedText(), expected.typed) << frame;
    }
}

// "0x0)" typed faster than one update: 0, x, 0 again and then Shift with 0. Each press types what it typed
// when it went down, though the Shift press changed what the key types before the earlier ones were read. A
// release that waits holds back only its own key, so the x goes down with the first 0's release; a press
// that waits keeps the presses after it in their order, and one that types goes in a frame of its own.
TEST_F(InputTest, ARunOfOneKeyTypesEachPressAsItWasTyped) {
    using platform::KEY_0;
    using platform::KEY_LSHIFT;
    using platform::KEY_X;
    const struct {
        int32_t key;
        const char* text;
    } presses[] = {{KEY_0, "0"}, {KEY_X, "x"}, {KEY_0, "0"}, {KEY_LSHIFT, nullptr}, {KEY_0, ")"}};
    for (const auto& press : presses) {
        feed->FeedKey(press.key, true);
        if (press.text) feed->FeedText(press.text);
        if (press.key != KEY_LSHIFT) feed->FeedKey(press.key, false);
    }
    feed->FeedKey(KEY_LSHIFT, false);
    struct Expected {
        int32_t zero, x, shift;
        const char* typed;
    } frames[] = {
        {KEY_PRESSED, KEY_UP, KEY_UP, ""},
        {KEY_RELEASED, KEY_PRESSED, KEY_UP, "0"},
        {KEY_PRESSED, KEY_RELEASED, KEY_PRESSED, "x"},
        {KEY_RELEASED, KEY_UP, KEY_HELD, "0"},
        {KEY_PRESSED, KEY_UP, KEY_RELEASED, ""},
        {KEY_RELEASED, KEY_UP, KEY_UP, ")"},
        {KEY_UP, KEY_UP, KEY_UP, ""},
    };
    std::string typed;
    for (const Expected& expected : frames) {
        Frame();
        const int frame = static_cast<int>(&expected - frames);
        EXPECT_EQ(input.GetKeyState(KEY_0), expected.zero) << frame;
        EXPECT_EQ(input.GetKeyState(KEY_X), expected.x) << frame;
        EXPECT_EQ(input.GetKeyState(KEY_LSHIFT), expected.shift) << frame;
        const std::string text = TypedText();
        EXPECT_EQ(text, expected.typed) << frame;
        typed += text;
    }
    EXPECT_EQ(typed, "0x0)");
    // What the edit boxes ask of the key in force: the ")" press typed text, so does the key.
    EXPECT_TRUE(input.TypedText(KEY_0));
}

// "ht" typed with the keys rolling over, then Enter, all in one update: the characters come in the order of
// their presses, and Enter goes down in the frame the last of them is read, not before it.
TEST_F(InputTest, CharactersComeInTheOrderOfTheirPressesAndEnterAfterThem) {
    feed->FeedKey(platform::KEY_H, true);
    feed->FeedText("h");
    feed->FeedKey(platform::KEY_T, true);
    feed->FeedText("t");
    feed->FeedKey(platform::KEY_H, false);
    feed->FeedKey(platform::KEY_T, false);
    feed->FeedKey(platform::KEY_RETURN, true);
    feed->FeedKey(platform::KEY_RETURN, false);
    std::string typed;
    for (int frame = 0; frame < 6 && input.GetKeyState(platform::KEY_RETURN) != KEY_PRESSED; ++frame) {
        Frame();
        typed += TypedText();
    }
    EXPECT_EQ(input.GetKeyState(platform::KEY_RETURN), KEY_PRESSED);
    EXPECT_EQ(typed, "ht");
}

TEST_F(InputTest, ConsumedKeyComesBackHeldNextFrame) {
    feed->FeedKey(platform::KEY_SPACE, true);
    Frame();
    input.ClearKey(platform::KEY_SPACE);
    EXPECT_EQ(input.IsKeyDown(platform::KEY_SPACE, 0), 0);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_SPACE), KEY_HELD);

    // A consumed release stays consumed.
    feed->FeedKey(platform::KEY_SPACE, false);
    Frame();
    input.ClearKey(platform::KEY_SPACE);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_SPACE), KEY_UP);
}

TEST_F(InputTest, CodesOutsideTheTableNeverReachTheArrays) {
    for (int32_t code : {-1, 256, 100000, -100000}) {
        input.ClearKey(code);
        input.ClearMouseButton(code);
        EXPECT_EQ(input.IsKeyDown(code, 0), 0);
        EXPECT_EQ(input.IsKeyReleased(code), 0);
        EXPECT_EQ(input.GetKeyState(code), KEY_UP);
        EXPECT_EQ(input.GetMouseButtonState(code), KEY_UP);
        EXPECT_EQ(input.DIKToVirtualKey(code), 0);
    }
}

TEST_F(InputTest, ModifiersReadLeftOrRight) {
    feed->FeedKey(platform::KEY_RCONTROL, true);
    Frame();
    EXPECT_TRUE(input.IsModifierDown(MODIFIER_CTRL));
    EXPECT_FALSE(input.IsModifierDown(MODIFIER_ALT));
    EXPECT_FALSE(input.IsModifierDown(7));
    EXPECT_TRUE(input.IsAnyModifierDown());
    feed->FeedKey(platform::KEY_RCONTROL, false);
    feed->FeedKey(platform::KEY_LSHIFT, true);
    Frame();
    EXPECT_FALSE(input.IsModifierDown(MODIFIER_CTRL));
    EXPECT_TRUE(input.IsModifierDown(MODIFIER_SHIFT));
}

TEST_F(InputTest, InactiveApplicationReadsEverythingUp) {
    feed->FeedKey(platform::KEY_W, true);
    feed->FeedMouseButton(0, true);
    Frame();
    Frame();
    g_ApplicationActive = 0;
    EXPECT_EQ(input.Update(DEV_KEYBOARD, kFrame), 0);
    EXPECT_EQ(input.Update(DEV_MOUSE, kFrame), 0);
    EXPECT_EQ(input.GetKeyState(platform::KEY_W), KEY_UP);
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_LEFT), KEY_UP);
    // Back again, a key still held reads up until it is pressed anew.
    g_ApplicationActive = 1;
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_W), KEY_UP);
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_LEFT), KEY_UP);
}

TEST_F(InputTest, CapsLockFollowsTheSystemToggle) {
    feed->FeedCapsLock(true);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_CAPITAL), KEY_HELD);
    feed->FeedKey(platform::KEY_CAPITAL, false);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_CAPITAL), KEY_HELD);
    input.ToggleCapsLock();
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_CAPITAL), KEY_UP);
}

TEST_F(InputTest, KeyboardReadsSixteenRecordsAFrame) {
    const int32_t keys[] = {
        platform::KEY_Q, platform::KEY_W, platform::KEY_E, platform::KEY_R, platform::KEY_T, platform::KEY_Y,
        platform::KEY_U, platform::KEY_I, platform::KEY_O, platform::KEY_P, platform::KEY_A, platform::KEY_S,
        platform::KEY_D, platform::KEY_F, platform::KEY_G, platform::KEY_H, platform::KEY_J, platform::KEY_K};
    for (int32_t key : keys) feed->FeedKey(key, true);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_H), KEY_PRESSED);
    EXPECT_EQ(input.GetKeyState(platform::KEY_J), KEY_UP);
    Frame();
    EXPECT_EQ(input.GetKeyState(platform::KEY_H), KEY_HELD);
    EXPECT_EQ(input.GetKeyState(platform::KEY_J), KEY_PRESSED);
    EXPECT_EQ(input.GetKeyState(platform::KEY_K), KEY_PRESSED);
}

TEST_F(InputTest, HeldLetterRepeatsAfterTheFirstDelayThenEveryInterval) {
    feed->FeedKey(platform::KEY_A, true);
    feed->FeedText("a");
    now = 10.0f;
    Frame();
    EXPECT_EQ(TypedText(), "");  // the frame of the press types nothing yet
    Frame();
    EXPECT_EQ(TypedText(), "a");
    struct Step {
        float time;
        const char* typed;
    } steps[] = {{10.1f, ""},   {10.19f, ""}, {10.2f, "a"}, {10.22f, ""},
                 {10.25f, "a"}, {10.3f, "a"}, {10.33f, ""}};
    for (const Step& step : steps) {
        now = step.time;
        Frame();
        EXPECT_EQ(TypedText(), step.typed) << "at " << step.time;
    }
    feed->FeedKey(platform::KEY_A, false);
    Frame();
    now = 11.0f;
    Frame();
    EXPECT_EQ(TypedText(), "");
}

TEST_F(InputTest, EditingKeysSetFlagsAndOthersTypeNothing) {
    feed->FeedKey(platform::KEY_BACK, true);
    feed->FeedKey(platform::KEY_LEFT, true);
    feed->FeedKey(platform::KEY_GRAVE, true);  // no typed-text entry
    feed->FeedText("`");
    feed->FeedKey(platform::KEY_1, true);
    feed->FeedText("!");
    Frame();
    Frame();
    String text;
    int backspace = 0, del = 0, left = 0, right = 0;
    EXPECT_EQ(input.ReadTextInput(text, backspace, del, left, right), 1);
    EXPECT_STREQ(text.Text(), "");
    EXPECT_EQ(backspace, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(del, 0);
    EXPECT_EQ(right, 0);
    // The press that types waited a frame behind the editing keys pressed before it, so that they act first.
    Frame();
    EXPECT_EQ(input.ReadTextInput(text, backspace, del, left, right), 1);
    EXPECT_STREQ(text.Text(), "!");
    EXPECT_EQ(backspace, 0);
    EXPECT_EQ(left, 0);
}

TEST_F(InputTest, CyrillicLettersArriveInCodePage1251) {
    feed->FeedKey(platform::KEY_A, true);
    feed->FeedText("\xD1\x84");  // U+0444
    Frame();
    Frame();
    EXPECT_EQ(TypedText(), "\xF4");
}

TEST_F(InputTest, VirtualKeysOnlyForTypingKeys) {
    EXPECT_EQ(input.DIKToVirtualKey(platform::KEY_A), 'A');
    EXPECT_EQ(input.DIKToVirtualKey(platform::KEY_0), '0');
    EXPECT_EQ(input.DIKToVirtualKey(platform::KEY_NUMPAD7), 0x67);
    EXPECT_EQ(input.DIKToVirtualKey(platform::KEY_SPACE), 0x20);
    for (int32_t key : {platform::KEY_GRAVE, platform::KEY_BACKSLASH, platform::KEY_OEM_102,
                        platform::KEY_ADD, platform::KEY_F1, platform::KEY_RETURN}) {
        EXPECT_EQ(input.DIKToVirtualKey(key), 0) << key;
    }
    Input bare;
    EXPECT_EQ(bare.DIKToVirtualKey(platform::KEY_A), 0);  // no keyboard
}

TEST_F(InputTest, DoubleClickNeedsTwoReleasesWithinTheTime) {
    struct Case {
        int frames;  // between the two releases, 0.05 s each
        int doubleClick;
    } cases[] = {{3, 1}, {5, 0}};
    for (const Case& c : cases) {
        Frame(1.0f);  // far from any earlier release
        Click(MOUSE_LEFT);
        Frame(0.05f);  // the press; its release waits for the next frame
        Frame(0.05f);
        // The second click's press takes a frame of the gap.
        for (int i = 2; i < c.frames; ++i) {
            Frame(0.05f);
            EXPECT_EQ(input.GetMouseState().doubleClick[MOUSE_LEFT], 0);
        }
        Click(MOUSE_LEFT);
        Frame(0.05f);
        EXPECT_EQ(input.GetMouseButtonState(MOUSE_LEFT), KEY_PRESSED);
        Frame(0.05f);  // the second release
        EXPECT_EQ(input.GetMouseState().doubleClick[MOUSE_LEFT], 0);
        Frame(0.05f);  // the frame after it reports
        EXPECT_EQ(input.GetMouseState().doubleClick[MOUSE_LEFT], c.doubleClick) << c.frames;
        Frame(0.05f);
        EXPECT_EQ(input.GetMouseState().doubleClick[MOUSE_LEFT], 0);
    }
}

// Two quick clicks make a double click only where both releases went to the same receiver: a button that
// closed its window with the first click leaves the second to the 3D view below (no receiver), which must
// not take it for a double click.
TEST_F(InputTest, ADoubleClickCountsOnlyWhereBothReleasesWentToOneReceiver) {
    int buttonA = 0, buttonB = 0;
    const struct {
        const void* first;
        const void* second;
        int doubleClick;
    } cases[] = {{&buttonA, &buttonA, 1},
                 {nullptr, nullptr, 1},
                 {&buttonA, nullptr, 0},
                 {nullptr, &buttonA, 0},
                 {&buttonA, &buttonB, 0}};
    for (const auto& c : cases) {
        for (int32_t button : {MOUSE_LEFT, MOUSE_RIGHT}) {
            Frame(1.0f);  // far from any earlier release
            const void* takers[] = {c.first, c.second};
            for (const void* taker : takers) {
                Click(button);
                Frame(0.05f);  // the press
                Frame(0.05f);  // the release, which the receiver takes
                input.GetMouseState().releaseTaker[button] = taker;
            }
            Frame(0.05f);  // the frame after the second release reports
            EXPECT_EQ(input.GetMouseState().doubleClick[button], c.doubleClick)
                << "case " << &c - cases << " button " << button;
        }
    }
}

TEST_F(InputTest, ButtonsFollowTheKeyStates) {
    feed->FeedMouseButton(1, true);
    feed->FeedMouseButton(3, true);  // a fourth button is ignored
    Frame();
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_RIGHT), KEY_PRESSED);
    Frame();
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_RIGHT), KEY_HELD);
    input.ClearMouseButton(MOUSE_RIGHT);
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_RIGHT), KEY_UP);
    Frame();
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_RIGHT), KEY_HELD);
    feed->FeedMouseButton(1, false);
    Frame();
    EXPECT_EQ(input.GetMouseButtonState(MOUSE_RIGHT), KEY_RELEASED);
}

TEST_F(InputTest, MovementIsScaledAndTracked) {
    MouseState& mouse = input.GetMouseState();
    EXPECT_EQ(mouse.flags, MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE | MOUSEFLAG_CLAMP_SCREEN);
    mouse.flags = MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE;
    input.SetMouseSensitivity(2.0f);
    feed->FeedMouseMotion(10, 5);
    feed->FeedMouseMotion(3, -1);
    Frame();
    EXPECT_FLOAT_EQ(mouse.dx, 26.0f);
    EXPECT_FLOAT_EQ(mouse.dy, 8.0f);
    EXPECT_FLOAT_EQ(mouse.x, 26.0f);
    EXPECT_FLOAT_EQ(mouse.y, 8.0f);
    Frame();
    EXPECT_FLOAT_EQ(mouse.dx, 0.0f);

    // A position set from outside is adopted; the movement of that frame is left out.
    mouse.x = 300.0f;
    mouse.y = 200.0f;
    mouse.flags |= MOUSEFLAG_POSITION_SET;
    feed->FeedMouseMotion(50, 50);
    Frame();
    EXPECT_FLOAT_EQ(mouse.x, 300.0f);
    EXPECT_FLOAT_EQ(mouse.y, 200.0f);
    EXPECT_EQ(mouse.flags & MOUSEFLAG_POSITION_SET, 0);
}

TEST_F(InputTest, WheelNotchesAddUpInBothDirections) {
    MouseState& mouse = input.GetMouseState();
    feed->FeedMouseWheel(1);
    feed->FeedMouseWheel(2);
    Frame();
    EXPECT_FLOAT_EQ(mouse.wheel, 360.0f);
    feed->FeedMouseWheel(-1);
    feed->FeedMouseWheel(-1);
    Frame();
    EXPECT_FLOAT_EQ(mouse.wheel, -240.0f);
    input.SetWheelScale(0.5f);
    feed->FeedMouseWheel(1);
    Frame();
    EXPECT_FLOAT_EQ(mouse.wheel, 60.0f);
    Frame();
    EXPECT_FLOAT_EQ(mouse.wheel, 0.0f);
}

TEST_F(InputTest, ClampRectangleHoldsThePublishedPositionInside) {
    MouseState& mouse = input.GetMouseState();
    mouse.flags = MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE | MOUSEFLAG_CLAMP_RECT;
    mouse.clampLeft = 0;
    mouse.clampTop = 0;
    mouse.clampWidth = 800;
    mouse.clampHeight = 600;
    feed->FeedMouseMotion(799, 10);
    Frame();
    EXPECT_FLOAT_EQ(mouse.x, 799.0f);
    EXPECT_EQ(mouse.flags & MOUSEFLAG_CLAMPED_X, 0);
    feed->FeedMouseMotion(1, 0);
    Frame();
    EXPECT_FLOAT_EQ(mouse.x, 799.0f);
    EXPECT_NE(mouse.flags & MOUSEFLAG_CLAMPED_X, 0);
    EXPECT_EQ(mouse.flags & MOUSEFLAG_CLAMPED_Y, 0);
    // Movement past the edge is not tracked on: the tracked position stops with the cursor, and in the
    // next frame the edge still holds.
    feed->FeedMouseMotion(500, -50);
    Frame();
    EXPECT_FLOAT_EQ(mouse.trackedX, 799.0f);
    EXPECT_FLOAT_EQ(mouse.trackedY, 0.0f);
    EXPECT_FLOAT_EQ(mouse.x, 799.0f);
    EXPECT_NE(mouse.flags & MOUSEFLAG_CLAMPED_X, 0);
    EXPECT_EQ(mouse.flags & MOUSEFLAG_CLAMPED_Y, 0);
    // Whatever went past the edge, the first movement back moves the cursor by as much, and the flags
    // clear.
    feed->FeedMouseMotion(-399, 300);
    Frame();
    EXPECT_FLOAT_EQ(mouse.x, 400.0f);
    EXPECT_FLOAT_EQ(mouse.y, 300.0f);
    EXPECT_EQ(mouse.flags & (MOUSEFLAG_CLAMPED_X | MOUSEFLAG_CLAMPED_Y), 0);
}

// A window of 640 x 480 placed at (112, 84) on the desktop.
class WindowedInputTest : public testsupport::InputFixture {
protected:
    WindowedInputTest() {
        windowX = 112;
        windowY = 84;
    }

    // The mouse tracking the system's pointer, held inside the window; the window's client origin on the
    // desktop is read.
    MouseState& TrackInTheWindow() {
        MouseState& mouse = input.GetMouseState();
        mouse.flags = MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE | MOUSEFLAG_CLAMP_RECT;
        mouse.clampWidth = 640;
        mouse.clampHeight = 480;
        window.ClientToScreen(originX, originY);
        return mouse;
    }

    int32_t originX = 0, originY = 0;
};

// Movement outside the window reaches no device: the cursor goes wherever the system's pointer went, out
// past the window's top left (held at the edge) and back in, and runs on the records while the pointer
// stays put.
TEST_F(WindowedInputTest, TheCursorFollowsThePointerOutOfTheWindowAndBackIn) {
    MouseState& mouse = TrackInTheWindow();
    ASSERT_GT(originY, 50);
    // The pointer in client pixels.
    struct Step {
        int32_t pointerX, pointerY, dx, dy;
        float x, y;
    } steps[] = {
        {300, 300, 0, 0, 0.0f, 0.0f},  // the first reading only tells where the pointer is
        {400, 200, 100, -100, 400.0f, 200.0f}, {-100, -50, -492, -274, 0.0f, 0.0f},  // out past the top left
        {150, 250, 242, 324, 150.0f, 250.0f},  // back in: as far in as the pointer, nothing owed
        {150, 250, 10, 5, 160.0f, 255.0f},     // the pointer stays: the records move the cursor
    };
    for (const Step& step : steps) {
        feed->FeedPointer(originX + step.pointerX, originY + step.pointerY);
        feed->FeedMouseMotion(step.dx, step.dy);
        Frame();
        EXPECT_FLOAT_EQ(mouse.x, step.x) << step.pointerX;
        EXPECT_FLOAT_EQ(mouse.y, step.y) << step.pointerY;
    }
}

// A quick hand: a hundred reports of the pointer's way to a button and the press there, all in one frame,
// and then the pointer goes on to elsewhere before the release comes. The press and the release count where
// they landed; what the pointer did after each waits for the next frame, and no report is left over to
// carry the cursor past the pointer.
TEST_F(WindowedInputTest, AClickCountsWhereItLandsWhateverThePointerDidInItsFrame) {
    MouseState& mouse = TrackInTheWindow();
    feed->FeedPointer(originX + 500, originY + 400);
    Frame();
    // Each step: reports of the way to the button, the button there, the move away, where the pointer ends;
    // the frame's state and place, then the next frame's.
    const struct {
        int reports, dx, dy;
        bool down;
        int awayX, awayY, pointerX, pointerY;
        int32_t state, next;
        float nextX, nextY;
    } steps[] = {{100, -4, -3, true, 200, 0, 300, 100, KEY_PRESSED, KEY_HELD, 300.0f, 100.0f},
                 {1, -200, 0, false, 50, 50, 150, 150, KEY_RELEASED, KEY_UP, 150.0f, 150.0f}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.reports; ++i) feed->FeedMouseMotion(step.dx, step.dy);
        feed->FeedMouseButtonAt(MOUSE_LEFT, step.down, 100, 100);
        feed->FeedMouseMotion(step.awayX, step.awayY);
        feed->FeedPointer(originX + step.pointerX, originY + step.pointerY);
        Frame();
        EXPECT_EQ(step.state, mouse.buttons[MOUSE_LEFT]);
        EXPECT_FLOAT_EQ(100.0f, mouse.x);
        EXPECT_FLOAT_EQ(100.0f, mouse.y);
        Frame();  // the movement after the button
        EXPECT_EQ(step.next, mouse.buttons[MOUSE_LEFT]);
        EXPECT_FLOAT_EQ(step.nextX, mouse.x);
        EXPECT_FLOAT_EQ(step.nextY, mouse.y);
    }
}

TEST_F(InputTest, ReadFailureKeepsTheStatesAndReacquires) {
    feed->FeedKey(platform::KEY_Z, true);
    Frame();
    Frame();
    feed->FeedFocus(false);
    EXPECT_EQ(input.Update(DEV_KEYBOARD, kFrame), 0);
    EXPECT_EQ(input.GetKeyState(platform::KEY_Z), KEY_HELD);
    feed->FeedFocus(true);
    EXPECT_EQ(input.Update(DEV_KEYBOARD, kFrame), 0);  // the device was not acquired yet
    EXPECT_EQ(input.Update(DEV_KEYBOARD, kFrame), 1);
}

// A window that starts without the focus (no window manager gives it one) must not hold the start-up: no
// acquisition waits, and both devices are taken once the focus comes, by the activation or by the next read.
TEST(InputAcquisitionTest, SetUpWithoutTheFocusDoesNotWaitAndTheFocusAcquires) {
    static int sleeps;
    sleeps = 0;
    for (const bool byActivation : {true, false}) {
        SCOPED_TRACE(byActivation ? "activation" : "next read");
        g_ApplicationActive = byActivation ? 0 : 1;
        auto owned = std::make_unique<platform::NullInputSystem>(false);
        platform::NullInputSystem* system = owned.get();
        Input input;
        input.SetSleep([](uint32_t) { ++sleeps; });
        ASSERT_EQ(input.Init(nullptr, std::move(owned)), 1);
        EXPECT_EQ(input.CreateDevice(DEV_KEYBOARD), 1);
        EXPECT_EQ(input.CreateDevice(DEV_MOUSE), 1);
        EXPECT_EQ(input.UpdateAcquisition(),
                  byActivation ? platform::InputResult::Ok : platform::InputResult::NotForeground);
        EXPECT_EQ(sleeps, 0);

        system->FeedFocus(true);
        if (byActivation) {
            g_ApplicationActive = 1;
            EXPECT_EQ(input.UpdateAcquisition(), platform::InputResult::Ok);
        } else {
            EXPECT_EQ(input.Update(DEV_KEYBOARD, 0.0f), 0);  // this read finds it unacquired and takes it
            EXPECT_EQ(input.Update(DEV_MOUSE, 0.0f), 0);
        }
        system->FeedKey(platform::KEY_A, true);
        system->FeedMouseButton(MOUSE_LEFT, true);
        EXPECT_EQ(input.Update(DEV_KEYBOARD, 0.0f), 1);
        EXPECT_EQ(input.Update(DEV_MOUSE, 0.0f), 1);
        EXPECT_EQ(input.GetKeyState(platform::KEY_A), KEY_PRESSED);
        EXPECT_EQ(input.GetMouseButtonState(MOUSE_LEFT), KEY_PRESSED);
        EXPECT_EQ(sleeps, 0);
    }
    g_ApplicationActive = 0;
}

TEST(KeyNameToCodeTest, NamesWithOrWithoutPrefixInAnyCase) {
    struct Case {
        const char* name;
        int32_t code;
    } cases[] = {
        {"ESCAPE", 1},        {"DIK_ESCAPE", 1}, {"escape", 1},     {"Dik_Escape", 1},
        {"PGUP", 201},        {"DIK_PGDN", 209}, {"F1", 59},        {"numpadenter", 156},
        {"MEDIASELECT", 237}, {"", -1},          {"NONE", -1},      {"DIK_NONE", -1},
        {"DIK_", -1},         {"ESCAPE ", -1},   {"NOSUCHKEY", -1}, {"DIK_DIK_ESCAPE", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyNameToCode(c.name), c.code) << c.name;
    EXPECT_EQ(KeyNameToCode(nullptr), -1);
    // A name far longer than any key name is refused without being copied into a fixed field.
    EXPECT_EQ(KeyNameToCode(std::string(5000, 'A').c_str()), -1);
    EXPECT_EQ(KeyNameToCode(("ESCAPE" + std::string(40, ' ')).c_str()), -1);
}

TEST(InputSetUpTest, FailuresAreReportedInABoxAndTheLog) {
    std::vector<std::string> boxes;
    platform::SetMessageBoxSink(
        [&](const platform::MessageBoxRequest& request) { boxes.push_back(request.text); });
    testsupport::LogCapture log;
    Input input;
    EXPECT_EQ(input.CreateDevice(DEV_KEYBOARD), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Input::CreateDevice - FAILED - directInput == NULL:\n    Return value: ", 0),
              0u);
    EXPECT_NE(log.Text().find("directInput == NULL"), std::string::npos);

    EXPECT_EQ(input.Init(nullptr, std::make_unique<platform::NullInputSystem>()), 1);
    EXPECT_EQ(input.Init(nullptr, std::make_unique<platform::NullInputSystem>()), 0);  // already there
    EXPECT_EQ(input.CreateDevice(5), 0);
    EXPECT_NE(
        log.Text().find("----- Input::CreateDevice FAILED: deviceID = 5 - UNCKNOWN DEVICE ID -----\n\n"),
        std::string::npos);
    EXPECT_EQ(input.CreateDevice(DEV_MOUSE), 1);
    EXPECT_EQ(input.CreateDevice(DEV_MOUSE), 0);  // silently: it exists
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(input.Update(DEV_KEYBOARD, 0.1f), 1);  // no keyboard
    platform::SetMessageBoxSink(nullptr);
}

}  // namespace
