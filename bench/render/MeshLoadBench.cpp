// Loading a mesh of about 50,000 triangles (a grid of 158 x 158 cells: 49,928 triangles, 25,281 vertices,
// 1.26 MB) through the chunk reader into device buffers of the null device, against reading the same file's
// bytes through the virtual file system. Each load builds its geometry anew: the previous one is released and
// deleted before the next load, as when the mesh is first seen. The heap keeps freed memory as the program's
// does (platform::KeepFreedMemory). BM_LoadMeshAgainstRead times a read of the bytes and a load in every
// iteration; its "read_ratio" is the load's time over the read's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/HeadlessEngine.h"
#include "core/VFSFile.h"
#include "platform/Memory.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "tools/mesh/ImdWriter.h"

namespace {

class World {
public:
    World() {
        platform::KeepFreedMemory();
        m_engine = std::make_unique<HeadlessEngine>();
        imd::Mesh mesh;
        mesh.materials.emplace_back();
        mesh.subMeshes.push_back(imd::MakeGrid(158, 100.0f));
        mesh.hasBound = true;
        mesh.bound = {0, 0, 0, 75};
        m_bytes = imd::WriteImd(mesh);
        m_engine->WriteFile("data/object/grid.imd", m_bytes);
    }

    size_t FileSize() const { return m_bytes.size(); }
    LayerManager& Layers() { return m_engine->Layers(); }

private:
    std::string m_bytes;
    std::unique_ptr<HeadlessEngine> m_engine;
};

World& TheWorld() {
    static World world;
    return world;
}

void ReadBytes() {
    VFSFile file;
    file.Open("DATA\\OBJECT\\grid.imd", kFileRead);
    benchmark::DoNotOptimize(file.GetData());
}

bool Load(World& world) {
    auto mesh = std::make_unique<MeshObject>("grid");
    const bool loaded = mesh->GetLoadResult() == 1;
    mesh.reset();
    // The released geometry and material go now, so the next load reads the vertex data again.
    world.Layers().DeleteMarkedObjects();
    return loaded;
}

void BM_ReadMeshBytes(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) ReadBytes();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.FileSize()));
}
BENCHMARK(BM_ReadMeshBytes)->Unit(benchmark::kMillisecond);

void BM_LoadMesh(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state)
        if (!Load(world)) state.SkipWithError("the mesh did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.FileSize()));
}
BENCHMARK(BM_LoadMesh)->Unit(benchmark::kMillisecond);

void BM_LoadMeshAgainstRead(benchmark::State& state) {
    World& world = TheWorld();
    using Clock = std::chrono::steady_clock;
    double readSeconds = 0.0, loadSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ReadBytes();
        const auto read = Clock::now();
        if (!Load(world)) state.SkipWithError("the mesh did not load");
        const auto loaded = Clock::now();
        readSeconds += std::chrono::duration<double>(read - start).count();
        const double load = std::chrono::duration<double>(loaded - read).count();
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    state.counters["read_ratio"] = readSeconds > 0.0 ? loadSeconds / readSeconds : 0.0;
}
BENCHMARK(BM_LoadMeshAgainstRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
