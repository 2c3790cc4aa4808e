// Any window layout (".scr") must build its component tree, or refuse it, without a crash: a section of it is
// read as a window of its own, updated, drawn and handed a click; the whole tree is then deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/INIFile.h"
#include "core/Root.h"
#include "core/VFSFile.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static Root root;
    static LayerManager layers;
    static Input input;
    static GUIApplication* application = nullptr;
    if (!application) {
        g_Root = &root;
        root.g_LayerManager = &layers;
        root.g_TextureManager = new TextureManager();
        root.g_Input = &input;
        application = new GUIApplication();
        root.g_GUIApplication = application;
        application->Init();
        application->RegisterStandardPrototypes();
    }

    VFSFile file;
    if (size > 0 && !file.AttachMemory(data, static_cast<int32_t>(size))) return 0;
    INIFile layout;
    if (size > 0 && !layout.Open(file)) std::abort();
    const size_t texturesBefore = GUITextureRect::LiveNames().size();
    // One section per input, picked by a hash of its bytes, so that a tree of thousands of components read
    // once per section does not slow every input down; the inputs' mutations reach every section.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (layout.SectionCount() > 0) {
        GUIWindow window("fuzz");
        const int section = static_cast<int>(hash % static_cast<uint32_t>(layout.SectionCount()));
        const int result = window.Init(&layout, layout.GetSection(section)->name.Text(), 0);
        if (result > 0) std::abort();
        MouseState& mouse = input.GetMouseState();
        mouse.x = 10.0f;
        mouse.y = 10.0f;
        mouse.buttons[MOUSE_LEFT] = KEY_RELEASED;
        GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
        GUIEvent render = GUIEvent::Render(0.0f);
        GUIEvent click = GUIEvent::Mouse(&mouse, 0.0f);
        window.ProcessEvent(&update);
        window.ProcessEvent(&render);
        window.ProcessEvent(&click);
    }
    // Every texture the tree made went with it.
    if (GUITextureRect::LiveNames().size() != texturesBefore) std::abort();
    application->GetLayoutCache().DeleteAll();
    return 0;
}
