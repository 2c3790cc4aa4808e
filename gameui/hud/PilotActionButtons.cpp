#include "gameui/hud/PilotActionButtons.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/actions/Action.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"

namespace {

constexpr int32_t kSpecialTargetState = 25;

void Paint(GUITextureRect* texture, const ColorValue& colour) {
    if (texture) texture->SetColor(colour);
}

}  // namespace

SpecialButton::SpecialButton(PilotPanel* panel, const char* controlName) : m_panel(panel) {
    GUIVisual* column = panel ? panel->GetSpecialButtonsPanel() : nullptr;
    if (!column) return;
    for (int i = 0; i < column->GetChildCount() && !m_button; ++i) {
        GUIComponent* child = column->GetChild(i);
        if (!child->GetOwner() && child->GetName().EqualsText(controlName) &&
            child->IsKindOf(GUICLSID_BUTTON))
            m_button = static_cast<GUIButton*>(child);
    }
    if (!m_button) {
        GUIVisual* made = CreateFlightsVisual(controlName, column);
        m_button = made && made->IsKindOf(GUICLSID_BUTTON) ? static_cast<GUIButton*>(made) : nullptr;
    }
    if (!m_button) return;
    m_button->SetOwner(this);
    m_button->SetVisible(1);
}

SpecialButton::~SpecialButton() {
    if (!m_button) return;
    m_button->SetOwner(nullptr);
    m_button->clickCallback = nullptr;
    m_button->SetVisible(0);
}

SpecialButton* SpecialButton::Of(GUIComponent* component) {
    return component ? static_cast<SpecialButton*>(component->GetOwner()) : nullptr;
}

int32_t SpecialButton::IsAlive() const {
    return GetPilot() != nullptr;
}

GamePilot* SpecialButton::GetPilot() const {
    return m_panel ? m_panel->GetPilot() : nullptr;
}

GUIText* SpecialButton::GetTimeInfo() {
    if (m_timeInfo || !m_button) return m_timeInfo;
    GUIComponent* found = m_button->FindComponent("pTimeInfo");
    if (!found) found = CreateFlightsVisual("pTimeInfo", m_button);
    m_timeInfo = found && found->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(found) : nullptr;
    if (m_timeInfo) m_timeInfo->SetOwner(this);
    return m_timeInfo;
}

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
    auto* button = dynamic_cast<SpecialActionButton*>(SpecialButton::Of(component));
    BaseSpecialAction* action = button ? button->m_action : nullptr;
    if (!action) return;
    if (auto* simple = dynamic_cast<SimpleSpecialAction*>(action)) {
        simple->Use();
    } else if (dynamic_cast<ComplexSpecialAction*>(action)) {
        GameInterface* gameInterface = Root::GetGameInterface(Root::kOptional);
        // The target is chosen by its own interface state; until that state exists the click does nothing.
        if (gameInterface && IsInterfaceStateBuilt(kSpecialTargetState))
            gameInterface->GetStateStack().Push(kSpecialTargetState);
    }
    button->Refresh();
}
