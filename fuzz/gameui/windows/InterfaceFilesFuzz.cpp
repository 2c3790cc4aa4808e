// Any text read as one of the interface's data files (the first byte picks which): the star map's
// "GlobalMap.xml", whose every location is placed and every path looked up as the map window does, and the
// named colours of "StandartColors.xml", each of which is asked for as the screens ask. Nothing may crash,
// hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>

#include "core/Root.h"
#include "fuzz/FuzzSupport.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "gui/GUIStandartColors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* scratch = new fuzzsupport::ScratchFolder("orvane_interfacefuzz", {"DATA/GAME", "DATA/GUI"});
    if (size < 1 || size > 1 << 16) return 0;
    if (data[0] % 2 == 0) {
        if (!fuzzsupport::WriteFile(scratch->Get() + "/DATA/GAME/GlobalMap.xml", data + 1, size - 1))
            return 0;
        GlobalMapWindow::ForgetLocations();
        GlobalMapWindow::LoadCoords();
        for (const auto& [name, record] : GlobalMapWindow::GetLocations()) {
            GlobalMapWindow::GetMarkerPos(String(name.c_str()));
            GlobalMapWindow::GetCaptionPos(String(name.c_str()));
        }
        for (const auto& [from, to] : GlobalMapWindow::GetPaths()) {
            GlobalMapWindow::GetMarkerPos(from);
            GlobalMapWindow::GetMarkerPos(to);
        }
    } else {
        if (!fuzzsupport::WriteFile(scratch->Get() + "/DATA/GUI/StandartColors.xml", data + 1, size - 1))
            return 0;
        GUIStandartColors& colours = GUIStandartColors::Instance();
        colours.LoadFromXML();
        for (const char* name : {"IntStd", "ColorSystem", "ColorRocket", "Yellow", "GuiTextLight", ""})
            colours.GetColor(name);
    }
    return 0;
}
