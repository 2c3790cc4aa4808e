// Any precache file text must load or be refused without a crash; every texture it preloads is left
// unreferenced in the texture layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Root.h"
#include "core/TextFile.h"
#include "core/VFSFile.h"
#include "render/LayerManager.h"
#include "render/TextureHistoryManager.h"
#include "render/TextureManager.h"

// One root, layer manager and texture manager serve every input: each run loads the bytes as a
// texture history, checks the result and the reference counts, then clears textures and entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    static Root root;
    static LayerManager layers;
    static TextureManager* textures = nullptr;
    // Runs on the first input only, with the root and its layer manager in place before the
    // texture manager is constructed.
    if (!textures) {
        g_Root = &root;
        root.g_LayerManager = &layers;
        textures = new TextureManager();
        root.g_TextureManager = textures;
    }

    VFSFile memory;
    // Empty input skips both the attach and the load, but still goes through the checks and
    // cleanup below.
    if (size > 0 && !memory.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    TextFile text;
    if (size > 0 && text.Attach(&memory, kFileRead)) {
        const int32_t result = textures->GetHistory().LoadTexturesFromHistory(text, "fuzz.txtcache");
        if (result != 0 && result != 1) std::abort();
        text.Close();
    }
    for (int32_t i = 0; i < textures->GetObjectCount(); ++i)
        if (static_cast<TextureResource*>(textures->GetObjectAt(i))->GetRefCount() != 0) std::abort();
    // The managers outlive this call, so textures or history entries left here would carry over
    // into the next input's run.
    textures->ReleaseUnusedTextures();
    layers.DeleteMarkedObjects();
    textures->GetHistory().GetEntries().clear();
    return 0;
}
