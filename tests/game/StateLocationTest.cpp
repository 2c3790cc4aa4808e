// The flight in a location on a started game, stepped by hand on a fixed step: the hangar doors and their
// sounds, and the watch on the mothership whose death ends the mission.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "core/ClassRegistry.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "game/states/StateLocation.h"
#include "media/SoundManager.h"
#include "mission/Trigger.h"
#include "mission/TriggerLife.h"
#include "platform/sound/NullSoundDevice.h"
#include "support/LogCapture.h"
#include "tests/media/SoundFixtures.h"
#include "world/BigCarcass.h"

namespace {

class StateLocationTest : public testsupport::SaveFixture {
protected:
    void WriteFiles() override {
        SaveFixture::WriteFiles();
        const std::string sound = soundtest::Wav(1, 1024, 16, std::string(512, '\0'));
        files.Write("DATA/SOUND/hangar_open.wav", sound);
        files.Write("DATA/LocData/English/Voice/hangar_close.wav", sound);
    }
    void SetUp() override {
        SaveFixture::SetUp();
        ASSERT_EQ(1, game->InitGame());
        player = teams->GetPlayer();
        ASSERT_NE(nullptr, player);
        group = player->CreateGroup("PlayerGroup");
        sound = std::make_unique<SoundManager>();
        sound->InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        root.Set(&Root::g_SoundManager, sound.get());
        ClassTable::RegisterMissionClasses();
    }
    void TearDown() override {
        state.reset();
        root->g_SoundManager = nullptr;
        if (sound) sound->Release();
        sound.reset();
        SaveFixture::TearDown();
    }

    // A ship of the class at the place, flown by a new pilot of the name in the group's flight.
    template <class Ship>
    Ship* Piloted(ShipGroup* owner, const char* flight, const char* pilotName, const Vec3& at) {
        auto* ship = new Ship();
        ship->SetName(pilotName);
        ship->InitInstance();
        ship->SetPosition(at, 1);
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName(pilotName);
        ship->SetPilot(pilot);
        owner->CreateFlight(flight)->AddPilot(pilot);
        return ship;
    }
    BigShip* MakeMothership() { return Piloted<BigShip>(group, "Mothership", "Captain", Vec3{0, 0, 0}); }

    GamePlayer* player = nullptr;
    ShipGroup* group = nullptr;
    std::unique_ptr<SoundManager> sound;
    std::unique_ptr<StateLocation> state = std::make_unique<StateLocation>();
};

TEST_F(StateLocationTest, TheHangarDoorsOpenOnRequestAndCloseOnceTheGateWasFreeForTheirHoldTime) {
    BigShip* mothership = MakeMothership();
    ASSERT_EQ(mothership, player->GetMothership());
    // Each step is half a second of game time: the doors travel a quarter of their way per step.
    const struct Step {
        const char* what;
        int32_t request;
        int32_t paused;
        float position;
        int32_t lastSound;
        int32_t sounds;
    } steps[] = {
        {"asked to open", 1, 0, 0.25f, 1, 1},
        {"opening", 0, 0, 0.5f, 1, 1},
        {"paused", 0, 1, 0.5f, 1, 1},
        {"opening again", 0, 0, 0.75f, 1, 1},
        {"open", 0, 0, 1.0f, 1, 1},
        {"asked again while open: the hold starts anew, silently", 1, 0, 1.0f, 1, 1},
        {"held", 0, 0, 1.0f, 1, 1},
        {"held", 0, 0, 1.0f, 1, 1},
        {"held", 0, 0, 1.0f, 1, 1},
        {"held to the end", 0, 0, 1.0f, 1, 1},
        {"closing", 0, 0, 0.75f, 2, 2},
        {"closing", 0, 0, 0.5f, 2, 2},
        {"asked while closing: opens without its sound", 1, 0, 0.75f, 2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        game->hangarDoorsOpenRequest = step.request;
        game->SetTimeMode(step.paused ? Game::kPaused : Game::kNormal);
        state->UpdateHangarDoors(0.5f);
        EXPECT_FLOAT_EQ(step.position, state->GetDoorPosition());
        EXPECT_EQ(step.lastSound, state->GetLastDoorSound());
        EXPECT_EQ(step.sounds, sound->PlayingCount3D());
        EXPECT_EQ(0, game->hangarDoorsOpenRequest);
    }
}

TEST_F(StateLocationTest, WithoutAMothershipTheDoorsNeverMove) {
    game->hangarDoorsOpenRequest = 1;
    state->UpdateHangarDoors(0.5f);
    EXPECT_EQ(0.0f, state->GetDoorPosition());
    EXPECT_EQ(0, state->GetLastDoorSound());
    EXPECT_EQ(1, game->hangarDoorsOpenRequest);
}

TEST_F(StateLocationTest, TheMothershipsWatchIsMadeEachFrameUntilItExistsAndGoesBeforeASave) {
    // No mothership: nothing made, and the next frame tries again.
    EXPECT_EQ(1, state->InitMothershipDeadTrigger());
    state->OnProcessState(0.1f);
    EXPECT_EQ(0, state->IsTriggerReady());
    EXPECT_EQ(nullptr, state->GetMothershipTrigger());

    BigShip* mothership = MakeMothership();
    state->OnProcessState(0.1f);
    ASSERT_EQ(1, state->IsTriggerReady());
    auto* trigger = dynamic_cast<TriggerObjectDied*>(state->GetMothershipTrigger());
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(mothership, trigger->target.Get());
    EXPECT_EQ(0, trigger->IsInactive());
    EXPECT_EQ(state->GetMothershipHandler(), trigger->GetHandler());
    EXPECT_NE(nullptr, dynamic_cast<MothershipDeadHandler*>(state->GetMothershipHandler()));

    // Before a save both objects go, so that no save holds them; the next frame makes them again.
    state->OnBeforeSave();
    EXPECT_TRUE(trigger->IsDeleted());
    EXPECT_EQ(0, state->IsTriggerReady());
    EXPECT_EQ(nullptr, state->GetMothershipTrigger());
    state->OnProcessState(0.1f);
    EXPECT_EQ(1, state->IsTriggerReady());
    EXPECT_NE(nullptr, state->GetMothershipTrigger());
}

TEST_F(StateLocationTest, AWatchThatCannotBeMadeIsLoggedAndNothingIsKept) {
    MakeMothership();
    const struct {
        int32_t classId;
        const char* line;
    } cases[] = {
        {TriggerObjectDied::kClassID,
         "StateLocation::InitMothershipDeadTrigger : unable to create TriggerObjectDied"},
        {MothershipDeadHandler::kClassID,
         "StateLocation::InitMothershipDeadTrigger : unable to create MothershipDeadHandler"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.line);
        ClassTable::RegisterMissionClasses();
        ClassRegistry::RegisterCreator(item.classId, []() -> Serializable* { return nullptr; });
        testsupport::LogCapture log;
        EXPECT_EQ(0, state->InitMothershipDeadTrigger());
        EXPECT_NE(std::string::npos, log.Text().find(item.line));
        EXPECT_EQ(0, state->IsTriggerReady());
        EXPECT_EQ(nullptr, state->GetMothershipTrigger());
        EXPECT_EQ(nullptr, state->GetMothershipHandler());
    }
}

}  // namespace
