/*
 * Two panels share one column, and a countdown decides when they swap back. ShowHelp puts the help
 * in and stops the countdown, Left and Restart start it, and Tick runs it down and brings the
 * description back. Bind has to come first; a control it did not find is skipped.
 */
#include "gameui/windows/PerkHelpPanel.h"

#include "gameui/station/ComponentPanels.h"
#include "gameui/station/PilotPropertiesComponent.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"

namespace {

template <class T>
T* FindIn(GUIComponent* parent, const char* name, int32_t classId) {
    // The kind check is what makes the cast valid. A null parent gives null, so lookups can be
    // nested as in Bind.
    GUIComponent* found = parent ? parent->FindComponent(name) : nullptr;
    return found && found->IsKindOf(classId) ? static_cast<T*>(found) : nullptr;
}

void Show(GUIVisual* visual, int visible) {
    if (visual) visual->SetVisible(visible);
}

}  // namespace

void PerkHelpPanel::Bind(GUIWindow* window) {
    pilotDesc = FindIn<GUIVisual>(window, "pPilotDesc", GUICLSID_VISUAL);
    helpDesc = FindIn<GUIVisual>(window, "pHelpDesc", GUICLSID_VISUAL);
    helpImage = FindIn<GUIVisual>(window, "pHelpImage", GUICLSID_VISUAL);
    pilotText = FindIn<GUIAdvText>(window, "mmPilotDesc", GUICLSID_ADVTEXT);
    helpText = FindIn<GUIAdvText>(window, "mmHelpDesc", GUICLSID_ADVTEXT);
    helpCaption = FindIn<GUIText>(FindIn<GUIComponent>(window, "pHelpDescCaption", GUICLSID_VISUAL),
                                  "lbHelpDescCaption", GUICLSID_TEXT);
}

void PerkHelpPanel::Forget() {
    *this = PerkHelpPanel();
}

void PerkHelpPanel::SetDescription(const String& text) {
    if (!pilotText) return;
    pilotText->Clear();
    pilotText->SetText(GUILocalize(text));
}

void PerkHelpPanel::ShowHelp(const PerkEntered& perk, const char* colour) {
    Show(pilotDesc, 0);
    Show(helpDesc, 1);
    if (helpCaption && perk.displayName) {
        helpCaption->caption = GUILocalize(*perk.displayName);
        helpCaption->UpdateText(1);
    }
    if (helpText) {
        helpText->Clear();
        if (perk.description) helpText->SetText(GUILocalize(*perk.description));
    }
    if (helpImage && perk.iconName) {
        helpImage->SetTexture(perk.iconName->Text(), 0);
        if (helpImage->GetTextureRect()) station::PaintStyle(helpImage, colour);
    }
    source = perk.panel;
    // Zero means idle, so a swap back still pending from the last perk is dropped.
    timer = 0.0f;
}

// When perk B is entered before A reports its leave, source is already B and the late call from A
// starts nothing.
void PerkHelpPanel::Left(const void* panel) {
    if (!source || source == panel) timer = 0.5f;
}

void PerkHelpPanel::Restart() {
    // Has to be above zero, because Tick takes zero as idle.
    timer = 0.01f;
    source = nullptr;
}

int32_t PerkHelpPanel::Tick(float dt) {
    // From 0.5 with steps of 0.2 the timer goes 0.3, 0.1, -0.1; the third call swaps the panels
    // and returns 1.
    if (timer <= 0.0f) return 0;
    timer -= dt;
    if (timer > 0.0f) return 0;
    timer = 0.0f;
    Show(pilotDesc, 1);
    Show(helpDesc, 0);
    return 1;
}
