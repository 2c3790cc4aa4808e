// Any bytes read as a font's glyph table ("FONTS\<name>.tuv" beside its glyph texture), as the interface's
// texts read it: a font measures every character, its line height and a text plane, and a label in that font
// splits, wraps, cuts and aligns its caption. Glyphs of no width, of a negative or enormous one, or missing,
// must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/INIFile.h"
#include "core/Root.h"
#include "core/VFSFile.h"
#include "fuzz/FuzzSupport.h"
#include "gui/GUIApplication.h"
#include "gui/GUIFont.h"
#include "gui/GUITypes.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "platform/d3d/DdsFile.h"
#include "platform/d3d/Image.h"
#include "render/PlaneSymbol.h"
#include "render/TextureManager.h"

namespace {

// A label as the layouts make one, word-wrapped in the fuzzed font.
const char kLabel[] =
    "[label]\nClass=GUIText\nLeft=10\nTop=10\nWidth=120\nHeight=200\nFontName=fuzz\nword_wrap=1\n"
    "max_strings_count=3\n"
    "Aligment=ALH_CENTER ALV_CENTER\n";

struct Setting {
    fuzzsupport::EngineWorld world{"orvane_fonttablefuzz", {"DATA/TEXTURE/FONTS"}};
    Input input;
    GUIApplication* gui = new GUIApplication();  // lives to the end of the process
    GUIWindow* window = nullptr;
    INIFile label;
    VFSFile labelFile;

    Setting() {
        world.root.g_Input = &input;
        world.root.g_GUIApplication = gui;
        gui->Init();
        gui->RegisterStandardPrototypes();
        window = gui->CreateWindow("w");
        window->SetWidth(800);
        window->SetHeight(600);
        // The glyph texture: 256 x 16 pixels, as the game's fonts are laid out.
        platform::gfx::Image image;
        image.format = platform::gfx::Format::A8R8G8B8;
        image.AddLevel(256, 16);
        std::vector<uint8_t> texture;
        if (platform::gfx::WriteDds(image, texture) == platform::gfx::kOk)
            fuzzsupport::WriteFile(world.folder + "/DATA/TEXTURE/FONTS/fuzz.fnt", texture.data(),
                                   texture.size());
        labelFile.AttachMemory(kLabel, static_cast<int32_t>(sizeof kLabel - 1));
        label.Open(labelFile);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > 1 << 16) return 0;
    if (!fuzzsupport::WriteFile(setting->world.folder + "/DATA/TEXTURE/FONTS/fuzz.tuv", data, size)) return 0;

    std::string every;
    for (int code = 1; code < 256; ++code) every += static_cast<char>(code);
    {
        std::unique_ptr<GUIFont> font(GUIFont::Create("fuzz", 1.0f, 1.0f, 1.0f, 1.0f));
        font->GetTextWidth(every.c_str());
        font->GetHeight();
        std::unique_ptr<PlaneSymbol> plane(font->CreateTextPlane(every.c_str(), 5.0f, 5.0f));
    }
    GUIComponent* made = GUIComponent::CreateComponent("label", &setting->label, setting->window, "label", 0);
    if (made && made->IsKindOf(GUICLSID_TEXT)) {
        auto* text = static_cast<GUIText*>(made);
        text->caption =
            "A few words to wrap|and a second line with a rather long word: "
            "Supercalifragilistic";
        text->UpdateText(1);
        for (int line = 0; line < text->GetLineCount(); ++line) text->GetLineWidth(line);
        text->GetLineHeight();
        text->Rebuild();
        text->ShowTail(40);
        text->GetHiddenPrefixWidth(0);
    }
    setting->window->DeleteChildren();

    // The next input's table is read anew.
    TextureManager* textures = Root::GetTextureManager();
    textures->ReleaseUnusedTextures();
    setting->world.layers.DeleteMarkedObjects();
    return 0;
}
