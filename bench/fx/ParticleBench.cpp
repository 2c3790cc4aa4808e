// 100 particle systems of 500 living particles each, as a frame runs them: the layer update passes (ageing,
// moving, dying and emitting) and the render pass (building the camera-space quads and drawing them) on the
// null device with its command log off. "per_particle" is the time per particle and frame. Two spray forms:
// square sprites turned by their spin, and streaks along the motion.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "fx/ParticleSystem.h"
#include "platform/d3d/NullDevice.h"
#include "platform/window/NullWindow.h"
#include "render/Camera.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"

namespace {

constexpr int kSystems = 100;
// Both the emission rate per second and, with a life of one second, the living count per system;
// 100 systems of 500 make 50,000 particles a frame.
constexpr int kParticles = 500;
constexpr float kStep = 1.0f / 30.0f;

// Owns the engine pieces and publishes them through the global g_Root, so only one Setup may live
// at a time.
struct Setup {
    Root root;
    LayerManager layers;
    std::unique_ptr<MainINI> settings = std::make_unique<MainINI>();
    // This clock stands still at zero; the layers advance by the kStep that Frame passes them.
    std::unique_ptr<TimeManager> time = std::make_unique<TimeManager>(+[] { return 0.0f; });
    std::unique_ptr<Engine3D> engine = std::make_unique<Engine3D>();
    std::unique_ptr<SceneRoot> scene;
    int instance = 0;

    explicit Setup(float stretch) {
        // The root receives raw pointers while Setup keeps the ownership, so the pieces have to
        // outlive everything that reaches them through g_Root.
        g_Root = &root;
        root.g_MainINI = settings.get();
        root.g_LayerManager = &layers;
        root.g_TimeManager = time.get();
        root.g_Engine3D = engine.get();
        engine->SetWindow(std::make_unique<platform::NullWindow>(1024, 768));
        engine->SetInstance(&instance);
        engine->SetKernelFactory([]() -> RenderKernel* {
            auto system = std::make_unique<platform::gfx::NullSystem>(platform::gfx::NullProfile::Default());
            // The log is switched off before the move below, which leaves system empty.
            system->SharedControl()->Log().SetEnabled(false);
            return new D3D9_RenderKernel(std::move(system));
        });
        engine->BPP = 32;
        engine->Init();
        scene = std::make_unique<SceneRoot>();
        layers.GetLayer(LAYER_PARTICLES)->m_gameTimeFlag = 0;
        // A fixed seed starts both benchmarks from the same random sequence.
        Random::Seed(1);

        // 500 a second living a second: 500 alive once the first second is over.
        ParticleSystem2Properties p;
        p.textureName = "";
        p.isAdditive = 1;
        p.particleLiveTime = 1.0f;
        p.emitFrequency = static_cast<float>(kParticles);
        p.sprayRadiusAngle = 0.8f;
        p.startSpeed = 3.0f;
        p.startSpeedSpread = 1.0f;
        p.middleSpeedFactor = 0.5f;
        p.endSpeedFactor = 0.2f;
        p.rotateSpeed = 1.0f;
        p.rotateSpeedSpread = 0.5f;
        p.startColorMax = {1.0f, 0.5f, 0.2f, 1.0f};
        p.middleColor = {1.0f, 0.3f, 0.1f, 0.6f};
        p.endColor = {0.2f, 0.1f, 0.1f, 0.0f};
        p.startSize = 0.3f;
        p.endSizeFactor = 3.0f;
        // The only setting that differs between the two benchmarks: 0 for the sprites, 0.3 for the
        // streaks.
        p.stretchFactor = stretch;
        for (int i = 0; i < kSystems; ++i) {
            auto* system = new ParticleSystem();
            system->Init(p);
            // A 10 by 10 grid, 4 units apart and centred on the z axis: system 37 stands at x = 7
            // * 4 - 18 = 10, y = 3 * 4 - 18 = -6.
            system->SetPosition({static_cast<float>(i % 10) * 4.0f - 18.0f,
                                 static_cast<float>(i / 10) * 4.0f - 18.0f, 40.0f});
            system->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        }
        Camera* camera = scene->GetActiveCamera();
        camera->SetPosition(Vec3::Zero);
        camera->SetRotation(Quaternion::Identity);
        // 40 steps of 1/30 s are about 1.33 s, longer than a particle's life, so births and deaths
        // balance before the timing starts.
        for (int i = 0; i < 40; ++i) Frame();
    }
    // The scene goes first, while the layers, the engine and g_Root still stand; g_Root is cleared
    // last, before the remaining members are destroyed.
    ~Setup() {
        scene.reset();
        layers.DeleteAllLayers();
        engine.reset();
        g_Root = nullptr;
    }

    void Frame() {
        layers.UpdatePass1(kStep);
        layers.UpdatePass2(kStep);
        layers.UpdatePass3(kStep);
        RenderDevice* device = engine->GetRenderDevice();
        device->BeginScene();
        layers.RenderPass(1.0f);
        device->EndScene();
    }
};

void Run(benchmark::State& state, float stretch) {
    // Built outside the timed loop, so the warm-up frames are not measured.
    Setup setup(stretch);
    for (auto _ : state) setup.Frame();
    const int drawn = SceneRoot::s_drawnParticles;
    state.counters["drawn"] = drawn;
    // The inverted rate divides the elapsed time by iterations * drawn, taking the last count as
    // that of each frame: 50,000 drawn in 5 ms frames would give 100 ns.
    state.counters["per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * drawn,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleSprites(benchmark::State& state) {
    Run(state, 0.0f);
}
void BM_ParticleStreaks(benchmark::State& state) {
    Run(state, 0.3f);
}

BENCHMARK(BM_ParticleSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleStreaks)->Unit(benchmark::kMillisecond);

}  // namespace
