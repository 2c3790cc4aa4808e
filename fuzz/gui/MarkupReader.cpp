// Any rich-text mark-up must become lines of runs, or show as text, without a crash or a read past its end:
// the first byte picks word wrap, the text offset, the tab size and the line limit, the rest is appended
// twice (a tag's style carries over), laid out, scrolled, drawn and cleared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/INIFile.h"
#include "core/Root.h"
#include "core/VFSFile.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"

namespace {

const char kLayout[] =
    "[text]\nClass=GUIAdvText\nLeft=5\nTop=5\nWidth=60\nHeight=40\nFontName=middle\nTextDY=2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 14) return 0;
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
    if (!file.AttachMemory(reinterpret_cast<const uint8_t*>(kLayout), sizeof(kLayout) - 1)) return 0;
    INIFile layout;
    if (!layout.Open(file)) std::abort();
    const size_t texturesBefore = GUITextureRect::LiveNames().size();
    {
        GUIWindow window("fuzz");
        auto* text =
            static_cast<GUIAdvText*>(GUIComponent::CreateComponent("text", &layout, &window, "text", 0));
        if (!text) std::abort();
        const uint8_t options = data[0];
        text->wordWrap = options & 1;
        // No glyph texture here: a text offset wider than the area makes every word wrap.
        text->textDX = options & 2 ? 100 : 0;
        text->tabSize = (options >> 2 & 3) * 25 - 25;
        text->maxLines = options >> 4;
        const std::string markup(reinterpret_cast<const char*>(data + 1), size - 1);
        text->SetText(String(markup.c_str()));
        text->SetText(String(markup.c_str()));
        GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
        GUIEvent render = GUIEvent::Render(0.0f);
        window.ProcessEvent(&update);
        text->ScrollDown();
        text->ScrollTo(text->CountFittingLines());
        window.ProcessEvent(&update);
        window.ProcessEvent(&render);
        if (text->maxLines > 0 && text->GetLineCount() > text->maxLines) std::abort();
        text->GetMaxLineWidth();
        text->Clear();
        if (text->GetLineCount() != 0) std::abort();
    }
    if (GUITextureRect::LiveNames().size() != texturesBefore) std::abort();
    return 0;
}
