// Ships built from the object databases, each with its guns and a radar on their places, flying and
// colliding headless, as the game's frame updates them: the second layer pass (ship update, physics step)
// and the collision pass, at 30 updates a second, at 20 to 2,000 ships. The ships fly in pairs, each
// thrusting towards its partner, so every pair meets, bounces and meets again: contacts are resolved in most
// updates. Every run makes its fleet anew from the same seed, lets every pair meet once and times the next
// second, so every repetition does the same work in any order. "s_per_update" is the time of one update of
// all ships; the cost should grow with the ships and no faster: 2,000 ships at most 12 times 200.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/HeadlessEngine.h"
#include "bench/world/BenchShips.h"
#include "core/Random.h"
#include "modules/ModuleClasses.h"
#include "modules/ModuleManager.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"
#include "world/ClassTable.h"
#include "world/CollisionManager.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kSettleUpdates = 60;
constexpr int kTimedUpdates = 30;

class Fleet {
public:
    explicit Fleet(int ships) : m_count(ships) {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        benchships::WriteShipHull(m_engine);
        m_engine.WriteFile(
            "data/game/modules.xml",
            "<m><SmallGun name='gun'>" + benchships::Members("", "1") +
                "<recharge_time>1</recharge_time><viewing_angle>10</viewing_angle><dispersion>1</dispersion>"
                "<min_distance>0</min_distance><max_distance>400</max_distance><rate_of_fire>1</rate_of_fire>"
                "<burst_count>3</burst_count><BulletParams><damage>1</damage><bullet_length>1</bullet_length>"
                "<speed>300</speed><sfx_index>0</sfx_index></BulletParams></SmallGun><RadarModule "
                "name='radar'>" +
                benchships::Members("", "1") +
                "<resolution>1</resolution><max_distance>400</max_distance></RadarModule></m>");
        benchships::WriteShipDescription(m_engine, {"gun", "gun", "radar"});
        m_scene = std::make_unique<SceneRoot>();
        benchships::CreateWorldLayers(m_engine.Layers());
        m_modules.LoadMissingDatabases();
    }

    ~Fleet() {
        Clear();
        m_scene.reset();
    }

    // Pairs of ships on a square grid, 12 units apart inside a pair and 60 between pairs.
    void Make() {
        Clear();
        Random::Seed(1);
        const int columns = benchships::GridColumns(m_count / 2);
        for (int i = 0; i < m_count; ++i) {
            auto* ship = static_cast<ShipCarcass*>(m_modules.CreateCarcassFromDesc(String("ship")));
            const int pair = i / 2;
            const float side = i % 2 ? 6.0f : -6.0f;
            ship->SetPosition({static_cast<float>(pair % columns) * 60.0f + side,
                               static_cast<float>(pair / columns) * 60.0f, 0.0f},
                              1);
            m_ships.push_back(ship);
        }
    }

    void Clear() {
        benchships::DeleteWorldObjects(m_engine.Layers());
        m_ships.clear();
    }

    // Each ship's engines push it towards its partner.
    void Thrust() {
        for (size_t i = 0; i < m_ships.size(); ++i) {
            ShipCarcass* partner = m_ships[i ^ 1];
            const Vec3 towards = partner->GetPosition() - m_ships[i]->GetPosition();
            m_ships[i]->ApplyThrust(Vec3::Normalized(towards) * 2.0f);
        }
    }

    void Update() {
        m_engine.Layers().UpdatePass2(kStep);
        m_collisions.Update();
    }

    size_t CountLive() const {
        size_t live = 0;
        for (ShipCarcass* ship : m_ships) live += ship->IsDeleted() ? 0 : 1;
        return live;
    }

private:
    int m_count;
    HeadlessEngine m_engine;
    std::unique_ptr<SceneRoot> m_scene;
    ModuleManager m_modules;
    CollisionManager m_collisions;
    std::vector<ShipCarcass*> m_ships;
};

void BM_ShipsFlyingAndColliding(benchmark::State& state) {
    Fleet fleet(static_cast<int>(state.range(0)));
    fleet.Make();
    for (int i = 0; i < kSettleUpdates; ++i) {
        fleet.Thrust();
        fleet.Update();
    }
    for (auto _ : state) {
        fleet.Thrust();
        fleet.Update();
    }
    state.counters["s_per_update"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ships"] = static_cast<double>(fleet.CountLive());
}
BENCHMARK(BM_ShipsFlyingAndColliding)
    ->Apply(benchsizes::Sizes<20, 200, 630, 2000>)
    ->Iterations(kTimedUpdates)
    ->Unit(benchmark::kMillisecond);

}  // namespace
