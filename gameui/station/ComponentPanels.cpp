/*
 * Gives the station components helpers for finding, creating and painting controls, opening
 * windows and pricing objects. Panels are looked up by name before they are created, so loading
 * again reuses what the window already holds. The typed lookups check a control's class before
 * they cast it, and the paint and show helpers accept the null that a failed lookup gives, so
 * callers can chain them without tests. Engine services are fetched at each call and not kept.
 */
#include "gameui/station/ComponentPanels.h"

#include "core/CheckedNumbers.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"
#include "gui/GUIApplication.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "world/AbstractModule.h"
#include "world/ScriptParam.h"

namespace station {

GUIComponent* LoadMainPanel(GUIGameWindow* owner, const char* hostName, const char* mainName,
                            const char* layout, const char* textures, int32_t* usable) {
    *usable = 1;
    GUIWindow* window = owner ? owner->GetGUIWindow() : nullptr;
    if (!window) return nullptr;
    // A panel from an earlier load is returned as it is, so the texture description is read only
    // when the panel has to be made.
    if (GUIComponent* found = window->FindComponent(mainName)) return found;
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return nullptr;
    // Read before the panel is created, and the only failure that clears usable: a missing window,
    // application or host panel gives null with usable still 1.
    if (textures && !gui->GetTextureManager()->ReadTextureFile(textures)) {
        LogWrite("ReadTextureFile ERROR: %s\n", textures);
        *usable = 0;
        return nullptr;
    }
    GUIComponent* host = window->FindComponent(hostName);
    if (!host) return nullptr;
    return GUIComponent::CreateComponent(layout, mainName, 0, host, mainName);
}

GUIComponent* FindOrCreateItem(GUIComponent* mainPanel, const char* instance, const char* templateName,
                               const char* layout) {
    if (!mainPanel) return nullptr;
    if (GUIComponent* found = mainPanel->FindComponent(instance)) return found;
    // Created under the instance name rather than the template's, so one section can serve many
    // items and the lookup above finds each of them again.
    return GUIComponent::CreateComponent(layout, templateName, 0, mainPanel, instance);
}

GUIGameWindow* OpenWindow(int32_t kind) {
    GameInterface* gameInterface = Root::GetGameInterface();
    return gameInterface ? gameInterface->GetWindowStack().Open(kind, 0) : nullptr;
}

void OpenObjectInfo(AbstractModule* object) {
    if (!object || object->IsDeleted()) return;
    constexpr int32_t kObjectInfoKind = 21;
    // A kind the factory cannot make is logged by the stack.
    if (ObjectInfoMixin* info = ObjectInfoMixin::Of(OpenWindow(kObjectInfoKind))) info->SetModule(object);
}

GamePlayer* PlayerTeam() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

int32_t TradePrice(const AbstractModule* object, float factor) {
    if (!object) return 0;
    ScriptParam stocks(1, "StocksName", 0);
    // The script's answer is compared with the object's name text; on a match the price comes from
    // a second script, which receives the difficulty first and the cost second.
    if (stocks.Execute() && stocks.GetString(1).EqualsText(object->GetNameText())) {
        ScriptParam sell(1, "SellCostOfStocks", 2);
        sell.PushNumber(static_cast<float>(GamePlayer::s_difficulty));
        sell.PushNumber(static_cast<float>(object->m_cost.Get()));
        sell.Execute();
        return CheckedInt32(sell.GetNumber(1) * factor, "SellCostOfStocks");
    }
    // The cast drops the fraction: a cost of 333 with a factor of 0.5 is 166.5 and gives 166.
    return static_cast<int32_t>(static_cast<float>(object->m_cost.Get()) * factor);
}

GUIText* FindText(GUIComponent* panel, const char* name) {
    GUIComponent* found = panel ? panel->FindComponent(name) : nullptr;
    return found && found->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(found) : nullptr;
}

void SetShown(GUIComponent* control, int32_t visible) {
    if (control && control->IsKindOf(GUICLSID_VISUAL)) static_cast<GUIVisual*>(control)->SetVisible(visible);
}

GUIVisual* FindVisual(GUIComponent* panel, const char* name) {
    if (!panel) return nullptr;
    GUIComponent* found = panel->FindComponent(name);
    return found && found->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(found) : nullptr;
}

void ShowMessage(GUIGameWindow* owner, const char* key, const char* captionKey) {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    GameUIHost* host = GameUIHost::Get();
    // Without a host the caption is empty, but the box still appears.
    const String caption = host ? host->GetSystemText(captionKey) : String();
    gui->MessageBox(caption.Text(), key, 1, nullptr, owner);
}

void Recolour(GUIVisual* visual, uint32_t argb) {
    Paint(visual, ColorFromARGB(argb));
}

void Paint(GUIVisual* visual, const ColorValue& colour) {
    if (!visual) return;
    // A text takes the colour in its font and returns here, so its texture rectangle is left
    // alone.
    if (visual->IsKindOf(GUICLSID_TEXT)) {
        static_cast<GUIText*>(visual)->SetFontColor(colour);
        return;
    }
    if (GUITextureRect* texture = visual->GetTextureRect()) texture->SetColor(colour);
}

void PaintStyle(GUIVisual* visual, const char* style) {
    if (visual) Paint(visual, GUIStandartColors::Instance().GetColor(style));
}

void FillDragInfo(GUIVisual* control, GUIDragInfo* info) {
    GUITextureRect* texture = control ? control->GetTextureRect() : nullptr;
    // Leaving here keeps the drag info exactly as the caller filled it.
    if (!texture || !info) return;
    info->image = texture->Clone();
    // The dragged picture keeps the image's own size, whatever the size of the control showing it.
    const GUISize size = texture->GetSize();
    info->width = size.w;
    info->height = size.h;
    info->offsetX = info->width / 2;
    info->offsetY = info->width / 2;
}

int32_t PilotWindowLocked() {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return 0;
    constexpr int32_t kCharacterLevelUpKind = 9;
    constexpr int32_t kPilotInfoKind = 17;
    GameWindowStack& stack = gameInterface->GetWindowStack();
    return stack.FindKind(kCharacterLevelUpKind) >= 0 || stack.FindKind(kPilotInfoKind) >= 0 ? 1 : 0;
}

GUIGameWindow* WindowOf(void* userData) {
    // The user data must have been stored as a GUIGameWindow pointer: a cast from void* neither
    // checks the type nor adjusts the address for another base.
    return static_cast<GUIGameWindow*>(userData);
}

}  // namespace station

StationSource* StationSource::Of(GUIGameWindow* window) {
    // Null for a null window and for a window that is not a StationSource, so callers must test
    // the result.
    return dynamic_cast<StationSource*>(window);
}
