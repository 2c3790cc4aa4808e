/*
 * Shows a hint in a box that grows with its text. Fill sets the text and calls LayOut, which sizes
 * the frame and stacks the controls below it. Controls are looked up by name on each call, so
 * Create has to come first.
 */
#include "gameui/windows/HintBox.h"

#include "core/Log.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIHost.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"

int32_t HintBox::Create() {
    if (!CreateGUIWindow("HintBox", "HintBox", {"ingamemenu.def"}, 1, 1)) return 0;
    if (auto* ok = FindControlAs<GUIVisual>("pButtonOk")) ok->clickCallback = &HintBox::OnOk;
    return 1;
}

int32_t HintBox::Show() {
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] HintBox::Show - cannot load window!!!\n");
        return 0;
    }
    return 1;
}

void HintBox::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_MODAL);
}

void HintBox::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(ISTATE_MODAL);
}

void HintBox::Fill(const String& text) {
    auto* hint = FindControlAs<GUIAdvText>("pHintText");
    if (!hint) return;
    // The second pass lays the text out in the size the first one chose.
    for (int pass = 0; pass < 2; ++pass) {
        hint->Clear();
        hint->SetText(GUILocalize(text));
        LayOut();
    }
}

void HintBox::LayOut() {
    auto* hint = FindControlAs<GUIAdvText>("pHintText");
    auto* frame = FindControlAs<GUIVisual>("pHintInfo");
    if (!hint || !frame) return;
    const int32_t widest = hint->GetMaxLineWidth();
    // Leaves 40 pixels beside the text and never goes below 310: a widest line of 300 gives a
    // frame of 340, one of 200 gives 310 with 270 for the text.
    const int32_t width = widest > 270 ? widest + 40 : 310;
    frame->SetWidth(width);
    hint->SetWidth(width - 40);
    hint->SetAreaWidth(width - 40);
    hint->Layout();
    // Read only after Layout, because the new width changes where lines wrap.
    const int32_t textHeight = hint->GetTextHeight();
    // A text height of 300 gives 320, one of 100 gives the minimum of 270.
    frame->SetHeight(textHeight > 250 ? textHeight + 20 : 270);
    hint->SetHeight(textHeight);
    auto* lines = FindControlAs<GUIVisual>("pDesignLines");
    auto* check = FindControlAs<GUIVisual>("pCheckBox");
    auto* ok = FindControlAs<GUIVisual>("pButtonOk");
    // Each control found moves the next one down by its height plus 10; a missing one leaves no
    // gap.
    int32_t top = hint->GetTop() + textHeight + 10;
    for (GUIVisual* below : {lines, check, ok}) {
        if (!below) continue;
        below->SetTop(top);
        top += below->GetHeight() + 10;
    }
}

void HintBox::OnOk(void* window, GUIComponent*) {
    auto* box = static_cast<HintBox*>(window);
    auto* check = box->FindControlAs<GUIButton>("pCheckBox");
    GameUIHost* host = GameUIHost::Get();
    ProfileOptions options;
    String name;
    // The current options are read first so that only no_hints changes when they are written back;
    // if reading fails, nothing is saved.
    if (check && check->checked && host && host->GetProfileOptions(options, name)) {
        options.no_hints = 1;
        host->SetProfileOptions(options);
    }
    // Closing deletes the window.
    box->CloseSelf();
}
