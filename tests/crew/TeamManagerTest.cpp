#include <gtest/gtest.h>

#include "core/Console.h"
#include "core/Root.h"
#include "crew/TeamManager.h"
#include "support/TestRoot.h"

namespace {

TEST(TeamManagerTest, TheTeamDumpCommandLivesWithTheManager) {
    testsupport::TestRoot root;
    Console console;
    root.Set(&Root::g_Console, &console);
    {
        TeamManager teams;
        EXPECT_EQ(nullptr, console.FindEntry("__team_dump"));
        teams.Init();
        ASSERT_NE(nullptr, console.FindEntry("__team_dump"));
        EXPECT_EQ(1, console.Execute(String("__team_dump"), 1, 0));
    }
    EXPECT_EQ(nullptr, console.FindEntry("__team_dump"));
    root.End();
}

}  // namespace
