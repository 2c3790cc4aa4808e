// The used-up modules (engine booster, limited repairer, weapon booster): activation, their effect while
// they work, expiry, and consumption by the hangar notification; the rescue pod's pilot, name, fate and
// forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeaponFixture.h"
#include "core/MemoryStream.h"
#include "crew/FakeScripts.h"
#include "modules/LimitedModules.h"

namespace {

// Half steps are exact in binary, so remaining times such as 2.0 - 0.5 = 1.5 can be compared with
// EXPECT_EQ.
constexpr float kStep = 0.5f;

// Answers the same callsign whichever object is asked, so a test can tell a text that came from
// the hooks ("Falcon") from the pilot's own name ("hero").
class PodHooks : public ShipHooks {
public:
    String GetPilotCallsign(GameObject&) override { return String("Falcon"); }
};

class LimitedModulesTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        // Installed after the base set-up, so these hooks are the ones in force during the test.
        WorldHooks::Install(&podHooks);
    }

    template <class T>
    T* Fitted(T* module, ShipCarcass* ship) {
        // A refused attachment is recorded as a failure, yet the module is still returned and the
        // test goes on.
        EXPECT_EQ(1, ShipCarcass::AttachModule(module, ship, "", 0, 0));
        return module;
    }

    // Being fitted is read from the carcass pointer, which has to be null again once a module is
    // detached or used up.
    static int32_t IsFitted(BaseModule& module) { return module.GetCarcass() != nullptr; }

    // What docking hands the ship's modules.
    void PlaceToHangar(ShipCarcass& ship) {
        const CommandPlaceToHangarNotification command;
        EXPECT_EQ(0, ship.PostCommand(&command)) << "not a kind of the ship's own";
        // The ship itself answers 0 to this kind, so reaching its modules takes this separate
        // call.
        ShipCarcass::PostToModules(ship, command);
    }

    // Install receives the address, so the object lives in the fixture and lasts as long as the
    // test.
    PodHooks podHooks;
};

TEST_F(LimitedModulesTest, AWeaponBoosterAddsItsBonusOnceWhileItWorks) {
    Corvette* ship = ArmedShip(Vec3::Zero, nullptr);
    auto* booster = MakeModule<WeaponBoosterModule>("booster");
    booster->rate_of_fire_increase.Set(50.0f);
    booster->boost_time.Set(2.0f);
    // The boost time is set before this call, and the countdown is then seen to run from 2.
    booster->InitInstance();
    ASSERT_NE(nullptr, booster->GetLimitedUseInterface());
    booster->Activate();
    EXPECT_EQ(0, booster->IsActive()) << "only on a ship";
    Fitted(booster, ship);
    LimitedUse* use = booster->GetLimitedUseInterface();
    // Two calls must leave a bonus of 50, not 100: activating a working booster adds nothing.
    use->Activate();
    use->Activate();
    EXPECT_EQ(1, use->IsActive());
    EXPECT_EQ(50.0f, ship->GetRateOfFireBonus()) << "twice activated, added once";
    Frame(kStep);
    EXPECT_EQ(1.5f, use->GetRemainingTime());
    EXPECT_EQ(2.0f, use->GetDuration());
    // Taken off, the bonus ends and the time left stays.
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, booster));
    EXPECT_EQ(0.0f, ship->GetRateOfFireBonus());
    EXPECT_EQ(0, booster->IsActive());
    EXPECT_EQ(1.5f, booster->GetRemainingTime());
    Fitted(booster, ship);
    booster->Activate();
    // The condition is never true, so the four steps all run. The 1.5 left is used up by the
    // third, and the kept remainder is what counts, not a fresh 2.0.
    RunUntil(4, kStep, [] { return false; });
    EXPECT_EQ(1, booster->IsDeleted()) << "spent";
    EXPECT_EQ(0.0f, ship->GetRateOfFireBonus());

    // With no time at all it still works for one update.
    auto* brief = MakeModule<WeaponBoosterModule>("brief");
    // Neither a boost time nor InitInstance here: the bonus lasts from Activate to the end of the
    // next frame.
    brief->rate_of_fire_increase.Set(20.0f);
    Fitted(brief, ship);
    brief->Activate();
    EXPECT_EQ(20.0f, ship->GetRateOfFireBonus());
    Frame(kStep);
    EXPECT_EQ(1, brief->IsDeleted());
    EXPECT_EQ(0.0f, ship->GetRateOfFireBonus());
}

TEST_F(LimitedModulesTest, AnEngineBoosterRaisesTheSpeedOnlyWhileActiveAndFitted) {
    Corvette* ship = ArmedShip(Vec3::Zero, nullptr);
    ship->max_speed.Set(40.0f);
    auto* booster = MakeModule<LimitedEngineBoosterModule>("engine");
    booster->moving_force_ratio.Set(1.5f);
    booster->boost_time.Set(1.0f);
    booster->InitInstance();
    // Unlike the weapon booster, this one keeps an activation made before fitting: there is no
    // second Activate, yet the value is 1.5 as soon as it is on the ship.
    booster->Activate();
    Frame(kStep);
    EXPECT_EQ(1.0f, booster->GetRemainingTime()) << "not fitted: the time stays";
    Fitted(booster, ship);
    EXPECT_EQ(1.5f, booster->GetValue());
    Frame(kStep);
    EXPECT_EQ(0.5f, booster->GetRemainingTime());
    // The first of the three steps uses the last 0.5; the others show that nothing goes wrong
    // afterwards.
    RunUntil(3, kStep, [] { return false; });
    EXPECT_EQ(1, booster->IsDeleted());
    EXPECT_EQ(0, IsFitted(*booster));

    // Fitted with no time, it goes at its first update even if never switched on.
    auto* empty = MakeModule<LimitedEngineBoosterModule>("empty");
    Fitted(empty, ship);
    EXPECT_EQ(1.0f, empty->GetValue()) << "inactive: no boost";
    Frame(kStep);
    EXPECT_EQ(1, empty->IsDeleted());
}

TEST_F(LimitedModulesTest, ALimitedRepairerMendsUntilItsLimitEvenAtFullHealth) {
    Corvette* ship = ArmedShip(Vec3::Zero, nullptr);
    // Leaves 10 points to mend, less than the repairer could restore in its working time.
    ship->SetCurrentHitPoints(90.0f);
    auto* repairer = MakeModule<LimitedRepairerModule>("repairer");
    repairer->SetRepairmentSpeed(4.0f);
    repairer->SetRepairmentLimit(5.0f);
    repairer->InitInstance();
    Fitted(repairer, ship);
    Frame(kStep);
    EXPECT_EQ(90.0f, ship->GetCurrentHitPoints()) << "inactive";
    repairer->Activate();
    // Four steps of 0.5 at speed 4 mend 8 points: 90 becomes 98.
    RunUntil(4, kStep, [] { return false; });
    EXPECT_EQ(98.0f, ship->GetCurrentHitPoints());
    // Another 8 would make 106, but the health stops at 100. Four of the five units of working
    // time are now used.
    RunUntil(4, kStep, [] { return false; });
    EXPECT_EQ(100.0f, ship->GetCurrentHitPoints());
    // The ship counts its working repairers: 1 while this one runs, and 0 again once it is gone.
    EXPECT_EQ(1, ship->GetRepairCount()) << "still working at full health";
    // The limit of 5 measures working time, not points mended, since 8 points had already been
    // restored with the repairer still running. This run passes it.
    RunUntil(4, kStep, [] { return false; });
    EXPECT_EQ(1, repairer->IsDeleted());
    EXPECT_EQ(0, ship->GetRepairCount());
}

TEST_F(LimitedModulesTest, DockingConsumesOnlyModulesSwitchedOnOrSpent) {
    Corvette* ship = ArmedShip(Vec3::Zero, nullptr);
    auto* idle = MakeModule<LimitedRepairerModule>("idle");
    idle->SetRepairmentLimit(5.0f);
    idle->InitInstance();
    auto* working = MakeModule<LimitedRepairerModule>("working");
    working->SetRepairmentLimit(5.0f);
    working->InitInstance();
    Fitted(idle, ship);
    Fitted(working, ship);
    EXPECT_NE(0u, ship->GetAcceptMask() & CommandPlaceToHangarNotification::kKind);
    // No frame runs in this test, so the module is consumed for being switched on and not because
    // its time ran out.
    working->Activate();
    PlaceToHangar(*ship);
    EXPECT_EQ(0, idle->IsDeleted());
    EXPECT_EQ(1, IsFitted(*idle));
    EXPECT_EQ(1, working->IsDeleted());
    EXPECT_EQ(0, IsFitted(*working));
    // Off a ship the repairer ignores the notification.
    auto* loose = MakeModule<LimitedRepairerModule>("loose");
    loose->Activate();
    const CommandPlaceToHangarNotification command;
    // The command is accepted with 1 even though it has no effect on a module without a carcass.
    EXPECT_EQ(1, loose->PostCommand(&command));
    EXPECT_EQ(0, loose->IsDeleted());
}

TEST_F(LimitedModulesTest, TheScriptDecidesTheFateOfARescuedPilot) {
    auto* pod = MakeModule<RescuePodModule>("rescuePod");
    auto* pilot = new GameObject();
    pilot->GenerateUniqID();
    pilot->SetName("hero");
    pod->SetPilot(pilot);
    EXPECT_STREQ("Falcon", pod->GetShortName().Text());
    EXPECT_STREQ("hero", pod->GetPilotName().Text());
    EXPECT_STREQ("Falcon", pod->GetPilotCallsign().Text());

    // The full form carries the pilot; the copy binds it again after the load.
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    MemoryStream stream;
    ASSERT_EQ(1, pod->SaveState(stream));
    auto* copy = new RescuePodModule();
    ASSERT_EQ(1, copy->LoadState(stream));
    GamePointer::ResolvePending();
    delete g_PendingPointerTable;
    g_PendingPointerTable = nullptr;
    EXPECT_EQ(pilot, copy->GetPilot());
    EXPECT_STREQ("Falcon", copy->GetPilotCallsign().Text());
    // Deleting a pod decides its pilot's fate, so the copy lets go of the pilot first; the
    // original pod still needs him.
    copy->ClearPilot();
    copy->DeleteThis();

    {
        // The block ends this fake before the next one is made, so the later call count starts
        // from nothing.
        FakeScripts scripts;
        // An answer of 1.0 keeps the pilot, while 0.0 further down deletes him along with the pod.
        scripts.Answer("Case_RescuePodDestruction", 1.0);
        pod->DeleteThis();
        EXPECT_EQ((std::vector<std::string>{"Case_RescuePodDestruction"}), scripts.calls);
        EXPECT_EQ(0, pilot->IsDeleted()) << "rescued";
    }
    auto* second = MakeModule<RescuePodModule>("rescuePod");
    second->SetPilot(pilot);
    FakeScripts scripts;
    scripts.Answer("Case_RescuePodDestruction", 0.0);
    second->DeleteThis();
    EXPECT_EQ(1, pilot->IsDeleted()) << "lost with the pod";
    // A pod whose pilot is gone asks nothing.
    auto* third = MakeModule<RescuePodModule>("rescuePod");
    // The pilot was deleted with the second pod, so this pod finds none and its pilot name is
    // empty.
    third->SetPilot(pilot);
    EXPECT_STREQ("", third->GetPilotName().Text());
    third->DeleteThis();
    // The one call is the second pod's; the third added none.
    EXPECT_EQ(1u, scripts.calls.size());
}

}  // namespace
