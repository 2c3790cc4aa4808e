/*
 * Pins down the grammar of option texts, the lookup by name and the ways a list is refilled. The
 * grammar cases go through Read, which parses a text and flattens the list to strings, so one
 * comparison covers names, values and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OptionList.h"

namespace {

// The options in list order as "name=value".
std::vector<std::string> Read(const char* text) {
    OptionList list;
    list.Parse(text);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(std::string(list.GetAt(i)->name.Text()) + "=" + list.GetAt(i)->value.Text());
    }
    return out;
}

using Options = std::vector<std::string>;

}  // namespace

TEST(OptionList, Grammar) {
    // Names are lowered, including bytes above ASCII, while values keep their case. A semicolon
    // outside quotes ends the text, so y=2 is lost, but inside quotes it is data. A repeated name
    // overwrites the earlier value, and a name without a value gets an empty one.
    const struct {
        const char* text;
        Options options;
    } cases[] = {
        {"", {}},
        {"MinRiseAngle=10 MaxRiseAngle = 80", {"minriseangle=10", "maxriseangle=80"}},
        {"a b=2", {"a=", "b=2"}},
        {"name=\"two words\"", {"name=two words"}},
        {"name=\"\" next=1", {"name=", "next=1"}},
        {"-loadlevel:map1", {"-loadlevel=map1"}},
        {"-loadlevel map1", {"-loadlevel=", "map1="}},
        {"A=1 a=2", {"a=2"}},
        {"x=1; y=2", {"x=1"}},
        {"x=\"1;2\" y=3", {"x=1;2", "y=3"}},
        {"k=\t\"v\"\r\n", {"k=v"}},
        {"\"my name\"=5", {"my name=5"}},
        {"a=1 flag", {"a=1", "flag="}},
        {"= = =", {}},
        {"\xc8\xec\xff=1", {"\xe8\xec\xff=1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.options) << c.text;
}

TEST(OptionList, LookupIgnoresCase) {
    OptionList list;
    list.Parse("Speed=3 Name=Ship");
    EXPECT_EQ(list.Has("SPEED"), 1);
    EXPECT_STREQ(list.GetValue("speed").Text(), "3");
    EXPECT_STREQ(list.GetValue("nAmE").Text(), "Ship");
    EXPECT_EQ(list.Has("missing"), 0);
    EXPECT_STREQ(list.GetValue("missing").Text(), "");
    EXPECT_EQ(list.Has(""), 0);
}

TEST(OptionList, ParseTextKeepsOrReplaces) {
    OptionList list;
    list.Parse("a=1 b=2");
    // With 1 the list is kept and merged: b is overwritten and c added, making three. With 0, as
    // with Parse, the old options go first.
    list.ParseText("b=3 c=4", 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.GetValue("b").Text(), "3");
    list.ParseText("d=5", 0);
    EXPECT_EQ(list.Count(), 1);
    list.Parse("e=6");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Has("e"), 1);
    EXPECT_EQ(list.Set("", "x"), 0);
    EXPECT_EQ(list.Set("F", "7"), 1);
    EXPECT_STREQ(list.GetValue("f").Text(), "7");
}
