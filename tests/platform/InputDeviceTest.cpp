// The devices' buffering, acquisition and keyboard facts, driven through the null back end (the SDL back end
// feeds the same calls; SdlInputTest checks that translation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/NullInput.h"

namespace {

using namespace platform;

std::vector<InputRecord> Read(InputDevice& device, int32_t capacity, InputResult expected = InputResult::Ok) {
    std::vector<InputRecord> records(capacity > 0 ? capacity : 1);
    int32_t count = -1;
    EXPECT_EQ(device.GetDeviceData(records.data(), capacity, &count), expected);
    records.resize(count);
    return records;
}

class InputDeviceTest : public ::testing::Test {
protected:
    NullInputSystem input;
    std::unique_ptr<InputDevice> keyboard = input.CreateDevice(InputDeviceKind::Keyboard);
    std::unique_ptr<InputDevice> mouse = input.CreateDevice(InputDeviceKind::Mouse);
};

TEST_F(InputDeviceTest, AFrameReadsSixteenKeysAndSixtyFourMouseRecordsTheRestWaits) {
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    for (int i = 0; i < 10; ++i) {
        input.FeedKey(KEY_A + i, true);
        input.FeedKey(KEY_A + i, false);
    }
    for (int i = 0; i < 70; ++i) input.FeedMouseButton(i % 3, i % 2 == 0);

    // The game reads with room for more than the device hands out.
    std::vector<InputRecord> keys = Read(*keyboard, 100);
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys[0].offset, uint32_t(KEY_A));
    EXPECT_EQ(keys[0].data, kKeyDownBit);
    EXPECT_EQ(keys[1].data, 0u);
    EXPECT_EQ(Read(*keyboard, 100).size(), 4u);
    EXPECT_EQ(Read(*keyboard, 100).size(), 0u);

    EXPECT_EQ(Read(*mouse, 100).size(), 64u);
    std::vector<InputRecord> rest = Read(*mouse, 100);
    ASSERT_EQ(rest.size(), 6u);
    EXPECT_EQ(rest[0].offset, MOUSE_OFFSET_BUTTON0 + 64 % 3);

    // A smaller read takes what fits; a changed buffer size changes the frame's share.
    for (int i = 0; i < 5; ++i) input.FeedKey(KEY_1 + i, true);
    EXPECT_EQ(Read(*keyboard, 2).size(), 2u);
    ASSERT_EQ(keyboard->Unacquire(), InputResult::Ok);
    EXPECT_EQ(keyboard->SetBufferSize(1), InputResult::Ok);
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    EXPECT_EQ(Read(*keyboard, 100).size(), 0u) << "acquiring starts from an empty buffer";
    input.FeedKey(KEY_1, false);
    input.FeedKey(KEY_2, false);
    EXPECT_EQ(Read(*keyboard, 100).size(), 1u);
}

TEST_F(InputDeviceTest, RecordsCarryRisingSequencesAndMotionAxesShareOne) {
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    input.FeedMouseMotion(5, -3, 1000);
    input.FeedMouseMotion(0, 7, 1010);
    input.FeedMouseMotion(0, 0, 1020);  // no movement, no record
    input.FeedMouseWheel(2);
    input.FeedMouseWheel(-1);
    input.FeedMouseButton(7, true);  // a button the game has no slot for

    std::vector<InputRecord> r = Read(*mouse, 64);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].offset, MOUSE_OFFSET_X);
    EXPECT_EQ(static_cast<int32_t>(r[0].data), 5);
    EXPECT_EQ(r[1].offset, MOUSE_OFFSET_Y);
    EXPECT_EQ(static_cast<int32_t>(r[1].data), -3);
    EXPECT_EQ(r[0].sequence, r[1].sequence);
    EXPECT_EQ(r[0].timestamp, 1000u);
    EXPECT_EQ(r[2].offset, MOUSE_OFFSET_Y);
    EXPECT_GT(r[2].sequence, r[1].sequence);
    EXPECT_EQ(r[3].offset, MOUSE_OFFSET_WHEEL);
    EXPECT_EQ(static_cast<int32_t>(r[3].data), 240);
    EXPECT_EQ(r[4].data, 0xFFFFFF88u) << "a notch towards the user is -120";
    EXPECT_GT(r[4].sequence, r[3].sequence);
}

TEST_F(InputDeviceTest, LosingTheFocusTakesTheAcquisitionAway) {
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    EXPECT_EQ(keyboard->Acquire(), InputResult::AlreadyAcquired);
    input.FeedKey(KEY_W, true);

    input.FeedFocus(false);
    input.FeedKey(KEY_S, true);
    Read(*keyboard, 16, InputResult::InputLost);
    Read(*keyboard, 16, InputResult::NotAcquired);
    EXPECT_EQ(keyboard->Acquire(), InputResult::NotForeground);

    // A background device keeps reading without the focus.
    ASSERT_EQ(mouse->SetCooperativeLevel(COOPERATIVE_NONEXCLUSIVE | COOPERATIVE_BACKGROUND), InputResult::Ok);
    EXPECT_EQ(mouse->Acquire(), InputResult::Ok);
    input.FeedMouseButton(0, true);
    EXPECT_EQ(Read(*mouse, 64).size(), 1u);

    input.FeedFocus(true);
    EXPECT_EQ(keyboard->Acquire(), InputResult::Ok);
    input.FeedKey(KEY_D, true);
    std::vector<InputRecord> r = Read(*keyboard, 16);
    ASSERT_EQ(r.size(), 1u) << "nothing from before or during the loss";
    EXPECT_EQ(r[0].offset, uint32_t(KEY_D));
}

TEST_F(InputDeviceTest, CooperativeLevelAndBufferSizeAreCheckedAndFixedWhileAcquired) {
    EXPECT_EQ(
        mouse->SetCooperativeLevel(COOPERATIVE_EXCLUSIVE | COOPERATIVE_NONEXCLUSIVE | COOPERATIVE_FOREGROUND),
        InputResult::InvalidParam);
    EXPECT_EQ(mouse->SetCooperativeLevel(COOPERATIVE_EXCLUSIVE), InputResult::InvalidParam);
    EXPECT_EQ(mouse->SetBufferSize(-1), InputResult::InvalidParam);
    ASSERT_EQ(mouse->SetCooperativeLevel(COOPERATIVE_EXCLUSIVE | COOPERATIVE_FOREGROUND), InputResult::Ok);
    EXPECT_FALSE(input.IsMouseCaptured());

    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    EXPECT_TRUE(input.IsMouseCaptured());
    EXPECT_EQ(mouse->SetCooperativeLevel(COOPERATIVE_NONEXCLUSIVE | COOPERATIVE_FOREGROUND),
              InputResult::Acquired);
    EXPECT_EQ(mouse->SetBufferSize(8), InputResult::Acquired);

    // The pointer comes free with the focus, and when the device goes.
    input.FeedFocus(false);
    EXPECT_FALSE(input.IsMouseCaptured());
    input.FeedFocus(true);
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    EXPECT_TRUE(input.IsMouseCaptured());
    mouse.reset();
    EXPECT_FALSE(input.IsMouseCaptured());
}

TEST_F(InputDeviceTest, ReadsNeedRoomAndAnInputSystem) {
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    int32_t count = 5;
    EXPECT_EQ(keyboard->GetDeviceData(nullptr, 4, &count), InputResult::InvalidParam);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keyboard->GetDeviceData(nullptr, 0, nullptr), InputResult::InvalidParam);

    auto orphan = std::make_unique<NullInputSystem>();
    std::unique_ptr<InputDevice> device = orphan->CreateDevice(InputDeviceKind::Keyboard);
    orphan.reset();
    InputRecord record;
    EXPECT_EQ(device->GetDeviceData(&record, 1, &count), InputResult::Failed);
    EXPECT_EQ(device->Acquire(), InputResult::Failed);
}

// Each press's record keeps the code page 1251 characters that press typed, in the layout of its moment.
TEST_F(InputDeviceTest, KeyPressesCarryTheCharactersTheyTyped) {
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    input.FeedKey(KEY_A, true);
    input.FeedText("a");
    input.FeedKey(KEY_A, true, true);  // the system's own repetition: no record, its text belongs to nobody
    input.FeedText("q");
    input.FeedKey(KEY_A, false);
    input.FeedKey(KEY_SEMICOLON, true);
    input.FeedText("\xD0\xB6");  // ж in a Russian layout
    input.FeedKey(KEY_APOSTROPHE, true);
    input.FeedText(
        "\xC2\xAB"
        "e\xCC\x81x");  // more than two characters: the first two the code page shows
    input.FeedKey(KEY_Q, true);
    input.FeedText("\xE4\xB8\xAD");  // nothing in code page 1251
    input.FeedKey(KEY_A, true);      // a new press has its own text, the old one keeps its
    input.FeedText("A");
    input.FeedKey(-1, true);  // no key: no record, and its text goes nowhere
    input.FeedKey(256, true);
    input.FeedText("z");

    const std::vector<InputRecord> records = Read(*keyboard, 16);
    ASSERT_EQ(records.size(), 6u);
    const struct {
        int32_t key;
        bool down;
        std::string text;
    } expected[] = {{KEY_A, true, "a"},
                    {KEY_A, false, ""},
                    {KEY_SEMICOLON, true, "\xE6"},
                    {KEY_APOSTROPHE, true,
                     "\xAB"
                     "e"},
                    {KEY_Q, true, ""},
                    {KEY_A, true, "A"}};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].offset, uint32_t(expected[i].key)) << i;
        EXPECT_EQ(records[i].data, expected[i].down ? kKeyDownBit : 0u) << i;
        EXPECT_EQ(std::string(records[i].text, size_t(records[i].textLength)), expected[i].text) << i;
    }
}

// Two presses of one key waiting together, the second shifted: each press's record keeps what it typed.
TEST_F(InputDeviceTest, EachPressRecordCarriesItsOwnCharacters) {
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    input.FeedKey(KEY_0, true);
    input.FeedText("0");
    input.FeedKey(KEY_0, false);
    input.FeedKey(KEY_LSHIFT, true);
    input.FeedKey(KEY_0, true);
    input.FeedText(")");
    input.FeedKey(KEY_0, false);
    const std::vector<InputRecord> records = Read(*keyboard, 16);
    ASSERT_EQ(records.size(), 5u);
    const char* const texts[] = {"0", "", "", ")", ""};
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(std::string(records[i].text, records[i].textLength), texts[i]) << i;
}

TEST_F(InputDeviceTest, KeyboardStateShowsHeldKeysAndTheCapsLockToggle) {
    uint8_t state[kKeyCodeCount];
    input.FeedKey(KEY_LSHIFT, true);
    input.FeedKey(KEY_RCONTROL, true);
    input.FeedKey(KEY_RCONTROL, false);
    input.ToggleCapsLock();
    input.GetKeyboardState(state);
    EXPECT_EQ(state[KEY_LSHIFT], kKeyDownBit);
    EXPECT_EQ(state[KEY_RCONTROL], 0);
    EXPECT_EQ(state[KEY_CAPITAL], 0x01);
    EXPECT_TRUE(input.IsCapsLockOn());

    input.FeedFocus(false);
    input.GetKeyboardState(state);
    EXPECT_EQ(state[KEY_LSHIFT], 0) << "a key let go elsewhere must not stay held";
}

}  // namespace
