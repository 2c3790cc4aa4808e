// What the game answers through the hooks of the libraries below it (installed as at start-up).
#include <gtest/gtest.h>

#include "core/ScriptQuestList.h"
#include "core/UniqID.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "fx/EffectSound.h"
#include "fx/ProjectileManager.h"
#include "fx/SpaceDust.h"
#include "game/Game.h"
#include "media/MediaHost.h"
#include "media/MusicManager.h"
#include "media/SoundControlActive.h"
#include "media/SoundManager.h"
#include "mission/MovieHost.h"
#include "mission/QuestManager2.h"
#include "platform/sound/NullSoundDevice.h"
#include "render/LayerManager.h"
#include "render/WorldFixture.h"
#include "script/ScriptDispatcher.h"
#include "support/GameObjectDoubles.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "tests/media/SoundFixtures.h"
#include "world/LocationManager.h"
#include "world/ShipCarcass.h"

namespace {

// Each test builds its own Root with just the managers one hook reaches, then calls the library's
// side of that hook and checks that the answer comes from those managers. Control runs from a
// low-level call, such as UniqID::RemapStored or PlayEffectSound, through the hook into the Game
// or a manager found in the Root. The managers must therefore stand in the Root before the call,
// and some tests also ask without them to pin the fallback. Hooks and Root slots that a test fills
// by hand are emptied before it ends.
TEST(GameHostsTest, QuestsLocationsPilotsAndMusicComeFromTheManagers) {
    testsupport::TestRoot root;
    testsupport::TestFileSystem files;
    files.Write("DATA/GAME/Quests.xml", "<Quests><Quest name='main'><action name='a'/></Quest></Quests>");
    ASSERT_EQ(1, files.Mount());
    // The creator is a static of EventList and outlives this test's Root, so it is cleared again
    // at the end.
    EventList::SetEventCreator(&QuestManager2::CreateQuestAction);
    QuestManager2& quests = root.Make(&Root::g_QuestManager2);
    LocationManager& locations = root.Make(&Root::g_LocationManager);
    Game& game = root.Make(&Root::g_Game);
    quests.StartQuest("Main");
    ScriptQuestList list;
    list.Add("find", "t", "d", 0);
    // Add is given no quest: the owner is the quest started above, whose name comes back in upper
    // case.
    EXPECT_STREQ("MAIN", list.Find("find")->owner.Text());

    UniqID::SetNextValueForTests(40);
    locations.m_remapSwitch = 1;
    // With the switch on, a stored id is swapped for the next free one: 7 becomes 40.
    EXPECT_EQ(40u, UniqID::RemapStored(7));

    game.levelToLoad = "level1";
    String name;
    // The answer is 0 although the name is filled in; both are expected.
    EXPECT_EQ(0, GetMediaHost()->GetMusicContext(name));
    EXPECT_STREQ("level1", name.Text());

    root.Make(&Root::g_LayerManager);  // game objects join its layers
    {
        testsupport::TestShip ship;
        testsupport::TestObjectOf<GamePilot> pilot;
        testsupport::TestObjectOf<ShipFlight> flight;
        pilot.flight = &flight;
        ship.pilot.Set(&pilot);
        // The flight is reached from the ship through its pilot, and is no longer answered once it
        // is deleted.
        EXPECT_EQ(&flight, ShipCarcass::GetFlight(ship));
        flight.DeleteThis();
        EXPECT_EQ(nullptr, ShipCarcass::GetFlight(ship));
        // Locals go in reverse order, the pilot before the ship, so the ship must let go of it
        // first.
        ship.pilot.Set(nullptr);
    }
    EventList::SetEventCreator(nullptr);
}

TEST(GameHostsTest, EffectSoundsPlayThroughTheSoundManagerUnlessTheGameHoldsThemBack) {
    testsupport::TestFileSystem files;
    files.Write("DATA/SOUND/boom.wav", soundtest::Wav(1, 1024, 16, soundtest::Ramp(512)));
    ASSERT_EQ(1, files.Mount());
    testsupport::TestRoot root;
    root.Make(&Root::g_Console);
    root.Make(&Root::g_MainINI);
    SoundControlActive& control = root.Make(&Root::g_SoundControlActive);
    SoundManager sound;
    // The Root only borrows this local, so the slot is emptied before the manager goes out of
    // scope.
    root.Set(&Root::g_SoundManager, &sound);
    sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
    sound.GetMusicManager()->StopThread();

    EXPECT_EQ(1, PlayEffectSound("boom.wav", Vec3{1.0f, 2.0f, 3.0f}, 0.5f));
    EXPECT_EQ(1, sound.PlayingCount3D());
    // A station's or base's window holds the game's sounds back.
    control.fields[0] = 1;
    EXPECT_EQ(0, PlayEffectSound("boom.wav", Vec3{}, 1.0f));
    EXPECT_EQ(1, sound.PlayingCount3D());
    control.fields[0] = 0;
    // The hold is off again, so this 0 comes from the missing file alone.
    EXPECT_EQ(0, PlayEffectSound("missing.wav", Vec3{}, 1.0f));
    sound.Release();
    root->g_SoundManager = nullptr;
}

TEST(GameHostsTest, ShotsAreDrawnBetweenUpdatesWhileTheGamesFlagIsSet) {
    testsupport::TestRoot root;
    testsupport::TestFileSystem files;
    ASSERT_EQ(1, files.Mount());
    // The function is fetched once, before a game exists, yet each call reads the current state: 1
    // without a game, then the game's own value.
    const ProjectileManager::InterpolationFlag flag = ProjectileManager::GetInterpolationFlag();
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(1, flag()) << "without a game";
    Game& game = root.Make(&Root::g_Game);
    EXPECT_EQ(1, flag());
    game.interpolateShots = 0;
    EXPECT_EQ(0, flag());
}

// A movie's script text ("name();" of the mission script) runs as a chunk, so it may name a table's function
// or an object's method; without a script state nothing runs.
TEST(GameHostsTest, AMoviesScriptTextRunsAsAChunk) {
    // Called before any Root is made: the text must be dropped quietly.
    MovieHost::Get().RunScriptText("Quest.Done();");
    testsupport::TestRoot root;
    root.Make(&Root::g_LayerManager);
    ScriptDispatcher& scripts = root.Make(&Root::g_ScriptDispatcher);
    scripts.RegisterScriptInterface();
    ASSERT_EQ(1, scripts.ExecuteScriptString("Quest = {} function Quest.Done() done = 1 end "
                                             "obj = {} function obj:Finish() finished = self end return 1"));
    MovieHost::Get().RunScriptText("Quest.Done();");
    MovieHost::Get().RunScriptText("obj:Finish();");
    // Comparing finished with obj shows that the colon call passed the object as self.
    EXPECT_EQ(1, scripts.ExecuteScriptString("return done == 1 and finished == obj"));
}

// A suite of its own, since GoogleTest does not allow TEST and TEST_F to share one suite name.
class GameWorldHostTest : public WorldFixture {};

TEST_F(GameWorldHostTest, EnvironmentsGetTheDriftingDust) {
    MakeWorld();
    // InitSky answers 0 here, yet the dust is still added.
    EXPECT_EQ(0, world->InitSky("nowhere.env"));
    const auto items = EnvironmentItems();
    ASSERT_EQ(1u, items.size());
    auto* dust = dynamic_cast<SpaceDust*>(items[0]);
    ASSERT_NE(nullptr, dust);
    EXPECT_EQ(5.0f, dust->GetRadius());
    EXPECT_EQ(0.6f, dust->GetSpeedThreshold());
    EXPECT_EQ(1.1f, dust->GetSpeedFactor());
}

}  // namespace
