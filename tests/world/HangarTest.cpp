// The hangar's traffic control: the docking queue and the gate lent to one ship at a time, holding points and
// launch targets from the dispatcher's script functions, launches one by one through the exit point, the
// stale queue of the player's mothership, and the stream form.
#include <gtest/gtest.h>

#include "HangarFixture.h"

namespace {

class HangarTest : public HangarFixture {};

TEST_F(HangarTest, TheGateGoesToTheFirstOfTheQueueAlone) {
    HangarImplementation hangar(MakeCarrier());
    UniqID first;
    UniqID second;
    hangar.EnqueueForDocking(first);
    hangar.EnqueueForDocking(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(2, hangar.GetQueueLength());
    // Not first: refused even with the gate free.
    EXPECT_EQ(0, hangar.AcquireGate(second));
    EXPECT_EQ(0, hangar.IsGateBusy());
    EXPECT_EQ(1, hangar.AcquireGate(first));
    EXPECT_EQ(1, hangar.IsGateBusy());
    EXPECT_EQ(0, hangar.AcquireGate(first));  // already held

    // A ticket that does not hold the gate cannot free it.
    ClearLog();
    hangar.FreeGate(second);
    EXPECT_NE(std::string::npos, Logged().find("\xCD\xE0\xF8\xEB\xE8\xF1\xFC \xF3\xEC\xED\xE8\xEA\xE8"));
    EXPECT_EQ(first.Get(), hangar.GetGateOwner().Get());

    // Leaving the queue frees the gate; the next ship may take it.
    hangar.LeaveDockingQueue(first);
    EXPECT_EQ(0, hangar.IsGateBusy());
    EXPECT_EQ(1, hangar.GetQueueLength());
    EXPECT_EQ(1, hangar.AcquireGate(second));
    hangar.LeaveDockingQueue(second);
    hangar.LeaveDockingQueue(second);  // absent: nothing
    EXPECT_EQ(0, hangar.GetQueueLength());
    EXPECT_EQ(0, hangar.AcquireGate(second));  // an empty queue lends nothing
}

TEST_F(HangarTest, HoldingPointsComeFromTheDispatcherInTheCarriersFrame) {
    HangarImplementation hangar(MakeCarrier({100.0f, 0.0f, 0.0f}));
    UniqID tickets[3];
    for (UniqID& ticket : tickets) hangar.EnqueueForDocking(ticket);
    Vec3 point;
    hangar.GetQueuePoint(point, tickets[2]);
    // The dispatcher names the functions once; the holding-point function gets the index 2.
    ASSERT_GE(scripts.calls.size(), 3u);
    EXPECT_EQ("TESTDISPATCHER", scripts.calls[0].name);
    EXPECT_EQ("DispatcherValue", scripts.calls[1].name);
    EXPECT_EQ("QueuePoint", scripts.calls.back().name);
    EXPECT_EQ(2.0, scripts.calls.back().arguments.at(0).number);
    EXPECT_FLOAT_EQ(120.0f, point.x);
    EXPECT_FLOAT_EQ(50.0f, point.z);
    EXPECT_EQ(7.5f, hangar.GetDispatcherValue());
    EXPECT_EQ(1, hangar.IsDispatcherLoaded());
    EXPECT_STREQ("LaunchTarget", hangar.GetLaunchTargetFunction().Text());

    // A ticket not in the queue gets the zero vector and a logged error.
    ClearLog();
    UniqID stranger;
    stranger.Generate();
    hangar.GetQueuePoint(point, stranger);
    EXPECT_EQ(0.0f, point.x);
    EXPECT_NE(std::string::npos, Logged().find("(ERROR)"));
}

TEST_F(HangarTest, GatePointsAndDepthsAreTheCarrierMeshsPoints) {
    HangarImplementation hangar(MakeCarrier({100.0f, 0.0f, 0.0f}));
    Vec3 entry;
    Vec3 exit;
    hangar.GetEntryPoint(entry);
    hangar.GetExitPoint(exit);
    EXPECT_FLOAT_EQ(100.0f, entry.x);
    EXPECT_FLOAT_EQ(-2.0f, entry.z);
    EXPECT_FLOAT_EQ(4.0f, exit.z);
    EXPECT_FLOAT_EQ(1.5f, hangar.GetEntryHalfDepth());
    EXPECT_FLOAT_EQ(1.0f, hangar.GetExitHalfDepth());
    EXPECT_EQ(1, hangar.IsValidated());
}

TEST_F(HangarTest, AHangarWithoutCarrierOrDispatcherAnswersNeutrally) {
    const char* noDispatcher = "\xEB\xE8\xE1\xEE \xE7\xE0\xE4\xE0\xED\xFB \xED\xE5\xE2\xE5\xF0\xED\xFB\xE5";
    const char* noCarrier = "\xED\xF3\xEB\xE5\xE2\xEE\xE9 \xF3\xEA\xE0\xE7\xE0\xF2\xE5\xEB\xFC";
    HangarImplementation orphan(nullptr);
    Vec3 point{1.0f, 1.0f, 1.0f};
    orphan.GetEntryPoint(point);
    EXPECT_EQ(0.0f, point.x);
    EXPECT_EQ(0.0f, orphan.GetExitHalfDepth());
    EXPECT_EQ(0, orphan.LoadDispatcher());
    EXPECT_NE(std::string::npos, Logged().find(noCarrier));

    ClearLog();
    HangarImplementation plain(MakeCarrier(Vec3::Zero, "nodispatcher"));
    plain.GetExitPoint(point);
    EXPECT_EQ(0, plain.IsValidated());
    EXPECT_NE(std::string::npos, Logged().find(noDispatcher));
    EXPECT_EQ(0, plain.LoadDispatcher());
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(HangarTest, ShipsLeaveOneByOneThroughTheExitWhileTheGateIsFree) {
    SpaceCarcass* carrier = MakeCarrier({100.0f, 0.0f, 0.0f});
    HangarImplementation hangar(carrier);
    Interceptor* first = MakeFighter("first");
    Interceptor* second = MakeFighter("second");
    first->SetEnabled(0, 1);
    hangar.AddToLaunchQueue(first);
    hangar.AddToLaunchQueue(second);
    hangar.AddToLaunchQueue(first);  // listed once
    ASSERT_EQ(2u, hangar.GetLaunchList().size());

    // While a ship holds the gate nothing leaves, and the timer stands.
    UniqID ticket;
    hangar.EnqueueForDocking(ticket);
    ASSERT_EQ(1, hangar.AcquireGate(ticket));
    for (int i = 0; i < 10; ++i) hangar.Update(0.5f);
    EXPECT_EQ(1.0f, hangar.GetLaunchTimer());
    hangar.LeaveDockingQueue(ticket);

    // The timer starts at 1 s: the first ship leaves on the second half-second, the doors asked open first.
    hangar.Update(0.5f);
    EXPECT_EQ(1, carrierHooks.doorRequests);
    EXPECT_EQ(2u, hangar.GetLaunchList().size());
    hangar.Update(0.5f);
    ASSERT_EQ(1u, hangar.GetLaunchList().size());
    EXPECT_EQ(second, hangar.GetLaunchList()[0]);
    EXPECT_EQ(2.0f, hangar.GetLaunchTimer());  // takeOff_time
    EXPECT_FLOAT_EQ(100.0f, first->GetPosition().x);
    EXPECT_FLOAT_EQ(4.0f, first->GetPosition().z);
    EXPECT_EQ(1, first->IsEnabled());
    EXPECT_EQ(0, first->IsCollidable());
    EXPECT_EQ(1, first->IsLaunchGuardOn());
    // The whole body leaves along the gate at the take-off speed.
    first->GetBody().Step(0.01f);
    EXPECT_NEAR(30.0f, first->GetBodyVelocity().z, 0.5f);
    EXPECT_NEAR(0.0f, first->GetBodyVelocity().x, 0.01f);
    ASSERT_FALSE(scripts.calls.empty());
    EXPECT_EQ("LaunchTarget", scripts.calls.back().name);

    // The second ship 2 seconds later.
    for (int i = 0; i < 3; ++i) hangar.Update(0.5f);
    EXPECT_EQ(1u, hangar.GetLaunchList().size());
    hangar.Update(0.5f);
    EXPECT_TRUE(hangar.GetLaunchList().empty());
    EXPECT_FLOAT_EQ(4.0f, second->GetPosition().z);
}

// A ship destroyed on the list no longer holds back the ships behind it.
TEST_F(HangarTest, ADestroyedShipOnTheLaunchListIsDroppedAndTheNextLeaves) {
    HangarImplementation hangar(MakeCarrier());
    Interceptor* lost = MakeFighter("lost");
    Interceptor* next = MakeFighter("next");
    hangar.AddToLaunchQueue(lost);
    hangar.AddToLaunchQueue(next);
    lost->DeleteThis();
    hangar.Update(1.0f);
    EXPECT_TRUE(hangar.GetLaunchList().empty());
    EXPECT_FLOAT_EQ(4.0f, next->GetPosition().z);
    EXPECT_EQ(1, next->IsEnabled());
}

TEST_F(HangarTest, APilotOnTheLaunchListIsInSpaceAgain) {
    HangarImplementation hangar(MakeCarrier());
    Interceptor* fighter = MakeFighter();
    auto* pilot = new GameObject();
    fighter->SetPilot(pilot);
    carrierHooks.inBase[pilot] = 1;
    hangar.AddToLaunchQueue(fighter);
    EXPECT_EQ(0, carrierHooks.inBase[pilot]);
}

TEST_F(HangarTest, TheMothershipsQueueIsEmptiedWhenFewerPilotsFlyToIt) {
    SpaceCarcass* carrier = MakeCarrier();
    HangarImplementation hangar(carrier);
    EXPECT_EQ(1, hangar.CheckQueue());  // empty
    UniqID a;
    UniqID b;
    hangar.EnqueueForDocking(a);
    hangar.EnqueueForDocking(b);
    hangar.AcquireGate(a);
    // Another carrier's queue is left alone.
    EXPECT_EQ(0, hangar.CheckQueue());
    carrierHooks.mothership = carrier;
    carrierHooks.comingToHangar = 2;
    EXPECT_EQ(0, hangar.CheckQueue());
    EXPECT_EQ(0, carrierHooks.recalls);
    carrierHooks.comingToHangar = 1;
    EXPECT_EQ(1, hangar.CheckQueue());
    EXPECT_EQ(1, carrierHooks.recalls);
    EXPECT_EQ(0, hangar.GetQueueLength());
    EXPECT_EQ(0, hangar.IsGateBusy());
}

// The carrier's slots and its traffic together: a fighter docked in a slot rests linked to the carrier; put
// on the launch list it leaves the slot, and the carrier's own update sends it out through the gate.
TEST_F(HangarTest, ACarrierLaunchesADockedFighterThroughItsGate) {
    BigShip* carrier = MakeBigShip();
    Interceptor* fighter = MakeFighter();
    fighter->SetPilot(new GameObject());
    ASSERT_EQ(1, carrier->GetHangar().PlaceShip(1, fighter, 1));
    EXPECT_EQ(carrier, fighter->GetCarrier());
    EXPECT_EQ(0, fighter->IsEnabled());

    ASSERT_EQ(1, carrier->GetHangar().LaunchShip(1));
    EXPECT_EQ(nullptr, carrier->GetHangar().GetShip(1));
    HangarImplementation* hangar = carrier->GetHangar().GetImplementation();
    ASSERT_EQ(1u, hangar->GetLaunchList().size());
    for (int frame = 0; frame < 45; ++frame) Frame();
    EXPECT_TRUE(hangar->GetLaunchList().empty());
    EXPECT_EQ(nullptr, fighter->GetCarrier());
    EXPECT_EQ(1, fighter->IsEnabled());
    EXPECT_GT(fighter->GetPosition().z, 4.0f);
    EXPECT_GT(fighter->GetBodyVelocity().z, 25.0f);
}

// A fighter docked again while it waits on the launch list stays in its slot: the launch it waited for is
// called off, so it is never in space and in the hangar at once.
TEST_F(HangarTest, AFighterDockedBeforeItsLaunchStaysDocked) {
    BigShip* carrier = MakeBigShip();
    Interceptor* fighter = MakeFighter();
    fighter->SetPilot(new GameObject());
    BigShipHangar& slots = carrier->GetHangar();
    ASSERT_EQ(1, slots.PlaceShip(1, fighter, 1));
    ASSERT_EQ(1, slots.LaunchShip(1));
    ASSERT_EQ(1, slots.PlaceShip(0, fighter, 1));
    EXPECT_TRUE(slots.GetImplementation()->GetLaunchList().empty());
    for (int frame = 0; frame < 45; ++frame) Frame();
    EXPECT_EQ(fighter, slots.GetShip(0));
    EXPECT_EQ(carrier, fighter->GetCarrier());
    EXPECT_EQ(0, fighter->IsEnabled());
    EXPECT_EQ(0, fighter->IsLaunchGuardOn());
}

// A carrier holds still while a ship flies through its gate.
TEST_F(HangarTest, ACarriersEnginesWaitForItsGate) {
    BigShip* carrier = MakeBigShip();
    HangarImplementation* hangar = carrier->GetHangar().GetImplementation();
    UniqID ticket;
    hangar->EnqueueForDocking(ticket);
    carrier->SetEnginePower(1.0f);
    carrier->ApplyThrust({0.0f, 0.0f, 100.0f});
    EXPECT_EQ(0.0, carrier->GetBody().GetImpulse(0).z) << "a queue not yet settled";
    EXPECT_EQ(0.0f, carrier->GetEngineSoundTarget()) << "the engines, their sound too, are held";
    hangar->LeaveDockingQueue(ticket);
    carrier->ApplyThrust({0.0f, 0.0f, 100.0f});
    EXPECT_LT(0.0, carrier->GetBody().GetImpulse(0).z);
}

TEST_F(HangarTest, TheStreamFormRoundTripsByteForByte) {
    HangarImplementation hangar(MakeCarrier());
    Interceptor* first = MakeFighter("first");
    Interceptor* second = MakeFighter("second");
    UniqID a;
    UniqID b;
    hangar.EnqueueForDocking(a);
    hangar.EnqueueForDocking(b);
    hangar.AcquireGate(a);
    hangar.AddToLaunchQueue(first);
    hangar.AddToLaunchQueue(second);
    hangar.GetDispatcherValue();
    hangar.Update(0.25f);
    hangar.LeaveDockingQueue(a);
    hangar.AcquireGate(b);

    MemoryStream stream;
    ASSERT_EQ(1, hangar.SaveState(stream));
    const std::vector<uint8_t> saved = Bytes(stream);
    MemoryStream input;
    input.Write(saved.data(), static_cast<int>(saved.size()));
    PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
    g_PendingPointerTable = &table;
    HangarImplementation loaded(MakeCarrier());
    ASSERT_EQ(1, loaded.LoadState(input));
    GamePointer::ResolvePending();
    g_PendingPointerTable = nullptr;
    EXPECT_EQ(1, loaded.GetQueueLength());
    EXPECT_EQ(b.Get(), loaded.GetGateOwner().Get());
    ASSERT_EQ(2u, loaded.GetLaunchList().size());
    EXPECT_EQ(first, loaded.GetLaunchList()[0]);
    EXPECT_EQ(7.5f, loaded.GetDispatcherValue());
    MemoryStream again;
    ASSERT_EQ(1, loaded.SaveState(again));
    EXPECT_EQ(saved, Bytes(again));

    // Every cut of the form fails the load.
    for (size_t cut = 0; cut < saved.size(); cut += 3) {
        MemoryStream damaged;
        damaged.Write(saved.data(), static_cast<int>(cut));
        HangarImplementation broken(nullptr);
        EXPECT_EQ(0, broken.LoadState(damaged)) << cut;
    }
}

}  // namespace
