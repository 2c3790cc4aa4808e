// The trade globals and the Market class: shops made and found by name, goods and factors set through the
// markets' methods, a market object that names no market, and the demo data's own trade script.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/UniqID.h"
#include "modules/TradeSystem.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace {

// Checks the trade functions of the script interface by running Lua text and reading the results
// from the trade system in C++. SetUp makes the trade system and the script dispatcher, then
// registers the interface, which has to happen before any snippet uses it. A market is reached
// from two sides: in Lua through an object that holds its id, in C++ through the pointer GetMarket
// gives. Shop and goods names are matched without regard to case.
class ScriptTradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        // Starts the ids at the same value for each test, so they do not depend on which tests ran
        // before.
        UniqID::SetNextValueForTests(1);
        root.Make(&Root::g_LayerManager);
        trade = &root.Make(&Root::g_TradeSystem);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        ASSERT_NE(nullptr, scripts->GetState());
    }

    int32_t Run(const char* text) { return scripts->ExecuteScriptString(text); }

    testsupport::TestFileSystem files;
    testsupport::LogCapture log;
    // Declared after files and log and therefore destroyed before them, so the engine parts it
    // made can still use both while they shut down.
    testsupport::TestRoot root;
    TradeSystem* trade = nullptr;
    ScriptDispatcher* scripts = nullptr;
};

TEST_F(ScriptTradeTest, ScriptsMakeShopsAndFillTheirMarkets) {
    // The shop is made as 'Depot' and looked up as 'DEPOT' and 'depot'; all three spellings must
    // reach the same one.
    ASSERT_EQ(0, Run("CreateShop('Depot')\n"
                     "white = GetWhiteMarket('DEPOT')\n"
                     "black = GetBlackMarket('depot')\n"
                     "white:ShipGoodsState('Fighter', 1200.9, 0.5, 2)\n"
                     "white:ModuleGoodsState('Gun', 300, 0.25, 1.5)\n"
                     "white:DefaultGoodsPrice(0.3, 1.7)\n"
                     "white:CommonGoodsPrice(4, 8)\n"
                     "black:ModuleGoodsState('Bomb', -99.9, 1, 1)\n"
                     "black:ModuleGoodsState('Gold', 1e12, 1, 1)\n"));
    Market* white = trade->GetMarket("depot", kWhiteMarket);
    Market* black = trade->GetMarket("depot", kBlackMarket);
    ASSERT_NE(nullptr, white);
    ASSERT_NE(nullptr, black);
    const std::string sameId = "return white.id == " + std::to_string(white->GetId());
    EXPECT_EQ(1, Run(sameId.c_str()));
    // Goods are kept under lower-case names, so 'Fighter' is found as "fighter".
    const Market::Entry& fighter = white->GetGoods().at("fighter");
    EXPECT_EQ(GoodsState::kShip, fighter.base.kind);
    // The fraction is cut off towards zero, not rounded: 1200.9 gives 1200, and -99.9 below gives
    // -99.
    EXPECT_EQ(1200, fighter.base.price);
    // The factors are stored crosswise: the script's last argument is factor1 and the one before
    // it factor2. The default and common factors below follow the same order.
    EXPECT_FLOAT_EQ(2.0f, fighter.base.factor1);
    EXPECT_FLOAT_EQ(0.5f, fighter.base.factor2);
    EXPECT_EQ(0, fighter.current.price);  // off offer until the prices are rolled
    EXPECT_EQ(GoodsState::kModule, white->GetGoods().at("gun").base.kind);
    EXPECT_EQ(-99, black->GetGoods().at("bomb").base.price);
    EXPECT_EQ(2147483647, black->GetGoods().at("gold").base.price) << "held within the integer range";
    EXPECT_FLOAT_EQ(1.7f, white->GetDefaultPriceFactor1());
    EXPECT_FLOAT_EQ(0.3f, white->GetDefaultPriceFactor2());
    EXPECT_FLOAT_EQ(8.0f, white->GetCommonPriceFactor1());
    EXPECT_FLOAT_EQ(4.0f, white->GetCommonPriceFactor2());

    ASSERT_EQ(0, Run("UpdateTradeSystem(0)"));
    // Allows a swing of 9 percent and 1 for rounding: 1200 * 0.09 + 1 = 109, so 1091 to 1309
    // passes.
    EXPECT_NEAR(1200, white->GetGoods().at("fighter").current.price, 1200 * 0.09 + 1);
    ASSERT_EQ(0, Run("white:ClearGoodsState('FIGHTER')"));
    EXPECT_EQ(0u, white->GetGoods().count("fighter"));
    ASSERT_EQ(0, Run("white:ClearMarket()"));
    EXPECT_TRUE(white->GetGoods().empty());
    EXPECT_EQ(2u, black->GetGoods().size());
    // The base price is already the largest 32-bit integer. A swing of 9 percent down still leaves
    // about 1954 million, while a wrapped swing up would turn negative and fail.
    EXPECT_GT(black->GetGoods().at("gold").current.price, 1900000000) << "a swing up stays in range";
    ASSERT_EQ(0, Run("DestroyShop('Depot')"));
    EXPECT_TRUE(trade->GetShops().empty());
}

TEST_F(ScriptTradeTest, UnknownShopsAndMarketsGiveNothing) {
    EXPECT_EQ(1, Run("return GetWhiteMarket('Unknown') == nil and GetBlackMarket('Unknown') == nil"));
    ASSERT_EQ(0, Run("CreateShop('Depot')"));
    // Makes sure that the message looked for next comes from the second call.
    EXPECT_EQ(std::string::npos, log.Text().find("shop not created"));
    // A name that differs only in case counts as taken. The script runs on, and only the log tells
    // of the refusal.
    ASSERT_EQ(0, Run("CreateShop('DEPOT')"));
    EXPECT_NE(std::string::npos,
              log.Text().find("ScriptDispatcherServices::CreateShop('DEPOT') - shop not created!"));
    // A market object whose id names no market (0 among them) changes nothing.
    ASSERT_EQ(0, Run("m = GetWhiteMarket('depot')\n"
                     "m:ModuleGoodsState('gun', 10, 1, 1)\n"
                     "m.id = 0\n"
                     "m:ModuleGoodsState('laser', 10, 1, 1)\n"
                     "m:ClearMarket()\n"
                     "m.id = 99999\n"
                     "m:ClearGoodsState('gun')\n"));
    const Market::Goods& goods = trade->GetMarket("depot", kWhiteMarket)->GetGoods();
    // Only 'gun', added while the id was valid, may remain. With id 0 neither 'laser' nor the
    // clearing takes effect, and with 99999 'gun' is not removed.
    ASSERT_EQ(1u, goods.size());
    EXPECT_EQ(1u, goods.count("gun"));
}

TEST_F(ScriptTradeTest, TheDemoTradeScriptRuns) {
    std::ifstream source(ORVANE_SOURCE_DATA "/DATA/Scripts/InitTradeSystem.script", std::ios::binary);
    ASSERT_TRUE(source.good());
    std::stringstream text;
    text << source.rdbuf();
    // Copies the script from the source tree into the test's own file system, where the call below
    // looks for it.
    files.Write("DATA/Scripts/InitTradeSystem.script", text.str());
    // Backslashes and another case of "Data" must lead to the file just written. Success is 1
    // here, unlike the 0 that Run gives.
    ASSERT_EQ(1, ExecuteScriptFile("Data\\Scripts\\InitTradeSystem.script"));
    Market* white = trade->GetMarket("demostation", kWhiteMarket);
    Market* black = trade->GetMarket("demostation", kBlackMarket);
    ASSERT_NE(nullptr, white);
    ASSERT_NE(nullptr, black);
    EXPECT_FALSE(white->GetGoods().empty());
    EXPECT_FALSE(black->GetGoods().empty());
    for (const Market* market : {white, black})
        for (const auto& [name, entry] : market->GetGoods()) EXPECT_GT(entry.base.price, 0) << name;
}

}  // namespace
