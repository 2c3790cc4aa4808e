#pragma once
// The screen of a docked trade station (window kind 6): the base screen's hangar, pilots, cargo strip,
// equipment and ship figures, and trade. The ship tab refits the ships; the trade post and the black market
// tabs show the trader's goods beside the mothership's cargo, where a buy or a sale is sized in the trade
// module window and carried out, goods and money, when this screen is uncovered again. The black market opens
// only to a team with a pilot of the "Black_Market" perk. A script may make the station a lone trader,
// without black market nor other pages. Undocking closes the trade session. The game's time stops while it is
// shown. Main thread only.
#include <memory>

#include "gameui/station/QuantitySelector.h"
#include "gameui/windows/StationPages.h"
#include "gameui/windows/StationScreen.h"

class ShopListComponent;
class StationShop;

class StationWindow final : public StationScreen, public UndockingPage {
public:
    static constexpr int32_t kKind = 6;

    // Asks the script whether the station is a lone trader ("GetTraderFlag").
    StationWindow();
    // Tells the script the lone trader is gone ("SetTraderFlag" 0) when it was one.
    ~StationWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Update(float seconds) override;
    // Carries out a confirmed deal, then the money, the prices of the side shown and every component.
    void Refresh() override;
    void Reset() override;

    ShopListComponent* QueryShopList() override { return m_shopList; }
    TradeRecord* QueryTradeRecord() override { return m_record.get(); }
    // 1 the ship tab, 2 the trade post, 3 the black market.
    void SelectTab(int32_t tab) override;

    // The visit begins: the game pauses until the screen closes, and the trade session of the named shop
    // opens with a new station shop of this screen; 0 when the session is refused.
    int32_t OpenTradeSession(const char* shopName);
    void EndVisitPause() { m_visitPause.End(); }
    // The visit's shop (it outlives the page); null without an open session.
    static StationShop* GetShop();
    // 1 when a pilot of the player's group has the black market's perk.
    static int32_t HasBlackMarketAccess();
    // Leaving any station page: the trade session closes and the pages slide in next time.
    static void LeaveStation();
    // The team page in place of a station page (hidden without its movement and closed), showing the hero.
    static void OpenTeamPage(GUIGameWindow& page);
    int32_t GetTraderFlag() const { return s_traderFlag; }

    // The lone-trader flag of the open station and the pages' slide flag.
    static int32_t s_traderFlag;
    static int32_t s_slideFlag;

private:
    void OnItemSelected(GameObject* object, int32_t fromShop) override;
    void OnMothershipLost() override;
    // A lone trader's station prices the mothership's modules.
    int32_t ShowsMothershipPrices() const override { return s_traderFlag != 0; }
    void CarryOutDeal();
    void LeaveSteps() override;

    static void OnTabShip(void* window, GUIComponent* control);
    static void OnTabShop(void* window, GUIComponent* control);
    static void OnTabBlack(void* window, GUIComponent* control);
    static void OnBuy(void* window, GUIComponent* control);
    static void OnSell(void* window, GUIComponent* control);
    static void OnObjectInfo(void* window, GUIComponent* control);
    static void OnReturn(void* window, GUIComponent* control);
    static void OnWork(void* window, GUIComponent* control);
    static void OnTeam(void* window, GUIComponent* control);

    HardPause m_visitPause;
    ShopListComponent* m_shopList = nullptr;
    std::unique_ptr<TradeRecord> m_record;
    int32_t m_rememberedIndex = -1;
    int32_t m_selectionSource = 0;
    int32_t m_shopTabShown = 0;
    int32_t m_shopRefreshPending = 0;
};
