/*
 * Moves the player from one station page to another or out of the station. Page changes hide the
 * GUI window at once, close the page and open the next kind on the same stack. Undocking runs a
 * page's own LeaveSteps, either directly or from the answer to a message box.
 */
#include "gameui/windows/StationPages.h"

#include "core/Root.h"
#include "crew/PilotManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/WindowTargets.h"
#include "gameui/windows/StationWindow.h"
#include "gameui/windows/StillOpen.h"
#include "gui/GUIApplication.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIWindow.h"

void ApplyFirstShowRule(GUIWindow* window, int32_t& firstShow) {
    if (!window) return;
    // Only the first animated child is treated; the return below ends the search there. With none,
    // firstShow keeps its value.
    for (int i = 0; i < window->GetChildCount(); ++i) {
        auto* visual = dynamic_cast<GUIVisual*>(window->GetChild(i));
        if (!visual || !visual->IsAnimated()) continue;
        if (firstShow) {
            visual->SetAnimations(0, visual->GetHideAnimation());
        } else {
            visual->SetAnimations(1, visual->GetHideAnimation());
            firstShow = 1;
        }
        return;
    }
}

void HidePageQuickly(GUIGameWindow& page) {
    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && page.GetGUIWindow()) gui->HideWindow(page.GetGUIWindow(), 0, 1);
}

void GoToPage(GUIGameWindow& page, int32_t kind) {
    // The stack is fetched while the page is still open; after CloseSelf only this local is used.
    GameWindowStack* stack = page.GetStack();
    HidePageQuickly(page);
    page.CloseSelf();
    if (stack) stack->Open(kind, 0);
}

void GoToHeroPage(GUIGameWindow& page, int32_t kind) {
    GameWindowStack* stack = page.GetStack();
    HidePageQuickly(page);
    page.CloseSelf();
    GUIGameWindow* team = stack ? stack->Open(kind, 0) : nullptr;
    // The hero is handed over only if the window opened and accepts an item selection.
    if (auto* target = dynamic_cast<ItemSelectionTarget*>(team)) target->SelectItem(FindPilotByName("Hero"));
}

void LeavePage(GUIGameWindow& page, int32_t& firstShow) {
    firstShow = 0;
    StationWindow::LeaveStation();
    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && page.GetGUIWindow()) gui->HideWindow(page.GetGUIWindow(), 0, 0);
    page.CloseSelf();
    firstShow = 1;
}

void UndockingPage::RequestUndock(GUIGameWindow& page) {
    auto* leaving = dynamic_cast<UndockingPage*>(&page);
    // The box carries the GUIGameWindow pointer, and OnUndockAnswer looks that same address up
    // among the open windows.
    if (leaving && !AskBeforeUndock(&page, &OnUndockAnswer)) leaving->LeaveSteps();
}

int32_t UndockingPage::AskBeforeUndock(void* userData, void (*answer)(void*, int32_t)) {
    GameUIHost* host = GameUIHost::Get();
    ProfileOptions options;
    String name;
    // Without a host or readable options there is no question, and 0 lets the caller leave at
    // once.
    if (!host || !host->GetProfileOptions(options, name) || !options.confirmUnDock) return 0;
    host->SetTimeMode(0);
    // Without a GUI there is nobody to ask, and the page stays.
    if (GUIApplication* gui = Root::GetGUIApplication()) {
        const String caption = host->GetSystemText("MBT_CONFIRMATION");
        gui->MessageBox(caption.Text(), "#UI_TradeStationUnDockRequest", 2, answer, userData);
    }
    return 1;
}

void UndockingPage::OnUndockAnswer(void* window, int32_t result) {
    // Any result other than 1 leaves the page open.
    if (result != 1) return;
    // The answer may come after the page was closed: only a page still open leaves.
    if (UndockingPage* page = StillOpen<UndockingPage>(window)) page->LeaveSteps();
}
