// The strategies flown on a point-mass body and with real pilots: where Move and Patrol end, a wingman
// keeping its place, escorts on the escorted ship's dispatcher, the lead-in to a carrier and its wingmen,
// the repairer's choice, a rocket attack closing in until in reach, and the lines from a flight to what it
// was ordered at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "ai/strategies/OrderPointers.h"
#include "ai/strategies/Strategies.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "crew/CrewAnswers.h"
#include "modules/RocketModule.h"
#include "world/BigCarcass.h"
#include "world/Command.h"
#include "world/WorldHooks.h"

namespace {

constexpr float kStrategyDt = 0.05f;

class StrategiesTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        parameters->m_smallShipPositioningAccuracy = 2.0f;
        parameters->m_bigShipPositioningAccuracy = 10.0f;
        parameters->m_patrolSmallShipMotionAccuracy = 5.0f;
        parameters->m_enemySearchFrequency = 1.0f;
    }

    // Flies the strategy until it is over or the frames run out; the frames flown.
    int Fly(Strategy& strategy, int frames, const std::function<void()>& eachFrame = {}) {
        int frame = 0;
        for (; frame < frames && !strategy.IsOver(); ++frame) {
            body.Frame(kStrategyDt, [&] { strategy.Update(kStrategyDt); });
            if (eachFrame) eachFrame();
        }
        return frame;
    }

    PointMassOwner body;
};

TEST_F(StrategiesTest, MoveEndsAtItsDestination) {
    Move move;
    move.SetOwner(&body);
    struct Case {
        Vec3 destination;
        int atOnce;
    };
    for (const Case& c :
         {Case{{1.0f, 0.0f, 1.0f}, 1}, Case{{0.0f, 0.0f, 120.0f}, 0}, Case{{-80.0f, 30.0f, -60.0f}, 0}}) {
        body = PointMassOwner();
        move.SetOwner(&body);
        move.Start(c.destination, 0);
        EXPECT_EQ(c.atOnce, move.IsOver()) << "within the accuracy it ends in its first update";
        Fly(move, 6000);
        EXPECT_TRUE(move.IsOver());
        EXPECT_LE(Vec3::Length(c.destination - body.position), 2.0f);
    }
}

TEST_F(StrategiesTest, APatrolEndsAtItsLastPointOrGoesRoundAgain) {
    const std::vector<Vec3> points = {{0, 0, 60}, {60, 0, 60}, {60, 0, 0}};
    for (int32_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        body = PointMassOwner();
        Patrol patrol;
        patrol.SetOwner(&body);
        patrol.Start(points, loop, 0);
        std::vector<int32_t> visited{0};
        const int frames = Fly(patrol, 20000, [&] {
            if (patrol.GetIndex() != visited.back()) visited.push_back(patrol.GetIndex());
        });
        if (!loop) {
            EXPECT_TRUE(patrol.IsOver());
            EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), visited);
            EXPECT_LE(Vec3::Length(points[2] - body.position), 5.0f);
            EXPECT_LT(frames, 20000);
        } else {
            EXPECT_FALSE(patrol.IsOver());
            ASSERT_GE(visited.size(), 4u);
            EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0}),
                      std::vector<int32_t>(visited.begin(), visited.begin() + 4));
        }
    }
    Patrol empty;
    empty.SetOwner(&body);
    empty.Start({}, 1, 0);
    EXPECT_TRUE(empty.IsOver());
}

// A slow place is approached at the speed its distance gives, so behind a slowly moving leader the wingman
// trails by the distance whose speed is the leader's; behind a still one it keeps its place.
TEST_F(StrategiesTest, AWingmanKeepsToItsFormationPlace) {
    for (float speed : {0.0f, 5.0f}) {
        SCOPED_TRACE(speed);
        body = PointMassOwner();
        ActLikeMe wingman;
        wingman.SetOwner(&body);
        wingman.Start();
        body.leaderVelocity = {0.0f, 0.0f, speed};
        Vec3 leader{20.0f, 0.0f, 40.0f};
        for (int frame = 0; frame < 3000; ++frame) {
            leader += body.leaderVelocity * kStrategyDt;
            body.formationPlace = leader + Vec3{-10.0f, 0.0f, -10.0f};
            body.Frame(kStrategyDt, [&] { wingman.Update(kStrategyDt); });
        }
        EXPECT_NEAR(speed * 2.8188f + 1.0f, Vec3::Length(body.formationPlace - body.position), 1.5f);
        // Near a still place the wingman only takes the leader's attitude; a body without drag drifts on.
        if (speed > 0.0f) {
            EXPECT_TRUE(Vec3::NearlyEqual(body.leaderVelocity, body.velocity, 0.2f));
        }
    }
}

TEST_F(StrategiesTest, EscortsGetPlacesOfTheirOwnAndLeaveOnlyTheirOwn) {
    ShipFlight* blue = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    ShipCarcass* escorted = blue->GetLeaderShip();
    PilotAI* first = AI(blue, 1);
    PilotAI* second = AI(blue, 2);
    const CommandEscort order(escorted);
    first->PostCommand(&order);
    second->PostCommand(&order);
    auto idOf = [](PilotAI* ai) { return static_cast<Escort*>(ai->GetCurrentStrategy())->GetEscorterID(); };
    EXPECT_NE(idOf(first), idOf(second));
    EXPECT_EQ(2, escorted->GetEscortDispatcher().GetCount());
    const int32_t kept = static_cast<int32_t>(idOf(second));
    first->RevertToStand();
    EXPECT_EQ(1, escorted->GetEscortDispatcher().GetCount());
    EXPECT_EQ(0, escorted->GetEscortDispatcher().GetEscorterIndex(kept));

    // A ship does not escort itself, and an escort whose ship is gone ends in that frame.
    AI(blue, 0)->PostCommand(&order);
    EXPECT_EQ(nullptr, static_cast<Escort*>(AI(blue, 0)->GetCurrentStrategy())->GetTarget());
    escorted->DeleteThis();
    second->Update(kStrategyDt);
    EXPECT_EQ(Stand::kClassID, second->GetCurrentStrategyID());
}

TEST_F(StrategiesTest, TheLeadInToACarrierSendsTheWingmenOffOnceAndEndsWhenTheCarrierIsGone) {
    ShipFlight* blue = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    ShipFlight* base = Flight("Blue", "Carriers", {"Plain"}, "carrier");
    auto* carrier = RTTI_cast<BigShip>(base->GetLeaderShip());
    ASSERT_NE(nullptr, carrier);
    PilotAI* lead = AI(blue, 0);
    const CommandComeToHangar order(carrier);
    lead->PostCommand(&order);
    auto* toHangar = static_cast<ComeToHangar*>(lead->GetCurrentStrategy());
    ShipCarcass* wingmen[] = {blue->GetMember(1)->GetShip(), blue->GetMember(2)->GetShip()};
    // The last wingman's ship no longer names its pilot: the flight cannot let it go. It is reported and
    // left, and the pass still ends and sends the other off.
    wingmen[1]->pilot.Release();
    toHangar->GetTactic().DetachWingmen(carrier);
    EXPECT_EQ(2, blue->GetShipCount());
    ShipFlight* own = ShipFlight::OfPilot(wingmen[0]->GetPilot());
    ASSERT_NE(nullptr, own);
    EXPECT_NE(blue, own);
    EXPECT_EQ(blue->GetGroup(), own->GetGroup());
    EXPECT_EQ(ComeToHangar::kClassID, AI(own, 0)->GetCurrentStrategyID());

    // Losing the carrier ends the strategy, and the AI holds again.
    carrier->DeleteThis();
    lead->Update(kStrategyDt);
    EXPECT_EQ(Stand::kClassID, lead->GetCurrentStrategyID());
}

TEST_F(StrategiesTest, TheRepairerChoosesTheWorstDamagedShipInRange) {
    parameters->m_repairDistance = 50.0f;
    parameters->m_repairTimeLimit = 1.0f;
    ShipFlight* blue = Flight("Blue", "Wing", {"Ace", "Plain", "Hero"});
    ShipCarcass* ships[] = {blue->GetMember(0)->GetShip(), blue->GetMember(1)->GetShip(),
                            blue->GetMember(2)->GetShip()};
    struct Case {
        const char* name;
        float damage[3];  // the share of hit points lost
        float far;        // how far the third ship lies
        int chosen;       // -1 for none
    } cases[] = {
        {"the worst", {0.1f, 0.5f, 0.2f}, 0.0f, 1},
        {"equals: the first in member order", {0.3f, 0.3f, 0.0f}, 0.0f, 0},
        {"out of range counts not", {0.1f, 0.0f, 0.9f}, 60.0f, 0},
        {"nobody damaged", {0.0f, 0.0f, 0.0f}, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            ships[i]->SetCurrentHitPoints(ships[i]->GetHitPoints() * (1.0f - c.damage[i]));
            ships[i]->SetPosition(i == 2 ? Vec3{c.far, 0.0f, 0.0f} : Vec3(), 1);
        }
        body = PointMassOwner();
        body.flight = blue;
        body.repairPower = 1.0f;
        Repair repair;
        repair.SetOwner(&body);
        repair.Start();
        const float before = c.chosen >= 0 ? ships[c.chosen]->GetCurrentHitPoints() : 0.0f;
        repair.Update(kStrategyDt);
        EXPECT_EQ(c.chosen >= 0 ? ships[c.chosen] : nullptr, repair.GetRepairTarget());
        EXPECT_EQ(c.chosen >= 0, repair.GetBeam() != nullptr);
        if (c.chosen >= 0) {
            EXPECT_NEAR(before + kStrategyDt, ships[c.chosen]->GetCurrentHitPoints(), 1e-4f);
            EXPECT_EQ(1, ships[c.chosen]->GetRepairCount());
        }
        repair.Stop();
        EXPECT_EQ(nullptr, repair.GetBeam());
        for (ShipCarcass* ship : ships) EXPECT_EQ(0, ship->GetRepairCount());
    }
}

// What the strategies ask of their order lines, as "scene style 3", "map to 17", "scene update" ...
std::vector<std::string> g_pointerCalls;

class RecordingPointer : public OrderPointer {
public:
    explicit RecordingPointer(OrderPointerKind kind)
        : m_kind(kind == OrderPointerKind::kScene ? "scene" : "map") {}
    int32_t Init(int32_t style) override { return Note("style " + std::to_string(style)); }
    int32_t SetTargets(ShipFlight*, GameObject* object) override {
        return Note("to " + std::to_string(object ? object->GetObjectUniqID() : 0u));
    }
    int32_t SetTargetPoint(ShipFlight*, const Vec3&) override { return Note("to a point"); }
    void Update() override { Note("update"); }
    void Release() override { Note("release"); }
    // A word of its own kind, so a saved form shows where each line's record lies.
    int SaveState(OutputStream& stream) override { return WriteInt32(stream, Word()); }
    int LoadState(InputStream& stream) override {
        int32_t word = 0;
        if (!ReadInt32(stream, word)) return 0;
        Note("load " + std::to_string(word));
        return 1;
    }
    int32_t Word() const { return m_kind == "scene" ? kSceneWord : kMapWord; }
    static constexpr int32_t kSceneWord = 0x5CE7E;
    static constexpr int32_t kMapWord = 0x3A9;

private:
    int32_t Note(const std::string& call) {
        g_pointerCalls.push_back(m_kind + " " + call);
        return 1;
    }
    std::string m_kind;
};

std::unique_ptr<OrderPointer> MakeRecordingPointer(OrderPointerKind kind) {
    return std::make_unique<RecordingPointer>(kind);
}

size_t Count(const std::vector<std::string>& calls, const std::string& call) {
    size_t n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
}

template <class Order>
void Post(PilotAI* ai, GameObject* object) {
    const Order order(object);
    ai->PostCommand(&order);
}

// A strategy without an owner is not valid and its update does nothing; a task with members is valid only
// once every member has the owner.
TEST_F(StrategiesTest, WithoutAnOwnerAStrategyIsNotValidAndItsUpdateDoesNothing) {
    Stand stand;
    Move move;
    Patrol patrol;
    Destruction destruction;
    LongRangeAttack longRange;
    ActLikeMe actLikeMe;
    Defend defend;
    Cloaking cloaking;
    MissileDefence missileDefence;
    Repair repair;
    Escort escort;
    ComeToHangar hangar;
    ComeToPortal portal;
    ComeToTradeStation station;
    Strategy* strategies[] = {&stand,     &move,   &patrol,   &destruction,    &longRange,
                              &actLikeMe, &defend, &cloaking, &missileDefence, &repair,
                              &escort,    &hangar, &portal,   &station};
    for (Strategy* strategy : strategies) {
        SCOPED_TRACE(*strategy->GetClassID());
        EXPECT_EQ(0, strategy->IsValid());
        strategy->Update(kStrategyDt);
        String path;
        strategy->GetPath(path);
        strategy->SetOwner(&body);
        EXPECT_EQ(1, strategy->IsValid());
        strategy->SetOwner(nullptr);
    }
}

// Whom a ship's search for enemies picks: a big ship goes for a big one, not the player's mothership while
// another is there, keeps its remembered target (the mothership only while the parameter allows it) and keeps
// a remembered fighter among fighters; a small ship picks at random and remembers nothing; the player's
// mothership never searches.
TEST_F(StrategiesTest, TheSearchForEnemiesPicksWhatABigShipShouldFight) {
    teams->CreatePlayer();
    ShipCarcass* mothership = AddPlayerPilot("Mothership", "Ace", "carrier")->GetShip();
    ASSERT_NE(nullptr, mothership);
    ASSERT_EQ(mothership, teams->GetPlayer()->GetMothership());
    auto hull = [&](const char* name) {
        auto* ship = RTTI_cast<ShipCarcass>(modules->CreateCarcass(name));
        EXPECT_NE(nullptr, ship);
        return ship;
    };
    ShipCarcass* carrier = hull("carrier");
    ShipCarcass* cruiser = hull("carrier");
    ShipCarcass* fighter = hull("fighter");
    ShipCarcass* interceptor = hull("interceptor");
    ShipCarcass* stranger = hull("interceptor");

    enum Pick { kNone = -1, kRandom = -2 };
    struct Case {
        const char* name;
        std::vector<ShipCarcass*> hostiles;
        ShipCarcass* remembered;
        int32_t changeTargetFromPlayerBase;
        int bigShip, isMothership;
        int32_t pick;  // index in the list, or kNone, or kRandom (the first draw over the list)
        bool remembersPick;
    } cases[] = {
        {"the other big ship, not the mothership", {mothership, carrier}, nullptr, 0, 1, 0, 1, true},
        {"so too with the parameter set", {mothership, carrier}, nullptr, 1, 1, 0, 1, true},
        {"the first of several big ships", {fighter, cruiser, carrier}, nullptr, 0, 1, 0, 1, true},
        {"the mothership as the only big ship", {fighter, mothership}, nullptr, 0, 1, 0, 1, true},
        {"the remembered big ship stays", {carrier, cruiser}, cruiser, 0, 1, 0, 1, true},
        {"the remembered mothership stays", {mothership, carrier}, mothership, 0, 1, 0, 0, true},
        {"...unless the parameter is set", {mothership, carrier}, mothership, 1, 1, 0, 1, true},
        {"a big ship before a fighter", {fighter, carrier}, fighter, 0, 1, 0, 1, true},
        {"fighters only: the remembered one", {fighter, interceptor}, interceptor, 1, 1, 0, 1, true},
        {"fighters only, none remembered: any", {fighter, interceptor}, stranger, 0, 1, 0, kRandom, true},
        {"the player's mothership never searches", {carrier}, nullptr, 0, 1, 1, kNone, false},
        {"nor when it counts as small", {fighter}, nullptr, 0, 0, 1, kNone, false},
        {"a small ship: any, remembering nothing", {fighter, carrier}, interceptor, 0, 0, 0, kRandom, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        body.clock = 5.0f;
        body.hostiles = c.hostiles;
        body.bigShip = c.bigShip;
        body.mothership = c.isMothership;
        parameters->m_changeTargetFromPlayerBase = c.changeTargetFromPlayerBase;
        TargetSearch search;
        search.SetRemembered(c.remembered);
        Random::Seed(7);
        int32_t pick = c.pick;
        if (pick == kRandom) {
            pick = Random::Next() % static_cast<int32_t>(c.hostiles.size());
            Random::Seed(7);
        }
        GameObject* found = search.Find(body);
        EXPECT_EQ(pick == kNone ? nullptr : c.hostiles[static_cast<size_t>(pick)], found);
        EXPECT_EQ(c.remembersPick ? found : c.remembered, search.GetRemembered());
        EXPECT_EQ(nullptr, search.Find(body)) << "no second search within the period";
    }
}

// The pause asked for when an order to destroy ends.
class EnemyDestroyedSpy final : public CrewWorldAnswers {
public:
    void OnEnemyDestroyed() override { ++calls; }
    int calls = 0;
};

// An order to destroy ends when its target is deleted or turns friendly (the relation update in the queue,
// the point-mass owner counting nobody hostile), and only then asks the game to pause; a live target keeps
// it running, and without an owner it is over without asking.
TEST_F(StrategiesTest, DestructionEndsWithItsTargetAndAsksForThePause) {
    EnemyDestroyedSpy spy;
    WorldHooks& installed = WorldHooks::Get();
    WorldHooks::Install(&spy);
    const struct Case {
        const char* name;
        int deleted;
        int relationUpdated;
        int over;
    } cases[] = {
        {"the target lives", 0, 0, 0},
        {"the target deleted", 1, 0, 1},
        {"the target no longer hostile", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = PointMassOwner();
        ShipCarcass* target = Flight("Red", "RedSide", {"Plain"})->GetLeaderShip();
        Destruction destruction;
        destruction.SetOwner(&body);
        destruction.Start(target);
        body.Frame(kStrategyDt, [&] { destruction.Update(kStrategyDt); });
        ASSERT_EQ(0, destruction.IsOver());
        ASSERT_EQ(0, spy.calls);
        if (c.deleted) target->DeleteThis();
        if (c.relationUpdated) body.queue->Push(new CommandGroupRelationUpdated());
        body.Frame(kStrategyDt, [&] { destruction.Update(kStrategyDt); });
        EXPECT_EQ(c.over, destruction.IsOver());
        EXPECT_EQ(c.over, spy.calls > 0 ? 1 : 0);
        spy.calls = 0;
        body.queue->Clear();
        destruction.Stop();
    }
    Destruction alone;
    EXPECT_EQ(1, alone.IsOver());
    EXPECT_EQ(0, spy.calls);
    WorldHooks::Install(&installed);
}

// A rocket attack closes in until the flight's rocket reach (its longest ready launcher's range, 800, less
// the flight's formation radius, 5 for one ship of size 10) covers the distance to the target, then bombards
// it, closes in again when the target draws out of reach, and ends on a relation update that leaves the
// target no longer hostile (the point-mass owner counts nobody hostile).
TEST_F(StrategiesTest, ARocketAttackClosesInUntilItsReachCoversTheTarget) {
    imd::Mesh hull = EmptyMesh();
    hull.bound = {0.0f, 0.0f, 0.0f, 5.0f};
    hull.refPoints.push_back(Point("ROCKETS:R1"));
    WriteMesh("rocketball", hull);
    WriteBall("launcher", 0.5f);
    auto* ship = new Corvette();
    ship->SetName("ship");
    ship->SetMeshName("rocketball");
    ship->SetHitPoints(100.0f);
    ship->SetMass(10.0f);
    ship->m_holderProperties.rockets.Set(1);
    ASSERT_EQ(1, ship->InitInstance());
    auto* launcher = new HomingRocket();
    launcher->SetName("homing");
    launcher->SetMeshName("launcher");
    launcher->max_distance.Set(800.0f);
    launcher->max_rocket_count.Set(3);
    launcher->InitInstance();
    ASSERT_EQ(1, ShipCarcass::AttachModule(launcher, ship, "", 0, 0));
    ShipFlight* flight = teams->CreateTeam("Blue")->CreateGroup("BlueSide")->CreateFlight("");
    GamePilot* pilot = MakePilot("Plain");
    ship->SetPilot(pilot);
    flight->AddPilot(pilot);
    ASSERT_EQ(800.0f, flight->GetBestRocketMeasure());
    ASSERT_NEAR(5.0f, flight->GetFormationRadius(), 0.01f);
    body.flight = flight;

    ShipCarcass* target = Flight("Red", "RedSide", {"Plain"})->GetLeaderShip();
    LongRangeAttack attack;
    attack.SetOwner(&body);
    const struct Step {
        const char* name;
        float distance;
        int32_t subTask;
    } steps[] = {
        {"far out", 2000.0f, ComeTo::kClassID},
        {"just out of reach", 796.0f, ComeTo::kClassID},
        {"just in reach", 794.0f, Bombardment::kClassID},
        {"near", 300.0f, Bombardment::kClassID},
        {"drawn out of reach again", 1200.0f, ComeTo::kClassID},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        target->SetPosition({0.0f, 0.0f, step.distance}, 1);
        if (step.distance == steps[0].distance) {
            attack.Start(target);
        }
        body.position = Vec3();
        attack.Update(kStrategyDt);
        ASSERT_NE(nullptr, attack.GetSubTask());
        EXPECT_EQ(step.subTask, *attack.GetSubTask()->GetClassID());
        EXPECT_EQ(0, attack.IsOver());
        body.queue->Clear();
    }
    body.queue->Push(new CommandGroupRelationUpdated());
    attack.Update(kStrategyDt);
    EXPECT_EQ(nullptr, attack.GetTarget());
    EXPECT_EQ(1, attack.IsOver());
    body.queue->Clear();
    attack.Stop();
}

// The saved form's last words of every order with lines: the scene's line, the map's line, and for Move and
// Escort the remembered target after them (none here); LongRangeAttack keeps no target, so a loaded attack is
// over at once. A load reads each line's record back and leaves the strategy current.
TEST_F(StrategiesTest, AnOrdersLinesAreSavedWithItAndReadBack) {
    InstallOrderPointerMaker(MakeRecordingPointer);
    PilotAI* lead = AI(Flight("Blue", "Wing", {"Ace", "Plain"}), 0);
    GameObject* hostile = Flight("Red", "Raiders", {"Plain"})->GetLeaderShip();
    GameObject* carrier = Flight("Blue", "Carriers", {"Plain"}, "carrier")->GetLeaderShip();
    struct Case {
        int32_t strategy;
        void (*post)(PilotAI*, GameObject*);
        GameObject* target;
        int remembered;
    };
    const Case cases[] = {
        {Move::kClassID,
         [](PilotAI* ai, GameObject*) {
             const CommandManeuver order(Vec3{0.0f, 0.0f, 500.0f});
             ai->PostCommand(&order);
         },
         nullptr, 1},
        {Destruction::kClassID, Post<CommandAttack>, hostile, 0},
        {LongRangeAttack::kClassID, Post<CommandAttackMissle>, hostile, 0},
        {Escort::kClassID, Post<CommandEscort>, carrier, 1},
        {ComeToHangar::kClassID, Post<CommandComeToHangar>, carrier, 0},
        {ComeToPortal::kClassID, Post<CommandComeToPortal>, carrier, 0},
        {ComeToTradeStation::kClassID, Post<CommandComeToTradeStation>, carrier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strategy);
        c.post(lead, c.target);
        ASSERT_EQ(c.strategy, lead->GetCurrentStrategyID());
        MemoryStream stream;
        ASSERT_EQ(1, lead->GetCurrentStrategy()->SaveState(stream));
        std::vector<int32_t> words(static_cast<size_t>(stream.GetSize()) / 4);
        stream.Read(words.data(), static_cast<int>(words.size() * 4));
        ASSERT_GE(words.size(), 3u);
        const size_t tail = words.size() - 2 - static_cast<size_t>(c.remembered);
        EXPECT_EQ(RecordingPointer::kSceneWord, words[tail]);
        EXPECT_EQ(RecordingPointer::kMapWord, words[tail + 1]);
        if (c.remembered) {
            EXPECT_EQ(0, words.back()) << "no remembered target";
        }

        MemoryStream in;
        in.Write(words.data(), static_cast<int>(words.size() * 4));
        g_pointerCalls.clear();
        delete g_PendingPointerTable;
        StartPendingTable();
        PilotAI reader;
        Strategy* loaded = reader.FindStrategy(c.strategy);
        ASSERT_NE(nullptr, loaded);
        ASSERT_EQ(1, loaded->LoadState(in));
        GamePointer::ResolvePending();
        EXPECT_EQ(0, in.GetSize()) << "the whole form is read";
        EXPECT_EQ((std::vector<std::string>{"scene load " + std::to_string(RecordingPointer::kSceneWord),
                                            "map load " + std::to_string(RecordingPointer::kMapWord)}),
                  g_pointerCalls);
        if (c.strategy == LongRangeAttack::kClassID) {
            EXPECT_EQ(1, loaded->IsOver());
        }
        lead->RevertToStand();
    }
    InstallOrderPointerMaker(nullptr);
}

// Every order at an object sets up the map's line, then the scene's, in the order's own style from the
// leader's flight to the object, lets them follow while it runs and takes both away when it stops.
TEST_F(StrategiesTest, AnOrderAtAnObjectPointsFromTheFlightToItUntilItStops) {
    // The pilots' strategies take their lines when they are made.
    InstallOrderPointerMaker(MakeRecordingPointer);
    parameters->m_destructionHelperType = 2;
    parameters->m_longRangeAttackHelperType = 3;
    parameters->m_escortHelperType = 4;
    parameters->m_comeToHangarHelperType = 5;
    parameters->m_comeToPortalHelperType = 6;
    parameters->m_comeToTradeStationHelperType = 7;
    PilotAI* lead = AI(Flight("Blue", "Wing", {"Ace", "Plain"}), 0);
    ShipCarcass* escorted = Flight("Blue", "Escorted", {"Hero"})->GetLeaderShip();
    // An escort's lines follow only while it is away from the escorted ship.
    escorted->SetPosition(Vec3{0.0f, 0.0f, 200.0f}, 1);
    GameObject* hostile = Flight("Red", "Raiders", {"Plain"})->GetLeaderShip();
    GameObject* carrier = Flight("Blue", "Carriers", {"Plain"}, "carrier")->GetLeaderShip();
    struct Case {
        int32_t strategy;
        int32_t style;
        void (*post)(PilotAI*, GameObject*);
        GameObject* target;
    };
    const Case cases[] = {
        {Destruction::kClassID, 2, Post<CommandAttack>, hostile},
        {LongRangeAttack::kClassID, 3, Post<CommandAttackMissle>, hostile},
        {Escort::kClassID, 4, Post<CommandEscort>, escorted},
        {ComeToHangar::kClassID, 5, Post<CommandComeToHangar>, carrier},
        {ComeToPortal::kClassID, 6, Post<CommandComeToPortal>, carrier},
        {ComeToTradeStation::kClassID, 7, Post<CommandComeToTradeStation>, carrier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strategy);
        ASSERT_NE(nullptr, c.target);
        g_pointerCalls.clear();
        c.post(lead, c.target);
        ASSERT_EQ(c.strategy, lead->GetCurrentStrategyID());
        const std::string style = std::to_string(c.style);
        const std::string to = std::to_string(c.target->GetObjectUniqID());
        EXPECT_EQ((std::vector<std::string>{"map style " + style, "map to " + to, "scene style " + style,
                                            "scene to " + to}),
                  g_pointerCalls);
        g_pointerCalls.clear();
        lead->Update(kStrategyDt);
        EXPECT_EQ(1u, Count(g_pointerCalls, "scene update"));
        EXPECT_EQ(1u, Count(g_pointerCalls, "map update"));
        lead->RevertToStand();
        EXPECT_EQ(1u, Count(g_pointerCalls, "scene release"));
        EXPECT_EQ(1u, Count(g_pointerCalls, "map release"));
    }
    InstallOrderPointerMaker(nullptr);
}

}  // namespace
