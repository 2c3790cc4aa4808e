/*
 * Runs the docked station's screen: it wires the buttons, switches between ship and trade tabs,
 * and settles deals that were sized elsewhere. SelectTab builds a fresh TradeRecord for a trade
 * tab, pointing it at the trader, the trader's inventory and the mothership. A deal confirmed in
 * that record's selector waits there until Refresh, which moves the goods and the money before it
 * updates what is displayed. The lone-trader and slide flags are static, so they are shared beyond
 * one window object, and LeaveStation clears the slide flag for the next docking. Selections in
 * the shop list and the cargo strip exclude one another through OnItemSelected.
 */
#include "gameui/windows/StationWindow.h"

#include "core/InternedString.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/ShopListComponent.h"
#include "gameui/station/StationInventoryComponent.h"
#include "gameui/station/StationShop.h"
#include "gameui/windows/RecruitOffers.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "media/Input.h"
#include "modules/RocketModule.h"
#include "modules/TradeSystem.h"
#include "world/AbstractModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ScriptParam.h"

// Set by the constructor from the script's answer and zeroed by Reset. Create reads it to caption
// the shop tab and to hide the black market, base, work and team buttons.
int32_t StationWindow::s_traderFlag = 0;
// 0 until a station page has been shown since the last LeaveStation, then 1. Show reads it to tell
// the first appearance from later ones.
int32_t StationWindow::s_slideFlag = 0;

namespace {

// The same number as StationWorkWindow::kKind; GoToPage looks for the page by it, so the two have
// to change together.
constexpr int32_t kWorkWindowKind = 10;
constexpr int32_t kTeamWindowKind = 7;
constexpr int32_t kGameStateBetweenMissions = 5;

// The click callbacks receive an untyped pointer. The dynamic_cast yields null for a window of
// another class, which is why the handlers test the result before using it.
StationWindow* StationOf(void* window) {
    return dynamic_cast<StationWindow*>(station::WindowOf(window));
}

// A missing button or caption is passed over, so a layout without the control does not stop
// Create. UpdateText follows the assignment so that the control takes up the new caption.
void SetCaption(GUIButton* button, const char* key) {
    GUIText* caption = button ? button->GetCaption() : nullptr;
    if (!caption) return;
    caption->caption = GUILocalize(String(key));
    caption->UpdateText(1);
}

}  // namespace

StationWindow::StationWindow() : StationScreen(kKind, "lbLevelDesc2") {
    // Reset zeroes the static flag and the level-up lock first. If the script call below fails,
    // the station therefore counts as an ordinary one instead of keeping the answer of an earlier
    // visit.
    StationWindow::Reset();
    ScriptParam trader(1, "GetTraderFlag", 0);
    if (trader.Execute()) s_traderFlag = trader.GetInteger(1);
    if (s_traderFlag) HangarComponent::s_levelUpLock = 1;
}

StationWindow::~StationWindow() {
    m_pause.End();
    m_visitPause.End();
    // The flag has to be tested before the Reset below, which zeroes it; with the order reversed
    // the script would not be told that the lone trader is gone.
    if (s_traderFlag) {
        ScriptParam reset(0, "SetTraderFlag", 1);
        reset.PushNumber(0.0f);
        reset.Execute();
    }
    StationWindow::Reset();
}

void StationWindow::Reset() {
    StationScreen::Reset();
    s_traderFlag = 0;
    HangarComponent::s_levelUpLock = 0;
}

// The visit pause begins before the checks, so it is running even when 0 is returned;
// EndVisitPause or the destructor ends it. It is separate from m_pause, which Show and Hide
// switch, so the game stays paused for the visit while the page itself is hidden.
int32_t StationWindow::OpenTradeSession(const char* shopName) {
    m_visitPause.Begin();
    TradeSystem* trade = Root::GetTradeSystem();
    if (!trade) return 0;
    // The dialog called again during the visit keeps the visit's session and shop.
    if (trade->IsTradeSessionOpen() && StationShop::Current()) return 1;
    if (!trade->OpenTradeSession(shopName ? shopName : "", StationShop::BeginVisit())) {
        LogError("StationWindow::OpenTradeSession: the shop '%s' cannot trade\n", shopName ? shopName : "");
        // BeginVisit has already run as an argument of the refused call, so the visit it began is
        // ended here, and a later attempt starts afresh.
        StationShop::EndVisit();
        return 0;
    }
    return 1;
}

StationShop* StationWindow::GetShop() {
    return StationShop::Current();
}

// Gives 0 when there is no player. Refresh uses the answer to enable the tab button, and
// OnTabBlack asks again at the click.
int32_t StationWindow::HasBlackMarketAccess() {
    GamePlayer* player = station::PlayerTeam();
    return player && player->HasPilotWithPerk(InternedString("Black_Market")) ? 1 : 0;
}

void StationWindow::LeaveStation() {
    StationShop::EndVisit();
    SetFlightSoundsSilenced(0);
    s_slideFlag = 0;
}

int32_t StationWindow::Create() {
    if (!CreateGUIWindow("StationBaseWindow", "StationBaseWindow",
                         {"common.def", "panels.def", "levelup2.def"}, 1))
        return 0;
    if (!BindCommon("pStationBaseWindow")) return 0;
    if (m_tabShip) m_tabShip->clickCallback = &OnTabShip;
    if (m_tabShop) {
        SetCaption(m_tabShop, s_traderFlag ? "#UI_Trader" : "#UI_TradePost");
        m_tabShop->SetVisible(1);
        m_tabShop->clickCallback = &OnTabShop;
    }
    if (m_tabBlack) {
        m_tabBlack->SetVisible(!s_traderFlag);
        m_tabBlack->clickCallback = &OnTabBlack;
    }
    station::SetShown(FindControl("pWinButBase"), !s_traderFlag);
    if (auto* work = FindControlAs<GUIButton>("pWinButWork")) {
        work->SetVisible(!s_traderFlag);
        work->clickCallback = &OnWork;
    }
    if (auto* team = FindControlAs<GUIButton>("pWinButTeam")) {
        team->SetVisible(!s_traderFlag);
        team->clickCallback = &OnTeam;
    }
    if (auto* buy = FindControlAs<GUIButton>("btBuy")) buy->clickCallback = &OnBuy;
    if (auto* sell = FindControlAs<GUIButton>("btSell")) sell->clickCallback = &OnSell;
    if (auto* info = FindControlAs<GUIButton>("btObjectInfo")) info->clickCallback = &OnObjectInfo;
    if (auto* back = FindControlAs<GUIButton>("btReturn")) {
        back->SetVisible(1);
        back->clickCallback = &OnReturn;
        back->key = KeyNameToCode("DIK_ESCAPE");
    }
    // The list component is made once and kept, so a second Create loads it again without adding a
    // duplicate to the window.
    if (!m_shopList) m_shopList = static_cast<ShopListComponent*>(AddComponent(new ShopListComponent(this)));
    if (!m_shopList->Load()) return 0;
    ShowItemButtons(nullptr, 0, 0);
    m_busy = 0;
    m_shipRefreshPending = 1;
    return 1;
}

int32_t StationWindow::Show() {
    // The first station page shown after docking slides in; the pages shown after it appear in place.
    const int32_t slideIn = !s_slideFlag;
    ApplyFirstShowRule(m_guiWindow, s_slideFlag);
    if (slideIn) {
        s_slideFlag = 1;
        m_shipRefreshPending = 1;
    }
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] StationWindow::Show - cannot load base window!!!\n");
        return 0;
    }
    SetFlightSoundsSilenced(1);
    GameUIHost* host = GameUIHost::Get();
    if (host && host->GetCurrentStateId() == kGameStateBetweenMissions) m_shipRefreshPending = 1;
    if (HangarComponent::s_reselect) m_shipRefreshPending = 1;
    // The page's pause begins after the window is really up, so the early return above leaves no
    // pause behind. Hide ends it.
    m_pause.Begin();
    return 1;
}

void StationWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
    SetFlightSoundsSilenced(0);
}

void StationWindow::SelectTab(int32_t tab) {
    // Choosing the current tab again does nothing, which keeps its record and any deal pending in
    // it.
    if (tab == m_currentTab) return;
    m_busy = 1;
    for (GUIButton* button : {m_tabShip, m_tabShop, m_tabBlack})
        if (button) button->checked = 0;
    // Set before the work below because the Refresh at the end picks the price side from
    // m_currentTab.
    m_currentTab = tab;
    if (tab == 1) {
        ShowShipTab();
        if (m_shopList) m_shopList->SetVisible(0);
        m_shopTabShown = 0;
    } else if (tab == 2 || tab == 3) {
        if (m_hangar) m_hangar->ClearSelection();
        GUIButton* pressed = tab == 2 ? m_tabShop : m_tabBlack;
        if (pressed) pressed->checked = 1;
        // The side of the shop: tab 2 gives 0, the trade post, and tab 3 gives 1, the black
        // market. Trader, inventory and prices are all fetched with this number.
        const int32_t kind = tab == 3 ? 1 : 0;
        // The new record replaces the old one together with its holder, so a deal sized for the
        // previous trade tab cannot be settled against the new trader's inventory.
        m_record = std::make_unique<TradeRecord>();
        m_record->mothership = FollowMothership();
        StationShop* shop = StationShop::Current();
        m_record->trader = shop ? shop->GetTrader(kind) : nullptr;
        m_record->traderInventory = shop ? shop->GetInventory(kind) : nullptr;
        // Between missions no visit's shop is open: the station's own shop ships trade from their holds.
        GameUIHost* host = GameUIHost::Get();
        BigCarcass* standing = !shop && host ? host->GetStationTrader(kind) : nullptr;
        if (standing) {
            m_record->trader = standing;
            m_record->traderInventory = standing->GetCargo();
        }
        if (m_shopList) {
            m_shopList->SetTrader(m_record->trader, m_record->traderInventory);
            if (m_record->traderInventory) m_record->traderInventory->SetFilter(0);
        }
        if (m_strip) {
            m_strip->SetPriceMode(1);
            ShowCargo();
            station::SetShown(m_strip->GetMainPanel(), 1);
        }
        // Prices are applied before the strip and the list refresh, so that both are rebuilt with
        // the prices of the side just chosen.
        if (shop) shop->ApplyPrices(kind);
        if (m_strip) m_strip->Refresh();
        if (m_shopList) {
            m_shopList->Refresh();
            m_shopList->SetVisible(1);
        }
        if (m_firstPage) m_firstPage->SetVisible(0);
        if (m_secondPage) m_secondPage->SetVisible(1);
        if (m_pilots) m_pilots->ClearSelection();
        if (m_equipment) {
            m_equipment->SetShip(nullptr);
            m_equipment->Unselect();
            m_equipment->Refresh();
        }
        // The first item is not selected here but in the next Update, after the tab switch and its
        // events are finished.
        m_shopRefreshPending = 1;
        m_shopTabShown = 1;
        GUIEvent category;
        category.code = WCEVENT_CATEGORY_CHANGED;
        category.extra.pointer = m_strip ? m_strip->GetInventory() : nullptr;
        ProcessInput(&category, 1);
    }
    m_busy = 0;
    Refresh();
}

// Settles the confirmed deal, if there is one. An unconfirmed selector is left alone. A confirmed
// one is cleared at the end whether or not goods moved, so later refreshes do not carry the same
// deal out twice.
void StationWindow::CarryOutDeal() {
    QuantitySelector* selector = m_record ? m_record->holder.selector : nullptr;
    if (!selector || !selector->confirmed) return;
    GameModules::Inventory* cargo = MothershipCargo();
    GameModules::Inventory* from = selector->buying ? m_record->traderInventory : cargo;
    GameModules::Inventory* to = selector->buying ? cargo : m_record->traderInventory;
    AbstractModule* object = selector->GetObject();
    const int32_t amount = selector->amount;
    int32_t moved = 0;
    if (from && to && object && amount > 0) {
        // Rockets are moved by name and count, other goods as an object taken out of their item.
        // The name is put in a String before the removal, so adding the rockets does not go back
        // to the source object.
        if (selector->isRocket) {
            const String name(object->GetNameText());
            if (from->RemoveRocketsWithName(name.Text(), amount) == amount)
                moved = to->AddRocketsWithName(name.Text(), amount);
        } else if (AbstractModule* taken = from->TakeObjectFromItem(selector->GetItem(), amount)) {
            moved = to->AddObject(taken, amount);
        }
    }
    // Money changes only for goods that changed hands.
    GamePlayer* player = station::PlayerTeam();
    if (moved && player) {
        // The product is formed in 64 bits so that a large amount times the price does not
        // overflow. Example: 3 pieces at 200 make 600; with 1000 credits a purchase leaves 400 and
        // a sale gives 1600.
        const int64_t total = static_cast<int64_t>(amount) * selector->unitPrice;
        player->SetCredits(static_cast<int32_t>(player->GetCredits() + (selector->buying ? -total : total)));
    }
    m_record->holder.Clear();
}

// The order matters: the mothership is brought up to date first, because the deal uses its cargo.
// The deal comes before money and capacity so that both show its outcome, and prices are applied
// before the components refresh.
void StationWindow::Refresh() {
    FollowMothership();
    if (m_tabBlack) m_tabBlack->SetEnabled(HasBlackMarketAccess());
    CarryOutDeal();
    ShowMoney();
    if (StationShop* shop = StationShop::Current()) shop->ApplyPrices(m_currentTab == 3 ? 1 : 0);
    ShowCapacity();
    WindowComponentHolder::Refresh();
}

void StationWindow::Update(float seconds) {
    UpdateScreen(seconds, "StationWindow");
    if (m_shopRefreshPending) {
        GameModules::Inventory* goods = m_shopList ? m_shopList->GetTraderInventory() : nullptr;
        // An empty or missing inventory gets no selection, yet the request is still cleared below,
        // so goods arriving later are not selected by themselves.
        if (goods && goods->GetItemCount() > 0) m_shopList->Select(0);
        m_shopRefreshPending = 0;
    }
}

void StationWindow::OnMothershipLost() {
    // A deal pending on the lost ship's cargo is dropped with it.
    if (!m_record) return;
    m_record->mothership = nullptr;
    // The trader's side of the record stays, so the trade tab can go on showing the goods while no
    // mothership is set.
    m_record->holder.Clear();
}

void StationWindow::OnItemSelected(GameObject* object, int32_t fromShop) {
    ShowItemButtons(object, fromShop, !fromShop);
    SetModule(object);
    // The other list's selection goes, whether or not this one chose anything; its index is what a buy or a
    // sale made now reads as its own.
    if (fromShop) {
        // The index is read before ClearSelection, which would lose it; -1 stands for a missing
        // strip.
        m_rememberedIndex = m_strip ? m_strip->GetSelected() : -1;
        if (m_strip) m_strip->ClearSelection();
    } else {
        m_rememberedIndex = m_shopList ? m_shopList->GetSelected() : -1;
        if (m_shopList) m_shopList->ClearSelection();
    }
    m_selectionSource = fromShop;
}

void StationWindow::OnTabShip(void* window, GUIComponent*) {
    if (StationWindow* self = StationOf(window)) self->SelectTab(1);
}

void StationWindow::OnTabShop(void* window, GUIComponent*) {
    StationWindow* self = StationOf(window);
    if (!self) return;
    self->SelectTab(2);
    // This event is sent even if the tab was already current and SelectTab returned at once, so a
    // click on the tab always passes through the selection handling.
    GUIEvent gone;
    gone.code = WCEVENT_INVENTORY_SELECTED;
    self->ProcessInput(&gone, 1);
}

void StationWindow::OnTabBlack(void* window, GUIComponent*) {
    StationWindow* self = StationOf(window);
    // Access is checked at the click as well, since the button's enabled state dates from the last
    // Refresh.
    if (!self || !HasBlackMarketAccess()) return;
    self->SelectTab(3);
    GUIEvent gone;
    gone.code = WCEVENT_INVENTORY_SELECTED;
    self->ProcessInput(&gone, 1);
}

void StationWindow::OnBuy(void* window, GUIComponent*) {
    StationWindow* self = StationOf(window);
    if (self && self->m_shopList) self->m_shopList->BuyItem(self->m_rememberedIndex);
}

void StationWindow::OnSell(void* window, GUIComponent*) {
    StationWindow* self = StationOf(window);
    if (self && self->m_strip && self->m_strip->GetProvider())
        self->m_strip->GetProvider()->DropElsewhere(self->m_rememberedIndex);
}

void StationWindow::OnObjectInfo(void* window, GUIComponent*) {
    StationWindow* self = StationOf(window);
    if (!self) return;
    // The source is 1 after a choice in the shop list and 0 after one in the cargo strip, as
    // OnItemSelected stored it.
    AbstractModule* object = self->m_selectionSource == 1
                                 ? (self->m_shopList ? self->m_shopList->GetSelectedObject() : nullptr)
                                 : (self->m_strip ? self->m_strip->GetSelectedObject() : nullptr);
    // The selection moves to the shown object once a list lost it.
    if (!object) object = dynamic_cast<AbstractModule*>(self->GetShownObject());
    station::OpenObjectInfo(object);
}

void StationWindow::OnWork(void* window, GUIComponent*) {
    if (StationWindow* self = StationOf(window)) GoToPage(*self, kWorkWindowKind);
}

void StationWindow::OnReturn(void* window, GUIComponent*) {
    if (StationWindow* self = StationOf(window)) RequestUndock(*self);
}

void StationWindow::OpenTeamPage(GUIGameWindow& page) {
    GoToHeroPage(page, kTeamWindowKind);
}

void StationWindow::OnTeam(void* window, GUIComponent*) {
    if (StationWindow* self = StationOf(window)) OpenTeamPage(*self);
}

// Recruits are settled and the visit ended while the page still exists; CloseSelf comes last, so
// no step here runs on a closed window.
void StationWindow::LeaveSteps() {
    // Recruits chosen on the work page join when the player undocks.
    RecruitOffers::ApplyChosenRecruit();
    LeaveStation();
    CloseSelf();
}
