// One frame of the open overlay map on the null device: the tree's update (markers, symbols placed through
// the camera, height lines, lines, the hover pick over every visual, the 0.3-second refresh) and its drawing.
// The map holds 100 to 1,000 nav points with their symbols, height lines and labels, every fifth joined to
// the one before by a line. The aim: 500 objects in under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchSizes.h"
#include "bench/HeadlessEngine.h"
#include "core/UniqID.h"
#include "gameui/hud/InterfaceMap.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/SceneRoot.h"

namespace {

class OpenMap {
public:
    explicit OpenMap(int count) {
        UniqID::SetNextValueForTests(1);
        m_scene = std::make_unique<SceneRoot>();
        m_camera = new Camera();
        m_camera->AttachTo(m_scene.get(), 1);
        m_root.g_CameraManager = &m_cameras;
        m_cameras.SetCameraNode(m_camera);
        m_map = std::make_unique<InterfaceMap>();
        m_map->AttachCamera(&m_cameras);
        m_map->Init(InterfaceMap::Parameters{});
        m_map->SetCamera(m_camera);
        MapMarker* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            // Spread over the mapped area, 3000 x 2000 world units, at a few heights.
            const Vec3 at{static_cast<float>(i % 40) * 75.0f - 1500.0f,
                          static_cast<float>(i % 7) * 40.0f - 120.0f,
                          static_cast<float>(i / 40) * 80.0f - 1000.0f};
            MapMarker* marker = m_map->CreateNavPoint(nullptr, at, "#NAV", "waypoint.dds", 0xFF80FF80u);
            if (previous && i % 5 == 0) m_map->AddLine(previous, marker, 1.0f, 0xFFFFFFFFu, 1, 0, 0.0f);
            previous = marker;
        }
        m_map->Open();
        m_cameras.Update(0.0f);
    }

    ~OpenMap() {
        m_map.reset();
        m_root.g_CameraManager = nullptr;
        m_scene.reset();
    }

    void Frame() {
        m_map->Update2(kStep);
        m_map->Render(0.5f);
        if (Engine3D* engine = Root::GetEngine3D()) engine->DrawDebugLines();
    }

    static constexpr float kStep = 1.0f / 30.0f;

private:
    HeadlessEngine m_engine;
    Root& m_root = *g_Root;
    std::unique_ptr<SceneRoot> m_scene;
    Camera* m_camera = nullptr;  // the scene's
    CameraManager m_cameras;
    std::unique_ptr<InterfaceMap> m_map;
};

void BM_OpenMapFrame(benchmark::State& state) {
    OpenMap map(static_cast<int>(state.range(0)));
    for (auto _ : state) map.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenMapFrame)->Apply(benchsizes::Sizes<100, 500, 1000>)->Unit(benchmark::kMicrosecond);

}  // namespace
