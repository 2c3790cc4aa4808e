/*
 * Holds two key tables to each other: the one that turns an SDL scan code into the game's key
 * code, and the list that gives those codes their names. The first test compares chosen scan codes
 * with literal key codes. The second walks the whole SDL range and demands a name for each
 * non-zero code found there, so a key added to the scan code table needs an entry in the name list
 * too.
 */
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/input/InputTypes.h"
#include "platform/input/KeyNames.h"
#include "platform/input/ScanCodeTable.h"

namespace {

using namespace platform;

// An extended key has the code of its plain partner plus 128: left control is 29 and right control
// 29 + 128 = 157, return is 28 and keypad enter 156.
TEST(ScanCodeTable, GivesSetOneCodesWithExtendedKeysAbove0x80) {
    struct Case {
        int32_t scancode;
        int32_t code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_C, 46},
        {SDL_SCANCODE_V, 47},
        {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_KP_MULTIPLY, 55},
        {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69},
        {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_NONUSBACKSLASH, 86},
        {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_PRINTSCREEN, 183},
        {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_PAUSE, 197},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_END, 207},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_LGUI, 219},
        {SDL_SCANCODE_APPLICATION, 221},
        {SDL_SCANCODE_AUDIOMUTE, 160},
        {SDL_SCANCODE_VOLUMEUP, 176},
        {SDL_SCANCODE_AUDIONEXT, 153},
        {SDL_SCANCODE_AC_BACK, 234},
        // Keys the game has no code for, and numbers that are no scan code.
        {SDL_SCANCODE_F20, 0},
        {SDL_SCANCODE_UNKNOWN, 0},
        {-5, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    // The last rows probe both sides of the SDL range, -5 and SDL_NUM_SCANCODES, and expect the
    // same 0 as for a key without a code.
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << "scancode " << c.scancode;
    }
}

// Names must be unique but codes may repeat, because an alias is a second name for the same code.
// A new alias therefore changes the expected count as well.
TEST(KeyNames, NameEveryKeyTheTableProducesOnceAndKeepTheirAliases) {
    std::set<std::string> names;
    std::set<int32_t> named;
    for (const KeyName& key : KeyNames()) {
        EXPECT_TRUE(names.insert(key.name).second) << "twice: " << key.name;
        named.insert(key.code);
    }
    EXPECT_EQ(KeyNames().size(), 152u);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const int32_t code = KeyCodeFromScancode(scancode);
        if (code != 0) {
            EXPECT_TRUE(named.count(code)) << "no name for key code " << code;
        }
    }
    auto codeOf = [](const std::string& name) {
        for (const KeyName& key : KeyNames())
            if (name == key.name) return key.code;
        // -2 marks a missing name; -1 would not do, since it is the code of NONE.
        return -2;
    };
    EXPECT_EQ(codeOf("NONE"), -1);
    EXPECT_EQ(codeOf("ESCAPE"), 1);
    EXPECT_EQ(codeOf("PGUP"), 201);
    EXPECT_EQ(codeOf("NUMPADSLASH"), 181);
    EXPECT_EQ(codeOf("RALT"), codeOf("RMENU"));
    EXPECT_EQ(codeOf("BACKSPACE"), codeOf("BACK"));
}

}  // namespace
