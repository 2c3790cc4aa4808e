// Any texture description file (".def") and any short texture file must be read, or refused, without a
// crash; every template it registers must hand out copies that measure and resize, and every copy must go.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/Root.h"
#include "core/VFSFile.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static Root root;
    static LayerManager layers;
    if (!g_Root) {
        g_Root = &root;
        root.g_LayerManager = &layers;
        root.g_TextureManager = new TextureManager();
    }

    VFSFile file;
    if (size > 0 && !file.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    GUITextureManager manager;
    const int result = size > 0 ? manager.ReadTextureFile(file, "fuzz.def") : 0;
    if (result != 0 && result != 1) std::abort();
    VFSFile again;
    if (size > 0 && again.AttachMemory(data, static_cast<int32_t>(size))) {
        const int shortResult = manager.ReadShortTextureFile(again, "fuzz.ini");
        if (shortResult != 0 && shortResult != 1) std::abort();
    }
    const size_t templates = static_cast<size_t>(manager.GetTextureCount());
    for (int i = 0; i <= manager.GetTextureCount() && i < 16; ++i) {
        // Every template, and a name no source knows (a file texture).
        const char* name =
            i < manager.GetTextureCount() ? manager.GetTexture(i)->GetName().Text() : "nothing";
        std::unique_ptr<GUITextureRect> copy(manager.CreateTextureRect(name));
        if (!copy) std::abort();
        copy->GetSize();
        copy->Resize(GUISize{100, 50});
        copy->SetColor(ColorValue{1.0f, 1.0f, 1.0f, 0.5f});
        copy->SetPosition(GUIPoint{3, 4});
        copy->SetClipRect(GUIRect{1, 2, 30, 40});
        copy->SetFlags(GUITextureRect::kClipEnabled | GUITextureRect::kClipPending, 0);
        copy->Render();
    }
    if (GUITextureRect::LiveNames().size() != templates) std::abort();
    return 0;
}
