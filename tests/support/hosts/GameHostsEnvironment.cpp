// Installs the game's hooks and hosts around every test of a program whose tests reach up into the game's
// libraries, as the program's start-up does.
#include <gtest/gtest.h>

#include "crew/CrewAnswers.h"
#include "fx/FxAnswers.h"
#include "game/GameHosts.h"
#include "gameui/hud/InterfaceAnswers.h"
#include "gameui/windows/WindowAnswers.h"
#include "mission/MissionAnswers.h"
#include "modules/ModuleAnswers.h"
#include "script/ScriptAnswers.h"
#include "world/WorldAnswers.h"

namespace {

class GameHostsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        InstallFxAnswers();
        InstallWorldAnswers();
        InstallModuleAnswers();
        InstallCrewAnswers();
        InstallMissionAnswers();
        InstallInterfaceAnswers();
        InstallWindowAnswers();
        InstallScriptAnswers();
        InstallGameHosts();
    }
    void TearDown() override {
        RemoveGameHosts();
        RemoveScriptAnswers();
        RemoveWindowAnswers();
        RemoveInterfaceAnswers();
        RemoveMissionAnswers();
        RemoveCrewAnswers();
        RemoveModuleAnswers();
        RemoveWorldAnswers();
        RemoveFxAnswers();
    }
};

const ::testing::Environment* const g_gameHosts =
    ::testing::AddGlobalTestEnvironment(new GameHostsEnvironment);

}  // namespace
