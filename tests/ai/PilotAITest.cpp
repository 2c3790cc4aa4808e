// The pilot's AI: made through the class table for every pilot in a ship, the dispatch of every command kind,
// the books of attackers and chasers, the hostility a shot starts, the frame update and the saved form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "AIFixture.h"
#include "ai/tasks/RememberedTarget.h"
#include "core/ClassRegistry.h"
#include "core/MainINI.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "crew/teams/DiplomacyManager.h"

namespace {

class PilotAITest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        blue = Flight("Blue", "BlueWing", {"Ace", "Plain"});
        red = Flight("Red", "RedWing", {"Hero"});
        base = Flight("Blue", "Carriers", {"Plain"}, "carrier");
        lead = AI(blue, 0);
        wing = AI(blue, 1);
        enemy = red->GetLeaderShip();
        carrier = base->GetLeaderShip();
        gone = RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"));
        gone->DeleteThis();
    }

    uint32_t PilotID(ShipFlight* flight) const { return flight->GetLeaderPilot()->GetObjectUniqID(); }

    ShipFlight* blue = nullptr;
    ShipFlight* red = nullptr;
    ShipFlight* base = nullptr;
    PilotAI* lead = nullptr;
    PilotAI* wing = nullptr;
    ShipCarcass* enemy = nullptr;
    ShipCarcass* carrier = nullptr;
    ShipCarcass* gone = nullptr;
};

TEST_F(PilotAITest, EveryPilotInAShipGetsItsAIThroughTheClassTable) {
    ASSERT_NE(nullptr, lead);
    EXPECT_EQ(PilotAI::kClassID, *lead->GetClassID());
    EXPECT_EQ(blue->GetLeaderShip(), lead->GetShip());
    EXPECT_EQ(Stand::kClassID, lead->GetCurrentStrategyID());
    EXPECT_EQ(0xF7FFFBD9u, lead->GetAcceptMask());
    // The registry makes the AI and the two strategies that have creators, and nothing for the others.
    std::unique_ptr<Serializable> made(ClassRegistry::CreateInstance(PilotAI::kClassID));
    EXPECT_NE(nullptr, dynamic_cast<PilotAI*>(made.get()));
    EXPECT_EQ(nullptr, ClassRegistry::CreateInstance(ActLikeMe::kClassID));
    for (int32_t id : {ComeToPortal::kClassID, ComeToTradeStation::kClassID}) {
        std::unique_ptr<Serializable> strategy(ClassRegistry::CreateInstance(id));
        ASSERT_NE(nullptr, strategy) << id;
        EXPECT_TRUE(strategy->Is_A(Strategy::kClassID));
        EXPECT_EQ(0, static_cast<Strategy*>(strategy.get())->IsValid()) << "no owner yet";
    }
    // Strategies are tasks and strategies; the AI is neither.
    for (int32_t id : {126, 127, 128, 129, 131, 132, 133, 134, 135, 136, 137, 154, 155, 158, 159}) {
        Strategy* strategy = lead->FindStrategy(id);
        ASSERT_NE(nullptr, strategy) << id;
        EXPECT_EQ(id, *strategy->GetClassID());
        EXPECT_TRUE(strategy->Is_A(Task::kClassID) && strategy->Is_A(Strategy::kClassID)) << id;
        EXPECT_TRUE(strategy->IsValid()) << id;
    }
    EXPECT_FALSE(lead->Is_A(Task::kClassID));
    EXPECT_EQ(nullptr, lead->FindStrategy(130));
    EXPECT_EQ(0, ClassRegistry::IsKindOf(143, Strategy::kClassID)) << "a tactic is no strategy";
}

// Each command kind: what the receiving AI answers, which strategy is current afterwards, and which copy
// waits in its queue (0 for none).
TEST_F(PilotAITest, EveryCommandKindIsDispatched) {
    ShipCarcass* own = lead->GetShip();
    const uint32_t foe = PilotID(red);
    PilotAI* carrierAI = AI(base, 0);
    struct Case {
        const char* name;
        PilotAI* ai;
        std::function<Command*()> make;
        int result;
        int32_t strategy;
        uint32_t queued;
    } cases[] = {
        {"move", lead,
         [] {
             return new CommandManeuver({1, 2, 3}, 1);
         },
         1, Move::kClassID, 0},
        {"attack", lead, [&] { return new CommandAttack(enemy); }, 1, Destruction::kClassID,
         CommandAttack::kKind},
        {"attack the own ship", lead, [&] { return new CommandAttack(own); }, 1, Stand::kClassID, 0},
        {"attack the gone", lead, [&] { return new CommandAttack(gone); }, 1, Stand::kClassID, 0},
        {"attack nothing", lead, [] { return new CommandAttack(nullptr); }, 1, Stand::kClassID, 0},
        {"collide", lead, [] { return new CommandCollide(); }, 1, Stand::kClassID, 0},
        {"stop", lead, [] { return new CommandStop(0); }, 1, Stand::kClassID, 0},
        {"patrol", lead,
         [] {
             return new CommandRoundPatrol({{1, 0, 0}, {2, 0, 0}}, 1);
         },
         1, Patrol::kClassID, 0},
        {"come to the carrier", lead, [&] { return new CommandComeToHangar(carrier); }, 1,
         ComeToHangar::kClassID, 0},
        {"come to the gone", lead, [&] { return new CommandComeToHangar(gone); }, 1, Stand::kClassID, 0},
        {"a big ship into itself", carrierAI, [&] { return new CommandComeToHangar(carrier); }, 1,
         Stand::kClassID, 0},
        {"a fighter into itself", lead, [&] { return new CommandComeToHangar(own); }, 1,
         ComeToHangar::kClassID, 0},
        {"dock a wingman", carrierAI, [&] { return new CommandDockWingman(carrier); }, 1, Stand::kClassID, 0},
        {"dock a wingman in the carrier", lead, [&] { return new CommandDockWingman(carrier); }, 1,
         DockWingman::kClassID, 0},
        {"shot at", lead, [&] { return new CommandIShootYou(foe); }, 1, Stand::kClassID,
         CommandIShootYou::kKind},
        {"left", lead, [&] { return new CommandILeaveYou(foe); }, 1, Stand::kClassID, 0},
        {"chased", lead, [&] { return new CommandChaseSwitch(1, foe); }, 1, Stand::kClassID, 0},
        {"role leader", wing, [] { return new CommandFlightShipTaskSwitch(1); }, 1, Stand::kClassID, 0},
        {"role attack", wing, [] { return new CommandFlightShipTaskSwitch(2); }, 1, ActLikeMe::kClassID, 0},
        {"role defence", wing, [] { return new CommandFlightShipTaskSwitch(3); }, 1, Defend::kClassID, 0},
        {"role to base", wing, [] { return new CommandFlightShipTaskSwitch(4); }, 1, Stand::kClassID, 0},
        {"role stealth", wing, [] { return new CommandFlightShipTaskSwitch(5); }, 1, Cloaking::kClassID, 0},
        {"role missile defence", wing, [] { return new CommandFlightShipTaskSwitch(6); }, 1,
         MissileDefence::kClassID, 0},
        {"role repair", wing, [] { return new CommandFlightShipTaskSwitch(7); }, 1, Repair::kClassID, 0},
        {"no role", wing, [] { return new CommandFlightShipTaskSwitch(9); }, 1, Stand::kClassID, 0},
        {"attacked", lead, [&] { return new CommandAttackNotify(foe); }, 1, Stand::kClassID,
         CommandDefend::kKind},
        {"support me", wing, [&] { return new CommandSupportMe(enemy); }, 1, Stand::kClassID,
         CommandSupportMe::kKind},
        {"stop support", wing, [] { return new CommandStopSupport(); }, 1, Stand::kClassID,
         CommandStopSupport::kKind},
        {"defend", wing, [&] { return new CommandDefend(foe); }, 1, Stand::kClassID, CommandDefend::kKind},
        {"ambush", wing, [] { return new CommandAmbush(); }, 1, Stand::kClassID, CommandAmbush::kKind},
        {"rocket attack", lead, [&] { return new CommandAttackMissle(enemy); }, 1, LongRangeAttack::kClassID,
         CommandAttackMissle::kKind},
        {"rocket attack on the own ship", lead, [&] { return new CommandAttackMissle(own); }, 1,
         Stand::kClassID, 0},
        {"support with rockets", wing, [&] { return new CommandSupportAttackMissile(enemy); }, 1,
         Stand::kClassID, CommandSupportAttackMissile::kKind},
        {"support with rockets on the gone", wing, [&] { return new CommandSupportAttackMissile(gone); }, 1,
         Stand::kClassID, 0},
        {"stop the rockets", wing, [] { return new CommandStopMissleAttack(); }, 1, Stand::kClassID,
         CommandStopMissleAttack::kKind},
        {"escort", wing, [&] { return new CommandEscort(carrier); }, 1, Escort::kClassID, 0},
        {"escort the gone", wing, [&] { return new CommandEscort(gone); }, 1, Stand::kClassID, 0},
        {"bombarded, leading", lead, [&] { return new CommandIBombardYou({}, foe); }, 1, Stand::kClassID,
         CommandIBombardYou::kKind},
        {"to a portal", lead, [&] { return new CommandComeToPortal(enemy); }, 1, ComeToPortal::kClassID, 0},
        {"to a trade station", lead, [&] { return new CommandComeToTradeStation(carrier); }, 1,
         ComeToTradeStation::kClassID, 0},
        {"relations changed", wing, [] { return new CommandGroupRelationUpdated(); }, 1, Stand::kClassID,
         CommandGroupRelationUpdated::kKind},
        {"frontal win", lead, [&] { return new CommandAttackFrontalWin(foe); }, 1, Stand::kClassID,
         CommandAttackFrontalWin::kKind},
        {"frontal fail", lead, [&] { return new CommandAttackFrontalFail(foe); }, 1, Stand::kClassID,
         CommandAttackFrontalFail::kKind},
        {"placed in a hangar", lead, [] { return new CommandPlaceToHangarNotification(); }, 0,
         Stand::kClassID, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (PilotAI* ai : {lead, wing, carrierAI}) ai->GetCommandQueue().Clear();
        c.ai->RevertToStand();
        std::unique_ptr<Command> command(c.make());
        EXPECT_EQ(c.result, c.ai->PostCommand(command.get()));
        EXPECT_EQ(c.strategy, c.ai->GetCurrentStrategyID());
        EXPECT_EQ(c.queued ? 1 : 0, c.ai->GetCommandQueue().GetCount());
        if (c.queued) {
            EXPECT_NE(nullptr, c.ai->GetCommandQueue().Find(c.queued));
        }
        c.ai->GetCommandQueue().Clear();
    }
    EXPECT_EQ(1, lead->PostCommand(nullptr));
}

TEST_F(PilotAITest, OrdersKeepTheirArgumentsAndADockBeingFlownIsNotRestarted) {
    const CommandStop stop(0);
    lead->PostCommand(&stop);
    EXPECT_EQ(0, static_cast<Stand*>(lead->GetCurrentStrategy())->GetEngageFlag());
    const CommandManeuver move({5, 6, 7}, 1);
    lead->PostCommand(&move);
    EXPECT_FLOAT_EQ(6.0f, static_cast<Move*>(lead->GetCurrentStrategy())->GetDestination().y);
    const CommandRoundPatrol patrol({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0);
    lead->PostCommand(&patrol);
    auto* patrolling = static_cast<Patrol*>(lead->GetCurrentStrategy());
    EXPECT_EQ(3u, patrolling->GetWaypoints().size());
    EXPECT_EQ(0, patrolling->GetLoopFlag());
    EXPECT_EQ(1, patrolling->GetEngageFlag());

    // A second carrier while the first is being flown to: the first stays the goal. A wingman docking is
    // started again every time.
    ShipCarcass* second = Flight("Blue", "Carriers", {"Hero"}, "carrier")->GetLeaderShip();
    const CommandComeToHangar first(carrier), again(second);
    lead->PostCommand(&first);
    lead->PostCommand(&again);
    EXPECT_EQ(carrier, static_cast<ComeToHangar*>(lead->GetCurrentStrategy())->GetTarget());
    const CommandDockWingman dockFirst(carrier), dockAgain(second);
    lead->PostCommand(&dockFirst);
    lead->PostCommand(&dockAgain);
    EXPECT_EQ(second, static_cast<DockWingman*>(lead->GetCurrentStrategy())->GetTarget());
}

// The order of the strategies: an order replaces the current strategy; a strategy that is over hands back to
// standing ready to engage after the update it ended in; orders that choose no strategy leave the current one
// as it is.
TEST_F(PilotAITest, AnOrderReplacesTheCurrentStrategyAndAnEndedOneHandsBackToStand) {
    const uint32_t foe = PilotID(red);
    struct Case {
        const char* name;
        std::function<Command*()> first;
        std::function<Command*()>
            then;  // null: an update instead, with the first strategy's end brought about
        std::function<void()> end;
        int32_t strategy;
        int32_t engage;  // Stand's flag afterwards, -1 when another strategy is current
    } cases[] = {
        {"move, then stop",
         [] {
             return new CommandManeuver({0, 0, 900}, 1);
         },
         [] { return new CommandStop(0); }, nullptr, Stand::kClassID, 0},
        {"move, then patrol",
         [] {
             return new CommandManeuver({0, 0, 900}, 1);
         },
         [] {
             return new CommandRoundPatrol({{1, 0, 0}, {2, 0, 0}}, 1);
         },
         nullptr, Patrol::kClassID, -1},
        {"patrol, then move",
         [] {
             return new CommandRoundPatrol({{1, 0, 0}, {2, 0, 0}}, 1);
         },
         [] {
             return new CommandManeuver({0, 0, 900}, 1);
         },
         nullptr, Move::kClassID, -1},
        {"attack, then escort", [&] { return new CommandAttack(enemy); },
         [&] { return new CommandEscort(carrier); }, nullptr, Escort::kClassID, -1},
        {"escort, then to the carrier", [&] { return new CommandEscort(carrier); },
         [&] { return new CommandComeToHangar(carrier); }, nullptr, ComeToHangar::kClassID, -1},
        {"to the carrier, then stop", [&] { return new CommandComeToHangar(carrier); },
         [] { return new CommandStop(1); }, nullptr, Stand::kClassID, 1},
        {"attack, then shot at", [&] { return new CommandAttack(enemy); },
         [&] { return new CommandIShootYou(foe); }, nullptr, Destruction::kClassID, -1},
        {"move, then relations changed",
         [] {
             return new CommandManeuver({0, 0, 900}, 1);
         },
         [] { return new CommandGroupRelationUpdated(); }, nullptr, Move::kClassID, -1},
        {"attack, the target gone", [&] { return new CommandAttack(enemy); }, nullptr,
         [&] { enemy->DeleteThis(); }, Stand::kClassID, 1},
        {"to the carrier, the carrier gone", [&] { return new CommandComeToHangar(carrier); }, nullptr,
         [&] { carrier->DeleteThis(); }, Stand::kClassID, 1},
        {"move, still on the way",
         [] {
             return new CommandManeuver({0, 0, 900}, 1);
         },
         nullptr, [] {}, Move::kClassID, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lead->RevertToStand();
        const std::unique_ptr<Command> first(c.first());
        lead->PostCommand(first.get());
        ASSERT_NE(Stand::kClassID, lead->GetCurrentStrategyID());
        if (c.then) {
            const std::unique_ptr<Command> then(c.then());
            lead->PostCommand(then.get());
        } else {
            c.end();
            lead->Update(0.05f);
        }
        EXPECT_EQ(c.strategy, lead->GetCurrentStrategyID());
        if (c.engage >= 0) {
            EXPECT_EQ(c.engage, static_cast<Stand*>(lead->GetCurrentStrategy())->GetEngageFlag());
        }
        lead->GetCommandQueue().Clear();
        if (enemy->IsDeleted()) enemy = Flight("Red", "RedWing", {"Hero"})->GetLeaderShip();
        if (carrier->IsDeleted()) carrier = Flight("Blue", "Carriers", {"Plain"}, "carrier")->GetLeaderShip();
    }
}

// A bombardment of a wingman goes to its leader; a notice of attack reaches every ship of the flight, the
// receiver included, as a request to defend against the attacker.
TEST_F(PilotAITest, FlightNoticesReachTheLeaderAndEveryShip) {
    const uint32_t foe = PilotID(red);
    const CommandIBombardYou bombs({1, 1, 1}, foe);
    EXPECT_EQ(1, wing->PostCommand(&bombs));
    EXPECT_EQ(0, wing->GetCommandQueue().GetCount());
    EXPECT_NE(nullptr, lead->GetCommandQueue().Find(CommandIBombardYou::kKind));
    lead->GetCommandQueue().Clear();

    const CommandAttackNotify notice(foe);
    EXPECT_EQ(1, wing->PostCommand(&notice));
    for (PilotAI* ai : {lead, wing}) {
        auto* defend = static_cast<CommandDefend*>(ai->GetCommandQueue().Find(CommandDefend::kKind));
        ASSERT_NE(nullptr, defend);
        EXPECT_EQ(foe, defend->GetSenderID());
        EXPECT_EQ(red->GetLeaderPilot(), defend->GetPilot());
        EXPECT_EQ(enemy, defend->GetPilotShip());
    }
    EXPECT_EQ(0, AI(red, 0)->GetCommandQueue().GetCount());
}

// A shot counts its pilot once however often it fires; it leaves only when it says so; a chaser likewise.
// The shot turns the two groups hostile.
TEST_F(PilotAITest, TheAttackersAreForgottenOnlyWhenTheySaySo) {
    const uint32_t foe = PilotID(red);
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    EXPECT_NE(1, diplomacy->GetRelation(InternedString("BlueWing"), InternedString("RedWing")));
    const CommandIShootYou shot(foe);
    lead->PostCommand(&shot);
    lead->PostCommand(&shot);
    EXPECT_EQ(1, lead->IsUnderAttack());
    EXPECT_EQ(1, lead->IsAttackedBy(foe));
    EXPECT_EQ(1, diplomacy->GetRelation(InternedString("BlueWing"), InternedString("RedWing")));
    const CommandILeaveYou stranger(foe + 1000), leaving(foe);
    lead->PostCommand(&stranger);
    EXPECT_EQ(1, lead->IsUnderAttack());
    lead->PostCommand(&leaving);
    EXPECT_EQ(0, lead->IsUnderAttack());

    const CommandChaseSwitch on(1, foe), off(0, foe);
    lead->PostCommand(&on);
    EXPECT_EQ(1, lead->IsChasedBy(foe));
    lead->PostCommand(&off);
    EXPECT_EQ(0, lead->IsChasedBy(foe));

    // Only commands change the books: an attacker whose ship is destroyed stays in them.
    lead->PostCommand(&shot);
    lead->PostCommand(&on);
    lead->Update(0.5f);
    enemy->DeleteThis();
    for (int i = 0; i < 4; ++i) lead->Update(0.5f);
    EXPECT_EQ(1, lead->IsUnderAttack());
    EXPECT_EQ(1, lead->IsChasedBy(foe));
}

TEST_F(PilotAITest, TheUpdateRunsOnlyForALiveShipAndLeavesNothingQueued) {
    const CommandAmbush ambush;
    lead->PostCommand(&ambush);
    lead->Update(0.25f);
    EXPECT_FLOAT_EQ(0.25f, lead->GetClock());
    EXPECT_EQ(0, lead->GetCommandQueue().GetCount()) << "one update to be read";
    EXPECT_FLOAT_EQ(0.0f, lead->GetEnginePower());

    // The developer's switch freezes the AI: the clock runs, nothing else.
    DebugKeys::Hold[9] = 1;
    lead->PostCommand(&ambush);
    lead->Update(0.25f);
    DebugKeys::Hold[9] = 0;
    EXPECT_FLOAT_EQ(0.5f, lead->GetClock());
    EXPECT_EQ(1, lead->GetCommandQueue().GetCount());

    lead->GetShip()->SetEnabled(0, 1);
    lead->Update(0.25f);
    EXPECT_FLOAT_EQ(0.5f, lead->GetClock());
    EXPECT_EQ(1, lead->GetCommandQueue().GetCount());

    // Without a pilot nothing runs.
    PilotAI lonely;
    lonely.Update(1.0f);
    EXPECT_FLOAT_EQ(0.0f, lonely.GetClock());
}

TEST_F(PilotAITest, OnlyAChangeOfATenthOrAStopReachesTheEngines) {
    struct Case {
        float from, to;
        int shown;
    } cases[] = {{0.55f, 0.6f, 0}, {0.05f, 0.0f, 1}, {0.0f, 0.0f, 0}, {0.2f, 0.35f, 1}, {1.0f, 0.9f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, PilotAI::IsEnginePowerChangeShown(c.from, c.to)) << c.from << " -> " << c.to;
}

// The AI of a pilot adds its weight to the ship and takes it away again; a dead leader's AI passes to the
// heir, whose own AI is detached first, so the heir's ship carries one AI's weight.
TEST_F(PilotAITest, TheAIWeighsOnItsShipOnce) {
    GamePilot* pilot = MakePilot("Hero");
    ShipCarcass* ship = MakeShip();
    const float mass = ship->GetMass();
    ship->SetPilot(pilot);
    ASSERT_NE(nullptr, AI(pilot));
    EXPECT_FLOAT_EQ(mass + 0.1f, ship->GetMass());
    pilot->AssignShip(nullptr);
    EXPECT_FLOAT_EQ(mass, ship->GetMass());
    ship->SetPilot(pilot);
    pilot->DeleteThis();
    EXPECT_FLOAT_EQ(mass, ship->GetMass()) << "a deleted pilot's AI lets the ship go lighter";

    // The short form (the team store's, at a portal) brings the ship back as heavy as it was, however often.
    GamePilot* traveller = Seat("Ace");
    const float seated = traveller->GetShip()->GetMass();
    for (int trip = 0; trip < 3; ++trip) {
        MemoryStream form;
        ASSERT_EQ(1, traveller->MinimalSaveState(form));
        traveller = new GamePilot();
        ASSERT_EQ(1, traveller->MinimalLoadState(form));
        ASSERT_NE(nullptr, traveller->GetShip());
        ASSERT_NE(nullptr, AI(traveller));
        EXPECT_FLOAT_EQ(seated, traveller->GetShip()->GetMass()) << trip;
    }

    ShipCarcass* heirShip = wing->GetShip();
    const float heirMass = heirShip->GetMass();
    PilotAI* leaders = lead;
    blue->GetLeaderPilot()->PassAITo(*blue->GetMember(1)->GetPilot());
    EXPECT_EQ(leaders, AI(blue, 1));
    EXPECT_EQ(heirShip, leaders->GetShip());
    EXPECT_FLOAT_EQ(heirMass, heirShip->GetMass());

    // Attaching without a pilot or a ship leaves the AI without a pilot.
    PilotAI loose;
    loose.OnAttach(nullptr);
    loose.OnAttach(MakePilot("Ace"));
    EXPECT_EQ(nullptr, loose.GetPilot());
    EXPECT_TRUE(Logged("PilotAI::OnAttach: parentPilot == NULL!!!"));
    EXPECT_TRUE(Logged("PilotAI::OnAttach: parentPilot->GetPilotShip() == NULL!!!"));
}

TEST_F(PilotAITest, TheKindThatDeletesThePilotTakesTheAIWithIt) {
    GamePilot* pilot = blue->GetMember(1)->GetPilot();
    struct DeletePilot : CommandClass<DeletePilot, 96, PilotAI::kKindDeletePilot> {
        int SaveState(OutputStream&) override { return 1; }
        int LoadState(InputStream&) override { return 1; }
    } order;
    EXPECT_EQ(1, wing->GetShip()->PostCommand(&order));
    EXPECT_EQ(1, pilot->IsDeleted());
    EXPECT_EQ(nullptr, pilot->GetAI());
}

// A saved AI comes back with its books, its queue and its current strategy; a rocket attack's target is not
// saved, so the loaded attack is over at its first check; a current strategy saved as none or unknown leaves
// none current.
TEST_F(PilotAITest, TheSavedFormBringsTheAIBack) {
    const uint32_t foe = PilotID(red);
    const CommandIShootYou shot(foe);
    const CommandChaseSwitch chase(1, foe);
    const CommandAttackMissle rockets(enemy);
    lead->PostCommand(&shot);
    lead->PostCommand(&chase);
    lead->PostCommand(&rockets);
    ASSERT_EQ(LongRangeAttack::kClassID, lead->GetCurrentStrategyID());
    ASSERT_EQ(2, lead->GetCommandQueue().GetCount());

    GamePilot* pilot = blue->GetLeaderPilot();
    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, pilot));
    StartPendingTable();
    pilot->AssignShip(nullptr);
    auto* loaded = static_cast<GamePilot*>(Serializable::LoadObject(stream));
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(1, GamePointer::ResolvePending());
    PilotAI* ai = AI(loaded);
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(loaded, ai->GetPilot());
    EXPECT_EQ(1, ai->IsAttackedBy(foe));
    EXPECT_EQ(1, ai->IsChasedBy(foe));
    EXPECT_NE(nullptr, ai->GetCommandQueue().Find(CommandIShootYou::kKind));
    EXPECT_NE(nullptr, ai->GetCommandQueue().Find(CommandAttackMissle::kKind));
    ASSERT_EQ(LongRangeAttack::kClassID, ai->GetCurrentStrategyID());
    EXPECT_EQ(nullptr, static_cast<LongRangeAttack*>(ai->GetCurrentStrategy())->GetTarget());
    EXPECT_EQ(1, ai->GetCurrentStrategy()->IsOver());

    // The current strategy's id as saved: none, a tactic's, a strategy's. A fresh AI without pilot, queue or
    // books has it at byte 88: the separator, the four stored variables (64 bytes), the pilot's id, the
    // queue's block (8 bytes) and the two empty books.
    struct Case {
        int32_t saved;
        int32_t loaded;
    } cases[] = {{-1, -1}, {143, -1}, {Patrol::kClassID, Patrol::kClassID}};
    for (const Case& c : cases) {
        PilotAI fresh;
        MemoryStream form;
        ASSERT_EQ(1, fresh.SaveState(form));
        std::vector<uint8_t> bytes(static_cast<size_t>(form.GetSize()));
        form.Read(bytes.data(), static_cast<int>(bytes.size()));
        int32_t current = 0;
        std::memcpy(&current, &bytes[88], 4);
        ASSERT_EQ(Stand::kClassID, current);
        std::memcpy(&bytes[88], &c.saved, 4);
        MemoryStream patched;
        patched.Write(bytes.data(), static_cast<int>(bytes.size()));
        PilotAI reader;
        ASSERT_EQ(1, reader.LoadState(patched)) << c.saved;
        EXPECT_EQ(c.loaded, reader.GetCurrentStrategyID()) << c.saved;
    }
}

// Counts in a damaged save fail the load without allocating for them.
TEST_F(PilotAITest, DamagedBooksFailTheLoad) {
    for (int32_t count : {-1, 1000000}) {
        PilotAI fresh;
        MemoryStream form;
        ASSERT_EQ(1, fresh.SaveState(form));
        std::vector<uint8_t> bytes(static_cast<size_t>(form.GetSize()));
        form.Read(bytes.data(), static_cast<int>(bytes.size()));
        std::memcpy(&bytes[80], &count, 4);  // the attackers' count
        MemoryStream patched;
        patched.Write(bytes.data(), static_cast<int>(bytes.size()));
        PilotAI reader;
        EXPECT_EQ(0, reader.LoadState(patched)) << count;
    }
}

// The target a strategy remembers is held counted: a ship deleted meanwhile reads, and saves, as none; only a
// live ship is kept, and a saved one comes back bound after the load.
TEST_F(PilotAITest, ARememberedTargetReadsAsNoneOnceItIsGone) {
    auto saved = [](const RememberedTarget& remembered) {
        MemoryStream stream;
        EXPECT_EQ(1, remembered.Save(stream));
        int32_t id = -1;
        EXPECT_EQ(1, ReadInt32(stream, id));
        return id;
    };
    RememberedTarget remembered;
    EXPECT_EQ(0, saved(remembered));
    remembered.Set(blue->GetLeaderPilot());
    EXPECT_EQ(nullptr, remembered.Get()) << "a pilot is no ship";
    EXPECT_EQ(0, saved(remembered));
    remembered.Set(enemy);
    EXPECT_EQ(enemy, remembered.Get());
    const int32_t id = saved(remembered);
    EXPECT_EQ(static_cast<int32_t>(enemy->GetObjectUniqID()), id);

    RememberedTarget loaded;
    MemoryStream stream;
    WriteInt32(stream, id);
    StartPendingTable();
    ASSERT_EQ(1, loaded.Load(stream));
    ASSERT_EQ(1, GamePointer::ResolvePending());
    EXPECT_EQ(enemy, loaded.Get());

    enemy->DeleteThis();
    EXPECT_EQ(nullptr, remembered.Get());
    EXPECT_EQ(0, saved(remembered));
    EXPECT_EQ(nullptr, loaded.Get());
}

}  // namespace
