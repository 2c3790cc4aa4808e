// One trigger tick of a location's missions: live triggers of mixed kinds (one ship, a flight, a side and a
// group in a volume, two groups' distance, a death, a timer, hit points, a relation, an attack) over piloted
// ships in ten groups of two teams, none of them reporting, so every tick does the same work. Two runs: 250
// to 4,000 triggers over 200 ships, and 1,000 triggers over 50 to 800 ships. The aim: 1,000 triggers over
// 200 ships in under 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/HeadlessEngine.h"
#include "bench/world/BenchShips.h"
#include "core/UniqID.h"
#include "crew/CrewAnswers.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "mission/Trigger.h"
#include "mission/TriggerLife.h"
#include "mission/TriggerRelation.h"
#include "mission/TriggerVolume.h"
#include "render/SceneRoot.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/ShipCarcass.h"

namespace {

// Builds a small mission world once per run and times nothing but Trigger::UpdateAll on it.
// Mission's constructor publishes the managers through g_Root, makes the piloted ships with their
// teams, groups and flights, then the triggers that point at them; its destructor takes the
// triggers down first. MakeShips fills the ship and flight lists that MakeTriggers reads, so their
// order is fixed. Both benchmarks go through Tick, each varying one count and holding the other.
constexpr int kGroups = 10;
// With as many kinds as groups, trigger i has kind i % 10 and group i % 10, so a kind meets the
// same group every time: the kind of case 3 watches group3 alone. Changing one constant changes
// that pairing.
constexpr int kKinds = 10;

class Mission {
public:
    Mission(int ships, int triggers) {
        // Restarts the id sequence, so each world is built from the same starting id whatever ran
        // before it.
        UniqID::SetNextValueForTests(1);
        ShipFlight::InitCachedNames();
        benchships::WriteShipHull(m_engine);
        m_scene = std::make_unique<SceneRoot>();
        benchships::CreateWorldLayers(m_engine.Layers());
        // The root gets plain pointers to members of this object, set before any ship or trigger
        // exists. The destructor has to null them again, or they would outlive the managers.
        g_Root->g_AIParameters = &m_parameters;
        g_Root->g_CollisionManager = &m_collisions;
        g_Root->g_TeamManager = &m_teams;
        g_Root->g_DiplomacyManager = &m_diplomacy;
        InstallCrewAnswers();
        MakeShips(ships);
        // Must follow MakeShips: the triggers are spread by i % m_ships.size(), which with an
        // empty list would divide by zero.
        MakeTriggers(triggers);
    }

    ~Mission() {
        // Triggers hold ships and flights: they go first, then the teams, then the ships.
        if (Layer* layer = m_engine.Layers().GetLayer(LAYER_TRIGGERS)) layer->DeleteAllObjects();
        for (int32_t id : {LAYER_GAMETEAMS, LAYER_SHIPGROUPS, LAYER_SHIPFLIGHTS})
            if (Layer* layer = m_engine.Layers().GetLayer(id)) layer->DeleteAllObjects();
        // Ships are made with a bare new and no owner here; they go through the layers, while the
        // engine that holds the layers is still alive.
        benchships::DeleteWorldObjects(m_engine.Layers());
        RemoveCrewAnswers();
        ShipFlight::ReleaseCachedNames();
        g_Root->g_AIParameters = nullptr;
        g_Root->g_CollisionManager = nullptr;
        g_Root->g_TeamManager = nullptr;
        g_Root->g_DiplomacyManager = nullptr;
        m_scene.reset();
    }

private:
    static std::string GroupName(int i) { return "group" + std::to_string(i); }

    // Ten groups of flights of four, on a grid 30 units apart; even groups are the "blue" team's.
    void MakeShips(int count) {
        const int columns = benchships::GridColumns(count);
        for (int i = 0; i < count; ++i) {
            // Ship 47 as an example: group 47 % 10 = 7, odd and therefore red, and flight 47 / 40
            // = 1. On a grid of 15 columns it would stand at x = 2 * 30 = 60 and z = 3 * 30 = 90.
            auto* ship = new Corvette();
            ship->SetName("ship");
            ship->SetMeshName("benchship");
            ship->SetHitPoints(100.0f);
            ship->SetMass(10.0f);
            ship->InitInstance();
            ship->SetPosition(
                {static_cast<float>(i % columns) * 30.0f, 0.0f, static_cast<float>(i / columns) * 30.0f}, 1);
            auto* pilot = new GamePilot();
            pilot->GenerateUniqID();
            pilot->SetName("pilot");
            ship->SetPilot(pilot);
            const int group = i % kGroups;
            ShipGroup* owner =
                m_teams.CreateTeam(group % 2 ? "red" : "blue")->CreateGroup(GroupName(group).c_str());
            // Ships i, i + 10, i + 20 and i + 30 share a group, so dividing by 4 * kGroups gives
            // four of them the same flight name. With 50 ships each group has five, and its second
            // flight holds a single ship.
            ShipFlight* flight = owner->CreateFlight(("flight" + std::to_string(i / (4 * kGroups))).c_str());
            flight->AddPilot(pilot);
            m_ships.push_back(ship);
            // One entry per ship, not per flight, so m_flights[i] is the flight of m_ships[i] and
            // a flight of four appears four times.
            m_flights.push_back(flight);
        }
    }

    // The kinds in turn, each watching the next ship, flight or group, far from every volume and condition.
    void MakeTriggers(int count) {
        // The ships stand at height 0 and the sphere's lowest point is at 5000 - 10 = 4990, so no
        // ship is inside.
        const Sphere away{10.0f, Vec3{0.0f, 5000.0f, 0.0f}};
        for (int i = 0; i < count; ++i) {
            ShipCarcass* ship = m_ships[i % m_ships.size()];
            const String group(GroupName(i % kGroups).c_str());
            Trigger* made = nullptr;
            switch (i % kKinds) {
                case 0: {
                    auto* t = new TriggerInsideVolume();
                    t->target.Set(ship);
                    t->volume = away;
                    made = t;
                    break;
                }
                case 1: {
                    auto* t = new TriggerFlightInsideVolume();
                    t->flight.Set(m_flights[i % m_flights.size()]);
                    t->volume = away;
                    made = t;
                    break;
                }
                case 2: {
                    auto* t = new TriggerSideInsideVolume();
                    t->side = String(i % 2 ? "red" : "blue");
                    t->volume = away;
                    made = t;
                    break;
                }
                case 3: {
                    auto* t = new TriggerGroupInsideVolume();
                    t->group = group;
                    t->volume = away;
                    made = t;
                    break;
                }
                case 4: {
                    auto* t = new TriggerGroupInsideGroupVolume();
                    t->group1 = group;
                    // The neighbouring group is always of the other team: i = 4 pairs group4
                    // (blue) with group5 (red).
                    t->group2 = String(GroupName((i + 1) % kGroups).c_str());
                    // Far below the 30 units between neighbouring ships on the grid, so no two
                    // groups come this close.
                    t->length = 1.0f;
                    made = t;
                    break;
                }
                case 5: {
                    auto* t = new TriggerObjectDied();
                    t->target.Set(ship);
                    made = t;
                    break;
                }
                case 6: {
                    auto* t = new TriggerOnTime();
                    t->period = 1e9f;
                    // Out of reach of any run: floats near 1e9 are 64 apart, so taking a step of
                    // 0.5 from this value would not even change it.
                    t->remaining = 1e9f;
                    made = t;
                    break;
                }
                case 7: {
                    auto* t = new TriggerOnHealth();
                    t->target.Set(ship);
                    // The ships start with 100 hit points and nothing in the benchmark damages
                    // them.
                    t->threshold = 1.0f;
                    made = t;
                    break;
                }
                case 8: {
                    auto* t = new TriggerGroupRelation();
                    t->group1 = group;
                    t->group2 = String(GroupName((i + 1) % kGroups).c_str());
                    t->relation = 99;
                    made = t;
                    break;
                }
                // Takes kind 9, the last one; every branch must set made, which is used unchecked
                // after the switch.
                default: {
                    auto* t = new TriggerAttackCarcass();
                    t->SetTarget(ship);
                    t->attackerGroup = group;
                    made = t;
                    break;
                }
            }
            made->GenerateUniqID();
            made->SetInactive(0);
        }
    }

    // Declared first and so destroyed last: the scene and the managers below go while the engine
    // still exists.
    HeadlessEngine m_engine;
    std::unique_ptr<SceneRoot> m_scene;
    AIParameters m_parameters{AIParameters::Defaults{}};
    CollisionManager m_collisions;
    TeamManager m_teams;
    DiplomacyManager m_diplomacy;
    // Borrowed pointers, as in m_flights; the objects themselves are deleted through the layers.
    std::vector<ShipCarcass*> m_ships;
    std::vector<ShipFlight*> m_flights;
};

void Tick(benchmark::State& state, int ships, int triggers) {
    Mission mission(ships, triggers);
    // One tick outside the timed loop, so that work done only on the first update is not measured.
    Trigger::UpdateAll(0.5f);
    for (auto _ : state) Trigger::UpdateAll(0.5f);
    state.counters["ships"] = ships;
    state.counters["triggers"] = triggers;
}

void BM_TriggerTickByTriggers(benchmark::State& state) {
    Tick(state, 200, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TriggerTickByTriggers)->Apply(benchsizes::Sizes<250, 1000, 4000>)->Unit(benchmark::kMicrosecond);

void BM_TriggerTickByShips(benchmark::State& state) {
    // 1,000 triggers are 100 of each kind at every fleet size, so the mix stays the same while the
    // ships grow.
    Tick(state, static_cast<int>(state.range(0)), 1000);
}
BENCHMARK(BM_TriggerTickByShips)->Apply(benchsizes::Sizes<50, 200, 400, 800>)->Unit(benchmark::kMicrosecond);

}  // namespace
