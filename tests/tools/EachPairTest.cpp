// The data tools' arguments: any number of "<description> <output>" pairs, converted in order until one
// fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/EachPair.h"

namespace {

TEST(EachPairTest, ConvertsThePairsInOrderAndStopsAtTheFirstThatFails) {
    struct Case {
        std::vector<std::string> arguments;  // after the program's name
        // Index in argv of the first pair: 1 comes right after the program's name, 2 also skips an
        // option such as "--text".
        int first;
        // 0 when every pair converted, the converter's own 1 when it failed, 2 when the arguments
        // do not form at least one whole pair.
        int expected;
        std::vector<std::string> converted;  // "description>output" in the order they ran
    };
    // Three arguments give 2 with nothing converted, so the count has to be checked before the
    // first pair runs.
    const Case cases[] = {
        {{"a.txt", "a.imd"}, 1, 0, {"a.txt>a.imd"}},
        {{"a.txt", "a.imd", "b.txt", "b.imd"}, 1, 0, {"a.txt>a.imd", "b.txt>b.imd"}},
        {{"--text", "a.txt", "a.tuv", "b.txt", "b.tuv"}, 2, 0, {"a.txt>a.tuv", "b.txt>b.tuv"}},
        {{"a.txt", "a.imd", "bad.txt", "bad.imd", "c.txt", "c.imd"},
         1,
         1,
         {"a.txt>a.imd", "bad.txt>bad.imd"}},
        {{}, 1, 2, {}},
        {{"a.txt"}, 1, 2, {}},
        {{"a.txt", "a.imd", "b.txt"}, 1, 2, {}},
        {{"--text"}, 2, 2, {}},
    };
    for (const Case& c : cases) {
        // argv points into these strings, so the list is complete before any pointer is taken;
        // growing it later could move them.
        std::vector<std::string> storage = {"tool"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : storage) argv.push_back(argument.data());
        std::vector<std::string> converted;
        const int code =
            tools::ForEachPair(static_cast<int>(argv.size()), argv.data(), c.first, "usage: tool",
                               [&converted](const char* description, const char* output) {
                                   // Noted before the result is returned, so a failing pair is
                                   // listed too, and "c.txt" after it must not be.
                                   converted.push_back(std::string(description) + ">" + output);
                                   return std::string(description) == "bad.txt" ? 1 : 0;
                               });
        const std::string label = testing::PrintToString(c.arguments);
        EXPECT_EQ(c.expected, code) << label;
        EXPECT_EQ(c.converted, converted) << label;
    }
}

}  // namespace
