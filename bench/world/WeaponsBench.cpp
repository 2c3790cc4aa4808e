// Armed ships firing at each other headless, as the game's frame updates them at 30 updates a second: the
// second layer pass (ships, their guns' fire cycles and the shots' flight, hit tests and damage) and the
// collision pass, at 20 to 2,000 ships. The ships stand in pairs facing each other 80 units apart, each
// piloted and firing its two small guns at its partner, 8 shots in 2 seconds; their hulls cannot be
// destroyed, so the fight goes on. Shots fly at 300 units a second for 400 units, hitting the partner's
// shield or flying past it. Every run makes its battle anew from the same seed, lets the shots fill the space
// for three seconds and times the next second, so every repetition does the same work in any order.
// "s_per_update" is the time of one update of all ships with their shots, "bullets" the live shots and
// "s_per_bullet" the update's time per live shot. The cost should grow with the ships and no faster: 2,000
// ships at most 12 times 200 (line-of-fire checks and hit lookups go through grids and indexes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "bench/HeadlessEngine.h"
#include "bench/world/BenchShips.h"
#include "core/EngineList.h"
#include "core/Random.h"
#include "fx/ProjectileManager.h"
#include "modules/GunModule.h"
#include "modules/ModuleClasses.h"
#include "modules/ModuleManager.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"
#include "world/ClassTable.h"
#include "world/CollisionManager.h"
#include "world/ShipCarcass.h"
#include "world/ShipShotWorld.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kSettleUpdates = 90;
constexpr int kTimedUpdates = 30;

class Battle {
public:
    explicit Battle(int ships) : m_count(ships) {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        benchships::WriteShipHull(m_engine, "1000");
        m_engine.WriteFile(
            "data/game/modules.xml",
            "<m><SmallGun name='gun'>" + benchships::Members("", "1", "1000") +
                "<recharge_time>0</recharge_time><viewing_angle>20</viewing_angle><dispersion>1</dispersion>"
                "<min_distance>0</min_distance><max_distance>400</max_distance><rate_of_fire>2</rate_of_fire>"
                "<burst_count>8</burst_count><BulletParams><damage>1</damage><bullet_length>1</"
                "bullet_length>"
                "<speed>300</speed><sfx_index>0</sfx_index><graph_type>SMALL</graph_type></BulletParams>"
                "</SmallGun></m>");
        benchships::WriteShipDescription(m_engine, {"gun", "gun"});
        m_scene = std::make_unique<SceneRoot>();
        benchships::CreateWorldLayers(m_engine.Layers());
        g_Root->g_CollisionManager = &m_collisions;
        m_projectiles = new ProjectileManager();
        m_projectiles->Init();
        m_projectiles->tracerConfigs.Resize(1);
        ProjectileManager::SetShotWorld(&m_shotWorld);
        m_modules.LoadMissingDatabases();
    }

    ~Battle() {
        ProjectileManager::SetShotWorld(nullptr);
        g_Root->g_CollisionManager = nullptr;
        Clear();
        // Before the engine's texture manager, which frees the shots' texture atlas with it.
        delete m_projectiles;
        m_projectiles = nullptr;
        m_scene.reset();
    }

    // Pairs on a square grid, facing each other 80 units apart, 100 between pairs; every gun on the partner.
    void Make() {
        Clear();
        Random::Seed(1);
        const int columns = benchships::GridColumns(m_count / 2);
        for (int i = 0; i < m_count; ++i) {
            auto* ship = static_cast<ShipCarcass*>(m_modules.CreateCarcassFromDesc(String("ship")));
            const int pair = i / 2;
            ship->SetPosition({static_cast<float>(pair % columns) * 100.0f,
                               static_cast<float>(pair / columns) * 100.0f, i % 2 ? 40.0f : -40.0f},
                              1);
            ship->SetOrientation(Quaternion::FromDirection({0.0f, 0.0f, i % 2 ? -1.0f : 1.0f}), 1);
            ship->SetInvulnerable(1);
            auto* pilot = new GameObject();
            pilot->GenerateUniqID();
            ship->SetPilot(pilot);
            m_ships.push_back(ship);
        }
        for (size_t i = 0; i < m_ships.size(); ++i) {
            EngineList guns;
            ShipCarcass::GetModulesOfClass(*m_ships[i], guns, GunModule::kClassID);
            for (int32_t g = 0; g < guns.Count(); ++g)
                static_cast<GunModule*>(guns.GetAt(g))->SetTarget(m_ships[i ^ 1], 1, 0);
        }
    }

    void Clear() {
        benchships::DeleteWorldObjects(m_engine.Layers());
        m_ships.clear();
    }

    void Update() {
        m_engine.Layers().UpdatePass2(kStep);
        m_collisions.Update();
    }

    int32_t CountShots() const { return m_projectiles->CountShots(); }

private:
    int m_count;
    HeadlessEngine m_engine;
    std::unique_ptr<SceneRoot> m_scene;
    ModuleManager m_modules;
    CollisionManager m_collisions;
    ShipShotWorld m_shotWorld;
    ProjectileManager* m_projectiles = nullptr;  // in the particle layer until the battle ends
    std::vector<ShipCarcass*> m_ships;
};

void BM_ArmedShipsFiring(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    battle.Make();
    for (int i = 0; i < kSettleUpdates; ++i) battle.Update();
    double bullets = 0.0;
    for (auto _ : state) {
        battle.Update();
        bullets += battle.CountShots();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["s_per_update"] =
        benchmark::Counter(iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bullets"] = bullets / iterations;
    state.counters["s_per_bullet"] =
        benchmark::Counter(bullets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArmedShipsFiring)
    ->Apply(benchsizes::Sizes<20, 200, 630, 2000>)
    ->Iterations(kTimedUpdates)
    ->Unit(benchmark::kMillisecond);

}  // namespace
