#include <gtest/gtest.h>

#include "platform/Cp1251.h"

namespace {

using platform::Cp1251ToUtf8;
using platform::Utf8ToCp1251;

TEST(Cp1251, ConvertsUtf8Characters) {
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    const Case cases[] = {
        {"Orvane 42!", "Orvane 42!"},
        {"\xD0\x90\xD0\xB1\xD1\x8F", "\xC0\xE1\xFF"},  // Абя: both ends of the letter block
        {"\xD0\x81\xD1\x91", "\xA8\xB8"},              // Ёё
        {"\xE2\x84\x96", "\xB9"},                      // №
        {"\xE2\x82\xAC", "\x88"},                      // €
        {"\xE2\x80\x94", "\x97"},                      // em dash
        {"\xD2\x90\xD2\x91", "\xA5\xB4"},              // Ґґ
        {"a\xE4\xB8\xADz", "az"},                      // a CJK character has no byte: dropped
        {"\xF0\x9F\x98\x80", ""},                      // an emoji: dropped
        {"a\xD0z", "az"},                              // a cut sequence: its lead byte dropped
        {"\xC0\xAF", ""},                              // an overlong '/': refused
        {"\xED\xA0\x80", ""},                          // a surrogate has no byte either
        {"\xBF\x41", "A"},                             // a stray continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << "input: " << c.utf8;
    }
}

TEST(Cp1251, EveryAssignedByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98) all += static_cast<char>(byte);
    }
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "");
}

}  // namespace
