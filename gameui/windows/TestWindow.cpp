/*
 * Makes the test window from its layout and adds generated copies of one layout section to the
 * control "pTest", so that panels of uneven height can be seen together.
 */
#include "gameui/windows/TestWindow.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"

namespace {

const char* const kShortTextures = "DATA\\TEXTURE\\GUI\\fr82.ini";
const char* const kTestLayoutPath = "DATA\\GUI\\TestWindow.scr";

}  // namespace

int32_t TestWindow::Create() {
    GUIApplication* gui = Root::GetGUIApplication();
    // The short textures are read while no GUI window of this name exists yet; a failed read ends
    // here, before a window is made.
    if (gui && !gui->FindWindow("TestWindow")) {
        GUITextureManager* textures = gui->GetTextureManager();
        if (!textures || !textures->ReadShortTextureFile(kShortTextures)) {
            LogWrite("ReadShortTextureFile ERROR: %s\n", kShortTextures);
            return 0;
        }
    }
    if (!CreateGUIWindow("TestWindow", "TestWindow", {}, 1)) return 0;
    GUIComponent* test = FindControl("pTest");
    // A layout without "pTest" still counts as created, just without generated panels.
    if (!test) return 1;
    // Read afresh, past the layout cache.
    INIFile layout(kTestLayoutPath);
    for (int32_t i = 0; i < kPanelCount; ++i) {
        auto* panel = dynamic_cast<GUIPanel*>(
            GUIComponent::CreateComponent("pTestPanel", &layout, test, "pTestPanel", 0));
        if (!panel) continue;
        if (GUIText* caption = panel->GetCaption()) caption->caption.Format("panel %d", i);
        // For a non-negative draw the remainder is 0 to 49, so a panel 100 high ends up between 75
        // and 124.
        panel->SetHeight(panel->GetHeight() + Random::Next() % 50 - 25);
    }
    return 1;
}

int32_t TestWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] TestWindow::Show - cannot load test window!!!\n");
        return 0;
    }
    return 1;
}
