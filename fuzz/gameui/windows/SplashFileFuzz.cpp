// Any text read as a place's splash file ("DATA\GUI\Splash\<place>.spl") by the loading screen, as a level
// load and a location's entry read it: the star systems' captions of a loading screen laid out like the
// game's are placed, filled, aligned and shown or hidden, and the screen's texts refreshed. Nothing may
// crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Root.h"
#include "fuzz/FuzzSupport.h"
#include "gameui/windows/LoadingScreen.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"

namespace {

// The loading screen's layout: the three captions, then one caption per star system.
std::string Layout() {
    std::string layout =
        "[LoadingScreen]\nClass=GUIWindow\nChild=" + std::to_string(3 + LoadingScreen::kSystems) +
        "\nObject1=pLoadingCaption\nObject2=pMissionName\nObject3=pSectorCaption\n";
    for (int32_t n = 1; n <= LoadingScreen::kSystems; ++n)
        layout += "Object" + std::to_string(3 + n) + "=system" + std::to_string(n) + "\n";
    for (const char* name : {"pLoadingCaption", "pMissionName", "pSectorCaption"})
        layout += std::string("[") + name + "]\nClass=GUIText\nLeft=40\nTop=40\nWidth=400\nHeight=32\n" +
                  "FontName=middle\nCaption=#UI_Loading\n";
    for (int32_t n = 1; n <= LoadingScreen::kSystems; ++n)
        layout += "[system" + std::to_string(n) +
                  "]\nClass=GUIText\nWidth=300\nHeight=20\nFontName=system\nVisible=0\n";
    return layout;
}

struct Setting {
    fuzzsupport::EngineWorld world{"orvane_splashfuzz", {"DATA/GUI/Splash"}};
    Input input;
    GUIApplication* gui = new GUIApplication();  // lives to the end of the process
    LoadingScreen* screen = new LoadingScreen();

    Setting() {
        world.root.g_Input = &input;
        world.root.g_GUIApplication = gui;
        gui->Init();
        gui->RegisterStandardPrototypes();
        const std::string layout = Layout();
        fuzzsupport::WriteFile(world.folder + "/DATA/GUI/Loading.scr", layout.data(), layout.size());
        if (!screen->Create()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size > 1 << 16) return 0;
    if (!fuzzsupport::WriteFile(setting->world.folder + "/DATA/GUI/Splash/fuzz.spl", data, size)) return 0;
    setting->screen->SetPlace(String("fuzz"));
    setting->screen->Refresh();
    return 0;
}
