#pragma once
// A program folder and a Root with what the GUI reaches: console, main settings, time manager, layers, an
// Engine3D over the null window and the null graphics device (started on demand, 800 x 600), the texture
// manager, input with a shown cursor, the key map and the GUIApplication with a host that records the
// game's side (pause depth, input states, texts). Helpers write layouts, texture description files and
// textures.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationState.h"
#include "core/Console.h"
#include "core/INIFile.h"
#include "core/MainINI.h"
#include "core/PathResolver.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "core/VFS.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "platform/d3d/CommandLog.h"
#include "platform/d3d/DdsFile.h"
#include "platform/d3d/GfxTypes.h"
#include "platform/d3d/Image.h"
#include "platform/d3d/NullDevice.h"
#include "platform/input/NullInput.h"
#include "platform/window/NullWindow.h"
#include "render/D3D9_RenderKernel.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"
#include "support/LogCapture.h"
#include "support/PatternTexture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace guitest {

inline float g_clock = 0.0f;
inline float Clock() {
    return g_clock;
}

// The game's side of the GUI as the tests see it.
class RecordingHost : public GUIHost {
public:
    String GetLocalizedString(const String& text) override {
        const auto found = texts.find(text.Text());
        return found == texts.end() ? text : String(found->second.c_str());
    }
    String MakeLocalizedPath() override { return String("DATA\\LocData\\English\\"); }
    void BeginPause() override { ++pauseDepth; }
    void EndPause() override { --pauseDepth; }
    void PushInterfaceState(int32_t kind) override { states.push_back(kind); }
    void PopInterfaceStateThrough(int32_t kind) override {
        for (size_t i = states.size(); i-- > 0;)
            if (states[i] == kind) {
                states.resize(i);
                return;
            }
    }
    int32_t GetTopInterfaceState() const override { return states.empty() ? 0 : states.back(); }
    void PopInterfaceState() override {
        if (!states.empty()) states.pop_back();
    }

    std::map<std::string, std::string> texts;  // "#" key -> text
    int pauseDepth = 0;
    std::vector<int32_t> states;  // bottom first
};

// "DATA\\GUI\\<file>.def": one sheet of 8 x 8 pixel pictures in a row, each a texture of the given names
// (stretched with their owners), its files written through write (a path of the program folder and the
// bytes) and read into the texture manager; the manager's answer.
template <class Write>
int ReadTextureSheet(GUITextureManager& textures, Write write, const std::string& file,
                     const std::vector<std::string>& names) {
    write("data/texture/GUI/" + file + ".dds", testsupport::PatternDds(256, 8));
    std::string table = "TUVTXT\nTUVCOUNT " + std::to_string(names.size()) + "\nTUVBASE 256 8\n";
    std::string def = "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=1\n[Image1]\nname=" + file +
                      "\ncolor=GUI\\" + file + ".dds\ncoord=GUI\\" + file +
                      ".tuv\n[Textures]\ncount=" + std::to_string(names.size()) + "\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string x = std::to_string(i * 8);
        table += x + " 0 " + std::to_string(i * 8 + 8) + " 8\n";
        def += "[Texture" + std::to_string(i + 1) + "]\nname=" + names[i] +
               "\nrect=1\nRect1Index=" + std::to_string(i) + "\nRect1Tex=" + file +
               "\nRect1LT=RB_DEFAULT\nRect1RB=RBH_RIGHT RBV_BOTTOM\n";
    }
    write("data/texture/GUI/" + file + ".tuv", table);
    write("DATA/GUI/" + file + ".def", def);
    return textures.ReadTextureFile(("DATA\\GUI\\" + file + ".def").c_str());
}

class GUIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        root.Set(&Root::g_VFS, VFS::Instance());
        console = std::make_unique<Console>();
        root.Set(&Root::g_Console, console.get());
        settings = std::make_unique<MainINI>();
        root.Set(&Root::g_MainINI, settings.get());
        time = std::make_unique<TimeManager>(Clock);
        root.Set(&Root::g_TimeManager, time.get());
        root.Set(&Root::g_LayerManager, &layers);
        engine = std::make_unique<Engine3D>();
        root.Set(&Root::g_Engine3D, engine.get());
        engine->SetWindow(std::make_unique<platform::NullWindow>(1024, 768));
        engine->SetInstance(&instance);
        engine->SetSleep([](uint32_t) {});
        engine->SetKernelFactory([this]() -> RenderKernel* {
            auto system = std::make_unique<platform::gfx::NullSystem>(platform::gfx::NullProfile::Default());
            control = system->SharedControl();
            return new D3D9_RenderKernel(std::move(system));
        });
        textures = new TextureManager();
        root.Set(&Root::g_TextureManager, textures);
        input = std::make_unique<Input>();
        root.Set(&Root::g_Input, input.get());
        keyMap = std::make_unique<KeyMapTable>();
        root.Set(&Root::g_KeyMapTable, keyMap.get());
        mouse = std::make_unique<MouseControl>();
        root.Set(&Root::g_MouseControl, mouse.get());
        gui = std::make_unique<GUIApplication>();
        root.Set(&Root::g_GUIApplication, gui.get());
        gui->SetHost(&host);
        GUIStandartColors::Instance().Clear();
    }

    void TearDown() override {
        gui.reset();
        root->g_GUIApplication = nullptr;
        mouse.reset();
        keyMap.reset();
        input.reset();
        // The engine's screen-text label gives its font back before the textures go.
        engine->ReleaseDeviceObjects();
        delete textures;
        root->g_TextureManager = nullptr;
        engine.reset();
        layers.DeleteAllLayers();
        time.reset();
        settings.reset();
        console.reset();
        GUIStandartColors::Instance().Clear();
        g_ApplicationActive = 0;
        root.End();
    }

    // The engine on the null device, back buffer 800 x 600; Init's result.
    int32_t InitEngine() {
        engine->BPP = 32;
        return engine->Init();
    }
    // The GUI's own start-up without the system windows: texture manager, layer object, console names,
    // colours, and the prototypes of every class.
    void StartGUI() {
        ASSERT_EQ(1, gui->Init());
        gui->RegisterStandardPrototypes();
    }
    // The engine, the fixed-width font "middle" (every glyph 6 x 10 pixels, codes 32 to 127) and the GUI's
    // classes: what the controls need.
    void StartControls() {
        ASSERT_EQ(0, InitEngine());
        WriteFont("middle", 96, 6, 6, 10);
        StartGUI();
    }
    // A component made from a section of a layout text, under a visible window "w" of 800 x 600 at (0, 0);
    // null when it cannot be made or is not a T.
    template <class T>
    T* Make(const std::string& text, const char* section, int32_t classId) {
        GUIWindow* window = gui->FindWindow("w");
        if (!window) {
            window = gui->CreateWindow("w");
            window->SetWidth(800);
            window->SetHeight(600);
        }
        // A file of its own each time: the layout cache keeps what it read under a name.
        INIFile* layout = Layout("controls" + std::to_string(++m_layouts) + ".scr", text);
        GUIComponent* made = GUIComponent::CreateComponent(section, layout, window, section, 0);
        return made && made->IsKindOf(classId) ? static_cast<T*>(made) : nullptr;
    }
    // The drawn cursor, shown: hints and the mouse routing need it.
    void ShowCursor() {
        mouse->SetCursorMode(MouseCursor::kDrawnCursor);
        mouse->GetCursor()->Show();
    }

    // A file of the program folder, seen at once by the file system.
    void WriteFile(const std::string& relative, const std::string& bytes) {
        files.Write(relative, bytes);
        PathResolver::ForgetListings();
    }
    // An ARGB_8888 DDS texture of the size under "data/texture/".
    void WriteTexture(const std::string& name, uint32_t width, uint32_t height) {
        const std::string bytes = testsupport::PatternDds(width, height);
        ASSERT_FALSE(bytes.empty());
        WriteFile("data/texture/" + name, bytes);
    }
    // A font of that many glyphs from code 32 on a 256 x 16 texture: even codes evenWidth pixels wide, odd
    // ones oddWidth, every glyph height pixels high.
    void WriteFont(const std::string& name, int glyphs, int evenWidth, int oddWidth, int height) {
        WriteTexture("FONTS/" + name + ".fnt", 256, 16);
        std::string table = "TUVTXT\nTUVCOUNT " + std::to_string(glyphs) + "\nTUVBASE 256 16\n";
        for (int i = 0; i < glyphs; ++i) {
            const int width = (i + 32) % 2 == 0 ? evenWidth : oddWidth;
            table +=
                std::to_string(i) + " 0 " + std::to_string(i + width) + " " + std::to_string(height) + "\n";
        }
        WriteFile("data/texture/FONTS/" + name + ".tuv", table);
    }
    // "DATA\\GUI\\<file>.def": one sheet of 8 x 8 pixel pictures in a row, each a texture of the given names
    // (stretched with their owners), read into the GUI's texture manager.
    void WriteTextureSheet(const std::string& file, const std::vector<std::string>& names) {
        ASSERT_EQ(1,
                  ReadTextureSheet(
                      *gui->GetTextureManager(),
                      [this](const std::string& path, const std::string& bytes) { WriteFile(path, bytes); },
                      file, names));
    }
    // A layout file, opened through the GUI's layout cache.
    INIFile* Layout(const std::string& path, const std::string& text) {
        WriteFile(path, text);
        return gui->GetLayoutCache().Get(path.c_str());
    }
    // A top-level window from a section of a layout text, made as LoadWindow makes it and shown.
    GUIWindow* LoadShown(const std::string& text, const char* section) {
        WriteFile("layout.scr", text);
        if (!gui->LoadWindow("layout.scr", nullptr, section, "")) return nullptr;
        GUIWindow* window = gui->FindWindow(section);
        window->SetVisible(1);
        return window;
    }
    // A keyboard over the null input system, fed by hand: typed text reaches the edit boxes.
    void StartKeyboard() {
        g_ApplicationActive = 1;
        auto system = std::make_unique<platform::NullInputSystem>(true);
        feed = system.get();
        ASSERT_EQ(1, input->Init(nullptr, std::move(system)));
        ASSERT_EQ(1, input->CreateDevice(DEV_KEYBOARD));
    }
    // Presses a key (typing the text, when given) and releases it a frame later; the key's text is typed in
    // the frame of the release, which the caller then hands to the GUI.
    void TypeKey(int32_t code, const char* text = nullptr) {
        feed->FeedKey(code, true);
        if (text) feed->FeedText(text);
        input->Update(DEV_KEYBOARD, 1.0f / 30.0f);
        feed->FeedKey(code, false);
        input->Update(DEV_KEYBOARD, 1.0f / 30.0f);
    }
    // The key and mouse states of the next routing call.
    MouseState& Mouse() { return input->GetMouseState(); }
    void SetKey(int32_t code, int32_t state) { const_cast<int32_t*>(input->GetKeyStates())[code] = state; }
    void PointAt(float x, float y) {
        Mouse().x = x;
        Mouse().y = y;
    }
    // One GUI update of that many seconds.
    void Step(float seconds) { gui->Update(seconds, -1.0f); }

    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }
    platform::gfx::CommandLog& Commands() { return control->Log(); }

    testsupport::LogCapture log;
    testsupport::TestFileSystem files;
    testsupport::TestRoot root;
    int instance = 0;
    LayerManager layers;
    std::unique_ptr<Console> console;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<TimeManager> time;
    std::unique_ptr<Engine3D> engine;
    std::shared_ptr<platform::gfx::NullControl> control;
    TextureManager* textures = nullptr;
    std::unique_ptr<Input> input;
    platform::NullInputSystem* feed = nullptr;
    std::unique_ptr<KeyMapTable> keyMap;
    std::unique_ptr<MouseControl> mouse;
    RecordingHost host;
    int m_layouts = 0;
    std::unique_ptr<GUIApplication> gui;
};

}  // namespace guitest
