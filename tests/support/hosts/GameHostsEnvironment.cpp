// Installs the game's hooks and hosts around every test of a program whose tests reach up into the game's
// libraries, as the program's start-up does.
#include <gtest/gtest.h>

#include "game/GameHosts.h"

namespace {

class GameHostsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallEveryAnswer(); }
    void TearDown() override { RemoveEveryAnswer(); }
};

const ::testing::Environment* const g_gameHosts =
    ::testing::AddGlobalTestEnvironment(new GameHostsEnvironment);

}  // namespace
