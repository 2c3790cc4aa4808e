/*
 * Ties actions, modules and launchers to pooled button visuals in a pilot panel. The base
 * constructor claims a visual by becoming its owner; the derived constructor then dresses it, sets
 * the click callback and runs a first Refresh. After that Update calls Refresh, which copies the
 * game object's current state into the visual. A click goes the other way: the static handler
 * finds the button object through the visual's owner, acts on the game object and refreshes at
 * once. The base destructor gives up the claim, and the visual outlives the button object.
 */
#include "gameui/hud/PilotActionButtons.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/actions/Action.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/IState_FrameOrder.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "modules/ModuleManager.h"
#include "modules/RocketModule.h"
#include "world/BaseModule.h"

namespace {

// A visual may lack some of its textures; those are skipped, so SetColours needs no checks of its
// own.
void Paint(GUITextureRect* texture, const ColorValue& colour) {
    if (texture) texture->SetColor(colour);
}

// The seconds left, truncated, while there is at least one; hidden otherwise.
void ShowSeconds(GUIText* time, bool shown, float seconds) {
    if (!time) return;
    if (shown && seconds >= 1.0f) {
        time->caption.Format("%d", static_cast<int32_t>(seconds));
        time->UpdateText(1);
        time->SetVisible(1);
    } else {
        time->SetVisible(0);
    }
}

// A module's or a launcher's button: its icon, its short name as the hint, the colours of its kind.
void DressModuleButton(GUIButton* button, BaseModule* module) {
    if (!button || !module) return;
    ModuleManager* modules = Root::GetModuleManager();
    // The button owns its image, and a pooled visual can still carry the one from its previous
    // use, so that is deleted before the pointer is overwritten. Without a module manager the
    // image becomes null.
    delete button->image;
    button->image = modules ? modules->GetIconTexture(module, 0) : nullptr;
    button->showHint = 1;
    button->hint = GUILocalize(module->GetShortName());
}

}  // namespace

// Leaves m_button null when there is no column or the new visual is not a button; the derived
// constructors and Refresh methods test for that.
SpecialButton::SpecialButton(PilotPanel* panel, const char* controlName) : m_panel(panel) {
    GUIVisual* column = panel ? panel->GetSpecialButtonsPanel() : nullptr;
    if (!column) return;
    for (int i = 0; i < column->GetChildCount() && !m_button; ++i) {
        GUIComponent* child = column->GetChild(i);
        // A claimed visual has an owner and is passed over, so two live buttons with the same
        // control name get two visuals. The loop ends at the first match.
        if (!child->GetOwner() && child->GetName().EqualsText(controlName) &&
            child->IsKindOf(GUICLSID_BUTTON))
            m_button = static_cast<GUIButton*>(child);
    }
    if (!m_button) {
        GUIVisual* made = CreateFlightsVisual(controlName, column);
        m_button = made && made->IsKindOf(GUICLSID_BUTTON) ? static_cast<GUIButton*>(made) : nullptr;
    }
    if (!m_button) return;
    // Claims the visual and gives Of its way back from a clicked component to this object.
    m_button->SetOwner(this);
    m_button->SetVisible(1);
}

// The visual stays a child of the column. Clearing the owner lets the next constructor find it,
// and clearing the callback keeps a click from reaching a handler with no button object behind it.
SpecialButton::~SpecialButton() {
    if (!m_button) return;
    m_button->SetOwner(nullptr);
    m_button->clickCallback = nullptr;
    m_button->SetVisible(0);
}

// The cast relies on a button visual's owner being set by the SpecialButton constructor. The click
// handlers then use dynamic_cast for the concrete class and get null for another kind.
SpecialButton* SpecialButton::Of(GUIComponent* component) {
    return component ? static_cast<SpecialButton*>(component->GetOwner()) : nullptr;
}

int32_t SpecialButton::IsAlive() const {
    return GetPilot() != nullptr;
}

GamePilot* SpecialButton::GetPilot() const {
    return m_panel ? m_panel->GetPilot() : nullptr;
}

// Caches the text. Refresh reads only the cached pointer, so the constructors call this before
// their first Refresh. A found component that is not a text leaves the cache null.
GUIText* SpecialButton::GetTimeInfo() {
    if (m_timeInfo || !m_button) return m_timeInfo;
    GUIComponent* found = m_button->FindComponent("pTimeInfo");
    if (!found) found = CreateFlightsVisual("pTimeInfo", m_button);
    m_timeInfo = found && found->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(found) : nullptr;
    if (m_timeInfo) m_timeInfo->SetOwner(this);
    return m_timeInfo;
}

// The highlighted and pressed textures take the base unchanged, the normal one 80 percent of it
// and the disabled one 40 percent, both with alpha 1. A base of (1.0, 0.5, 0.0) gives (0.8, 0.4,
// 0.0) and (0.4, 0.2, 0.0).
void SpecialButton::SetColours(const ColorValue& base) {
    if (!m_button) return;
    const ColorValue normal{0.8f * base.r, 0.8f * base.g, 0.8f * base.b, 1.0f};
    const ColorValue disabled{0.4f * base.r, 0.4f * base.g, 0.4f * base.b, 1.0f};
    Paint(m_button->GetTextureRect(), normal);
    Paint(m_button->hiLightTexture, base);
    Paint(m_button->downTexture, base);
    Paint(m_button->grayTexture, disabled);
}

SpecialActionButton::SpecialActionButton(PilotPanel* panel, BaseSpecialAction* action)
    : SpecialButton(panel, "btSpecialButton"), m_action(action) {
    if (!m_button) return;
    if (action) m_button->SetTextures(action->GetIcon().Text());
    FlightPanelEntry* entry = panel ? panel->GetEntry() : nullptr;
    // The colour follows the entry's index; a panel without an entry uses group 0.
    SetColours(GamePlayer::GetGroupColourName(entry ? entry->GetIndex() : 0));
    m_button->showHint = 1;
    m_button->hint = action ? GUILocalize(action->GetName()) : String();
    const ColorValue standard = GUIStandartColors::Instance().GetColor("IntStd");
    m_button->fontColor = standard;
    m_button->grayFColor = standard;
    m_button->hiLightFColor = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    m_button->downFColor = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    m_button->clickCallback = &OnClick;
    GetTimeInfo();
    Refresh();
}

void SpecialActionButton::Refresh() {
    if (!m_button) return;
    if (!m_action) {
        if (m_timeInfo) m_timeInfo->SetVisible(0);
        return;
    }
    m_button->SetEnabled(m_action->CanUse());
    GUIText* caption = m_button->GetCaption();
    const float left = m_action->GetRechargeTimer();
    // With 12.6 s left the text shows 12 and the caption sits at offset 17; at 0.9 s the text is
    // hidden and the offset goes back to 10, although the recharge is still running.
    if (left >= 1.0f) {
        if (m_timeInfo) {
            m_timeInfo->caption.Format("%d", static_cast<int32_t>(left));
            m_timeInfo->UpdateText(1);
            m_timeInfo->SetVisible(1);
        }
        if (caption) caption->textDX = 17;
    } else {
        if (caption) caption->textDX = 10;
        if (m_timeInfo) m_timeInfo->SetVisible(0);
    }
    if (caption) {
        caption->caption.Format("%d", m_action->GetCharges());
        caption->UpdateText(1);
    }
}

void SpecialActionButton::OnClick(void*, GUIComponent* component) {
    // A free visual or a button of another kind ends up as null here, and the click is ignored.
    auto* button = dynamic_cast<SpecialActionButton*>(SpecialButton::Of(component));
    BaseSpecialAction* action = button ? button->m_action : nullptr;
    if (!action) return;
    if (auto* simple = dynamic_cast<SimpleSpecialAction*>(action)) {
        simple->Use();
    } else if (auto* complex = dynamic_cast<ComplexSpecialAction*>(action)) {
        // The target is chosen by its own interface state, which then uses the action for the pilot.
        if (GameInterface* gameInterface = Root::GetGameInterface())
            PushSpecialTarget(*gameInterface, button->GetPilot(), complex);
    }
    // Shows the new charges and enabled state now instead of at the next Update.
    button->Refresh();
}

SystemModuleButton::SystemModuleButton(PilotPanel* panel, BaseModule* module)
    : SpecialButton(panel, "btSystemButton"), m_module(module) {
    if (!m_button) return;
    SetColours(GUIStandartColors::Instance().GetColor("ColorSystem"));
    DressModuleButton(m_button, module);
    m_button->clickCallback = &OnClick;
    GetTimeInfo();
    Refresh();
}

// Resolved anew on each call, so callers must test for null each time and not keep the result.
BaseModule* SystemModuleButton::GetModule() const {
    return m_module.GetAs<BaseModule>();
}

int32_t SystemModuleButton::IsAlive() const {
    return GetPilot() && GetModule();
}

void SystemModuleButton::Refresh() {
    BaseModule* module = GetModule();
    LimitedUse* use = module ? module->GetLimitedUseInterface() : nullptr;
    // A module that is gone or has no limited use has no time to show; the button's enabled state
    // is left as it was.
    if (!use) {
        ShowSeconds(m_timeInfo, false, 0.0f);
        return;
    }
    const int active = use->IsActive();
    // A running module disables its own button, so a click can start it but not stop it.
    if (m_button) m_button->SetEnabled(!active);
    ShowSeconds(m_timeInfo, active, use->GetRemainingTime());
}

void SystemModuleButton::OnClick(void*, GUIComponent* component) {
    auto* button = dynamic_cast<SystemModuleButton*>(SpecialButton::Of(component));
    BaseModule* module = button ? button->GetModule() : nullptr;
    LimitedUse* use = module ? module->GetLimitedUseInterface() : nullptr;
    if (!use) return;
    use->Activate();
    button->Refresh();
}

RocketButton::RocketButton(PilotPanel* panel, RocketModule* launcher)
    : SpecialButton(panel, "btRocketButton"), m_launcher(launcher) {
    if (!m_button) return;
    const ColorValue base = GUIStandartColors::Instance().GetColor("ColorRocket");
    SetColours(base);
    // This kind shows its state through checked, and SetColours leaves the check texture out, so
    // it is coloured here.
    Paint(m_button->checkTexture, base);
    DressModuleButton(m_button, launcher);
    // Unlike the time text, this one is not made when missing; Refresh then stops after the rocket
    // count.
    GUIComponent* info = m_button->FindComponent("pRocketEnabledInfo");
    m_enabledInfo = info && info->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(info) : nullptr;
    m_button->clickCallback = &OnClick;
    Refresh();
}

RocketModule* RocketButton::GetLauncher() const {
    return m_launcher.GetAs<RocketModule>();
}

// Turns 0 when the rocket count reaches 0, even though the launcher itself still exists.
int32_t RocketButton::IsAlive() const {
    RocketModule* launcher = GetLauncher();
    return GetPilot() && launcher && launcher->GetRocketCount() > 0;
}

void RocketButton::Refresh() {
    RocketModule* launcher = GetLauncher();
    if (!launcher || !m_button) return;
    const int32_t on = launcher->IsLoaded();
    m_button->checked = on;
    if (GUIText* caption = m_button->GetCaption()) {
        caption->caption.Format("%d", launcher->GetRocketCount());
        caption->UpdateText(1);
    }
    if (!m_enabledInfo) return;
    m_enabledInfo->caption = GUILocalize(String(on ? "#UI_GS_ModuleOn" : "#UI_GS_ModuleOff"));
    m_enabledInfo->SetFontColor(on ? ColorValue{1.0f, 1.0f, 1.0f, 1.0f}
                                   : GUIStandartColors::Instance().GetColor("Yellow"));
    m_enabledInfo->UpdateText(1);
}

void RocketButton::OnClick(void*, GUIComponent* component) {
    auto* button = dynamic_cast<RocketButton*>(SpecialButton::Of(component));
    RocketModule* launcher = button ? button->GetLauncher() : nullptr;
    if (!launcher) return;
    // Passes the opposite of the current state; Refresh then reads the state back from the
    // launcher instead of assuming the switch took place.
    launcher->SetLoaded(launcher->IsLoaded() ? 0 : 1);
    button->Refresh();
}
