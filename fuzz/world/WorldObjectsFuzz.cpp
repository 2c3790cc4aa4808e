// Saved world objects from any bytes: the first byte picks the reader (a particle set, a physics body, a
// module's full or short form, counted pointers), the rest is the stream. Nothing may crash, hang or allocate
// beyond what the stream holds, and whatever loaded must step and save again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/MemoryStream.h"
#include "render/LayerManager.h"
#include "world/BaseModule.h"
#include "world/GamePointer.h"
#include "world/KinematicCarcass.h"
#include "world/ParticleSet.h"

namespace {

void StepAndSave(ParticleSet& set) {
    for (int i = 0; i < 3; ++i) {
        set.Integrate(0.05);
        set.SatisfyConstraints();
        set.UpdateVelocities(0.05);
        set.CommitPositions();
    }
    MemoryStream out;
    set.Save(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    MemoryStream stream;
    stream.Write(data + 1, static_cast<int>(size - 1));
    MemoryStream out;
    switch (data[0] % 5) {
        case 0: {
            ParticleSet set(0.001);
            if (set.Load(stream)) StepAndSave(set);
            break;
        }
        case 1: {
            KinematicCarcass body({}, 10.0f, 0.35f, 1.0f, 1.0f, 1.0f, 200.0f, 0.0001f);
            // A body whose load failed still steps safely.
            body.Load(stream);
            body.Step(0.1f);
            body.Save(out);
            break;
        }
        case 2:
        case 3: {
            auto module = std::make_unique<QuestObject>();
            if (data[0] % 5 == 2 ? module->LoadState(stream) : module->MinimalLoadState(stream))
                module->SaveState(out);
            module->m_refCount = 0;
            break;
        }
        default: {
            g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
            GamePointer pointers[4];
            for (GamePointer& pointer : pointers) GamePointer::LoadFromStream(stream, pointer);
            GamePointer::ResolvePending();
            delete g_PendingPointerTable;
            g_PendingPointerTable = nullptr;
            break;
        }
    }
    return 0;
}
