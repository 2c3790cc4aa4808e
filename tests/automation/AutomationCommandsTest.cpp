/*
 * Compares the automation's command table with the README line by line, so a command, its help or
 * its position cannot change in one place only.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "automation/GameAutomation.h"
#include "support/SourceTree.h"

namespace {

// The README's list of the automation's commands: its lines "- `<command>`: <help>", in order.
std::vector<std::string> ReadmeCommandLines() {
    // A file that cannot be opened yields an empty list, which fails the comparison.
    std::ifstream readme(SourceTreePath("README.md"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(readme, line);)
        if (line.rfind("- `!", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(AutomationCommandsTest, TheReadmeListsEveryCommandOfTheTableWithItsHelp) {
    std::vector<std::string> expected;
    std::set<std::string> keywords;
    for (const GameAutomation::Command& command : GameAutomation::GetCommands()) {
        const std::string name = command.name;
        EXPECT_EQ('!', name[0]) << name;
        EXPECT_NE(nullptr, command.handler) << name;
        // The keyword ends at the first space; without one, find returns npos and substr takes the
        // whole name.
        EXPECT_TRUE(keywords.insert(name.substr(0, name.find(' '))).second)
            << "one entry per command: " << name;
        expected.push_back("- `" + name + "`: " + command.help);
    }
    EXPECT_EQ(expected, ReadmeCommandLines());
}

}  // namespace
