// Any effect parameter file: every kind reads its section, and an effect made from what was read runs a few
// updates and builds its quads without a crash, however odd the numbers (a pool the file asks for is capped).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/INIFile.h"
#include "core/Root.h"
#include "core/VFSFile.h"
#include "fx/ParticleSystem.h"
#include "render/LayerManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static Root root;
    static LayerManager layers;
    g_Root = &root;
    root.g_LayerManager = &layers;
    VFSFile file;
    if (size > 0 && !file.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    INIFile ini;
    if (size > 0) ini.Open(file);

    ParticleSystem2Properties particles;
    ParticleSystem2Properties::Read(particles, ini);
    {
        ParticleSystem system;
        system.Init(particles);
        for (int i = 0; i < 8; ++i) system.Update2(0.125f);
        system.BuildGeometry(Matrix4{});
        if (system.GetQuadCount() > system.GetPoolSize()) std::abort();
    }
    layers.DeleteAllLayers();
    return 0;
}
