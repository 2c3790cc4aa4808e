// Rockets: the launchers' fire cycles (lock-on, launch, blocked paths, salvos, the magazine), the builder
// (parts, the launch script, the launch velocity, failures), rockets in flight (arming, impact, time out,
// distance, the split, poison, deletion) and homing seekers against jammers and anti-missile systems. Fixed
// seed and steps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WeaponFixture.h"
#include "core/ClassRegistry.h"
#include "core/EngineList.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "crew/FakeScripts.h"
#include "modules/ModuleManager.h"
#include "modules/RocketModule.h"
#include "support/LogCapture.h"
#include "world/FlightLink.h"
#include "world/PilotSkills.h"

namespace {

// Ten of these steps make one second, so the one-second lock-on and the one-second detonators both
// run out on frame 10. The frame counts expected below depend on this value.
constexpr float kRocketStep = 0.1f;

// Builds the elements that a rocket and a launcher have in common. The mesh name has to be one
// that SetUp writes to disk, "rocket" or "launcher".
std::string RocketMembers(const char* mesh) {
    return std::string("<short_name>n</short_name><hint/><short_desc/><long_desc/><mesh_name>") + mesh +
           "</mesh_name><flat_image/><hit_points>5</hit_points><mass>1</mass><disable_trade>0</disable_trade>"
           "<cost>0</cost>";
}

// The speed is passed as text because it goes straight into the XML; tests read it back as a
// number, such as 100 for r1.
std::string Rocket(const char* name, const char* speed) {
    return std::string("<RocketCarcass name='") + name + "'>" + RocketMembers("rocket") +
           "<EPR>0</EPR><explosion_script/><silence>1</silence><work_sound/><max_speed>" + speed +
           "</max_speed><steering_power>1</steering_power></RocketCarcass>";
}

// The three names refer to elements of rockets.xml. The same block serves a launcher and the MIRV
// detonator, which needs it to describe the rockets it releases.
std::string Params(const char* rocket, const char* seeker, const char* detonator) {
    return std::string("<RocketParams><rocket_name>") + rocket + "</rocket_name><seeker_name>" + seeker +
           "</seeker_name><detonator_name>" + detonator + "</detonator_name></RocketParams>";
}

// The kind becomes the element's name and so selects the launcher class, while extra is appended
// after the common elements for what one class alone needs, such as rocket_slots. Every launcher
// made here carries r1 with the simple seeker, the homing one too, so differences between
// launchers come from their class and not from their rocket.
std::string Launcher(const char* kind, const char* name, const char* count, const char* extra = "") {
    return std::string("<") + kind + " name='" + name + "'>" + RocketMembers("launcher") +
           "<recharge_time>2</recharge_time><viewing_angle>30</viewing_angle><dispersion>0</dispersion>"
           "<min_distance>0</min_distance><max_distance>500</max_distance><max_rocket_count>" +
           count + "</max_rocket_count><seeking_time>1</seeking_time>" + Params("r1", "simple", "impact") +
           extra + "</" + kind + ">";
}

// Stands in for the game around the ships: it answers what the rockets ask and records what they
// report. The tests set the answers and read the records directly from its public members.
class RocketHooks : public ShipHooks {
public:
    // As the diplomacy does: what has no pilot's group is no enemy (here every ship is one).
    void FilterHostileToPilot(GameObject&, EngineList& objects) override {
        // Walks from the end so that removing an entry doesn't shift one that is still to be
        // visited. What stays in the list is ships only, which keeps rockets and plain hulls from
        // being picked as targets.
        for (int32_t i = objects.Count() - 1; i >= 0; --i)
            if (!RTTI_cast<ShipCarcass>(static_cast<BaseCarcass*>(objects.GetAt(i)))) objects.RemoveAt(i);
    }

    // The flight's anti-missile systems, as the crew answers: here what the test says, with the calls
    // counted.
    int32_t DoesFlightCoverMissile(ShipCarcass&, GameObject&) override {
        // Counted before answering, so a test can tell "asked and told no" from "never asked".
        ++flightCoverAsks;
        return flightCovers;
    }
    // The launching ship and the rocket, as a camera movie may follow it.
    void OnRocketLaunched(BaseCarcass& ship, GameObject& rocket) override {
        // Holds plain pointers in launch order. They mean nothing once the layers are reset, so a
        // test that resets them and launches again clears this list first.
        launches.emplace_back(&ship, &rocket);
    }

    // Zero means the flight covers no missile, which leaves the ship's own jammers to be tried.
    int32_t flightCovers = 0;
    int32_t flightCoverAsks = 0;
    std::vector<std::pair<BaseCarcass*, GameObject*>> launches;
};

// Writes a small database of rockets, detonators, seekers and launchers, loads it through the real
// module manager, and offers two ways to a rocket: Launching, which runs a launcher's whole fire
// cycle, and Build, which calls the builder directly and skips lock-on and magazine.
class RocketsTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        // Installed after the base set-up so that the answers of this object are the ones in force
        // during the test.
        WorldHooks::Install(&rocketHooks);
        // The rocket AI values the tests pin.
        parameters->m_rocketInactiveTime = 0.5f;
        // This distance and the notification distance below are far beyond the 150 units between
        // seeker and target in the homing tests, so range never decides their outcome.
        parameters->m_jammerDistance = 1000.0f;
        parameters->m_timeCheckJammer = 0.5f;
        parameters->m_targetNotificationDistance = 1000.0f;
        // CreateRocket is handed part names but no manager, so the manager loaded here is made the
        // global one.
        root.Set(&Root::g_ModuleManager, &manager);
        WriteMesh("rocket", Ball(0.2f));
        imd::Mesh launcher = Ball(0.2f);
        // The launcher's single gun point lies 2.5 units ahead of its centre, well outside the 0.2
        // ball that is its mesh.
        launcher.refPoints.push_back(Point("GUNPOINT:G1", {0.0f, 0.0f, 2.5f}));
        WriteMesh("launcher", launcher);
        // Shared by the impact and near detonators. Ten seconds of life is longer than their tests
        // run, so these go off by contact or distance and not by time.
        const std::string detonatorBase = "<time_to_live>10</time_to_live><damage>40</damage>";
        // The detonators short, split and poison live one second, so their effect comes on the
        // tenth step. The rockets released by split carry the impact detonator, so they do not
        // split again.
        WriteFile(
            "data/game/rockets.xml",
            "<Rockets>" + Rocket("r1", "100") + Rocket("slow", "10") + "<ImpactDetonator name='impact'>" +
                detonatorBase +
                "</ImpactDetonator>"
                "<ImpactDetonator name='short'><time_to_live>1</time_to_live><damage>40</damage>"
                "</ImpactDetonator>"
                "<DistanceDetonator name='near'>" +
                detonatorBase +
                "<explosion_distance>8</explosion_distance></DistanceDetonator>"
                "<MIRVDetonator name='split'><time_to_live>1</time_to_live><damage>0</damage>"
                "<explosion_distance>0</explosion_distance><missle_count>4</missle_count>"
                "<radius_search_target>500</radius_search_target>" +
                Params("r1", "simple", "impact") +
                "</MIRVDetonator>"
                "<PoisonDetonator name='poison'><time_to_live>1</time_to_live><damage>0</damage>"
                "<explosion_distance>0</explosion_distance><poisoned_area_radius>50</poisoned_area_radius>"
                "<poison_effect_duration>6</poison_effect_duration><rate_of_poisoning>2</rate_of_poisoning>"
                "</PoisonDetonator>"
                "<SimpleSeeker name='simple'><accuracy>1</accuracy></SimpleSeeker>"
                "<HomingSeeker name='homing'><accuracy>1</accuracy><anti_jammer>50</anti_jammer>"
                "</HomingSeeker></Rockets>");
        // The multi launcher holds 8 rockets for 4 slots, that is two full salvos. The last two
        // entries are the edge cases: a magazine of zero and a salvo launcher with zero slots,
        // both of which must still load.
        WriteFile("data/game/modules.xml",
                  "<Modules>" + Launcher("SimpleRocket", "simple", "3") +
                      Launcher("HomingRocket", "homing", "3") + Launcher("MIRVModule", "mirv", "3") +
                      Launcher("MultiRocket", "multi", "8", "<rocket_slots>4</rocket_slots>") +
                      Launcher("SimpleRocket", "empty", "0") +
                      Launcher("MultiRocket", "noslots", "4", "<rocket_slots>0</rocket_slots>") +
                      "</Modules>");
        // A failed assertion in SetUp keeps the test body from running, so no test goes on with a
        // half-loaded database.
        ASSERT_EQ(1, manager.LoadRocketXML());
        ASSERT_EQ(1, manager.LoadModuleXML());
    }

    void TearDown() override {
        // The world is emptied before the base tears down, while the hooks and the manager,
        // members of this fixture, are still alive for objects that reach them as they go.
        ResetLayers();
        WeaponFixture::TearDown();
    }

    // Returns null when the name is unknown or the module is no rocket launcher. The check is an
    // EXPECT because a fatal gtest assertion can't be used in a function that returns a value, so
    // the test itself carries on.
    RocketModule* MakeLauncher(const char* name) {
        auto* launcher = RTTI_cast<RocketModule>(manager.CreateModule(name));
        EXPECT_NE(nullptr, launcher);
        return launcher;
    }

    // A piloted ship at the position facing +z with the launcher fitted, set on the target.
    Corvette* Launching(RocketModule* launcher, const Vec3& position, BaseCarcass* target) {
        Corvette* ship = ArmedShip(position, nullptr);
        // The launcher is fitted before it gets its target, so the lock-on starts on a launcher
        // that already has a ship. With a null target it is fitted but left without one.
        EXPECT_EQ(1, ShipCarcass::AttachModule(launcher, ship, "", 0, 0));
        if (target) launcher->SetTarget(target, 1, 0);
        return ship;
    }

    // The live rockets in the world, oldest first.
    std::vector<RocketCarcass*> Rockets() {
        std::vector<RocketCarcass*> found;
        LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
        while (LayerObject* member = walk.Next()) {
            auto* rocket = RTTI_cast<RocketCarcass>(static_cast<BaseCarcass*>(member));
            // The layer hands out its newest member first, so inserting at the front turns the
            // order round. Deleted rockets are passed over because they can still be found in the
            // layer for a while.
            if (rocket && !rocket->IsDeleted()) found.insert(found.begin(), rocket);
        }
        return found;
    }

    // Makes a rocket from named parts without a launcher and returns null when the builder fails.
    // A speed of 0 means it starts at rest and its own engine must bring it up to max_speed.
    RocketCarcass* Build(const char* seeker, const char* detonator, GameObject* pilot, const Vec3& position,
                         const Vec3& direction, float speed, GameObject* target, const char* rocket = "r1") {
        RocketParams params;
        params.rocket_name.Set(String(rocket));
        params.seeker_name.Set(String(seeker));
        params.detonator_name.Set(String(detonator));
        return GameModules::RocketBuilder::CreateRocket(
            params, pilot, position, Quaternion::FromDirection(direction), speed, target, 0);
    }

    // The builder refuses a null pilot, so tests without a launching ship use this one, who sits
    // in no ship and has a unique id of his own.
    TestPilot* MakePilot() {
        auto* pilot = new TestPilot();
        pilot->GenerateUniqID();
        return pilot;
    }

    // Adds hit points and energy so that a blast shows up whichever of the two absorbs it.
    static float TotalHealth(ShipCarcass& ship) { return ship.GetCurrentHitPoints() + ship.energy.Get(); }

    // The launch scripts of a mission that leaves the database's damage as it is.
    static void KeepLaunchDamage(FakeScripts& scripts) {
        // Both functions return their second argument, the damage from the database, so 40 goes in
        // and 40 comes out. Without them the launch script yields 0 and a blast would hurt
        // nothing.
        for (const char* name : {"ModifyRocketDamageOnLaunch", "ModifyMissileDamageOnLaunch"})
            scripts.functions[name] = [](const std::vector<ScriptParam::Value>& arguments) {
                return std::vector<double>{arguments.at(1).number};
            };
    }

    RocketHooks rocketHooks;
    ModuleManager manager;
    testsupport::LogCapture log;
};

// Runs the same cycle for three launcher classes: lock on, launch one rocket, warn the target,
// then reload.
TEST_F(RocketsTest, LaunchersLockOnForTheirSeekingTimeThenLaunchAndReload) {
    struct Case {
        const char* launcher;
        int32_t launchFrame;  // the lock-on second ends on the tenth step of 0.1
    };
    // With a seeking time of 1 and steps of 0.1 the launch falls on frame 10 for each class.
    for (const Case& c : {Case{"simple", 10}, Case{"homing", 10}, Case{"mirv", 10}}) {
        // Seeded anew for each launcher so that a case doesn't depend on the random numbers used
        // by the one before.
        Random::Seed(3);
        Corvette* target = ArmedShip({0.0f, 0.0f, 100.0f}, nullptr);
        RocketModule* launcher = MakeLauncher(c.launcher);
        Corvette* ship = Launching(launcher, Vec3::Zero, target);
        EXPECT_EQ(3, launcher->GetRocketCount()) << c.launcher;
        EXPECT_EQ(100.0f, launcher->GetRocketSpeed()) << "read from the rocket's element";
        // Emptied after the ship is set on its target, so the first entry found later comes from
        // the lock-on or the launch itself.
        rocketHooks.reactions.clear();
        // Stops on the very frame of the launch. That is why the magazine is exactly one short, 2
        // of 3, and the launcher has only just begun to reload.
        const int32_t frame = RunUntil(30, kRocketStep, [&] { return !Rockets().empty(); });
        EXPECT_EQ(c.launchFrame, frame) << c.launcher;
        EXPECT_EQ(2, launcher->GetRocketCount()) << c.launcher;
        EXPECT_EQ(RocketModule::kReloading, launcher->GetFireState()) << c.launcher;
        ASSERT_FALSE(rocketHooks.reactions.empty()) << c.launcher;
        EXPECT_EQ(CommandIShootYou::kKind, rocketHooks.reactions.front()) << "the target hears of the attack";
        RocketCarcass* rocket = Rockets().front();
        EXPECT_EQ(ship->GetPilot(), rocket->GetPilot());
        ASSERT_EQ(1u, rocketHooks.launches.size()) << c.launcher;
        EXPECT_EQ(ship, rocketHooks.launches[0].first);
        EXPECT_EQ(rocket, rocketHooks.launches[0].second);
        // The recorded pointers belong to the world that is about to be reset, and the next case
        // expects exactly one entry.
        rocketHooks.launches.clear();
        EXPECT_NE(nullptr, rocket->GetSeeker());
        EXPECT_NE(nullptr, rocket->GetDetonator());
        ResetLayers();
    }
}

// The flight that hears its ships' messages.
class RecordingFlight final : public FlightLink {
public:
    // Keeps kind and ship together in order of arrival, so comparing the whole list also shows
    // that nothing else was sent.
    void PostShipMessage(int32_t kind, ShipCarcass* ship) override { messages.emplace_back(kind, ship); }
    uint32_t GetFlightColour() override { return 0; }
    int32_t IsPlayerTeam() override { return 0; }
    int32_t IsSeenByPlayer() override { return 1; }
    int32_t HasGroup() override { return 0; }
    int32_t GroupSees(const ShipCarcass&) override { return 1; }
    std::vector<std::pair<int32_t, ShipCarcass*>> messages;
};

// The launch that empties the magazine tells the ship's flight that its equipment changed; the others not.
TEST_F(RocketsTest, TheLaunchThatEmptiesTheMagazineTellsTheFlight) {
    Corvette* target = ArmedShip({0.0f, 0.0f, 100.0f}, nullptr);
    RocketModule* launcher = MakeLauncher("simple");
    TestPilot* pilot = MakePilot();
    // Uses a pilot made by the test, not the default one of Launching, because the flight has to
    // be set on him.
    Corvette* ship = ArmedShip(Vec3::Zero, nullptr, true, pilot);
    ASSERT_EQ(1, ShipCarcass::AttachModule(launcher, ship, "", 0, 0));
    launcher->SetTarget(target, 1, 0);
    RecordingFlight flight;
    // Set only after the launcher is attached, so messages caused by the fitting don't reach the
    // recorder.
    pilot->flight = &flight;
    // Two rockets give one launch of each sort: 2 to 1 must stay silent, 1 to 0 must send the
    // message.
    launcher->SetRocketCount(2);
    RunUntil(30, kRocketStep, [&] { return launcher->GetRocketCount() == 1; });
    ASSERT_EQ(1, launcher->GetRocketCount());
    EXPECT_TRUE(flight.messages.empty());
    // Up to 30 seconds, ample for the two-second reload and the second launch; the run ends as
    // soon as the magazine is empty.
    RunUntil(300, kRocketStep, [&] { return launcher->GetRocketCount() == 0; });
    ASSERT_EQ(0, launcher->GetRocketCount());
    using Message = std::pair<int32_t, ShipCarcass*>;
    EXPECT_EQ(std::vector<Message>{Message(FlightLink::kMessageEquipmentChanged, ship)}, flight.messages);
    // The flight is a local object that dies with this function, while the pilot may live until
    // TearDown, so the pointer is taken back first.
    pilot->flight = nullptr;
}

TEST_F(RocketsTest, ALaunchBlockedByAShipWaitsForAClearPath) {
    Corvette* target = ArmedShip({0.0f, 0.0f, 100.0f}, nullptr);
    SpaceCarcass* blocker = MakeHull("blocker", "ball");
    // Halfway along the straight line from the launcher to the target.
    blocker->SetPosition({0.0f, 0.0f, 50.0f}, 1);
    RocketModule* launcher = MakeLauncher("simple");
    Launching(launcher, Vec3::Zero, target);
    // Two seconds, twice the lock-on time, so the launcher would have fired on frame 10 if the
    // path had been clear.
    RunUntil(20, kRocketStep, [] { return false; });
    EXPECT_TRUE(Rockets().empty());
    EXPECT_EQ(RocketModule::kFiring, launcher->GetFireState()) << "it stays ready to fire";
    EXPECT_EQ(3, launcher->GetRocketCount());
    // Moved 50 units sideways at the same depth, clear of the line. The lock-on is kept during the
    // wait, which is why a single frame is enough to launch.
    blocker->SetPosition({50.0f, 0.0f, 50.0f}, 1);
    Frame(kRocketStep);
    EXPECT_EQ(1u, Rockets().size()) << "the first clear frame launches";
    EXPECT_EQ(2, launcher->GetRocketCount());
}

TEST_F(RocketsTest, ASalvoLeavesOneRocketAFrameFromEachLaunchPosition) {
    Corvette* target = ArmedShip({0.0f, 0.0f, 100.0f}, nullptr);
    // The cast is needed for GetSalvoCount, which the general launcher type doesn't offer here.
    auto* launcher = static_cast<MultiRocket*>(MakeLauncher("multi"));
    Launching(launcher, Vec3::Zero, target);
    const int32_t first = RunUntil(30, kRocketStep, [&] { return !Rockets().empty(); });
    std::vector<size_t> counts;
    // Each pass counts before it steps, so the first count is the frame of the first launch. The
    // fourth pass steps once more after the count has reached 4, which gives a fifth rocket the
    // chance to appear; the launch record below shows that none did, and 8 - 4 leaves 4 in the
    // magazine.
    for (int i = 0; i < 4; ++i) {
        counts.push_back(Rockets().size());
        Frame(kRocketStep);
    }
    EXPECT_EQ(10, first);
    EXPECT_EQ((std::vector<size_t>{1, 2, 3, 4}), counts);
    EXPECT_EQ(4u, rocketHooks.launches.size()) << "each rocket of the salvo is handed on";
    EXPECT_EQ(4, launcher->GetRocketCount());
    EXPECT_EQ(RocketModule::kReloading, launcher->GetFireState());
    EXPECT_EQ(0, launcher->GetSalvoCount()) << "the reload clears the salvo";
    EXPECT_NE(std::string::npos, log.Text().find("[MULTI_ROCKET] - FIRE"));
    EXPECT_NE(std::string::npos, log.Text().find("[MULTI_ROCKET] - SEEKING"));

    // With one rocket left the salvo launches it and the cycle stops for lack of rockets.
    ResetLayers();
    // At 450 units the target is within the range of 500 but out of reach for this run: launched
    // on frame 10 of 40, the rocket flies 3 seconds at no more than 100 units a second, about 300
    // units, and is still there to be counted.
    target = ArmedShip({0.0f, 0.0f, 450.0f}, nullptr);
    launcher = static_cast<MultiRocket*>(MakeLauncher("multi"));
    launcher->SetRocketCount(1);
    Launching(launcher, Vec3::Zero, target);
    RunUntil(40, kRocketStep, [] { return false; });
    EXPECT_EQ(1u, Rockets().size());
    EXPECT_EQ(0, launcher->GetRocketCount());
}

TEST_F(RocketsTest, MagazinesClampAndLaunchersWithoutRocketsOrPositionsAreMadeButNeverFire) {
    RocketModule* launcher = MakeLauncher("simple");
    // The magazine holds 3, so 9 is cut to 3, and -2 below is raised to 0.
    launcher->SetRocketCount(9);
    EXPECT_EQ(3, launcher->GetRocketCount());
    launcher->SetRocketCount(-2);
    EXPECT_EQ(0, launcher->GetRocketCount());
    EXPECT_EQ(0, launcher->CanDropToSpace()) << "an empty launcher stays with the wreck";
    EXPECT_EQ(0, launcher->IsGuidedLauncherReady());
    RocketModule* homing = MakeLauncher("homing");
    EXPECT_EQ(1, homing->IsGuidedLauncherReady());
    EXPECT_EQ(500.0f, homing->GetGuidedLaunchRange());
    // An unloaded launcher doesn't count as ready even though its magazine still has rockets.
    homing->ClearLoaded();
    EXPECT_EQ(0, homing->IsGuidedLauncherReady());
    // The pilot's missile range perk reaches a quarter farther.
    Corvette* ship = ArmedShip(Vec3::Zero, nullptr, false);
    TestPilot* pilot = MakePilot();
    ship->SetPilot(pilot);
    ASSERT_EQ(1, ShipCarcass::AttachModule(homing, ship, "", 0, 0));
    EXPECT_EQ(500.0f, homing->GetMaxDistance());
    pilot->perks.insert("Missile_Range");
    // 500 x 1.25 = 625. The perk is looked up when the distance is asked for, so giving it to the
    // pilot after the launcher was fitted is enough.
    EXPECT_EQ(625.0f, homing->GetMaxDistance());

    // A magazine of no rockets and a salvo of no launch positions are data a launcher is made from; neither
    // launches anything, and the salvo launcher keeps its rockets.
    const struct {
        const char* name;
        int32_t rockets;
    } idle[] = {{"empty", 0}, {"noslots", 4}};
    // Each launcher gets a fresh world with a target straight ahead and in range, so only its own
    // data can hold it back.
    for (const auto& c : idle) {
        ResetLayers();
        Corvette* target = ArmedShip({0.0f, 0.0f, 100.0f}, nullptr);
        RocketModule* made = MakeLauncher(c.name);
        ASSERT_NE(nullptr, made) << c.name;
        EXPECT_EQ(c.rockets, made->GetRocketCount()) << c.name;
        Launching(made, Vec3::Zero, target);
        // Four seconds, well past the one-second lock-on, so a launcher that could fire would have
        // done so.
        RunUntil(40, kRocketStep, [] { return false; });
        EXPECT_TRUE(Rockets().empty()) << c.name;
        EXPECT_EQ(c.rockets, made->GetRocketCount()) << c.name;
    }
}

// The seeker, not the launcher, decides which function is called: the rocket one for simple, the
// missile one for homing. The function's result replaces the detonator's damage.
TEST_F(RocketsTest, TheLaunchScriptDependsOnTheSeekerAndWithoutItTheRocketDoesNoDamage) {
    GameObject* pilot = MakePilot();
    {
        // The scope ends this script state before the next one is made, so the second half runs
        // with neither function present.
        FakeScripts scripts;
        // The two answers differ from each other and from the 40 in the database, so each damage
        // value shows which function set it.
        scripts.Answer("ModifyRocketDamageOnLaunch", 55.0);
        scripts.Answer("ModifyMissileDamageOnLaunch", 66.0);
        RocketCarcass* simple = Build("simple", "impact", pilot, Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr);
        RocketCarcass* homing = Build("homing", "impact", pilot, {10, 0, 0}, Vec3::AxisZ, 0.0f, nullptr);
        ASSERT_NE(nullptr, simple);
        ASSERT_NE(nullptr, homing);
        // One call for each build, in the order of the builds.
        EXPECT_EQ((std::vector<std::string>{"ModifyRocketDamageOnLaunch", "ModifyMissileDamageOnLaunch"}),
                  scripts.calls);
        EXPECT_EQ(55.0f, static_cast<ImpactDetonator*>(simple->GetDetonator())->GetDamage());
        EXPECT_EQ(66.0f, static_cast<ImpactDetonator*>(homing->GetDetonator())->GetDamage());
    }
    // Without the function the damage is what the script call yields: 0, with the call's lines.
    FakeScripts none;
    RocketCarcass* plain = Build("simple", "impact", pilot, {20, 0, 0}, Vec3::AxisZ, 0.0f, nullptr);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0.0f, static_cast<ImpactDetonator*>(plain->GetDetonator())->GetDamage());
    EXPECT_NE(std::string::npos,
              log.Text().find("[ScriptSystem] ScriptParam' function ModifyRocketDamageOnLaunch not exist"));
    EXPECT_NE(std::string::npos,
              log.Text().find(
                  "[ScriptSystem] Error! ScriptParam can't get number before executes script function!"));
}

TEST_F(RocketsTest, ARocketLeavesAtTheLaunchSpeedAlongItsRotation) {
    GameObject* pilot = MakePilot();
    // The direction is +x and not the usual +z, so a rocket that ignored its rotation would be
    // noticed.
    RocketCarcass* rocket = Build("simple", "impact", pilot, Vec3::Zero, {1.0f, 0.0f, 0.0f}, 50.0f, nullptr);
    ASSERT_NE(nullptr, rocket);
    EXPECT_EQ(0, rocket->IsCollidable()) << "not collidable until armed";
    // One short frame leaves the engine little time to change the speed of 50, hence the tolerance
    // of 3. In that time the rocket covers about 50 / 30 = 1.7 units, which the last check puts at
    // more than 1.
    Frame(1.0f / 30.0f);
    const Vec3 v = rocket->GetBodyVelocity();
    EXPECT_NEAR(50.0f, v.x, 3.0f);
    EXPECT_NEAR(0.0f, v.z, 1.0f);
    EXPECT_GT(rocket->GetPosition().x, 1.0f);
}

TEST_F(RocketsTest, FailedBuildsLogAndDeleteWhatWasMade) {
    GameObject* pilot = MakePilot();
    // The pilot is checked on his own and has his own message; the second build has a pilot but
    // names a detonator that doesn't exist.
    EXPECT_EQ(nullptr, Build("simple", "impact", nullptr, Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr));
    EXPECT_NE(
        std::string::npos,
        log.Text().find("GameModules::RocketBuilder::CreateRocket: error creating rocket, pilot is NULL!"));
    EXPECT_EQ(nullptr, Build("simple", "nothing", pilot, Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr));
    EXPECT_NE(std::string::npos,
              log.Text().find("GameModules::RocketBuilder::CreateRocket: error creating rocket!"));
    EXPECT_TRUE(Rockets().empty());
    // The rocket and seeker of the second build are valid names, so this shows that no r1 hull
    // stays behind when a later part fails.
    EXPECT_EQ(0, CountHulls("r1"));
}

TEST_F(RocketsTest, AnArmedRocketExplodesOnImpactAndDamagesItsTarget) {
    FakeScripts scripts;
    KeepLaunchDamage(scripts);
    Corvette* target = ArmedShip({0.0f, 0.0f, 40.0f}, nullptr);
    const float before = TotalHealth(*target);
    GameObject* pilot = MakePilot();
    RocketCarcass* rocket = Build("simple", "impact", pilot, Vec3::Zero, Vec3::AxisZ, 0.0f, target);
    ASSERT_NE(nullptr, rocket);
    auto* detonator = static_cast<RocketDetonator*>(rocket->GetDetonator());
    // The rocket is followed by its id, since the lookup gives null once the object is gone and
    // the pointer need not be used for that.
    const uint32_t id = rocket->GetObjectUniqID();
    // Six steps are 0.6 seconds, just past the inactive time of 0.5, after which the detonator
    // arms and the rocket becomes collidable.
    RunUntil(6, kRocketStep, [] { return false; });
    EXPECT_EQ(1, detonator->IsArmed());
    EXPECT_EQ(1, rocket->IsCollidable());
    RunUntil(60, kRocketStep, [&] { return FindGameObjectByUID(id) == nullptr; });
    EXPECT_EQ(nullptr, FindGameObjectByUID(id)) << "the rocket is gone";
    EXPECT_EQ(1, detonator->IsDeleted()) << "its detonator went with it";
    // At least 30 of the 40 points of damage must arrive, which works only because the launch
    // scripts above leave the damage unchanged.
    EXPECT_LT(TotalHealth(*target), before - 30.0f) << "the blast hurt the target";
}

TEST_F(RocketsTest, ARocketWithinItsInactiveTimePassesThroughWhatItMeets) {
    // Far longer than the run of 1.5 seconds, so the rocket stays unarmed throughout.
    parameters->m_rocketInactiveTime = 100.0f;
    Corvette* target = ArmedShip({0.0f, 0.0f, 20.0f}, nullptr);
    const float before = TotalHealth(*target);
    RocketCarcass* rocket = Build("simple", "impact", MakePilot(), Vec3::Zero, Vec3::AxisZ, 60.0f, target);
    ASSERT_NE(nullptr, rocket);
    RunUntil(15, kRocketStep, [] { return false; });
    // The target is at 20, so a rocket beyond 25 has gone past it. At 60 units a second it has
    // time for that several times over.
    EXPECT_GT(rocket->GetPosition().z, 25.0f) << "it flew on through";
    EXPECT_FALSE(rocket->IsDeleted());
    EXPECT_EQ(before, TotalHealth(*target));
}

TEST_F(RocketsTest, DetonatorsGoOffAtTheEndOfTheirLifeOrNearTheirTarget) {
    FakeScripts scripts;
    KeepLaunchDamage(scripts);
    // Out of time where it is, with the full blast: a ship beside it takes the damage.
    Corvette* beside = ArmedShip({3.0f, 0.0f, 1.5f}, nullptr);
    const float before = TotalHealth(*beside);
    // The slow rocket starts at rest and reaches 10 units a second at most, so after its one
    // second it is still close to the ship beside it. It has no target, so only time can set it
    // off.
    RocketCarcass* rocket =
        Build("simple", "short", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr, "slow");
    ASSERT_NE(nullptr, rocket);
    const uint32_t id = rocket->GetObjectUniqID();
    const int32_t frames = RunUntil(30, kRocketStep, [&] { return FindGameObjectByUID(id) == nullptr; });
    EXPECT_EQ(10, frames) << "one second of life";
    EXPECT_LT(TotalHealth(*beside), before);
    ResetLayers();

    // A distance detonator goes off 8 units short of its target, before touching it.
    Corvette* target = ArmedShip({0.0f, 0.0f, 60.0f}, nullptr);
    rocket = Build("simple", "near", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, target);
    ASSERT_NE(nullptr, rocket);
    RocketCarcass* seen = rocket;
    float lastZ = 0.0f;
    // The position is noted after each frame the rocket survives, so lastZ is the last place it
    // was seen before going off. The target at 60 less 8 gives 52, but a step at full speed covers
    // up to 10 units, so the checks accept a band from 45 to 55.
    RunUntil(80, kRocketStep, [&] {
        if (seen->IsDeleted()) return true;
        lastZ = seen->GetPosition().z;
        return false;
    });
    EXPECT_TRUE(seen->IsDeleted());
    EXPECT_GT(lastZ, 45.0f);
    EXPECT_LT(lastZ, 55.0f);
}

TEST_F(RocketsTest, DeletingARocketDeletesItsPartsAndALostDetonatorLeavesItFlying) {
    RocketCarcass* rocket = Build("simple", "impact", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr);
    ASSERT_NE(nullptr, rocket);
    GameObject* detonator = rocket->GetDetonator();
    GameObject* seeker = rocket->GetSeeker();
    // Takes away only the detonator. The rocket notices on its next update, logs it and flies on,
    // so it must cope with a missing part.
    detonator->DeleteThis();
    Frame(kRocketStep);
    EXPECT_NE(std::string::npos, log.Text().find("RocketCarcass('r1')::Update - detonator not exists"));
    EXPECT_FALSE(rocket->IsDeleted());
    // The seeker is deleted together with the rocket at once, with no frame in between.
    rocket->DeleteThis();
    EXPECT_EQ(1, seeker->IsDeleted());

    // A rocket shot out of the sky has its own explosion.
    rocket = Build("simple", "impact", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr);
    // A script of its own is set first, to show that being destroyed overrides it.
    rocket->m_explosionScript.Set(String("big.esc"));
    EXPECT_STREQ("big.esc", rocket->GetExplosionScriptText().Text());
    rocket->SetDestroyed();
    EXPECT_STREQ("rocket_destroyed.exp", rocket->GetExplosionScriptText().Text());
}

TEST_F(RocketsTest, AMIRVSplitsIntoFourRocketsAtHostilesAroundItsAxis) {
    // At the split, seen from the axis, the outer ships are about 350 units away, inside the
    // search radius of 500. Four rockets share three ships, so at least two of them get the same
    // target.
    for (float x : {-200.0f, 0.0f, 200.0f}) ArmedShip({x, 0.0f, 300.0f}, nullptr);
    RocketCarcass* rocket = Build("simple", "split", MakePilot(), Vec3::Zero, Vec3::AxisZ, 20.0f, nullptr);
    ASSERT_NE(nullptr, rocket);
    RunUntil(10, kRocketStep, [&] { return rocket->IsDeleted(); });
    ASSERT_TRUE(rocket->IsDeleted());
    // The parent is already deleted and so isn't counted; what is left are its children.
    const std::vector<RocketCarcass*> split = Rockets();
    ASSERT_EQ(4u, split.size());
    // The axis takes the same route through a quaternion as the children's directions, so both
    // carry the same rounding.
    const Vec3 forward = Quaternion::GetDirection(Quaternion::FromDirection(Vec3::AxisZ));
    std::vector<Vec3> sideways;
    for (RocketCarcass* child : split) {
        const Vec3 d = Quaternion::GetDirection(child->GetOrientation());
        EXPECT_NEAR(0.08726646f, Vec3::AngleBetween(d, forward), 1e-3f) << "5 degrees off the axis";
        EXPECT_NE(nullptr, static_cast<RocketSeeker*>(child->GetSeeker())->GetTarget()) << "a ship each";
        // Takes the part along the axis out of the direction and normalizes the rest, which leaves
        // only the way the child leans. At 5 degrees that rest is about 0.087 long.
        sideways.push_back(Vec3::Normalized(d - forward * Vec3::Dot(d, forward)));
    }
    // Compares each of the six pairs once. Neighbours must be 90 degrees apart and opposite ones
    // 180, so the four lean evenly around the axis whatever order they were made in.
    for (size_t i = 0; i < sideways.size(); ++i)
        for (size_t j = i + 1; j < sideways.size(); ++j) {
            const float angle = Vec3::AngleBetween(sideways[i], sideways[j]);
            EXPECT_TRUE(std::fabs(angle - 1.5707964f) < 1e-3f || std::fabs(angle - 3.1415927f) < 1e-3f)
                << angle;
        }
}

TEST_F(RocketsTest, PoisonReachesTheShipsTheScriptAllows) {
    Corvette* ship = ArmedShip({10.0f, 0.0f, 0.0f}, nullptr);
    {
        FakeScripts scripts;
        scripts.Answer("ShipCanBePoisoned", 1.0);
        // The list of calls holds the poison question alone, so building a rocket with this
        // detonator asks no launch damage function.
        Build("simple", "poison", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr, "slow");
        // Twelve steps are 1.2 seconds: the detonator goes off after 1.0, and of the poison's 6
        // seconds about 5.8 should be left, hence the check for more than 5.
        RunUntil(12, kRocketStep, [] { return false; });
        EXPECT_EQ((std::vector<std::string>{"ShipCanBePoisoned"}), scripts.calls);
        EXPECT_GT(ship->GetPoisonTimeLeft(), 5.0f);
    }
    Corvette* other = ArmedShip({-10.0f, 0.0f, 0.0f}, nullptr);
    FakeScripts without;  // a script state that lacks the function
    // Placed 5 units from the second ship and well inside the poison radius of 50, so only the
    // missing function can keep the poison away.
    Build("simple", "poison", MakePilot(), {-5, 0, 0}, Vec3::AxisZ, 0.0f, nullptr, "slow");
    RunUntil(12, kRocketStep, [] { return false; });
    EXPECT_EQ(0.0f, other->GetPoisonTimeLeft()) << "no script, no poison";
    EXPECT_NE(std::string::npos, log.Text().find("function ShipCanBePoisoned not exist"));
}

TEST_F(RocketsTest, AHomingSeekerFollowsItsTargetAndWarnsItOnce) {
    Corvette* target = ArmedShip({0.0f, 0.0f, 150.0f}, nullptr);
    // The builder is called directly because Build fixes its last argument at 0 and this rocket
    // needs 1.
    RocketParams params;
    params.rocket_name.Set(String("r1"));
    params.seeker_name.Set(String("homing"));
    params.detonator_name.Set(String("impact"));
    RocketCarcass* rocket = GameModules::RocketBuilder::CreateRocket(params, MakePilot(), Vec3::Zero,
                                                                     Quaternion::Identity, 0.0f, target, 1);
    ASSERT_NE(nullptr, rocket);
    auto* seeker = static_cast<HomingSeeker*>(rocket->GetSeeker());
    EXPECT_EQ(HomingSeeker::kHoming | HomingSeeker::kTargetIsShip, seeker->GetFlags());
    rocketHooks.reactions.clear();
    // The target slides sideways; the rocket turns after it.
    Push(*target, {20.0f, 0.0f, 0.0f});
    // One and a half seconds of flight, long enough for a repeated warning to show up in the list.
    RunUntil(15, kRocketStep, [] { return false; });
    EXPECT_EQ((std::vector<uint32_t>{CommandIBombardYou::kKind}), rocketHooks.reactions) << "warned once";
    EXPECT_GT(rocket->GetBodyVelocity().x, 1.0f);
    // A portal is no ship: no jam checks.
    SpaceCarcass* rock = MakeHull("rock", "ball");
    RocketCarcass* other = Build("homing", "impact", MakePilot(), {50, 0, 0}, Vec3::AxisZ, 0.0f, rock);
    // Equality, not a bit test: the ship flag must be absent while homing stays on.
    EXPECT_EQ(HomingSeeker::kHoming, static_cast<HomingSeeker*>(other->GetSeeker())->GetFlags());
}

TEST_F(RocketsTest, JammingDependsOnResistanceAgainstPowerAndTurnsTheRocketAway) {
    Corvette* target = ArmedShip({0.0f, 0.0f, 150.0f}, nullptr);
    RocketCarcass* rocket = Build("homing", "impact", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, target);
    ASSERT_NE(nullptr, rocket);
    auto* seeker = static_cast<HomingSeeker*>(rocket->GetSeeker());
    seeker->anti_jammer.Set(62.5f);  // x 0.8 without perks: 50
    EXPECT_EQ(50.0f, seeker->GetResistance());
    // The pilot is reached through the detonator, which keeps the one given to the builder. The
    // cast holds because MakePilot made him.
    TestPilot* pilot =
        static_cast<TestPilot*>(static_cast<RocketDetonator*>(rocket->GetDetonator())->GetPilot());
    pilot->perks = {"Missiles_Rockets", "Missiles_2"};
    // The two perks lift the factor from 0.8 to 1.1, so 62.5 gives 68.75 instead of 50.
    EXPECT_EQ(62.5f * 1.1f, seeker->GetResistance());
    // Back to a resistance of 50, on which the jam tests below rely.
    pilot->perks.clear();
    // The best roll gives 40 + 10 - 0 = 50, which equals the resistance, and a tie leaves the
    // seeker homing. Forty seeds try many rolls against that limit.
    for (int seed = 0; seed < 40; ++seed) {
        Random::Seed(static_cast<uint32_t>(seed));
        EXPECT_EQ(0, seeker->JamTest(40.0f)) << "40 + 10 - (0 .. 29) never beats 50";
    }
    EXPECT_EQ(HomingSeeker::kHoming, seeker->GetFlags() & HomingSeeker::kHoming);
    // Even the worst roll gives 80 + 10 - 29 = 61, above 50, so no particular seed is needed.
    EXPECT_EQ(1, seeker->JamTest(80.0f)) << "80 + 10 - 29 always does";
    EXPECT_EQ(0, seeker->GetFlags() & HomingSeeker::kHoming) << "the rocket flies on unguided";
    // Once jammed, the seeker aims at a point off its old course. The direction to that point is
    // compared with +z, and the limits are 5 and 35 degrees in radians.
    const Vec3 away = Vec3::Normalized(seeker->GetAimPoint() - rocket->GetPosition());
    const float turned = Vec3::AngleBetween(away, Vec3::AxisZ);
    EXPECT_GE(turned, 0.0872f);
    EXPECT_LE(turned, 0.6109f);

    // An anti-missile system shoots the rocket down: its detonator goes off at once as destroyed.
    RocketCarcass* second = Build("homing", "impact", MakePilot(), {10, 0, 0}, Vec3::AxisZ, 0.0f, target);
    auto* ams = MakeModule<FlightAMSModule>("ams");
    // Far above this second seeker's resistance, which is 50 x 0.8 = 40 as no perks apply.
    ams->SetJammerPower(500.0f);
    ams->EnableFlightMode();
    ASSERT_EQ(1, ShipCarcass::AttachModule(ams, target, "", 0, 0));
    EXPECT_EQ(1, MissileJamming::TryJam(*target, *static_cast<RocketSeeker*>(second->GetSeeker())));
    EXPECT_EQ(1, second->IsDestroyed());
    // With no life left the detonator doesn't wait for an impact.
    EXPECT_EQ(0.0f, static_cast<RocketDetonator*>(second->GetDetonator())->GetTimeToLive());
}

TEST_F(RocketsTest, AMissileTheFlightCoversIsLeftToTheFlightsAntiMissileSystems) {
    Corvette* target = ArmedShip({0.0f, 0.0f, 150.0f}, nullptr);
    auto* jammer = MakeModule<JammerModule>("jammer");
    // Against a resistance of 40 even the worst roll, 1000 + 10 - 29, succeeds, so whether the
    // rocket is turned away depends only on the flight's answer.
    jammer->SetJammerPower(1000.0f);
    ASSERT_EQ(1, ShipCarcass::AttachModule(jammer, target, "", 0, 0));
    // Covered first, then not, each with a new rocket, since a jammed seeker stops homing.
    for (int32_t covered : {1, 0}) {
        RocketCarcass* rocket = Build("homing", "impact", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, target);
        ASSERT_NE(nullptr, rocket);
        auto* seeker = static_cast<HomingSeeker*>(rocket->GetSeeker());
        rocketHooks.flightCovers = covered;
        rocketHooks.flightCoverAsks = 0;
        // The result is 1 when the flight covers the missile and 0 when it is left to the ship's
        // own jammers, even if these succeed. A caller can't read it as "the rocket was jammed".
        EXPECT_EQ(covered, MissileJamming::TryJam(*target, *seeker));
        EXPECT_EQ(1, rocketHooks.flightCoverAsks);
        // Covered, the ship's own jammers are not tried; otherwise they turn the rocket away.
        EXPECT_EQ(covered ? HomingSeeker::kHoming : 0, seeker->GetFlags() & HomingSeeker::kHoming);
    }
}

TEST_F(RocketsTest, RocketsAndTheirPartsKeepTheirFormsAcrossASave) {
    // Loaded pointers wait in this table until ResolvePending, so it has to exist before the first
    // LoadState.
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    RocketCarcass* rocket = Build("homing", "near", MakePilot(), Vec3::Zero, Vec3::AxisZ, 0.0f, nullptr);
    ASSERT_NE(nullptr, rocket);
    // One frame of flight, so what is saved is the state of a rocket under way and not that of a
    // new one.
    Frame(kRocketStep);
    for (GameObject* object :
         {static_cast<GameObject*>(rocket), rocket->GetDetonator(), rocket->GetSeeker()}) {
        MemoryStream stream;
        ASSERT_EQ(1, object->SaveState(stream));
        const int size = stream.GetSize();
        // The copy is made from the class id alone, as a loader would do it, so each of the three
        // classes must be registered.
        auto* copy = static_cast<GameObject*>(ClassRegistry::CreateInstance(*object->GetClassID()));
        ASSERT_NE(nullptr, copy);
        ASSERT_EQ(1, copy->LoadState(stream)) << copy->GetClassName().Text();
        // Loading must consume exactly what saving wrote: a rest would mean a member that is
        // written but not read.
        EXPECT_EQ(0, stream.GetSize()) << copy->GetClassName().Text();
        GamePointer::ResolvePending();
        // Saves into the stream just emptied, after the pointers are resolved, so its size can be
        // compared directly with that of the first save.
        ASSERT_EQ(1, copy->SaveState(stream));
        EXPECT_EQ(size, stream.GetSize()) << copy->GetClassName().Text();
        copy->DeleteThis();
    }
    delete g_PendingPointerTable;
    // Set back to null so that nothing later takes the deleted table for a live one.
    g_PendingPointerTable = nullptr;
}

}  // namespace
