// The flight in a location on a started game, stepped by hand on a fixed step: the hangar doors and their
// sounds, the watch on the mothership whose death ends the mission, the flights split into single ships, and
// the pause and the music that follow the enemy's contact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GroupVisibility.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/StateLevel.h"
#include "game/states/StateLocation.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/Trigger.h"
#include "mission/TriggerLife.h"
#include "platform/sound/NullSoundDevice.h"
#include "script/ScriptDispatcher.h"
#include "support/LogCapture.h"
#include "tests/media/SoundFixtures.h"
#include "world/BigCarcass.h"
#include "world/ShipCarcass.h"

namespace {

// A radar of the test's own: it reports its ship while switched on.
class SwitchedRadar : public MapRadarInterface {
public:
    int32_t Collect(EngineList& out) override {
        if (on && ship) out.Append(ship);
        return 1;
    }
    int SaveState(OutputStream&) override { return 1; }
    int LoadState(InputStream&) override { return 1; }

    ShipCarcass* ship = nullptr;
    bool on = false;
};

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

    // A hostile raider that the player's group sees while the radar is on; the radar is the group's.
    SwitchedRadar* HostileInSight() {
        Piloted<Interceptor>(group, "Wing", "Ace", Vec3{0, 0, 0});
        ShipGroup* raiders = teams->CreateTeam("Raiders")->CreateGroup("Raiders");
        ShipCarcass* enemy = Piloted<Interceptor>(raiders, "Raid", "Crow", Vec3{500, 0, 0});
        diplomacy->SetRelation(InternedString("Raiders"), InternedString("PlayerGroup"), kRelationHostile, 1,
                               kPowerFixed);
        auto* radar = new SwitchedRadar();
        radar->ship = enemy;
        group->AddSightEntry(radar);
        return radar;
    }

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

// A new game's flights fly as single ships: the first pilot keeps the flight, each other one gets a new
// flight of its own in the same group.
TEST_F(StateLocationTest, TheFlightsOfAFreshEntrySplitIntoSingleShips) {
    const char* const wing[] = {"Ace", "Bolt", "Crow"};
    for (int i = 0; i < 3; ++i) Piloted<Interceptor>(group, "Wing", wing[i], Vec3{10.0f * i, 0, 0});
    Piloted<Interceptor>(group, "Solo", "Dart", Vec3{0, 10.0f, 0});
    ShipFlight* first = group->FindFlight(InternedString("Wing"));
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(3, first->GetShipCount());

    flight::SplitPlayerFlights();
    std::vector<std::string> flights;
    for (const char* name : {"Ace", "Bolt", "Crow", "Dart"}) {
        EngineList pilots;
        player->CollectPilots(pilots);
        GamePilot* pilot = nullptr;
        for (int32_t i = 0; i < pilots.Count(); ++i)
            if (std::string(static_cast<GamePilot*>(pilots.GetAt(i))->GetNameText()) == name)
                pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        ASSERT_NE(nullptr, pilot) << name;
        ShipFlight* own = pilot->GetFlight();
        ASSERT_NE(nullptr, own) << name;
        EXPECT_EQ(1, own->GetShipCount()) << name;
        EXPECT_EQ(group, own->GetGroup()) << name;
        flights.push_back(own->GetName().Text());
    }
    EXPECT_EQ("Wing", flights[0]);
    EXPECT_EQ("Solo", flights[3]);
    EXPECT_NE(flights[1], flights[2]);
    for (int i : {1, 2}) EXPECT_EQ(0u, flights[i].rfind("Flight", 0)) << flights[i];
}

// The first frame with a hostile flight in sight pauses the game once when the profile asks for it; the music
// turns to the battle list at the next check (every two seconds) and back to the ambient one once the enemy
// is out of sight.
TEST_F(StateLocationTest, AnEnemyInSightPausesOnceAndTheMusicFollowsTheBattle) {
    UserProfile* profile = game->GetProfiles()->GetCurrentProfile();
    ASSERT_NE(nullptr, profile);
    profile->pauseMaster = 1;
    profile->enemy_detected_pause = 1;
    SwitchedRadar* radar = HostileInSight();
    MusicManager* music = sound->GetMusicManager();
    ASSERT_NE(nullptr, music);
    for (const char* list : {"Battle", "Ambient"}) ASSERT_EQ(1, music->CreatePlayList(list));
    // Lists without tracks: only the current list's name changes.
    music->StartPlayList("Ambient", -1.0f, -1.0f);

    const struct Frame {
        const char* what;
        bool contact;
        float dt;
        int32_t paused;
        const char* list;
    } frames[] = {
        {"quiet", false, 1.5f, 0, "Ambient"},
        {"first contact: paused, the music checked", true, 1.0f, 1, "Battle"},
        {"contact goes on: no second pause", true, 1.0f, 0, "Battle"},
        {"out of sight, before the music's check", false, 1.0f, 0, "Battle"},
        {"out of sight at the check", false, 1.5f, 0, "Ambient"},
        {"a new contact pauses again", true, 0.5f, 1, "Ambient"},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        game->SetTimeMode(Game::kNormal);
        radar->on = frame.contact;
        group->GetSight().dirty.Set(1);
        state->OnProcessState(frame.dt);
        EXPECT_EQ(frame.paused, game->GetTimeMode() == Game::kPaused ? 1 : 0);
        EXPECT_STREQ(frame.list, music->GetCurrentPlayListName().Text());
    }

    // Without the profile's wish the contact does not pause.
    profile->enemy_detected_pause = 0;
    game->SetTimeMode(Game::kNormal);
    radar->on = false;
    group->GetSight().dirty.Set(1);
    state->OnProcessState(0.1f);
    radar->on = true;
    group->GetSight().dirty.Set(1);
    state->OnProcessState(0.1f);
    EXPECT_NE(Game::kPaused, game->GetTimeMode());
}

// The test flight changes its music only at a check every two seconds. It starts as if in battle, so an enemy
// in sight from the start starts nothing; contact lost starts the ambient list, a new contact the battle one,
// each list made once with its one track and reused unchanged afterwards.
TEST_F(StateLocationTest, TheTestFlightsMusicChangesAtItsChecksAndMakesEachListOnce) {
    SwitchedRadar* radar = HostileInSight();
    MusicManager* music = sound->GetMusicManager();
    ASSERT_NE(nullptr, music);
    const auto lists = [music]() {
        MemoryStream saved;
        EXPECT_EQ(1, music->SaveState(saved));
        return saved.GetSize();
    };
    const int none = lists();
    StateTestGame flight;
    const struct Frame {
        const char* what;
        bool contact;
        float dt;
        const char* list;
        int32_t playLists;
    } frames[] = {
        {"in sight from the start, before the check", true, 1.5f, "", 0},
        {"in sight at the check: the battle is taken as playing", true, 1.0f, "", 0},
        {"out of sight, before the check", false, 1.0f, "", 0},
        {"out of sight at the check", false, 1.5f, "Ambient", 1},
        {"in sight at the next check", true, 2.5f, "Battle", 2},
        {"out of sight again: the ambient list comes back as it was", false, 2.5f, "Ambient", 2},
        {"and the battle list too", true, 2.5f, "Battle", 2},
    };
    int afterBoth = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        radar->on = frame.contact;
        group->GetSight().dirty.Set(1);
        flight.OnProcessState(frame.dt);
        EXPECT_STREQ(frame.list, music->GetCurrentPlayListName().Text());
        EXPECT_EQ(frame.playLists, music->GetPlayListCount());
        if (frame.playLists == 2 && afterBoth == 0) afterBoth = lists();
        if (frame.playLists == 2) {
            EXPECT_EQ(afterBoth, lists());  // no track is added a second time
        }
    }
    EXPECT_GT(afterBoth, none);
}

// A level entered from a game saved in it keeps the player's flights as they were saved and does not run the
// level's start function again; its first frame still launches the hangar's ships when the profile asks.
// A fresh entry splits the flights and starts the level. Neither entry starts music.
TEST_F(StateLocationTest, ALevelEnteredFromASaveKeepsItsFlightsAndDoesNotStartAgain) {
    UserProfile* profile = game->GetProfiles()->GetCurrentProfile();
    ASSERT_NE(nullptr, profile);
    profile->startAllShips = 1;
    ASSERT_EQ(1, scripts->ExecuteScriptString("starts = 0 function OnStartGame() starts = starts + 1 end "
                                              "return 1"));
    MusicManager* music = sound->GetMusicManager();
    ASSERT_NE(nullptr, music);
    for (int32_t fromSave : {1, 0}) {
        SCOPED_TRACE(fromSave);
        const char* flightName = fromSave ? "Saved" : "Fresh";
        for (const char* name : {"Ace", "Bolt"}) Piloted<Interceptor>(group, flightName, name, Vec3{0, 0, 0});
        ShipFlight* wing = group->FindFlight(InternedString(flightName));
        ASSERT_NE(nullptr, wing);
        game->loadedFromSave = fromSave;
        ASSERT_EQ(1, scripts->ExecuteScriptString("starts = 0 return 1"));
        StateLevel level;
        level.OnEnter();
        EXPECT_EQ(fromSave ? 2 : 1, wing->GetShipCount());
        EXPECT_EQ(fromSave ? 0 : 1, scripts->ExecuteScriptString("return starts == 1"));
        EXPECT_EQ(0, music->GetPlayListCount());
        EXPECT_EQ(1, level.autosavePending);
        EXPECT_EQ(0, level.shipsLaunched);
        level.OnProcessState(0.03f);
        EXPECT_EQ(1, level.shipsLaunched);
        gameInterface->GetWindowStack().CloseAll();
    }
}

}  // namespace
