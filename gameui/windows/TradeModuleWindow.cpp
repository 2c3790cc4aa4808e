/*
 * Edits the amount and the confirmed flag of a QuantitySelector that belongs to someone else; no
 * trade is carried out here. SetSelector hands the deal over and Refresh draws it whole, while the
 * amount buttons change the selector and then redraw just the amount through ShowAmount. The
 * callbacks are static and find their window again from the user data. The pause runs from a
 * successful Show until Hide or the destructor.
 */
#include "gameui/windows/TradeModuleWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/ModuleTechnology.h"
#include "gameui/station/QuantitySelector.h"
#include "gui/GUIEvent.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "modules/ModuleManager.h"
#include "world/AbstractModule.h"

namespace {

// The cast gives null for a window of another class, so the callbacks test the result before they
// use it.
TradeModuleWindow* WindowOf(void* window) {
    return dynamic_cast<TradeModuleWindow*>(station::WindowOf(window));
}

void SetText(GUIText* text, int64_t value) {
    if (!text) return;
    text->caption.Format("%d", static_cast<int32_t>(value));
    text->UpdateText(1);
}

}  // namespace

// Ending the pause here covers a window that is deleted without Hide. After a Hide it is the
// second End for one Begin, so HardPause has to accept that.
TradeModuleWindow::~TradeModuleWindow() {
    m_pause.End();
    TradeModuleWindow::Reset();
}

int32_t TradeModuleWindow::Create() {
    if (!CreateGUIWindow("TradeModuleWindow", "TradeModuleWindow",
                         {"Dynamic\\Inventory.def", "panels.def", "Common.def"}, 1))
        return 0;
    m_count = FindControlAs<GUIText>("lbCount");
    m_cost = FindControlAs<GUIText>("lbCost");
    m_stackCost = FindControlAs<GUIText>("lbStackCost");
    // Sets the callback on a button and returns it for the member, or null when the layout lacks
    // it; later code therefore tests the pointers. With repeat, the same function also serves as
    // onRepeat.
    const auto bind = [this](const char* name, GUIClickCallback callback, bool repeat) {
        auto* button = FindControlAs<GUIButton>(name);
        if (!button) return button;
        button->clickCallback = callback;
        if (repeat) button->onRepeat = callback;
        return button;
    };
    m_inc = bind("btInc", &OnIncrease, true);
    m_dec = bind("btDec", &OnDecrease, true);
    m_max = bind("btMax", &OnMaximum, false);
    m_min = bind("btMin", &OnMinimum, false);
    // Buy and Sell share one callback, since the direction of the deal is already held in the
    // selector's buying flag.
    m_buy = bind("btBuy", &OnConfirm, false);
    m_sell = bind("btSell", &OnConfirm, false);
    m_buyAll = bind("btBuyAll", &OnConfirmAll, false);
    m_sellAll = bind("btSellAll", &OnConfirmAll, false);
    bind("btCancel", &OnCancel, false);
    return 1;
}

int32_t TradeModuleWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] TradeModuleWindow::Show - cannot load window!!!\n");
        return 0;
    }
    // Begun after the base class has succeeded, so a Show that fails leaves no pause behind.
    m_pause.Begin();
    return 1;
}

void TradeModuleWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

// Forgets the deal and the cached controls without deleting them. With a null selector ShowAmount
// returns at once, and the amount and confirm callbacks change no deal until SetSelector is called
// again.
void TradeModuleWindow::Reset() {
    m_selector = nullptr;
    m_count = m_cost = m_stackCost = nullptr;
    m_inc = m_dec = m_max = m_min = m_buy = m_sell = m_buyAll = m_sellAll = nullptr;
    GUIGameWindow::Reset();
}

void TradeModuleWindow::SetSelector(QuantitySelector* selector) {
    m_selector = selector;
    Refresh();
}

void TradeModuleWindow::Refresh() {
    WindowComponentHolder::Refresh();
    AbstractModule* object = m_selector ? m_selector->GetObject() : nullptr;
    // Without a deal, or when its item is already deleted, the controls keep what they showed
    // before.
    if (!object || object->IsDeleted()) return;
    auto* frame = FindControlAs<GUIPanel>("pTradeModuleWindow");
    if (GUIText* caption = frame ? frame->GetCaption() : nullptr) {
        caption->caption = object->GetShortName();
        caption->UpdateText(1);
    }
    if (GUIVisual* icon = station::FindVisual(frame, "pInventoryItemImage")) {
        ModuleManager* modules = Root::GetModuleManager();
        icon->SetTextureRect(modules ? modules->GetIconTexture(object, 2) : nullptr);
    }
    station::Paint(station::FindVisual(frame, "pInventoryItemRamka"),
                   GetModuleColorName(station::ClassOf(object)));
    SetText(m_stackCost, static_cast<int64_t>(m_selector->GetCount()) * m_selector->unitPrice);
    // The two loops are opposites: with buying set, the buy pair shows and the sell pair hides, so
    // one direction is on offer at a time.
    for (GUIButton* button : {m_buy, m_buyAll})
        if (button) button->SetVisible(m_selector->buying);
    for (GUIButton* button : {m_sell, m_sellAll})
        if (button) button->SetVisible(!m_selector->buying);
    // Set here and not in ShowAmount: stepping the amount leaves these two buttons as they are
    // until the next Refresh.
    for (GUIButton* button : {m_buyAll, m_sellAll})
        if (button) button->SetEnabled(m_selector->CanIncrease());
    ShowAmount();
}

// Redraws what depends on the amount. A unit price of 40 and an amount of 3 show 120; at an amount
// of 1 the decrease and minimum buttons go grey, as 1 > 1 is false.
void TradeModuleWindow::ShowAmount() {
    if (!m_selector) return;
    SetText(m_count, m_selector->amount);
    SetText(m_cost, static_cast<int64_t>(m_selector->unitPrice) * m_selector->amount);
    for (GUIButton* button : {m_inc, m_max})
        if (button) button->SetEnabled(m_selector->CanIncrease());
    for (GUIButton* button : {m_dec, m_min})
        if (button) button->SetEnabled(m_selector->amount > 1);
}

void TradeModuleWindow::PostSelectionGone() {
    GUIEvent event;
    event.code = WCEVENT_INVENTORY_SELECTED;
    if (GameWindowStack* stack = GetStack()) stack->SendEvent(&event);
}

void TradeModuleWindow::OnIncrease(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self || !self->m_selector) return;
    self->m_selector->Step(1);
    self->ShowAmount();
}

void TradeModuleWindow::OnDecrease(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self || !self->m_selector) return;
    self->m_selector->Step(-1);
    self->ShowAmount();
}

void TradeModuleWindow::OnMaximum(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self || !self->m_selector) return;
    self->m_selector->amount = self->m_selector->GetCount();
    // The amount was written directly, so a step of 0 lets the selector apply the deal's limits to
    // it.
    self->m_selector->Step(0);
    self->ShowAmount();
}

void TradeModuleWindow::OnMinimum(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self || !self->m_selector) return;
    self->m_selector->amount = 1;
    self->m_selector->Step(0);
    self->ShowAmount();
}

void TradeModuleWindow::OnConfirm(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self) return;
    self->PostSelectionGone();
    // Tested after the event has gone out, so a selector cleared by one of its receivers is
    // noticed. Without a selector the window stays open.
    if (!self->m_selector) return;
    self->m_selector->confirmed = 1;
    // Closing comes last: the flag must be set by then, and self is not to be used afterwards.
    self->CloseSelf();
}

void TradeModuleWindow::OnConfirmAll(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self) return;
    self->PostSelectionGone();
    if (!self->m_selector) return;
    // Takes the whole stack as the amount, then confirms whatever Step(0) leaves of it, which can
    // be less than the stack.
    self->m_selector->amount = self->m_selector->GetCount();
    self->m_selector->Step(0);
    self->ShowAmount();
    self->m_selector->confirmed = 1;
    self->CloseSelf();
}

// Leaves confirmed untouched, and closes even without a selector, unlike the two confirm
// callbacks.
void TradeModuleWindow::OnCancel(void* window, GUIComponent*) {
    TradeModuleWindow* self = WindowOf(window);
    if (!self) return;
    self->PostSelectionGone();
    self->CloseSelf();
}
