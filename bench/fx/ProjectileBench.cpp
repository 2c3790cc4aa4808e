// 2,000 shots in flight with their pictures, as a frame runs them: the particle layer's update (each shot's
// cast against an empty world and its move) and the render pass (each shot's camera-space quads, drawn from
// the atlas through the shared buffer) on the null device. Tracers, big-gun bullets with tails and laser rays
// in equal numbers, ranges long enough that none ends. "per_shot" is the time per shot and frame; the target
// is 2,000 shots under 1 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "../HeadlessEngine.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "fx/ProjectileManager.h"
#include "render/Camera.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"

namespace {

constexpr int kShots = 2000;
constexpr float kStep = 1.0f / 30.0f;

// Casts that never hit: the cost of the shots themselves.
class EmptyWorld : public ShotWorld {
public:
    int32_t CastShot(const Vec3&, const Vec3&, float, const UniqID&, ShotHit&) override { return 0; }
    void Damage(ShotHit&, const UniqID&, float, int32_t, const Vec3&) override {}
};

struct Setup {
    HeadlessEngine headless;
    std::unique_ptr<SceneRoot> scene = std::make_unique<SceneRoot>();
    std::unique_ptr<ProjectileManager> shots;
    EmptyWorld world;

    Setup() {
        headless.WriteFile("data/pfx/projectiles.sfx",
                           "[PROJECTILE_SFX_CFG]\nTracerSFX_1_ShowTime=0\nLaserSFX_1_LifeTime=1000\n"
                           "LaserSFX_1_GlowLifeTime=1000\n");
        headless.Layers().GetLayer(LAYER_PARTICLES)->m_gameTimeFlag = 0;
        Random::Seed(1);
        shots = std::make_unique<ProjectileManager>();
        shots->Init();
        ProjectileManager::SetShotWorld(&world);
        Camera* camera = scene->GetActiveCamera();
        camera->SetPosition({0.0f, 0.0f, -50.0f});
        camera->SetRotation(Quaternion::Identity);
        const int32_t kinds[3] = {1, 2, 4};
        for (int i = 0; i < kShots; ++i) {
            ShotPlacement mount;
            MakeShotPlacement(mount,
                              {static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 25.0f, 0.0f},
                              Quaternion::Identity);
            shots->CreateSFX(UniqID(), mount, Vec3::AxisZ, 0, 1.0f, kinds[i % 3], 0, 1.0f, 1.0e6f);
        }
        for (int i = 0; i < 10; ++i) Frame();
    }
    ~Setup() {
        ProjectileManager::SetShotWorld(nullptr);
        shots.reset();
        scene.reset();
    }

    void Frame() {
        LayerManager& layers = headless.Layers();
        layers.UpdatePass1(kStep);
        layers.UpdatePass2(kStep);
        layers.UpdatePass3(kStep);
        RenderDevice* device = Root::GetEngine3D()->GetRenderDevice();
        device->BeginScene();
        layers.RenderPass(1.0f);
        device->EndScene();
    }
};

void BM_ShotsInFlight(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) setup.Frame();
    state.counters["shots"] = setup.shots->CountShots();
    state.counters["per_shot"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShots,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ShotsInFlight)->Unit(benchmark::kMillisecond);

}  // namespace
