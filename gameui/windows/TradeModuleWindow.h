#pragma once
// The trade module window (kind 12): the small dialog in which the player chooses how many pieces of one
// goods item to buy or sell. It shows the item, its unit price, the amount with its total and the value of
// the whole stack; the amount buttons keep within the deal's limits; Buy or Sell confirms the deal and closes
// the window, and the station window below carries it out. It stops the game's time once more while it is
// shown. Main thread only.
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/WindowTargets.h"

class GUIButton;
class GUIText;

class TradeModuleWindow final : public GUIGameWindow, public TradeSelectorTarget {
public:
    static constexpr int32_t kKind = 12;

    TradeModuleWindow() : GUIGameWindow(kKind) {}
    ~TradeModuleWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    // Shows the deal's item, the stack's value, the buttons of its direction and the amount.
    void Refresh() override;
    // The deal to show (not owned); the window refreshes.
    void SetSelector(QuantitySelector* selector) override;
    QuantitySelector* GetSelector() const { return m_selector; }

private:
    void ShowAmount();
    // The event that the strip's selection is gone, offered to the stack's windows as a confirm or a cancel
    // leaves the window.
    void PostSelectionGone();

    static void OnIncrease(void* window, GUIComponent* control);
    static void OnDecrease(void* window, GUIComponent* control);
    static void OnMaximum(void* window, GUIComponent* control);
    static void OnMinimum(void* window, GUIComponent* control);
    static void OnConfirm(void* window, GUIComponent* control);
    static void OnConfirmAll(void* window, GUIComponent* control);
    static void OnCancel(void* window, GUIComponent* control);

    HardPause m_pause;
    QuantitySelector* m_selector = nullptr;
    GUIText* m_count = nullptr;
    GUIText* m_cost = nullptr;
    GUIText* m_stackCost = nullptr;
    GUIButton* m_inc = nullptr;
    GUIButton* m_dec = nullptr;
    GUIButton* m_max = nullptr;
    GUIButton* m_min = nullptr;
    GUIButton* m_buy = nullptr;
    GUIButton* m_sell = nullptr;
    GUIButton* m_buyAll = nullptr;
    GUIButton* m_sellAll = nullptr;
};
