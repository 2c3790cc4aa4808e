// The station's trade over the real GUI, a real player and a real trade system: the deal's limits, the
// station shop's prices from the markets' goods and factors, the shop list's grid and selection, and the
// station screen bought from and sold to through its controls, with the trade module window between.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "RecordingGameHost.h"
#include "StationFixture.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/station/StationShop.h"
#include "gameui/windows/HangarBaseWindow.h"
#include "gameui/windows/LevelUpWindows.h"
#include "gameui/windows/MainMenus.h"
#include "gameui/windows/NewsWindows.h"
#include "gameui/windows/ObjectInfoWindow.h"
#include "gameui/windows/OfferWindows.h"
#include "gameui/windows/RecruitOffers.h"
#include "gameui/windows/StationWindow.h"
#include "gameui/windows/StationWorkWindow.h"
#include "gameui/windows/TradeModuleWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIKeywords.h"
#include "gui/GUIStandartColors.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "media/SoundControlActive.h"
#include "modules/TradeSystem.h"
#include "render/LayerManager.h"
#include "support/LogCapture.h"

namespace {

std::string Module(const char* name, int32_t cost, int32_t disableTrade = 0) {
    return std::string("<RadarModule name='") + name +
           "'><short_name>n</short_name><hint>h</hint><short_desc/><long_desc/><mesh_name/><flat_image/>"
           "<hit_points>5</hit_points><mass>1</mass><disable_trade>" +
           std::to_string(disableTrade) + "</disable_trade><cost>" + std::to_string(cost) +
           "</cost><attach_type>ALL_SHIPS</attach_type><resolution>1</resolution><max_distance>10</"
           "max_distance>"
           "</RadarModule>";
}

class StationTradeTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        // The two traders are big hulls with room in their holds.
        std::string hulls = Hulls();
        std::string carrier = hulls.substr(hulls.find("<BigShip name='carrier'>"));
        carrier = carrier.substr(0, carrier.find("</BigShip>") + 10);
        for (const char* trader : {"NormalMarketStation", "BlackMarketStation"}) {
            std::string copy = carrier;
            copy.replace(copy.find("carrier"), 7, trader);
            hulls.insert(hulls.find("<SpaceCarcass"), copy);
        }
        WriteFile("data/game/carcasses.xml", hulls);
        ASSERT_EQ(1, modules->LoadCarcassXML());
        std::string elements;
        for (int32_t i = 0; i < 16; ++i) elements += Module(("part_" + std::to_string(i)).c_str(), 10);
        elements += Module("pricey", 999) + Module("grand", 1000) + Module("radar", 100) +
                    Module("relic", 300, 1) + Module("gun", 50);
        WriteFile("data/game/modules.xml", "<Modules>" + elements + "</Modules>");
        ASSERT_EQ(1, modules->LoadModuleXML());
        WriteFile("DATA/GUI/Dynamic/ShopList.scr", SourceText("data/DATA/GUI/Dynamic/ShopList.scr"));
        WriteFile("DATA/GUI/Dynamic/Hangars.def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Dynamic/Inventory.def", "[FileHeader]\nFileDesc=TextureFile\n");
        GUIComponent::CreateComponent(GUICLSID_PANEL, window->GetGUIWindow(), "pTabsPanel");
        window->shop =
            static_cast<ShopListComponent*>(window->AddComponent(new ShopListComponent(window.get())));
        ASSERT_EQ(1, window->shop->Load());
        player->SetCredits(700);
        traderCargo = std::make_unique<GameModules::Inventory>();
    }
    void TearDown() override {
        window->record = nullptr;
        StationFixture::TearDown();
    }

    ShopListComponent& Shop() { return *window->shop; }
    // The trader's cargo with the modules (count each), shown in the list.
    void StockTrader(std::initializer_list<std::pair<const char*, int32_t>> goods) {
        for (const auto& [name, count] : goods) ASSERT_EQ(1, traderCargo->AddModuleWithName(name, count));
        Shop().SetTrader(nullptr, traderCargo.get());
        Shop().Refresh();
    }
    GameModules::InventoryItem* ItemOf(GameModules::Inventory& inventory, const char* name) {
        const int32_t at = inventory.FindItemIndex(name);
        return at >= 0 ? inventory.GetItemAt(at) : nullptr;
    }

    std::unique_ptr<GameModules::Inventory> traderCargo;
};

TEST_F(StationTradeTest, ADealStaysWithinTheStockAndWhatTheMoneyPaysFor) {
    struct Case {
        const char* what;
        int32_t buying, count, price, credits;
        int32_t afterCreation, afterStepsUp, canIncreaseAtEnd;
    };
    const Case cases[] = {
        {"five at 200 with 700 stop at three", 1, 5, 200, 700, 1, 3, 0},
        {"not affordable even once", 1, 5, 800, 700, 0, 0, 0},
        {"a sale is limited by the stack only", 0, 7, 200, 0, 1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameModules::Inventory stock;
        ASSERT_EQ(1, stock.AddModuleWithName("radar", c.count));
        player->SetCredits(c.credits);
        SelectorHolder holder;
        QuantitySelector* deal =
            c.buying ? QuantitySelector::CreateForBuy(stock.GetItemAt(0), &stock, c.price, &holder)
                     : QuantitySelector::CreateForSell(stock.GetItemAt(0), &stock, c.price, &holder);
        ASSERT_EQ(deal, holder.selector);
        EXPECT_EQ(c.afterCreation, deal->amount);
        for (int32_t i = 0; i < 10; ++i) deal->Step(1);
        EXPECT_EQ(c.afterStepsUp, deal->amount);
        EXPECT_EQ(c.canIncreaseAtEnd, deal->CanIncrease());
        deal->amount = deal->GetCount();
        deal->Step(0);
        EXPECT_EQ(c.afterStepsUp, deal->amount);
    }
    // Five at 200 with 700, a piece at a time: one after creation, and the third is the last that may be
    // added, as a fourth would cost 800.
    {
        GameModules::Inventory stock;
        ASSERT_EQ(1, stock.AddModuleWithName("radar", 5));
        player->SetCredits(700);
        SelectorHolder holder;
        QuantitySelector* deal = QuantitySelector::CreateForBuy(stock.GetItemAt(0), &stock, 200, &holder);
        const int32_t amounts[] = {1, 2, 3, 3}, more[] = {1, 1, 0, 0};
        for (size_t i = 0; i < std::size(amounts); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(amounts[i], deal->amount);
            EXPECT_EQ(more[i], deal->CanIncrease());
            deal->Step(1);
        }
        EXPECT_EQ(700, player->GetCredits()) << "the deal is not made here";
    }
    // A stack that is gone leaves nothing to choose, whatever the step.
    GameModules::Inventory stock;
    ASSERT_EQ(1, stock.AddModuleWithName("radar", 2));
    SelectorHolder holder;
    QuantitySelector* deal = QuantitySelector::CreateForSell(stock.GetItemAt(0), &stock, 10, &holder);
    if (AbstractModule* taken = stock.TakeStack(stock.GetItemAt(0))) taken->DeleteThis();
    deal->Step(3);
    EXPECT_EQ(0, deal->amount);
    EXPECT_EQ(nullptr, deal->GetObject());
}

TEST_F(StationTradeTest, TheShopPricesGoodsFromTheirMarketsFactorsAndTheDefaultPairOtherwise) {
    StationShop shop;
    EXPECT_EQ(&shop, StationShop::Current());
    ASSERT_NE(nullptr, shop.GetTrader(0));
    ASSERT_NE(nullptr, shop.GetTrader(1));
    shop.SetPriceFactors(0.5f, 1.5f, 0);
    GoodsList white;
    // factor1: what the trader pays, factor2: what the player pays; the price field is the stock.
    white.emplace_back("pricey", GoodsState{GoodsState::kModule, 2, 0.9f, 1.05f});
    white.emplace_back("radar", GoodsState{GoodsState::kModule, 0, 0.25f, 2.0f});
    white.emplace_back("pricey", GoodsState{GoodsState::kModule, 1, 0.1f, 9.0f});
    ASSERT_EQ(1, cargo->AddModuleWithName("radar", 1));
    shop.SetGoods(white, 0);
    GameModules::Inventory& stock = *shop.GetInventory(0);
    // 999 × 1.05 = 1048.95; both stocks of the twice listed name, the first entry's factors.
    EXPECT_EQ(1048, ItemOf(stock, "pricey")->GetObject()->m_cost.Get());
    EXPECT_EQ(3, ItemOf(stock, "pricey")->GetCount());
    EXPECT_EQ(nullptr, ItemOf(stock, "radar"));
    // The player's cargo: a listed name without stock is priced with its own factor.
    EXPECT_EQ(25, ItemOf(*cargo, "radar")->GetObject()->m_cost.Get());

    // A market without stock: an unlisted object of the player's is priced with the market's default pair,
    // and offered back with it once sold to the trader.
    shop.SetPriceFactors(0.5f, 1.5f, 1);
    ASSERT_EQ(1, cargo->AddModuleWithName("grand", 1));
    shop.SetGoods(GoodsList{}, 1);
    EXPECT_EQ(500, ItemOf(*cargo, "grand")->GetObject()->m_cost.Get());
    AbstractModule* grand = cargo->TakeObjectFromItem(ItemOf(*cargo, "grand"), 1);
    ASSERT_EQ(1, shop.GetInventory(1)->AddObject(grand, 1));
    shop.ApplyPrices(1);
    EXPECT_EQ(1500, ItemOf(*shop.GetInventory(1), "grand")->GetObject()->m_cost.Get());

    GoodsList black;
    black.emplace_back("gun", GoodsState{GoodsState::kModule, 4, 0.3f, 2.0f});
    shop.SetGoods(black, 1);
    EXPECT_EQ(100, ItemOf(*shop.GetInventory(1), "gun")->GetObject()->m_cost.Get());
    EXPECT_EQ(4, ItemOf(*shop.GetInventory(1), "gun")->GetCount());

    // Taking the white goods back ends the shop's turn as the current one; the black side stays stocked.
    GoodsList back;
    shop.GetGoods(back, 0);
    EXPECT_EQ(nullptr, StationShop::Current());
    EXPECT_EQ(nullptr, shop.GetTrader(0));
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ("pricey", std::string(back[0].first.Text()));
    EXPECT_EQ(3, back[0].second.price);
    EXPECT_NE(nullptr, ItemOf(*shop.GetInventory(1), "gun"));
    shop.GetGoods(back, 1);
    ASSERT_EQ(2u, back.size());
    for (const auto& [name, state] : back) {
        SCOPED_TRACE(name.Text());
        const bool gun = std::string(name.Text()) == "gun";
        EXPECT_EQ(gun ? 4 : 1, state.price);
        EXPECT_FLOAT_EQ(gun ? 2.0f : 1.5f, state.factor2);
    }
}

TEST_F(StationTradeTest, TheShopListShowsFiveColumnsOfThreeAndScrollsWhileColumnsAreHidden) {
    StockTrader({});
    EXPECT_EQ(5, Shop().GetColumnCount());
    EXPECT_EQ(0, Shop().GetLeftButton()->IsMouseInputEnabled());
    EXPECT_EQ(0, Shop().GetRightButton()->IsMouseInputEnabled());
    for (int32_t i = 0; i < 16; ++i) traderCargo->AddModuleWithName(("part_" + std::to_string(i)).c_str(), 1);
    Shop().Refresh();
    ASSERT_EQ(6, Shop().GetColumnCount());
    EXPECT_EQ(1, Shop().GetRightButton()->IsMouseInputEnabled());
    struct Slot {
        int32_t index;
        bool shown;
        int32_t left, top;
    };
    for (const Slot& s :
         {Slot{0, true, 0, 0}, Slot{4, true, 88, 88}, Slot{14, true, 352, 176}, Slot{15, false, 0, 0}}) {
        SCOPED_TRACE(s.index);
        ShopListComponent::ShopItemDesc* item = Shop().GetItem(s.index);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(s.shown ? 1 : 0, item->shown);
        if (s.shown) {
            EXPECT_EQ(s.left, item->panel->GetLeft());
            EXPECT_EQ(s.top, item->panel->GetTop());
        }
    }
    Click(Shop().GetRightButton());
    EXPECT_EQ(1, Shop().GetFirstColumn());
    EXPECT_EQ(0, Shop().GetRightButton()->IsMouseInputEnabled());
    EXPECT_EQ(1, Shop().GetLeftButton()->IsMouseInputEnabled());
    Click(Shop().GetRightButton());
    EXPECT_EQ(1, Shop().GetFirstColumn());
    // The last column: one item, two empty places.
    EXPECT_NE(nullptr, Shop().GetItem(15)->GetObject());
    EXPECT_EQ(nullptr, Shop().GetItem(16)->GetObject());
    EXPECT_EQ(1, Shop().GetItem(16)->shown);
    EXPECT_EQ(352, Shop().GetItem(15)->panel->GetLeft());
    // The strip's category reaches the trader's cargo and the list starts over.
    GUIEvent category;
    category.code = WCEVENT_CATEGORY_CHANGED;
    GameModules::Inventory filter;
    filter.SetFilter(2);
    category.extra.pointer = &filter;
    window->ProcessInput(&category, 1);
    EXPECT_EQ(2, traderCargo->GetFilter());
    EXPECT_EQ(0, Shop().GetFirstColumn());
    EXPECT_EQ(nullptr, Shop().GetItem(0)->GetObject());
}

TEST_F(StationTradeTest, ItemsShowTheirCountAndPriceAndOnlyWhatCanBeBoughtIsDragged) {
    TradeRecord record;
    window->record = &record;
    StockTrader({{"radar", 2}, {"grand", 1}, {"relic", 1}});
    struct Case {
        const char* name;
        const char* count;
        int32_t priceShown, canBuy;
    };
    for (const Case& c : {Case{"radar", "2", 1, 1}, Case{"grand", "", 1, 0}, Case{"relic", "", 0, 0}}) {
        SCOPED_TRACE(c.name);
        ShopListComponent::ShopItemDesc* item = nullptr;
        for (int32_t i = 0; i < 3; ++i)
            if (std::string(Shop().GetItem(i)->GetObject()->GetNameText()) == c.name)
                item = Shop().GetItem(i);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.count, std::string(static_cast<GUIPanel*>(item->ramka)->GetCaption()->caption.Text()));
        EXPECT_EQ(c.priceShown, item->cost->GetVisibleFlag());
        // The price ends inside its plate, right-aligned: what overhung would lie under the next plate.
        EXPECT_TRUE(item->cost->alignment & ALH_RIGHT);
        EXPECT_LE(item->cost->GetLeft() + item->cost->GetWidth(), item->panel->GetWidth());
        EXPECT_EQ(c.canBuy, Shop().CanBuy(item->index));
        GUIDragInfo info;
        EXPECT_EQ(c.canBuy, item->image->BeginDrag(GUIPoint{0, 0}, &info));
        delete info.image;
    }
    // Clicking the selected item twice selects it again on the second click; the list posts its selection.
    Shop().ClearSelection();
    window->events.clear();
    Click(Shop().GetItem(0)->image);
    EXPECT_EQ(0, Shop().GetSelected());
    Click(Shop().GetItem(0)->image);
    EXPECT_EQ(-1, Shop().GetSelected());
    Click(Shop().GetItem(0)->image);
    EXPECT_EQ(0, Shop().GetSelected());
    EXPECT_EQ(WCEVENT_SHOP_SELECTED, window->events.back().code);
    EXPECT_EQ(Shop().GetItem(0)->GetObject(), window->events.back().object);
}

class StationScreenTest : public StationTradeTest {
protected:
    void SetUp() override {
        StationTradeTest::SetUp();
        for (const char* layout : {"StationBaseWindow", "TradeModuleWindow"})
            WriteFile(std::string("DATA/GUI/") + layout + ".scr",
                      SourceText((std::string("data/DATA/GUI/") + layout + ".scr").c_str()));
        for (const char* file : {"common", "panels", "levelup2", "Common", "Dynamic/Pilots"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Dynamic/Pilots.scr", SourceText("data/DATA/GUI/Dynamic/Pilots.scr"));
        WriteFile("DATA/GUI/Dynamic/Equipment.scr", SourceText("data/DATA/GUI/Dynamic/Equipment.scr"));
        trade = &root.Make(&Root::g_TradeSystem);
        ASSERT_EQ(1, trade->CreateShop("Port"));
        Market* white = trade->GetMarket("Port", 0);
        white->SetGoodsState(GoodsState{GoodsState::kModule, 4, 0.5f, 2.0f}, "radar", 2);
        white->SetGoodsState(GoodsState{GoodsState::kModule, 2, 0.5f, 1.0f}, "gun", 2);
        trade->GetMarket("Port", 1)->SetGoodsState(GoodsState{GoodsState::kModule, 1, 0.5f, 3.0f}, "grand",
                                                   2);
        GameUIHost::Install(&game);
        InstallWindowAnswers();
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
    }
    void TearDown() override {
        gameInterface.reset();
        root->g_GameInterface = nullptr;
        RemoveWindowAnswers();
        GameUIHost::Install(nullptr);
        // As the game's clean-up does: a visit not left gives its goods back while the traders exist.
        StationShop::EndVisit();
        // The markets are layer objects: gone before the layers.
        trade->Clear();
        StationTradeTest::TearDown();
    }
    GameWindowStack& Stack() { return gameInterface->GetWindowStack(); }
    StationWindow* Dock() {
        auto* station = dynamic_cast<StationWindow*>(Stack().Open(StationWindow::kKind, 0));
        EXPECT_NE(nullptr, station);
        if (station) {
            EXPECT_EQ(1, station->OpenTradeSession("Port"));
        }
        return station;
    }
    template <class T = GUIButton>
    T* Find(GUIGameWindow* window, const char* name) {
        return window && window->GetGUIWindow()
                   ? dynamic_cast<T*>(window->GetGUIWindow()->FindComponent(name))
                   : nullptr;
    }
    TradeModuleWindow* TradeWindow() { return dynamic_cast<TradeModuleWindow*>(Stack().Top()); }

    TradeSystem* trade = nullptr;
    RecordingGameHost game;
    std::unique_ptr<GameInterface> gameInterface;
};

TEST_F(StationScreenTest, BuyingAndSellingThroughTheTradeWindowMoveGoodsAndMoney) {
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    Click(Find(station, "btTabShop"));
    EXPECT_EQ(2, station->GetCurrentTab());
    ShopListComponent* shop = station->QueryShopList();
    ASSERT_NE(nullptr, shop);
    GameModules::Inventory* goods = shop->GetTraderInventory();
    ASSERT_NE(nullptr, goods);
    // A radar costs 100 × 2: with 700 credits three of the four can be bought.
    ShopListComponent::ShopItemDesc* radar = nullptr;
    for (int32_t i = 0; i < 2; ++i)
        if (std::string(shop->GetItem(i)->GetObject()->GetNameText()) == "radar") radar = shop->GetItem(i);
    ASSERT_NE(nullptr, radar);
    EXPECT_EQ(200, radar->GetPrice());
    radar->image->doubleClickCallback(radar->image->GetUserData(), radar->image);
    TradeModuleWindow* dialog = TradeWindow();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("1", std::string(Find<GUIText>(dialog, "lbCount")->caption.Text()));
    EXPECT_EQ("800", std::string(Find<GUIText>(dialog, "lbStackCost")->caption.Text()));
    EXPECT_EQ(0, Find(dialog, "btSell")->GetVisibleFlag());
    EXPECT_EQ(0, Find(dialog, "btMin")->IsMouseInputEnabled());
    Click(Find(dialog, "btMax"));
    EXPECT_EQ("3", std::string(Find<GUIText>(dialog, "lbCount")->caption.Text()));
    EXPECT_EQ("600", std::string(Find<GUIText>(dialog, "lbCost")->caption.Text()));
    EXPECT_EQ(0, Find(dialog, "btInc")->IsMouseInputEnabled());
    Click(Find(dialog, "btDec"));
    Click(Find(dialog, "btBuy"));
    EXPECT_EQ(StationWindow::kKind, Stack().TopKind());
    EXPECT_EQ(300, player->GetCredits());
    EXPECT_EQ(2, CargoCount("radar"));
    EXPECT_EQ(2, ItemOf(*goods, "radar")->GetCount());
    EXPECT_EQ("300", std::string(Find<GUIText>(station, "lbAccountValue")->caption.Text()));

    // Cancel leaves everything as it was.
    radar->image->doubleClickCallback(radar->image->GetUserData(), radar->image);
    ASSERT_NE(nullptr, TradeWindow());
    Click(Find(TradeWindow(), "btCancel"));
    EXPECT_EQ(300, player->GetCredits());
    EXPECT_EQ(2, CargoCount("radar"));

    // Selling: the radars are worth 100 × 0.5 each to the trader; sell all sells the whole stack.
    InventoryStripComponent& strip = *station->QueryInventoryStrip();
    const int32_t position = [&strip] {
        for (int32_t k = 0; strip.GetItem(k); ++k)
            if (AbstractModule* object = strip.GetObjectAt(k);
                object && std::string(object->GetNameText()) == "radar")
                return k;
        return -1;
    }();
    ASSERT_GE(position, 0);
    EXPECT_EQ(50, strip.GetItem(position)->GetPrice());
    Click(strip.GetItem(position)->image);
    EXPECT_EQ(1, Find(station, "btSell")->GetVisibleFlag());
    EXPECT_EQ(0, Find(station, "btBuy")->GetVisibleFlag());
    Click(Find(station, "btSell"));
    ASSERT_NE(nullptr, TradeWindow());
    EXPECT_EQ(0, Find(TradeWindow(), "btBuy")->GetVisibleFlag());
    Click(Find(TradeWindow(), "btSellAll"));
    EXPECT_EQ(400, player->GetCredits());
    EXPECT_EQ(0, CargoCount("radar"));
    EXPECT_EQ(4, ItemOf(*goods, "radar")->GetCount());
}

// Buy and Sell deal in the item the player chose last in their own list, whatever the other list had chosen
// before: choosing in one list drops the other's choice.
TEST_F(StationScreenTest, BuyAndSellDealInTheItemChosenLastInTheirList) {
    for (const char* name : {"radar", "gun"}) ASSERT_EQ(1, cargo->AddModuleWithName(name, 1));
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    Click(Find(station, "btTabShop"));
    ShopListComponent& shop = *station->QueryShopList();
    InventoryStripComponent& strip = *station->QueryInventoryStrip();
    ASSERT_NE(nullptr, shop.GetItem(1)->GetObject());
    ASSERT_NE(nullptr, strip.GetObjectAt(1));
    auto dealt = [&](const char* button) {
        Click(Find(station, button));
        TradeModuleWindow* dialog = TradeWindow();
        const AbstractModule* object =
            dialog && dialog->GetSelector() ? dialog->GetSelector()->GetObject() : nullptr;
        if (dialog) Click(Find(dialog, "btCancel"));
        return object;
    };
    // The trade post's second goods, then the cargo's first: Sell sells the cargo's first.
    Click(shop.GetItem(1)->image);
    Click(strip.GetItem(0)->image);
    EXPECT_EQ(-1, shop.GetSelected());
    EXPECT_EQ(strip.GetObjectAt(0), dealt("btSell"));
    // The cargo's second, then the trade post's first: Buy buys the trade post's first.
    Click(strip.GetItem(1)->image);
    Click(shop.GetItem(0)->image);
    EXPECT_EQ(-1, strip.GetSelected());
    EXPECT_EQ(shop.GetItem(0)->GetObject(), dealt("btBuy"));
    Stack().CloseAll();
}

// A list that reports no choice drops the other list's choice all the same: the trade post's tab pressed
// again drops the trade post's, and the trade post left without a choice drops the cargo's.
TEST_F(StationScreenTest, AListLeftWithoutAChoiceStillDropsTheOthersChoice) {
    ASSERT_EQ(1, cargo->AddModuleWithName("radar", 1));
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    Click(Find(station, "btTabShop"));
    ShopListComponent& shop = *station->QueryShopList();
    InventoryStripComponent& strip = *station->QueryInventoryStrip();
    Click(shop.GetItem(1)->image);
    ASSERT_EQ(1, shop.GetSelected());
    Click(Find(station, "btTabShop"));
    EXPECT_EQ(-1, shop.GetSelected());
    EXPECT_EQ(0, Find(station, "btBuy")->GetVisibleFlag());

    Click(strip.GetItem(0)->image);
    ASSERT_EQ(0, strip.GetSelected());
    GUIEvent none;
    none.code = WCEVENT_SHOP_SELECTED;
    station->ProcessInput(&none, 1);
    EXPECT_EQ(-1, strip.GetSelected());
    EXPECT_EQ(0, Find(station, "btSell")->GetVisibleFlag());
    Stack().CloseAll();
}

// On a lone trader's station the mothership's equipment shows what each fitted module is worth; at any other
// station it shows no prices.
TEST_F(StationScreenTest, TheMothershipsSlotsShowTheirPricesOnlyAtALoneTrader) {
    WriteFile("DATA/TEXTURE/INTERFACE/CARCASS/SLOTS/carrier_slots.ini",
              "[image]\nname=slots.dds\ntuv=slots.tuv\nindex=0\n"
              "[Slot1]\ntype=RadarModule\nrefpoint=SYSTEM1\nimage_coord=10 20\ntext_aligment=ALH_LEFT\n");
    mothership->mapping_name.Set(String("carrier_slots"));
    BaseModule* radar = modules->CreateModule("radar");
    ASSERT_NE(nullptr, radar);
    ASSERT_EQ(1, ShipCarcass::AttachModule(radar, mothership, "SYSTEM1", 1, 1));
    for (int32_t trader : {1, 0}) {
        SCOPED_TRACE(trader);
        scripts.Answer("GetTraderFlag", trader);
        StationWindow* station = Dock();
        ASSERT_NE(nullptr, station);
        Click(Find(station, "btTabShip"));
        Click(station->QueryHangar()->GetItem(0)->image);
        EquipmentComponent* equipment = station->QueryEquipment();
        ASSERT_EQ(mothership, equipment->GetShip());
        ASSERT_EQ(1, equipment->GetItemCount());
        GUIText* cost = equipment->GetItem(0)->cost;
        ASSERT_NE(nullptr, cost);
        EXPECT_EQ(trader, cost->GetVisibleFlag());
        if (trader) {
            EXPECT_EQ("100", std::string(cost->caption.Text()));
        }
        Click(Find(station, "btReturn"));
        ASSERT_EQ(0, Stack().GetCount());
    }
}

TEST_F(StationScreenTest, TheBlackMarketNeedsItsPerkAndUndockingHandsTheGoodsBack) {
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    station->Refresh();
    EXPECT_EQ(1, Find(station, "btTabBlackMarket")->GetVisibleFlag());
    EXPECT_EQ(0, Find(station, "btTabBlackMarket")->IsMouseInputEnabled());
    Click(Find(station, "btTabBlackMarket"));
    EXPECT_NE(3, station->GetCurrentTab());
    EXPECT_EQ(1, trade->IsTradeSessionOpen());
    Click(Find(station, "btTabShop"));
    EXPECT_GT(game.pauseDepth, 0);
    // Escape (the return button) leaves at once without the profile's question.
    Click(Find(station, "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, trade->IsTradeSessionOpen());
    EXPECT_EQ(0, game.pauseDepth);
    GoodsState state;
    ASSERT_EQ(1, trade->GetMarket("Port", 0)->GetGoodsState("radar", state));
    EXPECT_EQ(4, state.price);
}

// The base screen offers only the ship tab: the player's money, the information of an item selected in the
// cargo, and the return button (Escape), which closes it with the pause it held.
TEST_F(StationScreenTest, TheBaseScreenShowsTheShipTabTheMoneyAndAnItemsInformationAndLeavesByReturn) {
    for (const char* layout : {"BaseWindow2", "ObjectInfo"})
        WriteFile(std::string("DATA/GUI/") + layout + ".scr",
                  SourceText((std::string("data/DATA/GUI/") + layout + ".scr").c_str()));
    ASSERT_EQ(1, cargo->AddModuleWithName("radar", 2));
    auto* base = dynamic_cast<HangarBaseWindow*>(Stack().Open(HangarBaseWindow::kKind, 0));
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(1, base->GetCurrentTab());
    // The shop tabs are not in the base's layout at all, or hidden.
    for (const char* tab : {"btTabShop", "btTabBlackMarket"})
        EXPECT_TRUE(!Find(base, tab) || !Find(base, tab)->GetVisibleFlag()) << tab;
    EXPECT_EQ("700", std::string(Find<GUIText>(base, "lbAccountValue")->caption.Text()));
    EXPECT_GT(game.pauseDepth, 0);

    InventoryStripComponent& strip = *base->QueryInventoryStrip();
    int32_t position = -1;
    for (int32_t k = 0; strip.GetItem(k) && position < 0; ++k)
        if (AbstractModule* object = strip.GetObjectAt(k);
            object && std::string(object->GetNameText()) == "radar")
            position = k;
    ASSERT_GE(position, 0);
    EXPECT_EQ(0, Find(base, "btObjectInfo")->GetVisibleFlag());
    Click(strip.GetItem(position)->image);
    EXPECT_EQ(strip.GetObjectAt(position), base->GetShownObject());
    EXPECT_EQ(1, Find(base, "btObjectInfo")->GetVisibleFlag());
    Click(Find(base, "btObjectInfo"));
    EXPECT_EQ(ObjectInfo::kKind, Stack().TopKind());
    Stack().Close(Stack().Top());
    EXPECT_EQ(HangarBaseWindow::kKind, Stack().TopKind());

    Click(Find(base, "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, game.pauseDepth);
}

// The screen rectangle of a control, as the player sees it.
struct StationRect {
    int32_t left, top, right, bottom;
    bool Overlaps(const StationRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};
StationRect StationRectOf(GUIComponent* control) {
    auto* visual = dynamic_cast<GUIVisual*>(control);
    if (!visual) return {0, 0, 0, 0};
    GUIPoint corner;
    visual->Align(&corner);
    return {corner.x, corner.y, corner.x + visual->GetWidth(), corner.y + visual->GetHeight()};
}

// The station's and the base's screens each leave the player a record of the mothership they show.
TEST_F(StationScreenTest, TheScreenShowingTheMothershipLeavesItsRecordWithThePlayer) {
    WriteFile("DATA/GUI/BaseWindow2.scr", SourceText("data/DATA/GUI/BaseWindow2.scr"));
    EXPECT_EQ(0, player->GetMothershipRecordValue());
    for (int32_t kind : {StationWindow::kKind, HangarBaseWindow::kKind}) {
        SCOPED_TRACE(kind);
        GUIGameWindow* screen = kind == StationWindow::kKind ? Dock() : Stack().Open(kind, 0);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(kind, player->GetMothershipRecordValue());
        EXPECT_EQ(mothership, player->GetMothershipRecordShip());
        Stack().CloseAll();
    }
}

// The pilots' list stands at (147, 0) in the hangar's host panel on the station's and the base's screens, and
// no portrait lies on a bay of the hangar, the carrier's plate among them, nor on the trade post's goods.
TEST_F(StationScreenTest, ThePilotsListStandsBesideTheHangarAndTheGoods) {
    WriteFile("DATA/GUI/BaseWindow2.scr", SourceText("data/DATA/GUI/BaseWindow2.scr"));
    for (int32_t kind : {StationWindow::kKind, HangarBaseWindow::kKind}) {
        SCOPED_TRACE(kind);
        GUIGameWindow* screen = kind == StationWindow::kKind ? Dock() : Stack().Open(kind, 0);
        ASSERT_NE(nullptr, screen);
        auto* source = dynamic_cast<StationSource*>(screen);
        ASSERT_NE(nullptr, source);
        PilotsComponent* pilots = source->QueryPilots();
        HangarComponent* hangar = source->QueryHangar();
        ASSERT_TRUE(pilots && hangar);
        auto* list = dynamic_cast<GUIVisual*>(pilots->GetMainPanel());
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(147, list->GetLeft());
        EXPECT_EQ(0, list->GetTop());
        EXPECT_EQ(std::string("pHangarPanel"), list->GetParent()->GetName().Text());
        if (kind == StationWindow::kKind) Click(Find(screen, "btTabShop"));
        std::vector<StationRect> others;
        for (int32_t i = 0; i < HangarComponent::kItemCount; ++i)
            if (HangarComponent::HangarItemDesc* bay = hangar->GetItem(i))
                others.push_back(StationRectOf(bay->panel));
        if (ShopListComponent* shop = source->QueryShopList())
            for (int32_t i = 0; shop->GetItem(i); ++i)
                others.push_back(StationRectOf(shop->GetItem(i)->panel));
        ASSERT_LE(HangarComponent::kItemCount, static_cast<int32_t>(others.size()));
        int32_t portraits = 0;
        for (int32_t i = 0; PilotsComponent::PilotItemDesc* item = pilots->GetItem(i); ++i) {
            const StationRect portrait = StationRectOf(item->panel);
            ++portraits;
            for (const StationRect& other : others)
                EXPECT_FALSE(portrait.Overlaps(other)) << "portrait " << i;
        }
        EXPECT_LT(0, portraits);
        Click(Find(screen, "btReturn"));
        EXPECT_EQ(0, Stack().GetCount());
    }
}

// The station's pages come and go as the player moves between them (each is made when shown and deleted when
// left); the trade session and its shop stay for the whole visit, so a station screen opened again after
// another page still trades, and the visit ends with the leave step of whichever page the player leaves by.
TEST_F(StationScreenTest, TheTradeSessionLastsTheVisitAcrossThePagesAndEndsWhenThePlayerLeaves) {
    WriteFile("DATA/GUI/StationTeamWindow.scr", SourceText("data/DATA/GUI/StationTeamWindow.scr"));
    for (const char* file : {"StationTeamWindow", "Dynamic/Inventory"})
        WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    StationShop* shop = StationWindow::GetShop();
    ASSERT_NE(nullptr, shop);

    // The team page in place of the station screen, showing the hero.
    Click(Find(station, "pWinButTeam"));
    EXPECT_EQ(StationTeamWindow::kKind, Stack().TopKind());
    EXPECT_EQ(1, Stack().GetCount());
    EXPECT_EQ(1, trade->IsTradeSessionOpen());
    EXPECT_EQ(shop, StationWindow::GetShop());
    // Its Station button asks nothing without changes and brings a new station screen that still trades.
    Click(Find(Stack().Top(), "pWinButBase"));
    auto* again = dynamic_cast<StationWindow*>(Stack().Top());
    ASSERT_NE(nullptr, again);
    EXPECT_NE(station, again);
    Click(Find(again, "btTabShop"));
    GameModules::Inventory* goods = again->QueryShopList()->GetTraderInventory();
    ASSERT_NE(nullptr, goods);
    EXPECT_EQ(2, goods->GetItemCount());

    // The dialog called again during the visit keeps the session and its shop.
    EXPECT_EQ(1, again->OpenTradeSession("Port"));
    EXPECT_EQ(shop, StationWindow::GetShop());

    Click(Find(again, "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, trade->IsTradeSessionOpen());
    EXPECT_EQ(nullptr, StationWindow::GetShop());
    EXPECT_EQ(0, game.pauseDepth);
}

// The screen counts the mothership whose hangar and cargo it shows: destroyed while the screen is open (a
// script, a fight the pause did not stop), the ship stays in memory until the screen has let go of it, and
// then the hangar, the cargo and the pending deal show and hold nothing of it.
TEST_F(StationScreenTest, AMothershipDestroyedWhileTheScreenIsOpenIsLetGoOfBeforeItGoes) {
    ASSERT_EQ(1, cargo->AddModuleWithName("radar", 2));
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    Click(Find(station, "btTabShop"));
    InventoryStripComponent& strip = *station->QueryInventoryStrip();
    ASSERT_EQ(cargo, strip.GetInventory());
    Click(strip.GetItem(0)->image);
    const AbstractModule* forSale = strip.GetSelectedObject();
    ASSERT_NE(nullptr, forSale);
    EXPECT_EQ(1, Find(station, "btSell")->GetVisibleFlag());
    const int32_t heldBefore = mothership->GetRefCount();

    // The fixture's own window lets go of the cargo as well.
    window->strip->SetInventory(nullptr);
    mothership->DeleteThis();
    EXPECT_GT(mothership->GetRefCount(), 0) << "counted by the screen";
    station->Update(0.05f);
    EXPECT_EQ(nullptr, strip.GetInventory());
    EXPECT_EQ(nullptr, strip.GetSelectedObject());
    EXPECT_EQ(nullptr, station->QueryHangar()->GetHangar());
    EXPECT_EQ(nullptr, station->QueryTradeRecord()->mothership);
    // The information shows the trader's first goods again, which the trade post selects.
    EXPECT_NE(forSale, station->GetShownObject());
    EXPECT_EQ(0, Find(station, "btSell")->GetVisibleFlag());
    EXPECT_LT(mothership->GetRefCount(), heldBefore);

    // The ship is destroyed; the screen, refreshed and clicked, reads nothing of it.
    mothership->SetTag(1);
    layers.GetLayer(LAYER_GAMETRASH)->DeleteMarkedObjects();
    mothership = nullptr;
    cargo = nullptr;
    station->Refresh();
    Click(strip.GetItem(0)->image);
    EXPECT_EQ(nullptr, strip.GetSelectedObject());
    Click(Find(station, "btTabShip"));
    Click(Find(station, "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
}

// The station's pages, their backings made to move as a page's top panel would: the first page shown after
// docking slides in and the pages shown after it appear in place; the news and work pages hand the input to
// the GUI alone while they are open.
class StationPagesTest : public StationScreenTest {
protected:
    void SetUp() override {
        StationScreenTest::SetUp();
        const struct {
            const char* layout;
            const char* moving;
        } pages[] = {{"StationBaseWindow", "[pStationBacking]\n"}, {"StationTeamWindow", "[pBacking]\n"},
                     {"BaseNewsWindow", "[pBacking]\n"},           {"StationNewsWindow", "[pBacking]\n"},
                     {"StationWorkWindow", "[pBacking]\n"},        {"BaseWindow2", "[pBaseBacking]\n"}};
        for (const auto& page : pages) {
            std::string text = SourceText((std::string("data/DATA/GUI/") + page.layout + ".scr").c_str());
            const size_t at = text.find(page.moving);
            ASSERT_NE(std::string::npos, at) << page.layout;
            text.insert(at + std::string(page.moving).size(), "Anim=1\nShowAnimation=1\n");
            WriteFile(std::string("DATA/GUI/") + page.layout + ".scr", text);
        }
        for (const char* file : {"StationTeamWindow", "Dynamic/Inventory", "stationbasewindow", "ingamemenu"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        sounds = &root.Make(&Root::g_SoundControlActive);
    }
    void TearDown() override {
        RecruitOffers::Reset();
        StationScreenTest::TearDown();
    }
    // The show movement of the page's moving backing: 1 slides in, 0 shows in place.
    static int32_t Movement(GUIGameWindow* page) {
        GUIWindow* window = page ? page->GetGUIWindow() : nullptr;
        for (int i = 0; window && i < window->GetChildCount(); ++i)
            if (auto* visual = dynamic_cast<GUIVisual*>(window->GetChild(i)); visual && visual->IsAnimated())
                return visual->GetShowAnimation();
        return -1;
    }

    SoundControlActive* sounds = nullptr;
};

TEST_F(StationPagesTest, TheFirstPageAfterDockingSlidesInAndTheOthersShowInPlace) {
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    EXPECT_EQ(1, Movement(station));
    EXPECT_EQ(1, StationWindow::s_slideFlag);
    EXPECT_EQ(1, sounds->fields[0]) << "the flight's sounds are silent while docked";

    Click(Find(station, "pWinButTeam"));
    GUIGameWindow* team = Stack().Top();
    ASSERT_EQ(StationTeamWindow::kKind, team->GetKind());
    EXPECT_EQ(0, Movement(team));
    Click(Find<GUIVisual>(team, "bWinNext"));
    auto* again = dynamic_cast<StationWindow*>(Stack().Top());
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, Movement(again));

    // Leaving the station: the next docking slides in again.
    Click(Find(again, "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, StationWindow::s_slideFlag);
    EXPECT_EQ(0, sounds->fields[0]);
    station = Dock();
    ASSERT_NE(nullptr, station);
    EXPECT_EQ(1, Movement(station));

    // Undocking from the team page leaves the station as well.
    Click(Find(station, "pWinButTeam"));
    ASSERT_EQ(StationTeamWindow::kKind, Stack().TopKind());
    Click(Find(Stack().Top(), "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, trade->IsTradeSessionOpen());
    EXPECT_EQ(0, game.pauseDepth);
}

// The base screen slides in when it opens and shows in place when it is uncovered before it hid; it keeps
// the flight's sounds silent while shown; a fighter's figures tell its level; a change of money rewrites
// the money and the cargo's capacity lines.
TEST_F(StationPagesTest, TheBaseScreenSlidesInSilencesTheFlightAndTellsAFightersLevel) {
    WriteFile("DATA/GUI/ObjectInfo.scr", SourceText("data/DATA/GUI/ObjectInfo.scr"));
    guiHost.texts["#UI_I_LevelInfo"] = "Level %d";
    GUIStandartColors::Instance().Insert(ColorValue{1.0f, 0.25f, 0.0f, 1.0f}, "ColorBigGun");
    auto* base = dynamic_cast<HangarBaseWindow*>(Stack().Open(HangarBaseWindow::kKind, 0));
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(1, Movement(base));
    EXPECT_EQ(1, HangarBaseWindow::s_slideFlag);
    EXPECT_EQ(1, sounds->fields[0]);
    EXPECT_EQ(1, sounds->fields[1]);

    // An information window over it hides it: it slides in again when uncovered.
    base->Update(0.05f);
    Click(base->QueryHangar()->GetItem(1)->image);
    auto* level = Find<GUIText>(base, "lbLevelDesc1");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(1, level->GetVisibleFlag());
    EXPECT_EQ("Level 1", std::string(level->caption.Text()));
    station::OpenObjectInfo(SlotShip(0));
    ASSERT_EQ(ObjectInfo::kKind, Stack().TopKind());
    EXPECT_EQ(0, HangarBaseWindow::s_slideFlag);
    EXPECT_EQ(0, sounds->fields[0]);
    Stack().Close(Stack().Top());
    EXPECT_EQ(1, Movement(base));
    EXPECT_EQ(1, sounds->fields[0]);
    // The mothership's figures have no level line.
    Click(base->QueryHangar()->GetItem(0)->image);
    EXPECT_EQ(0, level->GetVisibleFlag());

    // Money and capacity follow a change of money.
    player->SetCredits(1234);
    GUIEvent money;
    money.code = WCEVENT_MONEY_CHANGED;
    base->ProcessInput(&money, 1);
    EXPECT_EQ("1234", std::string(Find<GUIText>(base, "lbAccountValue")->caption.Text()));
    String capacity;
    capacity.Format("0.00 / %.2f", static_cast<double>(cargo->GetCapacity()));
    EXPECT_STREQ(capacity.Text(), Find<GUIText>(base, "lbCapacity")->caption.Text());
    Find<GUIText>(base, "lbCapacity")->caption = String();

    // The in-game menu shown over the game brings the hangar's selection back at the next showing.
    g_InGameMenuShown = 1;
    base->Show();
    EXPECT_EQ(0, g_InGameMenuShown);
    base->Hide(0);

    Click(Find(base, "btReturn"));
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, HangarBaseWindow::s_slideFlag);
    EXPECT_EQ(0, sounds->fields[0]);
    EXPECT_EQ(0, game.pauseDepth);
}

TEST_F(StationPagesTest, TheNewsAndWorkPagesHandTheInputToTheGUIAlone) {
    const int32_t kinds[] = {BaseNewsWindow::kKind, StationNewsWindow::kKind, StationWorkWindow::kKind};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        ASSERT_NE(nullptr, Stack().Open(kind, 0));
        EXPECT_EQ(ISTATE_MODAL, gameInterface->GetStateStack().GetTopKind());
        Stack().CloseAll();
        EXPECT_NE(ISTATE_MODAL, gameInterface->GetStateStack().GetTopKind());
    }
    // The station screen itself keeps the plain state of an open window.
    ASSERT_NE(nullptr, Dock());
    EXPECT_EQ(ISTATE_WINDOW, gameInterface->GetStateStack().GetTopKind());
    Stack().CloseAll();
}

// The work page leads back to the station and out of it, never to the team page: its layout has no team
// button, and one a layout adds stays without an action.
TEST_F(StationPagesTest, TheWorkPageHasNoTeamButton) {
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    Click(Find(station, "pWinButWork"));
    ASSERT_EQ(StationWorkWindow::kKind, Stack().TopKind());
    EXPECT_EQ(nullptr, Find<GUIVisual>(Stack().Top(), "pWinButTeam"));
    Stack().CloseAll();
}

TEST_F(StationPagesTest, ATeamButtonALayoutGivesTheWorkPageDoesNothing) {
    std::string layout = SourceText("data/DATA/GUI/StationWorkWindow.scr");
    const std::string recruit = "Object2=pWinButRecruit\n";
    const size_t listed = layout.find(recruit);
    ASSERT_NE(std::string::npos, listed);
    layout.insert(listed + recruit.size(), "Object3=pWinButTeam\n");
    const size_t children = layout.rfind("Child=2\n", listed);
    ASSERT_NE(std::string::npos, children);
    layout.replace(children, 8, "Child=3\n");
    layout += "\n[pWinButTeam]\nClass=GUIButton\nLeft=124\nWidth=58\nHeight=22\n";
    WriteFile("DATA/GUI/StationWorkWindow.scr", layout);
    GUIGameWindow* work = Stack().Open(StationWorkWindow::kKind, 0);
    ASSERT_NE(nullptr, work);
    auto* team = Find<GUIVisual>(work, "pWinButTeam");
    ASSERT_NE(nullptr, team);
    EXPECT_EQ(nullptr, team->clickCallback);
    Stack().CloseAll();
}

// The pages with the player's journal of news.
class StationNewsPagesTest : public StationPagesTest {
protected:
    StationNewsPagesTest() { withNews = true; }
};

// The station's news lists every item of the journal, mail and log book among them, in the journal's order; a
// click opens the reader on the item, its header cut as the journal stores it (a text key within the limit is
// shown whole, as its text). After the in-game menu, opened from the list, closes, the list slides in once.
TEST_F(StationNewsPagesTest, TheStationsNewsListsTheWholeJournalInOrderAndSlidesInAfterTheMenu) {
    for (const char* layout : {"InGameMenu", "WindowNews"})
        WriteFile(std::string("DATA/GUI/") + layout + ".scr",
                  SourceText((std::string("data/DATA/GUI/") + layout + ".scr").c_str()));
    WriteFile("DATA/GUI/WindowNews.ini", "[GlobalParameters]\nnewHeaderMaxLength=9\n");
    std::string records;
    for (const char* name : {"news_a", "mail_b", "book_c", "news_d"}) {
        records += std::string("<NewsRecord><name>") + name + "</name><header>#H_" + name +
                   "</header><text>T</text><image_name/><sound_name/></NewsRecord>";
        guiHost.texts[std::string("#H_") + name] = std::string("The header of ") + name;
    }
    WriteFile("DATA/GAME/News.xml", "<News>" + records + "</News>");
    NewsJournal* journal = PlayerNewsJournal();
    ASSERT_NE(nullptr, journal);
    ASSERT_EQ(1, journal->LoadNews());
    // Each received item goes to the front: the journal reads news_d, book_c, mail_b, news_a.
    for (const char* name : {"news_a", "mail_b", "book_c", "news_d"})
        ASSERT_EQ(1, journal->AddEntryByName(name));
    GUIGameWindow* news = Stack().Open(StationNewsWindow::kKind, 0);
    ASSERT_NE(nullptr, news);
    const char* const order[] = {"news_d", "book_c", "mail_b", "news_a"};
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        GUIComponent* element = Find<GUIComponent>(news, ("pPanelElementNews_" + std::to_string(i)).c_str());
        ASSERT_NE(nullptr, element);
        auto* header = dynamic_cast<GUIText*>(element->FindComponent("pTextHeaderNews"));
        ASSERT_NE(nullptr, header);
        EXPECT_EQ(std::string("The header of ") + order[i], header->caption.Text());
    }
    EXPECT_EQ(nullptr, Find<GUIComponent>(news, "pPanelElementNews_4"));

    Click(Find<GUIVisual>(news, "pPanelElementNews_0"));
    ASSERT_EQ(WindowNews::kKind, Stack().TopKind());
    auto* readerHeader = Find<GUIPanel>(Stack().Top(), "pPanelHeader");
    ASSERT_NE(nullptr, readerHeader);
    EXPECT_STREQ("The header of news_d", readerHeader->GetCaption()->caption.Text());
    Stack().CloseTop(0);

    EXPECT_EQ(0, Movement(news)) << "shown in place as the station's page it is";
    Click(Find(news, "btInGameMenu"));
    ASSERT_EQ(1, Stack().TopKind());
    Stack().CloseTop(0);
    ASSERT_EQ(news, Stack().Top());
    EXPECT_EQ(1, Movement(news)) << "back from the menu it slides in";
    news->Hide(0);
    news->Show();
    EXPECT_EQ(0, Movement(news)) << "once";
    Stack().CloseAll();
}

// The base's news page splits the journal: mail to the mail list, log-book entries to the log book, news to
// neither; the two lists number their elements as one. A click on mail clears the new-mail flag, even on mail
// already read; a log-book entry opens the reader titled as the journal and is read from then on.
TEST_F(StationNewsPagesTest, TheBasesNewsSplitsMailFromTheLogBookAndShowsNoNews) {
    for (const char* layout : {"WindowNews"})
        WriteFile(std::string("DATA/GUI/") + layout + ".scr",
                  SourceText((std::string("data/DATA/GUI/") + layout + ".scr").c_str()));
    guiHost.texts["#UI_Journal"] = "Journal";
    guiHost.texts["#UI_Post"] = "Post";
    std::string records;
    for (const char* name : {"news_a", "mail_b", "book_c", "mail_d"})
        records += std::string("<NewsRecord><name>") + name + "</name><header>" + name +
                   "</header><text>T</text><image_name/><sound_name/></NewsRecord>";
    WriteFile("DATA/GAME/News.xml", "<News>" + records + "</News>");
    NewsJournal* journal = PlayerNewsJournal();
    ASSERT_NE(nullptr, journal);
    ASSERT_EQ(1, journal->LoadNews());
    // The journal reads mail_d, book_c, mail_b, news_a.
    for (const char* name : {"news_a", "mail_b", "book_c", "mail_d"})
        ASSERT_EQ(1, journal->AddEntryByName(name));
    for (NewsRecord* record : journal->GetEntries())
        if (record->GetNameText().EqualsText("mail_b")) record->unread = 0;
    GUIGameWindow* news = Stack().Open(BaseNewsWindow::kKind, 0);
    ASSERT_NE(nullptr, news);
    const auto header = [&](const char* element, const char* control) {
        auto* panel = Find<GUIComponent>(news, element);
        auto* text = panel ? dynamic_cast<GUIText*>(panel->FindComponent(control)) : nullptr;
        return text ? std::string(text->caption.Text()) : std::string("(none)");
    };
    EXPECT_EQ("mail_d", header("pPanelElementMail_0", "pTextHeaderMail"));
    EXPECT_EQ("book_c", header("pPanelElementNews_1", "pTextHeaderNews"));
    EXPECT_EQ("mail_b", header("pPanelElementMail_2", "pTextHeaderMail"));
    for (const char* absent : {"pPanelElementNews_0", "pPanelElementMail_1", "pPanelElementNews_2",
                               "pPanelElementNews_3", "pPanelElementMail_3"})
        EXPECT_EQ(nullptr, Find<GUIComponent>(news, absent)) << absent << ": news_a is no mail nor log book";
    auto* mailPanel = Find<GUIComponent>(news, "pScrollPanelMail");
    ASSERT_NE(nullptr, mailPanel);
    EXPECT_NE(nullptr, mailPanel->FindComponent("pPanelElementMail_0"));
    EXPECT_EQ(nullptr, mailPanel->FindComponent("pPanelElementNews_1"));

    // Mail already read still clears the flag.
    NewsJournal::newMailFlag = 1;
    Click(Find<GUIVisual>(news, "pPanelElementMail_2"));
    EXPECT_EQ(0, NewsJournal::newMailFlag);
    ASSERT_EQ(WindowNews::kKind, Stack().TopKind());
    Stack().CloseTop(0);

    // A log-book entry: the flag stays, the reader is the journal's, the entry is read.
    NewsJournal::newMailFlag = 1;
    Click(Find<GUIVisual>(news, "pPanelElementNews_1"));
    EXPECT_EQ(1, NewsJournal::newMailFlag);
    ASSERT_EQ(WindowNews::kKind, Stack().TopKind());
    auto* reader = dynamic_cast<WindowNews*>(Stack().Top());
    ASSERT_NE(nullptr, reader);
    ASSERT_NE(nullptr, reader->GetTitle());
    EXPECT_STREQ("Journal", reader->GetTitle()->caption.Text());
    for (NewsRecord* record : journal->GetEntries())
        if (record->GetNameText().EqualsText("book_c")) {
            EXPECT_EQ(0, record->unread);
        }
    NewsJournal::newMailFlag = 0;
    Stack().CloseAll();
}

// The news page after a mission reads the base window's texture description before the shared ones: without
// it the page is not made and says which file it missed.
TEST_F(StationPagesTest, TheNewsPageAfterAMissionReadsTheBaseWindowsTextures) {
    WriteFile("DATA/GUI/WindowNewsMission.scr", SourceText("data/DATA/GUI/WindowNewsMission.scr"));
    testsupport::LogCapture log;
    GUIGameWindow* page = Stack().Open(WindowNewsMission::kKind, 0);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(nullptr, page->GetGUIWindow());
    EXPECT_NE(std::string::npos, log.Text().find("ReadTextureFile ERROR: DATA\\GUI\\basewindow.def"));
    Stack().CloseAll();
    WriteFile("DATA/GUI/basewindow.def", "[FileHeader]\nFileDesc=TextureFile\n");
    page = Stack().Open(WindowNewsMission::kKind, 0);
    ASSERT_NE(nullptr, page);
    EXPECT_NE(nullptr, page->GetGUIWindow());
    Stack().CloseAll();
}

// The work page's recruit offers: a choice while another is pending asks first, and the chosen offer is paid
// for once, when the player leaves the page.
TEST_F(StationPagesTest, AChosenRecruitIsPaidOnceAndASecondChoiceAsksFirst) {
    WriteFile("DATA/GUI/WindowRecruit.scr", SourceText("data/DATA/GUI/WindowRecruit.scr"));
    player->SetCredits(1000);
    StationWindow* station = Dock();
    ASSERT_NE(nullptr, station);
    Click(Find(station, "pWinButWork"));
    auto* work = dynamic_cast<StationWorkWindow*>(Stack().Top());
    ASSERT_NE(nullptr, work);
    RecruitOfferState& state = RecruitOffers::State();
    state.offers.clear();
    for (int32_t price : {300, 200}) {
        state.offers.push_back(std::make_unique<RecruitOffer>());
        state.offers.back()->price = price;
    }
    work->RebuildRecruitsPanel();
    // The first element on the page is the first offer not chosen.
    auto chooseFirstShown = [&] {
        Click(Find<GUIVisual>(work, "pPanelElementRecruits_0"));
        ASSERT_EQ(DynWindowRecruit::kKind, Stack().TopKind());
        Click(Find<GUIVisual>(Stack().Top(), "pButtonOk"));
    };
    chooseFirstShown();
    EXPECT_EQ(work, Stack().Top());
    EXPECT_EQ(1, state.offers[0]->chosen);
    EXPECT_EQ(nullptr, state.offers[0]->panel);

    // The second offer: No keeps the first choice, Yes makes the second the only one and shows the first
    // again.
    for (int32_t answer : {2, 1}) {
        chooseFirstShown();
        ASSERT_FALSE(Message().empty()) << answer;
        Answer(answer);
        EXPECT_EQ(work, Stack().Top()) << answer;
    }
    EXPECT_EQ(0, state.offers[0]->chosen);
    EXPECT_EQ(1, state.offers[1]->chosen);
    EXPECT_NE(nullptr, state.offers[0]->panel);
    EXPECT_EQ(1000, player->GetCredits());

    // Leaving by the station button pays; undocking after it pays nothing more.
    Click(Find<GUIVisual>(work, "pWinButBase"));
    EXPECT_EQ(800, player->GetCredits());
    ASSERT_EQ(1u, state.offers.size());
    EXPECT_EQ(300, state.offers[0]->price);
    auto* again = dynamic_cast<StationWindow*>(Stack().Top());
    ASSERT_NE(nullptr, again);
    Click(Find(again, "btReturn"));
    EXPECT_EQ(800, player->GetCredits());
}

}  // namespace
