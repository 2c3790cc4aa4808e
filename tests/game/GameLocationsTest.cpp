// The trade on entering a location: a new game's shops come afresh from the trade script with their prices
// rolled; any later entry moves the prices toward their base; a game being loaded keeps its shops as loaded.
#include <gtest/gtest.h>

#include <memory>

#include "GameFixture.h"
#include "game/GameLocations.h"
#include "game/states/GameState.h"
#include "lua/Lua40State.h"
#include "modules/TradeSystem.h"
#include "script/ScriptDispatcher.h"
#include "support/LogCapture.h"
#include "world/LocationManager.h"

namespace {

constexpr int kTradeFlag = 2;

class GameLocationsTest : public testsupport::GameFixture {
protected:
    void WriteFiles() override {
        files.Write("DATA/Scripts/InitTradeSystem.script",
                    "CreateShop('Depot')\n"
                    "GetWhiteMarket('Depot'):ShipGoodsState('Hull', 1000, 1, 1)\n");
        // A location whose building script never ends.
        files.Write("DATA/Scripts/Locations/loop/location.script", "built = 1\nwhile 1 do end\n");
        files.Write("DATA/Scripts/Locations/loop/functions.script", "functions = 1\n");
        files.Write("DATA/Scripts/Locations/loop/activate.script", "activated = 1\n");
    }
    void SetUp() override {
        GameFixture::SetUp();
        trade = std::make_unique<TradeSystem>();
        root.Set(&Root::g_TradeSystem, trade.get());
        scripts = std::make_unique<ScriptDispatcher>();
        root.Set(&Root::g_ScriptDispatcher, scripts.get());
        scripts->RegisterScriptInterface();
        ASSERT_NE(nullptr, scripts->GetState());
        MakeOldShop();
    }
    void TearDown() override {
        scripts.reset();
        trade.reset();
        GameFixture::TearDown();
    }

    // A shop left from before: base price 1000, off offer.
    void MakeOldShop() {
        trade->CreateShop("Old");
        trade->GetMarket("Old", kWhiteMarket)
            ->SetGoodsState({GoodsState::kShip, 1000, 1.0f, 1.0f}, "Hull", Market::kSetBase);
    }

    // The current price of the shop's goods "hull"; -1 without them.
    int32_t Price(const char* shop) {
        Market* market = trade->GetMarket(shop, kWhiteMarket);
        GoodsState state;
        return market && market->GetGoodsState("hull", state) ? state.price : -1;
    }

    std::unique_ptr<TradeSystem> trade;
    std::unique_ptr<ScriptDispatcher> scripts;
};

TEST_F(GameLocationsTest, ANewGameMakesItsShopsAfreshAndLaterEntriesMoveThePricesOn) {
    struct Case {
        const char* name;
        int32_t loading, newGame;
        int32_t oldLow, oldHigh, depotLow, depotHigh;  // the range of each shop's price; -1: no such shop
        int32_t flagAfter;
    };
    const Case cases[] = {
        // The old shop is gone; the script's hull rolled within 9% of its base of 1000.
        {"new game", 0, 1, -1, -1, 910, 1090, 0},
        // Off offer, the old hull moves 35% of the way to its base (349) and is rolled within 9% of that.
        {"later entry", 0, 0, 317, 381, -1, -1, 0},
        // A game being loaded keeps what it loads, and its new-game flag waits.
        {"loading a game", 1, 1, 0, 0, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade->Clear();
        MakeOldShop();
        game->loading = c.loading;
        game->newGameFlags[kTradeFlag] = c.newGame;
        GetGameLocationHost().EnterTrade();
        EXPECT_GE(Price("old"), c.oldLow);
        EXPECT_LE(Price("old"), c.oldHigh);
        EXPECT_GE(Price("depot"), c.depotLow);
        EXPECT_LE(Price("depot"), c.depotHigh);
        EXPECT_EQ(c.flagAfter, game->newGameFlags[kTradeFlag]);
    }
}

TEST_F(GameLocationsTest, TheLocationStateEndsTheLoadingOfAGame) {
    game->loading = 1;
    game->SwitchState(STATE_LOCATION);
    EXPECT_EQ(0, game->loading);
    game->newGameFlags[kTradeFlag] = 0;
    GetGameLocationHost().EnterTrade();
    EXPECT_GT(Price("old"), 0);
}

TEST_F(GameLocationsTest, ALocationScriptThatNeverEndsIsStoppedAndTheLocationIsEntered) {
    LocationManager locations;
    locations.currentSystemName = "loop";
    root.Set(&Root::g_LocationManager, &locations);
    LocationHost::Install(&GetGameLocationHost());
    Lua40State::FromState(scripts->GetState())->SetStepBudget(100000);
    testsupport::LogCapture log;
    String name("loop");
    locations.LoadLocation(name);
    EXPECT_NE(std::string::npos,
              log.Text().find("DATA\\Scripts\\Locations\\loop\\location.script:2: the script was stopped: it "
                              "ran past its budget of Lua steps"))
        << log.Text();
    // The game goes on: the location's other scripts run as they would.
    EXPECT_EQ(1, scripts->ExecuteScriptString("return built == 1 and functions == 1 and activated == 1"));
    LocationHost::Install(nullptr);
    root.Set(&Root::g_LocationManager, nullptr);
}

TEST_F(GameLocationsTest, TheLevelScriptsResultComesBackToTheGame) {
    struct Case {
        const char* script;
        int expected;
    } cases[] = {
        {R"(function LoadLevel(path) if path == 'DATA\\Scripts\\Menu\\' then return 7 end return 2 end)", 7},
        {"function LoadLevel(path) return 3.9 end", 3},
        {"function LoadLevel(path) return -2 end", -2},
        {"function LoadLevel(path) end", 0},
        {"LoadLevel = 5", 0},
    };
    for (const Case& c : cases) {
        scripts->ExecuteScriptString(c.script);
        EXPECT_EQ(c.expected, RunLevelScript("DATA\\Scripts\\Menu\\")) << c.script;
    }
}

}  // namespace
