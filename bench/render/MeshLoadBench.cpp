// Loading a mesh of a square grid through the chunk reader into device buffers of the null device, against
// reading the same file's bytes through the virtual file system. The argument is the grid's cells a side: 40
// (3,200 triangles, 111 kB), 80 (12,800, 440 kB), 158 (49,928 triangles, 25,281 vertices, 1.7 MB) and 255
// (130,050 triangles, 65,536 vertices: as many as 16-bit indices reach; 4.4 MB). Each load builds its
// geometry anew: the previous one is released and deleted before the next load, as when the mesh is first
// seen. The heap keeps freed memory as the program's does (platform::KeepFreedMemory). BM_LoadMeshAgainstRead
// times a read of the bytes and a load in every iteration; its "read_ratio" is the load's time over the
// read's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSizes.h"
#include "bench/HeadlessEngine.h"
#include "core/VFSFile.h"
#include "platform/Memory.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "tools/mesh/ImdWriter.h"

namespace {

// The engine, and the grids written so far by their cells a side.
class World {
public:
    World() {
        platform::KeepFreedMemory();
        m_engine = std::make_unique<HeadlessEngine>();
    }

    // The grid's name, written on first use.
    const std::string& Grid(int cells) {
        auto found = m_grids.find(cells);
        if (found == m_grids.end()) {
            imd::Mesh mesh;
            mesh.materials.emplace_back();
            mesh.subMeshes.push_back(imd::MakeGrid(cells, 100.0f));
            mesh.hasBound = true;
            mesh.bound = {0, 0, 0, 75};
            GridFile& grid = m_grids[cells];
            grid.name = "grid" + std::to_string(cells);
            grid.bytes = imd::WriteImd(mesh);
            m_engine->WriteFile("data/object/" + grid.name + ".imd", grid.bytes);
            found = m_grids.find(cells);
        }
        return found->second.name;
    }
    size_t FileSize(int cells) { return m_grids[cells].bytes.size(); }
    LayerManager& Layers() { return m_engine->Layers(); }

private:
    struct GridFile {
        std::string name, bytes;
    };
    std::unique_ptr<HeadlessEngine> m_engine;
    std::map<int, GridFile> m_grids;
};

World& TheWorld() {
    static World world;
    return world;
}

void ReadBytes(const std::string& name) {
    VFSFile file;
    file.Open(("DATA\\OBJECT\\" + name + ".imd").c_str(), kFileRead);
    benchmark::DoNotOptimize(file.GetData());
}

bool Load(World& world, const std::string& name) {
    auto mesh = std::make_unique<MeshObject>(name.c_str());
    const bool loaded = mesh->GetLoadResult() == 1;
    mesh.reset();
    // The released geometry and material go now, so the next load reads the vertex data again.
    world.Layers().DeleteMarkedObjects();
    return loaded;
}

void BM_ReadMeshBytes(benchmark::State& state) {
    World& world = TheWorld();
    const int cells = static_cast<int>(state.range(0));
    const std::string name = world.Grid(cells);
    for (auto _ : state) ReadBytes(name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.FileSize(cells)));
}
BENCHMARK(BM_ReadMeshBytes)->Apply(benchsizes::Sizes<40, 80, 158, 255>)->Unit(benchmark::kMillisecond);

void BM_LoadMesh(benchmark::State& state) {
    World& world = TheWorld();
    const int cells = static_cast<int>(state.range(0));
    const std::string name = world.Grid(cells);
    for (auto _ : state)
        if (!Load(world, name)) state.SkipWithError("the mesh did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.FileSize(cells)));
}
BENCHMARK(BM_LoadMesh)->Apply(benchsizes::Sizes<40, 80, 158, 255>)->Unit(benchmark::kMillisecond);

void BM_LoadMeshAgainstRead(benchmark::State& state) {
    World& world = TheWorld();
    const std::string name = world.Grid(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double readSeconds = 0.0, loadSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ReadBytes(name);
        const auto read = Clock::now();
        if (!Load(world, name)) state.SkipWithError("the mesh did not load");
        const auto loaded = Clock::now();
        readSeconds += std::chrono::duration<double>(read - start).count();
        const double load = std::chrono::duration<double>(loaded - read).count();
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    state.counters["read_ratio"] = readSeconds > 0.0 ? loadSeconds / readSeconds : 0.0;
}
BENCHMARK(BM_LoadMeshAgainstRead)
    ->Apply(benchsizes::Sizes<40, 80, 158, 255>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
