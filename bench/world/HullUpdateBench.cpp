// 1,000 hulls updating headless, as the game's frame updates them: the second layer pass (the hull update
// with its physics step) and the collision pass that moves each mesh by its pending move, at 30 updates a
// second. "ns_per_hull" is the time of one update divided by the number of hulls.
// - Thrusting: every hull's engine pushes its centre each update and one tip turns it, so every body moves
// and
//   turns all the time (the constraints relax every sub-step).
// - Drifting: every hull was pushed once and drifts on.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/HeadlessEngine.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"
#include "tools/mesh/ImdWriter.h"
#include "world/CollisionManager.h"
#include "world/KinematicCarcass.h"
#include "world/SpaceCarcass.h"

namespace {

constexpr int kHulls = 1000;
constexpr float kStep = 1.0f / 30.0f;

class World {
public:
    World() {
        imd::Mesh ball;
        ball.hasBound = true;
        ball.bound = {0, 0, 0, 5};
        ball.spheres.push_back(ball.bound);
        m_engine.WriteFile("data/object/ball.imd", imd::WriteImd(ball));
        m_engine.WriteFile("data/object/empty_mesh.imd", imd::WriteImd(ball));
        m_scene = std::make_unique<SceneRoot>();
        // The object layers as the game makes them: only LAYER_GAMEOBJECT updates its members.
        LayerManager& layers = m_engine.Layers();
        layers.CreateLayer(LAYER_GAMEOBJECT, nullptr, nullptr, 0, 1, 0);
        for (int32_t id : {LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS})
            layers.CreateLayer(id, nullptr, nullptr, 0, 0, 0);
    }

    ~World() {
        ClearHulls();
        m_scene.reset();
    }

    // kHulls hulls on a grid, each moving along +Z.
    void MakeHulls() {
        ClearHulls();
        for (int i = 0; i < kHulls; ++i) {
            auto* hull = new SpaceCarcass();
            hull->SetName("hull");
            hull->SetMeshName("ball");
            hull->SetHitPoints(100.0f);
            hull->SetMass(10.0f);
            hull->InitInstance();
            hull->SetPosition({static_cast<float>(i % 32) * 40.0f, static_cast<float>(i / 32) * 40.0f, 0.0f},
                              1);
            Thrust(*hull, 20.0f);
            m_hulls.push_back(hull);
        }
    }

    void ClearHulls() {
        LayerManager& layers = m_engine.Layers();
        for (Layer* layer : {layers.GetLayer(LAYER_GAMEOBJECT), layers.GetLayer(LAYER_GAMETRASH)})
            if (layer) layer->DeleteAllObjects();
        m_hulls.clear();
        layers.DeleteMarkedObjects();
    }

    // An engine's push on the centre along +Z and a turn from the +X tip.
    static void Thrust(SpaceCarcass& hull, float strength) {
        KinematicCarcass& body = hull.GetBody();
        body.AddImpulseToPoint(0, {0.0, 0.0, strength * 0.1});
        body.AddImpulseToPoint(4, {0.0, strength * 0.002, 0.0});
    }

    // One update of the game's frame for the hulls.
    void Update() {
        m_engine.Layers().UpdatePass2(kStep);
        m_collisions.Update();
    }

    std::vector<SpaceCarcass*>& Hulls() { return m_hulls; }

private:
    HeadlessEngine m_engine;
    std::unique_ptr<SceneRoot> m_scene;
    CollisionManager m_collisions;
    std::vector<SpaceCarcass*> m_hulls;
};

World& TheWorld() {
    static World world;
    return world;
}

void Report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kHulls);
    // Seconds per hull and update, shown in nanoseconds.
    state.counters["ns_per_hull"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kHulls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HullsThrusting(benchmark::State& state) {
    World& world = TheWorld();
    world.MakeHulls();
    for (auto _ : state) {
        for (SpaceCarcass* hull : world.Hulls()) World::Thrust(*hull, 1.0f);
        world.Update();
    }
    Report(state);
}
BENCHMARK(BM_HullsThrusting)->Unit(benchmark::kMicrosecond);

void BM_HullsDrifting(benchmark::State& state) {
    World& world = TheWorld();
    world.MakeHulls();
    for (auto _ : state) world.Update();
    Report(state);
}
BENCHMARK(BM_HullsDrifting)->Unit(benchmark::kMicrosecond);

}  // namespace
